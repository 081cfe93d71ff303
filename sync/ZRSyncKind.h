#pragma once

// The kinds of local user-information events. The values 0 to 11 ask a synchronisation
// for a complete download: FullSync every kind, the others the kind they name. UsualSync
// and the values from 12 up (flags about the user) are no sync kinds.
enum ZRSyncKind
{
    ZRSyncKindUsualSync = -1,
    ZRSyncKindFullSync = 0,
    ZRSyncKindCategorySync = 1,
    ZRSyncKindLessonSync = 2,
    ZRSyncKindFilecardSync = 3,
    ZRSyncKindFilecardUserdataSync = 4,
    ZRSyncKindFilecardUserdataNoteSync = 5,
    ZRSyncKindMediaSync = 6,
    ZRSyncKindLearnSelectionSync = 7,
    ZRSyncKindFilecardLearningMethodSync = 8,
    ZRSyncKindLearningHistorySync = 9,
    ZRSyncKindFilecardStatisticSync = 10,
    ZRSyncKindOptionSync = 11,
    // The first value that is a flag about the user, not a sync kind.
    ZRSyncKindFirstUserFlag = 12
};
