#pragma once

#include <QtGlobal>

// The text IDs of the statistics page, its charts and chart views (resources/texts).
namespace ZRStatisticsTexts {
enum : qint64
{
    // Axis titles.
    BoxAxisTitle = 25317,
    CardCountAxisTitle = 1816,
    MinutesAxisTitle = 8371,
    PeriodAxisTitle = 16303,
    DueCardsAxisTitle = 16947,
    AnswersAxisTitle = 26022,
    // Right and wrong answers: pie slices and bar sets.
    RightAnswers = 20938,
    WrongAnswers = 23359,
    // The bars of the overview: boxes 1 to 6 and the cards never seen.
    Box1 = 25417,
    Box2 = 26180,
    Box3 = 8462,
    Box4 = 31538,
    Box5 = 3118,
    Box6 = 32309,
    NeverSeen = 24978,
    // Week labels: this week, last week, the week before last, and what follows the
    // number of any other week.
    ThisWeek = 8134,
    LastWeek = 10890,
    WeekBeforeLast = 2887,
    WeekNumberSuffix = 22971,
    // What follows a bar's value in its hover label.
    HoveredBarUnit = 22700,

    // The page: tab titles.
    OverviewTab = 12750,
    SuccessTab = 5227,
    DiligenceTab = 6551,
    ProspectsTab = 6202,
    // Value labels below the charts.
    TotalCount = 6834,
    FactorOfSuccess = 31323,
    // What the success factor is made of: %1 the box share, %2 the right answers' share.
    FactorOfSuccessParts = 17511,
    // The periods of the success tab (kinds 0 to 3) and of the diligence tab (0, 1, 3).
    SuccessLast7Days = 10915,
    SuccessLast4Weeks = 31174,
    SuccessLast4Months = 28398,
    SuccessLast12Months = 26927,
    EffortLast7Days = 27432,
    EffortLast4Weeks = 14665,
    EffortLast12Months = 1246,
    // Titles and subtitles of the tabs.
    OverviewTitle = 19809,
    OverviewSubtitle = 11336,
    SuccessTitle = 23245,
    SuccessSubtitle = 17939,
    EffortTitle = 3436,
    EffortSubtitle = 868,
    LookoutTitle = 27968,
    LookoutSubtitle = 26220,
    // The learning methods 0 (random), 1 (long-time) and 2 (sequence).
    RandomMethod = 14046,
    LongTimeMethod = 19204,
    SequenceMethod = 29085,
    // Tool tip of the question marks of the success and diligence tabs.
    SelectionNotUsed = 7791,
};
} // namespace ZRStatisticsTexts
