#include "ZRSuccessChartView.h"

#include "ZRCakeChart.h"
#include "ZREffortChartView.h"
#include "ZRLearningHistoryDao.h"
#include "ZRStatistic.h"
#include "ZRStatisticsTexts.h"
#include "ZRSuccessChart.h"
#include "ZRTextTable.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCursor>
#include <QLabel>
#include <QLegend>
#include <QPieSeries>

#include <algorithm>

using namespace QtCharts;

namespace {
const QColor kRightColour(135, 185, 32);
const QColor kWrongColour(207, 39, 31);
const int kHoverLabelSize = 100;
} // namespace

ZRSuccessChartView::ZRSuccessChartView(QWidget* parent) : ZRBaseChartView(parent)
{
    m_pSuccessChart = new ZRSuccessChart(QStringList(QString()));
    m_pCakeChart = new ZRCakeChart();
    setRenderHint(QPainter::Antialiasing);
}

ZRSuccessChartView::~ZRSuccessChartView()
{
    delete m_pCakeChart;
    delete m_pSuccessChart;
}

void ZRSuccessChartView::changeToBarChart()
{
    if (!m_isCakeChart) {
        return;
    }
    m_isCakeChart = false;
    emit signalReloadChartView();
}

void ZRSuccessChartView::changeToCakeChart()
{
    if (m_isCakeChart) {
        return;
    }
    m_isCakeChart = true;
    emit signalReloadChartView();
}

void ZRSuccessChartView::valsAdded(int, int) {}

void ZRSuccessChartView::barchartHovered(int index)
{
    const auto* set = qobject_cast<QBarSet*>(sender());
    if (!set) {
        return;
    }
    if (!m_pHoverLabel) {
        m_pHoverLabel = new QLabel(this);
    }
    m_pHoverLabel->setText(
        QStringLiteral("%1 %2").arg(QString::number(set->at(index), 'g', 6),
                                    ZRTextTable::text(ZRStatisticsTexts::HoveredBarUnit)));
    m_pHoverLabel->setGeometry(
        QRect(mapFromGlobal(QCursor::pos()), QSize(kHoverLabelSize, kHoverLabelSize)));
    m_pHoverLabel->show();
}

void ZRSuccessChartView::appendAnswerCounts(const QList<qlonglong>& counts, Buckets& buckets)
{
    const qlonglong right = counts.value(0, 0);
    const qlonglong wrong = counts.value(1, 0);
    buckets.rightTotal += right;
    buckets.wrongTotal += wrong;
    buckets.right.append(double(right));
    buckets.wrong.append(double(wrong));
    buckets.maximum = std::max({buckets.maximum, right, wrong});
    buckets.minimum = 0;
    if (right != 0 || wrong != 0) {
        buckets.anyAnswer = true;
    }
}

void ZRSuccessChartView::setData(ZRStatistic* statistic)
{
    Buckets buckets;
    QStringList labels;
    switch (statistic ? statistic->kind() : -1) {
    case ZRStatistic::LAST_7_DAYS: {
        const QList<QDate> days = statistic->days();
        for (const QDate& day : days) {
            appendAnswerCounts(statistic->answersOfDay(day), buckets);
            labels.append(columnDayLabel(day));
        }
        break;
    }
    case ZRStatistic::LAST_4_WEEKS: {
        const int currentWeek = ZRLearningHistoryDao::today().weekNumber();
        const QList<int> weeks = statistic->periods();
        for (int week : weeks) {
            appendAnswerCounts(statistic->answersOfPeriod(week), buckets);
            labels.append(ZREffortChartView::weekLabel(week, currentWeek));
        }
        break;
    }
    case ZRStatistic::LAST_4_MONTHS:
    case ZRStatistic::LAST_12_MONTHS: {
        const QList<int> months = statistic->periods();
        for (int month : months) {
            appendAnswerCounts(statistic->answersOfPeriod(month), buckets);
            labels.append(
                columnMonthLabel(month, statistic->kind() == ZRStatistic::LAST_12_MONTHS));
        }
        break;
    }
    default:
        break;
    }

    if (m_isCakeChart) {
        recreateCakeChart();
        auto* series = new QPieSeries(m_pCakeChart);
        m_pCakeChart->setSeries(series, buckets.rightTotal, buckets.wrongTotal);
        return;
    }

    if (buckets.anyAnswer) {
        const double stub = minimalBarValue(double(buckets.maximum));
        for (QList<double>* values : {&buckets.right, &buckets.wrong}) {
            std::replace(values->begin(), values->end(), 0.0, stub);
        }
    } else {
        buckets.right.clear();
        buckets.wrong.clear();
    }
    recreateBarChart();
    auto* wrongSet =
        new QBarSet(ZRTextTable::text(ZRStatisticsTexts::WrongAnswers), m_pSuccessChart);
    auto* rightSet =
        new QBarSet(ZRTextTable::text(ZRStatisticsTexts::RightAnswers), m_pSuccessChart);
    rightSet->setBrush(QBrush(kRightColour));
    wrongSet->setBrush(QBrush(kWrongColour));
    wrongSet->append(buckets.wrong);
    rightSet->append(buckets.right);
    auto* series = new QBarSeries(m_pSuccessChart);
    series->append(rightSet);
    series->append(wrongSet);
    m_pSuccessChart->setCategories(labels);
    m_pSuccessChart->setSeries(series, buckets.minimum, buckets.maximum);
}

void ZRSuccessChartView::recreateBarChart()
{
    ZRSuccessChart* previous = m_pSuccessChart;
    m_pSuccessChart = new ZRSuccessChart(QStringList(QString()));
    m_pSuccessChart->setAnimationOptions(QChart::SeriesAnimations);
    m_pSuccessChart->legend()->setVisible(true);
    showChart(m_pSuccessChart);
    delete previous;
}

void ZRSuccessChartView::recreateCakeChart()
{
    ZRCakeChart* previous = m_pCakeChart;
    m_pCakeChart = new ZRCakeChart();
    m_pCakeChart->setAnimationOptions(QChart::SeriesAnimations);
    showChart(m_pCakeChart);
    delete previous;
}

ZRSuccessChart* ZRSuccessChartView::successChart() const
{
    return m_pSuccessChart;
}

ZRCakeChart* ZRSuccessChartView::cakeChart() const
{
    return m_pCakeChart;
}
