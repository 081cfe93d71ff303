#pragma once

// The steps of the two phases of a synchronisation, one per kind of object, in the order
// they run. The download runs Categories to Options (DownloadCount steps); the upload runs
// them all and ends with the answer statistics (Answers). Count is the number of upload
// steps and stands for "no step".
enum class ZRSyncStep
{
    Categories,
    Lessons,
    Filecards,
    Userdata,
    Notes,
    Media,
    LearnSelections,
    LearningMethods,
    Histories,
    Statistics,
    Options,
    Answers,
    Count,
    DownloadCount = Answers
};
