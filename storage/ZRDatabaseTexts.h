#pragma once

#include <QtGlobal>

#include <QList>

// The one home of the text IDs of the storage: table names, connection and
// driver names and the statements of the generic DAO, the opening, the options
// and the server address (resources/texts/database.tsv), then the statements of
// each DAO in a namespace of its own. Code takes table names and statements only
// from here.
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
    // The page cache widened for a pass over whole tables (ZRWidePageCache).
    CacheSizeQuery = 30694,
    CacheSizeStatement = 30695,
    PageCountQuery = 30696,
    PageSizeQuery = 30697,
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

    // A stored record's row updated in place (%1 the table, %2 the assignments).
    UpdateRowInPlace = 32340,
};

// The card DAO (cards.tsv).
namespace Cards {
enum : qint64
{
    // Storing.
    StoreCardTemplate = 30800,
    StoreCardColumns = 30801,
    CardsByUserCardID = 30802,
    StoreOptionTemplate = 30803,
    // A new row (id 0) is inserted plainly: a replacing insert costs a statement journal
    // per row.
    InsertCardTemplate = 30873,
    InsertOptionTemplate = 30874,
    StoreOptionColumns = 30804,
    DeleteOptionsOfCard = 30806,
    StoreItemTemplate = 30807,
    StoreItemColumns = 30808,
    DeleteItemsOfCard = 30809,
    UserCardIDNotUnique = 30810,
    // Loading and search.
    CardById = 30813,
    CardsOfLessonAll = 30814,
    CardsOfLessonActive = 30815,
    OptionsOfCard = 30816,
    ItemsOfCard = 30817,
    SelectAllWhere = 30818,
    OptionsOfCardsIn = 30819,
    ItemsOfCardsIn = 30820,
    // The option and input item rows of the cards of one lesson (%1 the row table, %2
    // the card table, the lesson bound).
    OptionsOfLesson = 27603,
    ItemsOfLesson = 27604,
    SearchCardsStart = 30821,
    SearchCardsLesson = 30822,
    SearchQuestion = 30823,
    SearchAnswer = 30825,
    SearchCrib = 30826,
    SearchCardsEnd = 30830,
    SearchOptionsStart = 30827,
    SearchOptionsLesson = 30828,
    SearchOptionsTexts = 30829,
    SearchOptionsEnd = 30868,
    // Representations, boxes and deletion.
    RepresentationsOfLessons = 30831,
    RepresentationsOfLesson = 30832,
    BoxCount = 30833,
    BoxCountDay = 30869,
    BoxCountExam = 30870,
    BoxCountWithDay = 32460,
    BoxPlacesOfCard = 32461,
    MoveToBox = 30834,
    StampLastLearned = 30835,
    Deactivate = 30836,
    CardKeysOfLesson = 30837,
    CountChangedCards = 30838,
    DisableExpired = 30839,
    DeleteCardLearningMethods = 30840,
    DeleteCardStatistics = 30841,
    StatisticsCheck = 30842,
    LearningMethodCheck = 30843,
    CardDeletedFlag = 30844,
    LiveCardKeysTable = 30893,
    FillLiveCardKeys = 30894,
    StatisticsCheckOfLiveCards = 30895,
    LearningMethodCheckOfLiveCards = 30896,
    DropLiveCardKeys = 30897,
};
} // namespace Cards

// The lesson DAO (lessons.tsv).
namespace Lessons {
enum : qint64
{
    // Storing.
    LessonColumns = 31000,
    StoreLesson = 31001,
    RowsOfUserLessonId = 31002,
    CountTitle = 31003,
    UnderParent = 31004,
    WithoutParent = 31005,
    AttachMediaToCard = 31006,
    UpdateExamIds = 31007,
    CountSublessons = 31048,
    // Deletion.
    CardIdsOfLesson = 31010,
    DeleteLearningMethodsOfCards = 31011,
    DeleteStatisticsOfCards = 31012,
    DeleteUserdataOfCards = 31013,
    DeleteMediaOfCards = 31014,
    DeleteCardsOfLesson = 31015,
    DeleteOptionsOfCards = 31016,
    DeleteInputItemsOfCards = 31017,
    DeleteMediaOfLesson = 31018,
    DisableExpired = 31020,
    TitleTakenInCategory = 31021,
    TitleTakenUnderParent = 31022,
    TitleTakenAtTop = 31023,
    CategoryProtected = 31024,
    PathRow = 31026,
    FlagRow = 31027,
    CountCards = 31028,
    CountLessons = 31029,
    GeneralContentTitle = 31030,
    UserLessonIdNotUnique = 31031,
    // Loading.
    LessonById = 31040,
    LessonByIdDeletedAlso = 31041,
    CardCountsPerLesson = 31042,
    LessonsOfCategory = 31043,
    LessonsUnderParent = 31044,
    MediaOfLesson = 31045,
    OrderRows = 31046,
    OrderedByOrderId = 31047,
    ParentsOfCategory = 31100,
};
} // namespace Lessons

// The category DAO (lessons.tsv).
namespace Categories {
enum : qint64
{
    CategoryColumns = 31060,
    StoreTemplate = 31061,
    StoreColumns = 31062,
    RowsOfUserCategoryId = 31063,
    CountTitle = 31064,
    CategoriesOfIdList = 31065,
    CategoryById = 31066,
    CategoriesOfUser = 31067,
    UserCategoryIdNotUnique = 31068,
};
} // namespace Categories

// The learn-selection DAO.
namespace LearnSelections {
enum : qint64
{
    StoreRow = 28621,
    InsertLink = 1204,
    TouchOne = 31468,
    IdOfPair = 12252,
    LessonsOf = 24169,
    SelectionOfPair = 8386,
    MarkDeleted = 24476,
    RemoveLink = 3861,
    RemoveAllLinks = 20669,
    CountLinks = 8239,
    Reactivate = 3070,
    // Texts of the statements the lesson deletion runs inside its own transaction.
    TouchLearnSelectionsOfLesson = 26660,
    RemoveLessonFromAll = 4159,
};
} // namespace LearnSelections

// The media DAO (cards.tsv).
namespace Media {
enum : qint64
{
    Store = 30845,
    // A new row (id 0) is inserted plainly: a replacing insert costs a statement journal
    // per row.
    Insert = 30877,
    MarkCardMediaChanged = 30846,
    ByIdAndCard = 30847,
    ByNameDeletedAlso = 30848,
    ByName = 30849,
    ByNameAndCard = 30850,
    ByPrefixAndCard = 30851,
    AllOfType = 30852,
    OfCard = 30853,
    OfCategory = 30854,
    EpubOfLesson = 30855,
    DeleteOne = 30856,
    DeleteOfCard = 30857,
    DeleteFormulasOfCard = 30858,
    // The names of the media whose files the media service enciphered (every kind but
    // attachments, which lie plain), for a change of the key (media.tsv).
    EncipheredFileNames = 12907,
    // Whether a row holds the bound media name (media.tsv).
    NameIsHeld = 28730,
};
} // namespace Media

// The card user-data DAO (cards.tsv).
namespace Userdata {
enum : qint64
{
    Store = 30860,
    // A new row (id 0) is inserted plainly: a replacing insert costs a statement journal
    // per row.
    Insert = 30875,
    OfCard = 30861,
    OfCards = 30880,
    OfCardsWithNotes = 30882,
    // The rows of the cards of one lesson, alone and with their notes (%1 the user-data
    // table, %2 the card table, %3 the note table, the lesson bound).
    OfLessonCards = 27600,
    OfLessonCardsWithNotes = 27602,
    Listing = 30862,
};
} // namespace Userdata

// The card note DAO (cards.tsv).
namespace Notes {
enum : qint64
{
    Store = 30863,
    // A new row (id 0) is inserted plainly: a replacing insert costs a statement journal
    // per row.
    Insert = 30876,
    OfUserdata = 30864,
    OfUserdataRows = 30881,
    ActiveOnly = 30867,
    One = 30865,
    Listing = 30866,
};
} // namespace Notes

// The card learning-method store.
namespace CardLearningMethods {
enum : qint64
{
    StoreTemplate = 19439,
    // A new row (id 0) is inserted plainly: a replacing insert costs a statement journal
    // per row.
    InsertTemplate = 30871,
    StoreColumns = 1566,
    RowsOfCard = 32421,
    RowsOfCards = 30878,
    IdMaps = 25590,
};
} // namespace CardLearningMethods

// The card statistics store.
namespace CardStatistics {
enum : qint64
{
    StoreTemplate = 19220,
    // A new row (id 0) is inserted plainly: a replacing insert costs a statement journal
    // per row.
    InsertTemplate = 30872,
    StoreColumns = 12078,
    RowsOfCard = 28488,
    RowsOfCards = 30879,
    IdMaps = 22092,
};
} // namespace CardStatistics

// The local user-information events.
namespace UserInformation {
enum : qint64
{
    // Statements of the event table (system texts).
    InsertOrReplaceEvent = 28899,
    LastInsertedId = 26647,
    UpdateTimeAndFlagById = 7622,
    UpdateFlag = 9850,
    EventOfName = 5890,
    ProcessedFlagOfName = 16063,
    AllEvents = 28100,
    AllNonProcessedEvents = 15048,
};
} // namespace UserInformation

// The self-repair.
namespace SelfRepair {
enum : qint64
{
    // The repair statements (system texts), in the order they run.
    ParentCategoryDeletedForLesson = 31200,
    ParentLessonDeleted = 31201,
    FilecardActiveButParentLessonDeleted = 31202,
    ParentFilecardDeletedForFCLM = 31203,
    ParentFilecardDeletedForFCST = 31204,
    ParentFilecardDeletedForUserData = 31205,
    ParentFilecardDeletedForMedia = 31206,
    ParentCategoryDeletedForLearnSelection = 31207,
    LearnSelectionDeleted = 31208,
    InvalidLessonInLearnSelection = 31209,
    MCAnswersFirst = 31210,
    MCAnswersSecond = 31211,
    UserDataActiveButNoticeDeleted = 31212,
    FilecardActiveButFCLMDeleted = 31213,
    FilecardActiveButFCSTDeleted = 31214,
    FilecardActiveButUserDataDeleted = 31215,
    AccidentallyRemovedMedia = 31216,
    ParentLessonOfMediaDeleted = 31217,
    ParentLessonOfDeletedMediaActive = 31218,
};
} // namespace SelfRepair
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

// The answer statistics DAO (progress.tsv).
namespace AnswerStatistics {
enum : qint64
{
    // %1 the table, %2 the column list.
    InsertRow = 11123,
    Columns = 27997,
    RowsOfCard = 27999,
    RowsToUpload = 23895,
    TakeCardCloudIds = 9527,
    DeleteUploaded = 22761,
    DeleteByUuid = 14300,
};
} // namespace AnswerStatistics

// The learning history DAO (progress.tsv).
namespace LearningHistory {
enum : qint64
{
    // %1 the table, %2 the column list.
    StoreRow = 29211,
    Columns = 5100,
    // %1 the column list, %2 the table.
    RowOfDay = 5129,
};
} // namespace LearningHistory

// The statistics queries (progress.tsv).
namespace Statistics {
enum : qint64
{
    // %1 the lesson ids joined by ", ".
    CardsPerBox = 13141,
    CardsNeverSeen = 5298,
    // %1 the history table.
    FactorOfSuccess = 26186,
    AnswerCounts = 1021,
    // %1 the history table, %2 MethodCondition filled in.
    AnswerCountsOfMethod = 14301,
    // %1 the learning method id.
    MethodCondition = 3800,
    // %1 the history table.
    DurationPerDay = 791,
    // The home page's due cards of a method per day, from :today to :last (the box
    // intervals :days1 to :days6, the never-learned text :never, the method :method).
    HomePageDueDays = 19997,
    // Due cards: last-learned text and box of the learning-method rows.
    DueCardsAll = 29004,
    DueCardsOneMethod = 22869,
    // %1 the card learning-method table, %2 the card table, %3 "(ids)", %4 the methods.
    DueCardsOfLessons = 31355,
};
} // namespace Statistics

// The user store: the local user, legal documents and confirmations (account.tsv).
namespace Users {
enum : qint64
{
    StoreUser = 31626,
    UserColumns = 1175,
    UserById = 2823,
    SetConfirmed = 22725,
    SetCloudUserId = 12455,
    IsStoredCloudUserId = 18231,
    StoredLocalUserId = 10746,
    StoreLegalConfirmation = 3115,
    LegalConfirmationColumns = 31714,
    StoreLegalDocument = 29111,
    StoredLegalVersion = 12191,
    LegalDocumentText = 851,
    DeleteLegalDocuments = 6341,
};
} // namespace Users

// The news store (account.tsv).
namespace News {
enum : qint64
{
    DeleteAllNews = 24988,
    InsertNews = 16898,
    NewsColumns = 8057,
    NewsOfLanguage = 29999,
};
} // namespace News

// The change tracking across the synchronised tables (sync.tsv).
namespace ChangeTracking {
enum : qint64
{
    CountChangedObjects = 30262,
    // %1: a table name.
    SetCloudId = 23815,
    CloudIdMapRows = 13517,
    RowByCloudId = 31025,
    DeletedFlagOfRow = 325,
    // Clearing changed flags: the rows read go into a temporary table (%1 of AddSentRows:
    // one SentRowValues per row), the flags of the table's rows (%1) whose change time is
    // still the one read are cleared from there in one statement.
    CreateSentRows = 3100,
    AddSentRows = 3102,
    SentRowValues = 3103,
    ClearChangedFlag = 23379,
    DropSentRows = 3104,
    // %2: the earliest new change time, in milliseconds.
    RaiseChangeTimes = 5528,
    ChangedAndDeletedRows = 23351,
    RevokeDeletion = 19021,
    // %1: the child table, %2: its column naming the parent row, %3: the parent table.
    DeleteChildrenOfDeletedParents = 15166,
    // The changed rows of a table (%1), whole, as the row readers read them.
    ChangedRows = 27923,
    // The title of the lesson that takes loose imported cards (a text for the user).
    LooseCardsLessonTitle = 16684,
};
} // namespace ChangeTracking

// The sync time store (sync.tsv).
namespace Synchronization {
enum : qint64
{
    // %1: the sync table, %2: its column list (StoreColumns).
    StoreSync = 28148,
    StoreColumns = 20480,
    // %1: the sync table.
    LatestSyncLast = 16458,
};
} // namespace Synchronization

// The device store (sync.tsv).
namespace Devices {
enum : qint64
{
    StoreHardwareId = 30040,
};
} // namespace Devices

} // namespace ZRDatabaseTexts
