#pragma once

#include <QtGlobal>

#include <QList>

// Text IDs of the database core: table names, connection and driver names and
// the statements of the generic DAO, the opening, the options and the server
// address (resources/texts/database.tsv).
namespace ZRDatabaseTexts {

enum : qint64
{
    // Table names.
    UserTable = 301,
    SyncTable = 1627,
    UserInformationTable = 5406,
    OptionTable = 8663,
    AnswerStatisticsTable = 9143,
    LessonTable = 10135,
    LegalConfirmationTable = 13338,
    LearnSelectionTable = 16310,
    CardStatisticsTable = 17736,
    LearnSelectionLessonTable = 18516,
    UserdataNoteTable = 21866,
    NewsTable = 25866,
    CategoryTable = 27172,
    LearningHistoryTable = 28355,
    UserdataTable = 28510,
    CardTable = 28840,
    CardLearningMethodTable = 29504,
    MediaTable = 29946,
    MultipleChoiceTable = 30650,
    InputItemTable = 30651,
    CardMediaLinkTable = 30652,
    DeviceTable = 30653,
    LegalDocumentTable = 30654,
    ServerUrlTable = 30655,

    // Shared statements.
    LastInsertedRowId = 14884,
    ConnectionName = 30656,
    DriverName = 30657,
    UserCloudIdByLocalId = 30658,
    CloudIdByLocalId = 30659,
    CardOfMediaLink = 30660,
    LocalIdByCloudId = 30661,
    MarkRowDeleted = 30662,

    // Transaction guard (%1: the depth of the share).
    Savepoint = 1700,
    ReleaseSavepoint = 1701,
    RollbackToSavepoint = 1702,

    // Opening and keying.
    KeyStatement = 30664,
    CheckStatement = 30665,
    MigrationStatement = 30666,
    AfterOpening1 = 30667,
    AfterOpening2 = 30668,
    Optimization1 = 30669,
    Optimization2 = 30670,
    RekeyStatement = 30671,
    CipherVersionStatement = 30672,
    OpenFailedMessage = 30674,
    UpgradeNotice = 30675,
    LogOpened = 30676,
    LogMigrated = 30677,
    LogMigrationFailed = 30678,
    LogAlternativesFound = 30679,
    LogTryingAlternative = 30680,
    LogAlternativeFits = 30681,
    LogNoAlternativeFits = 30682,

    // Option store.
    StoreOption = 9032,
    OptionValueOfKey = 20311,
    OptionRowOfKey = 15264,

    // Server address.
    StoreServerUrl = 30683,
    LoadServerUrl = 30684,

    // Schema version (SQLite's user_version).
    ReadUserVersion = 30685,
    WriteUserVersion = 30686,
};

inline const QList<qint64>& tableNameIds()
{
    static const QList<qint64> ids{UserTable,
                                   SyncTable,
                                   UserInformationTable,
                                   OptionTable,
                                   AnswerStatisticsTable,
                                   LessonTable,
                                   LegalConfirmationTable,
                                   LearnSelectionTable,
                                   CardStatisticsTable,
                                   LearnSelectionLessonTable,
                                   UserdataNoteTable,
                                   NewsTable,
                                   CategoryTable,
                                   LearningHistoryTable,
                                   UserdataTable,
                                   CardTable,
                                   CardLearningMethodTable,
                                   MediaTable,
                                   MultipleChoiceTable,
                                   InputItemTable,
                                   CardMediaLinkTable,
                                   DeviceTable,
                                   LegalDocumentTable,
                                   ServerUrlTable};
    return ids;
}

} // namespace ZRDatabaseTexts
