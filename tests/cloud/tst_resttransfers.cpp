#include "ZRCloudClientTestSupport.h"
#include "ZRCloudTestServer.h"
#include "ZRCommunicationUserService.h"
#include "ZRCryptoService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREnumMapping.h"
#include "ZRErrorDialog.h"
#include "ZRIODevice.h"
#include "ZRNetworkManager.h"
#include "ZROpenSslAes.h"
#include "ZRRestServiceFixture.h"
#include "ZRRestTestAccount.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRSettingsService.h"
#include "ZRSystemInformation.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"
#include "ZRTestSupport.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkCookieJar>
#include <QPointer>
#include <QRandomGenerator>
#include <QSequentialIterable>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace ZRCloudClientTestSupport;
using namespace ZRRestTestAccount;

namespace {

constexpr int kWait = 20000;
// After 2020-01-01, so downloads since then find it.
constexpr qlonglong kServerTime = 1600000000000LL;

// The objects of a list that travelled in a signal argument.
QList<QObject*> objectsOf(const QVariant& list)
{
    QList<QObject*> objects;
    const QSequentialIterable iterable = list.value<QSequentialIterable>();
    for (const QVariant& element : iterable) {
        objects.append(element.value<QObject*>());
    }
    return objects;
}

// Members of the JSON objects of a logged list body, without their kind keys.
QList<QJsonObject> loggedElements(const QJsonObject& request)
{
    QList<QJsonObject> elements;
    const QJsonArray list =
        QJsonDocument::fromJson(request.value("body").toString().toUtf8()).array();
    for (const QJsonValue& element : list) {
        const QJsonObject wrapped = element.toObject();
        elements.append(wrapped.begin().value().toObject());
    }
    return elements;
}

// The service with its pending lists in reach.
class InspectableService : public ZRRestfulCommunicationService
{
public:
    using ZRRestfulCommunicationService::m_filecardsToCreate;
    using ZRRestfulCommunicationService::m_mediaToUpdate;
};

enum Download
{
    Histories,
    Categories,
    Lessons,
    Filecards,
    Userdata,
    Notes,
    Media,
    BriefMedia,
    Selections,
    MethodInfo,
    Statistics,
    Config
};

enum Update
{
    UpdateHistories,
    UpdateCategories,
    UpdateLessons,
    UpdateFilecards,
    UpdateUserdata,
    UpdateNotes,
    UpdateMedia,
    UpdateSelections,
    UpdateMethodInfo,
    UpdateStatistics,
    UpdateAnswerStatistics,
    UpdateConfig
};

enum Failing
{
    FailingUpdate,
    FailingCreation,
    FailingDownload,
    FailingContentDownload,
    FailingContentUpload,
    FailingExport,
    FailingImport,
    FailingNews
};

} // namespace

Q_DECLARE_METATYPE(Download)
Q_DECLARE_METATYPE(Update)
Q_DECLARE_METATYPE(Failing)

// The REST service's transfers against the local test server over real TLS: the
// downloads of changed objects with their modified-since time, the updates and the
// two-step creations with their pending lists and the cloud ids they store, the
// pre-deletion body, media contents up and down in their block form, the video address,
// news, sharing codes, and packages exported to a file and imported from it.
class TestRestTransfers : public ZRRestServiceFixture
{
    Q_OBJECT
public:
    TestRestTransfers()
    {
        qRegisterMetaType<Download>();
        qRegisterMetaType<Update>();
        qRegisterMetaType<Failing>();
    }

private slots:
    void init();

    void downloadsAskForWhatChanged_data();
    void downloadsAskForWhatChanged();

    void updatesSendTheirObjectsAndHandThemBack_data();
    void updatesSendTheirObjectsAndHandThemBack();
    void creationsGiveIdsInOrderAndStoreThem();
    void creationIdsAreTakenInTheReplysOrder();
    void mediaCreationLeavesTheContentToUpload();
    void subLessonsTakeTheirParentsNewId();
    void subLessonOfAParentWithoutCloudIdFails();
    void mediaTheServerLeavesOutGoBackAlive();
    void predeletionBodyIsExact_data();
    void predeletionBodyIsExact();

    void mediaContentStreamsInBlocks();
    void videoLessonGoesUpPlain_data();
    void videoLessonGoesUpPlain();
    void mediaContentFromMemoryAndPlainFiles();
    void mediaUploadsThatSendNothing();
    void videoStreamingAddress();

    void newsReplaceTheStoredNews();
    void sharingCodeOfALesson();
    void packagesRoundTrip();
    void importOfAMissingFileFails();

    void unexpectedStatusesReachTheCaller_data();
    void unexpectedStatusesReachTheCaller();

private:
    QList<qlonglong> seed(const QString& kind, const QJsonArray& objects,
                          qlonglong serverTime = kServerTime);
    QJsonObject lastRequest(qlonglong since, int function);
    // The seeded tree: a category, a lesson, a card, its user data, a note and a medium.
    struct Tree
    {
        qlonglong category = 0;
        qlonglong lesson = 0;
        qlonglong card = 0;
        qlonglong userdata = 0;
        qlonglong note = 0;
        qlonglong media = 0;
    };
    Tree seedTree();
    QString mediaPath(const QString& name) const;
    QByteArray blockForm(const QByteArray& plain);
};

void TestRestTransfers::init()
{
    QVERIFY(startAsAccount());
    m_pRest->clearAllLists();
    QVERIFY(ZRTestDatabase::clearContent());
}

QList<qlonglong> TestRestTransfers::seed(const QString& kind, const QJsonArray& objects,
                                         qlonglong serverTime)
{
    int status = 0;
    const QJsonObject reply = m_pServer
                                  ->control("POST", QStringLiteral("/_control/objects"),
                                            {{"username", kUser},
                                             {"kind", kind},
                                             {"objects", objects},
                                             {"serverTime", serverTime}},
                                            &status)
                                  .object();
    QList<qlonglong> ids;
    for (const QJsonValue& id : reply.value("ids").toArray()) {
        ids.append(static_cast<qlonglong>(id.toDouble()));
    }
    return ids;
}

QJsonObject TestRestTransfers::lastRequest(qlonglong since, int function)
{
    QJsonObject found;
    for (const QJsonValue& request : m_pServer->requests(since)) {
        if (request.toObject().value("function").toInt() == function) {
            found = request.toObject();
        }
    }
    return found;
}

TestRestTransfers::Tree TestRestTransfers::seedTree()
{
    Tree tree;
    tree.category =
        seed("category", {QJsonObject{{"title", "Biologie"}, {"status", "ACTIVE"}}}).value(0);
    tree.lesson = seed("lesson", {QJsonObject{{"title", "Zelle"},
                                              {"status", "ACTIVE"},
                                              {"category_ref", tree.category}}})
                      .value(0);
    tree.card = seed("filecard", {QJsonObject{{"type", "TEXT"},
                                              {"displayType", "CLOZE"},
                                              {"status", "ACTIVE"},
                                              {"question", "<p>Was ist ATP?</p>"},
                                              {"lesson_ref", tree.lesson}}})
                    .value(0);
    tree.userdata =
        seed("filecarduserdata", {QJsonObject{{"status", "ACTIVE"}, {"card_ref", tree.card}}})
            .value(0);
    tree.note = seed("filecarduserdatanote",
                     {QJsonObject{{"status", "ACTIVE"}, {"userdata_ref", tree.userdata}}})
                    .value(0);
    tree.media = seed("media", {QJsonObject{{"type", "AUDIO"},
                                            {"status", "ACTIVE"},
                                            {"card_ref", tree.card},
                                            {"mediaName", "herz.mp3"}}})
                     .value(0);
    return tree;
}

QString TestRestTransfers::mediaPath(const QString& name) const
{
    return ZRSettingsService::getMediaDirectory() + QLatin1Char('/') + name;
}

QByteArray TestRestTransfers::blockForm(const QByteArray& plain)
{
    const QByteArray keyMaterial = ZRCryptoService::instance()->getUserKeyMaterial(kUser);
    ZROpenSslAes aes(ZRCryptoService::getPassphrase(keyMaterial),
                     ZRCryptoService::getSalt(keyMaterial));
    QByteArray stored;
    for (int offset = 0; offset < plain.size(); offset += 16384) {
        stored += aes.encrypt(plain.mid(offset, 16384));
    }
    return stored;
}

// ---- Downloads -----------------------------------------------------------------------

void TestRestTransfers::downloadsAskForWhatChanged_data()
{
    QTest::addColumn<Download>("download");
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("members");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("signal");

    QTest::newRow("histories")
        << Histories << 6 << "history"
        << QJsonObject{{"timestamp", 1599000000000LL}, {"method_ref", 1}, {"device_ref", "X"}}
        << "User/1000001/history"
        << QByteArray(SIGNAL(signalLearningHistoryListDownloadedModified(ZRLearningHistoryList)));
    QTest::newRow("categories") << Categories << 12 << "category"
                                << QJsonObject{{"title", "Biologie"}, {"status", "ACTIVE"}}
                                << "User/1000001/category"
                                << QByteArray(
                                       SIGNAL(signalCategoriesModifiedDownloaded(ZRCategoryList)));
    QTest::newRow("lessons") << Lessons << 15 << "lesson"
                             << QJsonObject{{"title", "Zelle"}, {"status", "ACTIVE"}}
                             << "User/1000001/lesson"
                             << QByteArray(
                                    SIGNAL(signalLessonListModifiedDownloaded(ZRLessonList)));
    QTest::newRow("cards") << Filecards << 18 << "filecard"
                           << QJsonObject{{"type", "TEXT"}, {"displayType", "CLOZE"}}
                           << "User/1000001/filecard"
                           << QByteArray(
                                  SIGNAL(signalFilecardListOnlyModifiedDownloaded(ZRFilecardList)));
    QTest::newRow("card user data")
        << Userdata << 21 << "filecarduserdata" << QJsonObject{{"is_favourite", true}}
        << "User/1000001/filecarduserdata"
        << QByteArray(
               SIGNAL(signalFilecardUserdataListOnlyModifiedDownloaded(ZRFilecardUserdataList)));
    QTest::newRow("card notes") << Notes << 24 << "filecarduserdatanote"
                                << QJsonObject{{"text", "Klausur!"}}
                                << "User/1000001/filecarduserdatanote"
                                << QByteArray(
                                       SIGNAL(signalFilecardUserdataNoteListOnlyModifiedDownloaded(
                                           ZRFilecardUserdataNoteList)));
    QTest::newRow("media: brief false by default")
        << Media << 27 << "media" << QJsonObject{{"type", "IMAGE"}, {"mediaName", "a.png"}}
        << "User/1000001/media?brief=false"
        << QByteArray(SIGNAL(signalMediaListModifiedDownloaded(ZRMediaList)));
    QTest::newRow("media, brief") << BriefMedia << 27 << "media"
                                  << QJsonObject{{"type", "IMAGE"}, {"mediaName", "a.png"}}
                                  << "User/1000001/media?brief=true"
                                  << QByteArray(
                                         SIGNAL(signalMediaListModifiedDownloaded(ZRMediaList)));
    QTest::newRow("learn selections")
        << Selections << 43 << "selection" << QJsonObject{{"method_ref", 1}, {"category_ref", 5}}
        << "User/1000001/selection"
        << QByteArray(SIGNAL(signalLearnselectionListModifiedDownloaded(ZRLearnselectionList)));
    QTest::newRow("card learning methods")
        << MethodInfo << 45 << "methodInfo" << QJsonObject{{"method_ref", 1}, {"card_ref", 5}}
        << "User/1000001/methodInfo"
        << QByteArray(SIGNAL(signalFilecardLearningMethodListDownloadedOnlyModified(
               ZRFilecardLearningMethodList)));
    QTest::newRow("card statistics")
        << Statistics << 47 << "statistics" << QJsonObject{{"card_ref", 5}}
        << "User/1000001/statistics"
        << QByteArray(SIGNAL(signalStatisticsDownloadedModified(ZRFilecardStatisticList)));
    QTest::newRow("options: always whole")
        << Config << 52 << "config" << QJsonObject{{"key", "box_1_days"}, {"value", "1"}}
        << "User/1000001/config" << QByteArray(SIGNAL(signalConfigListDownloaded(ZRConfigList)));
}

void TestRestTransfers::downloadsAskForWhatChanged()
{
    QFETCH(Download, download);
    QFETCH(int, function);
    QFETCH(QString, kind);
    QFETCH(QJsonObject, members);
    QFETCH(QString, address);
    QFETCH(QByteArray, signal);

    const auto start = [&](const QDateTime& since) -> quint64 {
        switch (download) {
        case Histories:
            return ZRCloudReply::serialOf(m_pRest->downloadLearningHistoryListOnlyModified(since));
        case Categories:
            return ZRCloudReply::serialOf(m_pRest->downloadCategoryListOnlyModified(since));
        case Lessons:
            return ZRCloudReply::serialOf(m_pRest->downloadLessonListOnlyModified(since));
        case Filecards:
            return ZRCloudReply::serialOf(m_pRest->downloadFilecardListOnlyModified(since));
        case Userdata:
            return ZRCloudReply::serialOf(m_pRest->downloadFilecardUserdataListOnlyModified(since));
        case Notes:
            return ZRCloudReply::serialOf(
                m_pRest->downloadFilecardUserdataNoteListOnlyModified(since));
        case Media:
            return ZRCloudReply::serialOf(m_pRest->downloadMediaListOnlyModified(since));
        case BriefMedia:
            return ZRCloudReply::serialOf(m_pRest->downloadMediaListOnlyModified(since, true));
        case Selections:
            return ZRCloudReply::serialOf(m_pRest->downloadLearnselectionListOnlyModified(since));
        case MethodInfo:
            return ZRCloudReply::serialOf(
                m_pRest->downloadFilecardLearningMethodsOnlyModified(since));
        case Statistics:
            return ZRCloudReply::serialOf(m_pRest->downloadStatisticsListOnlyModified(since));
        case Config:
            return ZRCloudReply::serialOf(m_pRest->downloadConfigList());
        }
        return 0;
    };
    const bool whole = download == Config;

    ErrorRecorder errors;
    QSignalSpy result(m_pRest, signal.constData());

    // Nothing stored yet: an empty list.
    QVERIFY(start(QDateTime()) != 0);
    QVERIFY2(result.wait(kWait), errors.first().constData());
    QVERIFY(objectsOf(result.takeFirst().first()).isEmpty());

    seed(kind, {members});
    const QDateTime newYear2020(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    for (const QDateTime& since : {newYear2020, QDateTime()}) {
        const qlonglong before = m_pServer->nextRequestSeq();
        QVERIFY(start(since) != 0);
        QVERIFY2(result.wait(kWait), errors.first().constData());
        const QList<QObject*> objects = objectsOf(result.takeFirst().first());
        QCOMPARE(objects.size(), 1);
        // New objects without parent, for the receiver to keep or delete.
        QCOMPARE(objects.first()->parent(), nullptr);
        qDeleteAll(objects);

        const QJsonArray logged = m_pServer->requests(before);
        QCOMPARE(logged.size(), 1);
        const QJsonObject request = logged.first().toObject();
        QCOMPARE(request.value("url").toString(), m_pServer->baseUrl() + address);
        QCOMPARE(request.value("function").toInt(), function);
        QCOMPARE(ZRCloudTestServer::header(request, "hardwareID"), hardwareId());
        const QString modifiedSince = ZRCloudTestServer::header(request, "If-Modified-Since");
        if (since.isValid() && !whole) {
            QCOMPARE(modifiedSince, QStringLiteral("1577836800000"));
        } else {
            QVERIFY(modifiedSince.isNull());
        }
    }
    QVERIFY(errors.errors.isEmpty());

    // Nothing changed since: the error service says so, and no list comes.
    if (!whole) {
        quint64 serial = 0;
        bool notModified = false;
        const QMetaObject::Connection unchanged = connect(
            ZRErrorService::instance(), &ZRErrorService::signalContentNotModified, this, [&]() {
                notModified =
                    ZRErrorService::instance()->currentError()->isCausedBy(function, serial);
            });
        serial = start(QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC));
        QTRY_VERIFY_WITH_TIMEOUT(notModified, kWait);
        disconnect(unchanged);
        QCOMPARE(result.size(), 0);
    }
}

// ---- Updates and creations -----------------------------------------------------------

void TestRestTransfers::updatesSendTheirObjectsAndHandThemBack_data()
{
    QTest::addColumn<Update>("update");
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("kindKey");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QByteArray>("signal");

    QTest::newRow("histories: no exam, no exam_ref")
        << UpdateHistories << 7 << "history" << QStringList{"objectName", "exam_ref"}
        << QStringList{"device_ref", "timestamp"}
        << QByteArray(SIGNAL(signalLearningHistoryListUpdated(ZRLearningHistoryList)));
    QTest::newRow("categories") << UpdateCategories << 13 << "category" << QStringList{"objectName"}
                                << QStringList{"title", "cloudID"}
                                << QByteArray(
                                       SIGNAL(signalCategoriesCreatedOrUpdated(ZRCategoryList)));
    QTest::newRow("top-level lesson: no parent_ref")
        << UpdateLessons << 16 << "lesson" << QStringList{"objectName", "parent_ref"}
        << QStringList{"category_ref", "xmlUniqueMediaName"}
        << QByteArray(SIGNAL(signalLessonsCreatedOrUpdated(ZRLessonList)));
    QTest::newRow("cards") << UpdateFilecards << 19 << "filecard" << QStringList{"objectName"}
                           << QStringList{"lesson_ref", "question"}
                           << QByteArray(SIGNAL(signalFilecardsCreatedOrUpdated(ZRFilecardList)));
    QTest::newRow("card user data")
        << UpdateUserdata << 22 << "filecarduserdata" << QStringList{"objectName"}
        << QStringList{"card_ref"}
        << QByteArray(SIGNAL(signalFilecardUserdataCreatedOrUpdated(ZRFilecardUserdataList)));
    QTest::newRow("card notes") << UpdateNotes << 25 << "filecarduserdatanote"
                                << QStringList{"objectName"} << QStringList{"userdata_ref", "text"}
                                << QByteArray(SIGNAL(signalFilecardUserdataNoteCreatedOrUpdated(
                                       ZRFilecardUserdataNoteList)));
    QTest::newRow("medium of a card in no lesson: no lesson_ref")
        << UpdateMedia << 28 << "media" << QStringList{"objectName", "lesson_ref"}
        << QStringList{"card_ref", "mediaName"}
        << QByteArray(SIGNAL(signalMediaUpdatedOrCreated(ZRMediaList)));
    QTest::newRow("learn selections")
        << UpdateSelections << 44 << "selection" << QStringList{"objectName"}
        << QStringList{"category_ref", "selectedLessons_ref"}
        << QByteArray(SIGNAL(signalLearnselectionListUpdated(ZRLearnselectionList)));
    QTest::newRow("card learning methods")
        << UpdateMethodInfo << 46 << "methodInfo" << QStringList{"objectName"}
        << QStringList{"card_ref", "currentBox"}
        << QByteArray(
               SIGNAL(signalFilecardLearningMethodListUpdated(ZRFilecardLearningMethodList)));
    QTest::newRow("card statistics")
        << UpdateStatistics << 48 << "statistics" << QStringList{"objectName"}
        << QStringList{"card_ref", "rightAnswerCount"}
        << QByteArray(SIGNAL(signalStatisticListUpdated(ZRFilecardStatisticList)));
    QTest::newRow("answer statistics: kept nowhere, an empty list back")
        << UpdateAnswerStatistics << 49 << "zranswerstatistic" << QStringList{"objectName"}
        << QStringList{"uuID", "card_ref"}
        << QByteArray(SIGNAL(signalAnswerStatisticsListUpdated(ZRAnswerStatisticsList)));
    QTest::newRow("options") << UpdateConfig << 53 << "config" << QStringList{"objectName"}
                             << QStringList{"key", "value"}
                             << QByteArray(SIGNAL(signalConfigValuesOfKeyUpdated(ZRConfigList)));
}

void TestRestTransfers::updatesSendTheirObjectsAndHandThemBack()
{
    QFETCH(Update, update);
    QFETCH(int, function);
    QFETCH(QString, kindKey);
    QFETCH(QStringList, absent);
    QFETCH(QStringList, present);
    QFETCH(QByteArray, signal);

    const Tree tree = seedTree();
    // Two objects of the kind, each naming the seeded tree where it refers to anything.
    QList<QObject*> objects;
    for (int i = 0; i < 2; ++i) {
        QObject* object = nullptr;
        switch (update) {
        case UpdateHistories:
            object = new ZRLearningHistory;
            object->setProperty("timestamp", 1599000000000LL + i);
            object->setProperty("method_ref", 1);
            object->setProperty("device_ref", hardwareId());
            break;
        case UpdateCategories:
            object = new ZRCategory;
            object->setProperty("title", QStringLiteral("Chemie %1").arg(i));
            object->setProperty("cloudID", tree.category);
            break;
        case UpdateLessons:
            object = new ZRLesson;
            object->setProperty("title", QStringLiteral("Atome %1").arg(i));
            object->setProperty("cloudID", tree.lesson);
            object->setProperty("category_ref", tree.category);
            break;
        case UpdateFilecards:
            object = new ZRFileCard;
            object->setProperty("type", QStringLiteral("TEXT"));
            object->setProperty("displayType", QStringLiteral("CLOZE"));
            object->setProperty("question", QStringLiteral("<p>Frage %1</p>").arg(i));
            object->setProperty("cloudID", tree.card);
            object->setProperty("lesson_ref", tree.lesson);
            break;
        case UpdateUserdata:
            object = new ZRFilecardUserdata;
            object->setProperty("cloudID", tree.userdata);
            object->setProperty("card_ref", tree.card);
            break;
        case UpdateNotes:
            object = new ZRFilecardUserdataNote;
            object->setProperty("cloudID", tree.note);
            object->setProperty("userdata_ref", tree.userdata);
            object->setProperty("text", QStringLiteral("Notiz %1").arg(i));
            break;
        case UpdateMedia: {
            auto* media = new ZRMedia;
            media->setCloudID(tree.media);
            media->setType(QStringLiteral("AUDIO"));
            media->setMediaName(QStringLiteral("herz.mp3"));
            media->setCard_ref(tree.card);
            media->setLesson_ref(tree.lesson);
            media->setFilecardKey(3);
            media->setLessonKey(0);
            object = media;
            break;
        }
        case UpdateSelections:
            object = new ZRLearnSelection;
            object->setProperty("method_ref", i);
            object->setProperty("category_ref", tree.category);
            object->setProperty("selectedLessons_ref", QVariantList{tree.lesson});
            break;
        case UpdateMethodInfo:
            object = new ZRFilecardLearningMethod;
            object->setProperty("method_ref", i);
            object->setProperty("card_ref", tree.card);
            object->setProperty("currentBox", 3);
            break;
        case UpdateStatistics:
            object = new ZRFilecardStatistics;
            object->setProperty("card_ref", tree.card);
            object->setProperty("rightAnswerCount", 7 + i);
            break;
        case UpdateAnswerStatistics:
            object = new ZRAnswerStatistics;
            object->setProperty("uuID",
                                QStringLiteral("6f1e2d3c-4b5a-4697-8877-66554433221%1").arg(i));
            object->setProperty("card_ref", tree.card);
            break;
        case UpdateConfig:
            object = new ZRConfig;
            object->setProperty("key", QStringLiteral("box_%1_days").arg(i + 1));
            object->setProperty("value", QStringLiteral("1"));
            break;
        }
        object->setProperty("status", QStringLiteral("ACTIVE"));
        object->setObjectName(QStringLiteral("never sent"));
        objects.append(object);
    }
    const auto cast = [&objects](auto* kind) {
        using T = std::remove_pointer_t<decltype(kind)>;
        QList<T*> list;
        for (QObject* object : objects) {
            list.append(qobject_cast<T*>(object));
        }
        return list;
    };

    ErrorRecorder errors;
    QSignalSpy result(m_pRest, signal.constData());
    const qlonglong before = m_pServer->nextRequestSeq();
    quint64 serial = 0;
    switch (update) {
    case UpdateHistories:
        serial = ZRCloudReply::serialOf(
            m_pRest->updateLearningHistoryList(cast(static_cast<ZRLearningHistory*>(nullptr))));
        break;
    case UpdateCategories:
        serial = ZRCloudReply::serialOf(
            m_pRest->updateCategoryList(cast(static_cast<ZRCategory*>(nullptr))));
        break;
    case UpdateLessons:
        serial = ZRCloudReply::serialOf(
            m_pRest->updateLessonList(cast(static_cast<ZRLesson*>(nullptr))));
        break;
    case UpdateFilecards:
        serial = ZRCloudReply::serialOf(
            m_pRest->updateFilecardList(cast(static_cast<ZRFileCard*>(nullptr))));
        break;
    case UpdateUserdata:
        serial = ZRCloudReply::serialOf(
            m_pRest->updateFilecardUserdataList(cast(static_cast<ZRFilecardUserdata*>(nullptr))));
        break;
    case UpdateNotes:
        serial = ZRCloudReply::serialOf(m_pRest->updateFilecardUserdataNoteList(
            cast(static_cast<ZRFilecardUserdataNote*>(nullptr))));
        break;
    case UpdateMedia:
        serial =
            ZRCloudReply::serialOf(m_pRest->updateMediaList(cast(static_cast<ZRMedia*>(nullptr))));
        break;
    case UpdateSelections:
        serial = ZRCloudReply::serialOf(
            m_pRest->updateLearnselectionList(cast(static_cast<ZRLearnSelection*>(nullptr))));
        break;
    case UpdateMethodInfo:
        serial = ZRCloudReply::serialOf(m_pRest->updateFilecardLearningMethodList(
            cast(static_cast<ZRFilecardLearningMethod*>(nullptr))));
        break;
    case UpdateStatistics:
        serial = ZRCloudReply::serialOf(
            m_pRest->updateStatisticsList(cast(static_cast<ZRFilecardStatistics*>(nullptr))));
        break;
    case UpdateAnswerStatistics:
        serial = ZRCloudReply::serialOf(m_pRest->updateAllAnswerStatisticsList(
            cast(static_cast<ZRAnswerStatistics*>(nullptr))));
        break;
    case UpdateConfig:
        serial = ZRCloudReply::serialOf(
            m_pRest->updateConfigValuesOfKey(cast(static_cast<ZRConfig*>(nullptr))));
        break;
    }
    QVERIFY(serial != 0);
    QVERIFY2(result.wait(kWait), errors.first().constData());

    // The same pointers come back, in the order sent; answer statistics come back as an
    // empty list.
    const QList<QObject*> handedBack = objectsOf(result.first().first());
    if (update == UpdateAnswerStatistics) {
        QVERIFY(handedBack.isEmpty());
    } else {
        QCOMPARE(handedBack, objects);
    }

    const QJsonObject request = lastRequest(before, function);
    QCOMPARE(request.value("method").toString(), QStringLiteral("POST"));
    QCOMPARE(request.value("status").toInt(), 200);
    const QJsonArray list =
        QJsonDocument::fromJson(request.value("body").toString().toUtf8()).array();
    QCOMPARE(list.size(), 2);
    for (const QJsonValue& element : list) {
        QCOMPARE(element.toObject().keys(), QStringList{kindKey});
        const QJsonObject members = element.toObject().value(kindKey).toObject();
        for (const QString& name : absent) {
            QVERIFY2(!members.contains(name), qPrintable(name));
        }
        for (const QString& name : present) {
            QVERIFY2(members.contains(name), qPrintable(name));
        }
    }
    QVERIFY(errors.errors.isEmpty());
    qDeleteAll(objects);

    // An empty list sends "[]" and hands back an empty list.
    result.clear();
    const qlonglong empty = m_pServer->nextRequestSeq();
    ZRCloudReply::serialOf(m_pRest->updateCategoryList({}));
    QSignalSpy categories(m_pRest,
                          &ZRRestfulCommunicationService::signalCategoriesCreatedOrUpdated);
    QVERIFY(categories.wait(kWait));
    QVERIFY(categories.first().first().value<ZRCategoryList>().isEmpty());
    QCOMPARE(lastRequest(empty, 13).value("body").toString(), QStringLiteral("[]"));
}

void TestRestTransfers::creationsGiveIdsInOrderAndStoreThem()
{
    for (int id = 1; id <= 5; ++id) {
        QVERIFY(ZRTestSql::exec(
            QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (%1, 'K%1')").arg(id)));
    }
    std::vector<std::unique_ptr<ZRCategory>> owned;
    ZRCategoryList first;
    ZRCategoryList second;
    for (int id = 1; id <= 5; ++id) {
        owned.push_back(std::make_unique<ZRCategory>());
        ZRCategory* category = owned.back().get();
        category->setId(id);
        category->setTitle(QStringLiteral("Kategorie %1").arg(id));
        category->setStatus(QStringLiteral("ACTIVE"));
        (id <= 3 ? first : second).append(category);
    }

    ErrorRecorder errors;
    QMap<quint64, ZRCategoryList> answers;
    QMap<quint64, int> answeredFunctions;
    const QMetaObject::Connection identity = connect(
        m_pRest, &ZRRestfulCommunicationService::signalCategoriesCreatedOrUpdated, this,
        [&](ZRCategoryList categories) {
            answers.insert(m_pRest->replyRequestSerial(), categories);
            answeredFunctions.insert(m_pRest->replyRequestSerial(), m_pRest->replyFunction());
        });
    const qlonglong before = m_pServer->nextRequestSeq();
    // Two creations under way at once: each answer holds its own request's objects.
    const quint64 three = ZRCloudReply::serialOf(m_pRest->createCategories(first));
    const quint64 two = ZRCloudReply::serialOf(m_pRest->createCategories(second));
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, kWait);
    disconnect(identity);
    QVERIFY2(errors.errors.isEmpty(), errors.first().constData());

    // The answers name the creations, not the updates that completed them.
    QCOMPARE(answers.value(three), first);
    QCOMPARE(answers.value(two), second);
    QCOMPARE(answeredFunctions.value(three), 14);
    QCOMPARE(answeredFunctions.value(two), 14);

    const QJsonArray logged = m_pServer->requests(before);
    QList<QJsonObject> creations;
    QList<QJsonObject> updates;
    for (const QJsonValue& value : logged) {
        const QJsonObject request = value.toObject();
        (request.value("function").toInt() == 14 ? creations : updates).append(request);
    }
    QCOMPARE(creations.size(), 2);
    QCOMPARE(updates.size(), 2);
    QStringList numbers;
    for (const QJsonObject& creation : creations) {
        QCOMPARE(creation.value("bodySize").toInt(), 0);
        numbers.append(QUrlQuery(QUrl(creation.value("url").toString())).queryItemValue("number"));
    }
    numbers.sort();
    QCOMPARE(numbers, (QStringList{"2", "3"}));

    // Ids in order, stored in the user's database, and sent with the follow-up update
    // (function 13) without objectName.
    QList<qlonglong> ids;
    for (std::size_t i = 0; i < owned.size(); ++i) {
        ids.append(owned.at(i)->cloudID());
        QCOMPARE(getDatabase()->getCloudIDForLocalID(static_cast<int>(i) + 1,
                                                     QStringLiteral("ZRCategory")),
                 owned.at(i)->cloudID());
    }
    QVERIFY(ids.at(0) > 0);
    QCOMPARE(ids.at(1), ids.at(0) + 1);
    QCOMPARE(ids.at(2), ids.at(1) + 1);
    QCOMPARE(ids.at(4), ids.at(3) + 1);
    QSet<qlonglong> sent;
    for (const QJsonObject& update : updates) {
        QCOMPARE(update.value("function").toInt(), 13);
        for (const QJsonObject& members : loggedElements(update)) {
            QVERIFY(!members.contains("objectName"));
            sent.insert(static_cast<qlonglong>(members.value("cloudID").toDouble()));
        }
    }
    QCOMPARE(sent, QSet<qlonglong>(ids.cbegin(), ids.cend()));
}

void TestRestTransfers::creationIdsAreTakenInTheReplysOrder()
{
    // A reply "[5,,6]" given straight to the reply dispatch: the empty part is the id 0.
    for (int id = 11; id <= 13; ++id) {
        QVERIFY(ZRTestDatabase::addCard(id, 1, 0));
    }
    InspectableService service;
    std::vector<std::unique_ptr<ZRFileCard>> cards;
    ZRFilecardList list;
    for (int id = 11; id <= 13; ++id) {
        cards.push_back(std::make_unique<ZRFileCard>());
        cards.back()->setId(id);
        cards.back()->setStatus(QStringLiteral("ACTIVE"));
        list.append(cards.back().get());
    }
    ZRServiceAccessor* creation = service.createAccessor(ZRAccessorPost, &service);
    creation->continueRequest(ZRFunctionCreateFilecards, creation->getRequestSerial());
    service.m_filecardsToCreate.add(creation->getRequestSerial(), list);

    ErrorRecorder errors;
    QSignalSpy created(&service, &ZRRestfulCommunicationService::signalFilecardsCreatedOrUpdated);
    const qlonglong before = m_pServer->nextRequestSeq();
    service.slotNetworkAccessCompleted(creation, 201, QByteArray("[5,,6]"),
                                       ZRFunctionCreateFilecards, {});
    QCOMPARE(cards.at(0)->cloudID(), 5LL);
    QCOMPARE(cards.at(1)->cloudID(), 0LL);
    QCOMPARE(cards.at(2)->cloudID(), 6LL);
    QCOMPARE(ZRTestSql::count("SELECT cloudID FROM ZRFileCard WHERE id = 11"), 5);
    QCOMPARE(ZRTestSql::count("SELECT cloudID FROM ZRFileCard WHERE id = 13"), 6);
    QVERIFY(service.m_filecardsToCreate.isEmpty());

    // The follow-up update goes to the server, which knows none of these ids: its error
    // names the creation, so the creation's caller hears of it.
    const std::shared_ptr<ZRErrorObj> error =
        errors.waitFor(ZRFunctionCreateFilecards, creation->getRequestSerial());
    QVERIFY(error);
    QCOMPARE(error->getMessage(), QStringLiteral("ENTITY_DOES_NOT_EXIST"));
    QCOMPARE(created.size(), 0);
    const QJsonObject update = lastRequest(before, 19);
    QCOMPARE(update.value("errorKey").toString(), QStringLiteral("ENTITY_DOES_NOT_EXIST"));
    QVERIFY(update.value("bodySize").toInt() > 0);
}

void TestRestTransfers::mediaCreationLeavesTheContentToUpload()
{
    const Tree tree = seedTree();
    ZRMedia picture;
    picture.setId(31);
    picture.setType(QStringLiteral("IMAGE"));
    picture.setMediaName(QStringLiteral("bild.png"));
    picture.setStatus(QStringLiteral("ACTIVE"));
    picture.setCard_ref(tree.card);
    picture.setFilecardKey(4);
    picture.setLessonKey(2);
    picture.setSyncState(-1);

    ErrorRecorder errors;
    QSignalSpy created(m_pRest, &ZRRestfulCommunicationService::signalMediaUpdatedOrCreated);
    QSignalSpy unconfirmed(m_pRest, &ZRRestfulCommunicationService::signalMediaUpdateUnconfirmed);
    const qlonglong before = m_pServer->nextRequestSeq();
    ZRCloudReply::serialOf(m_pRest->createMediaEntities({&picture}));
    QVERIFY2(created.wait(kWait), errors.first().constData());
    QCOMPARE(created.first().first().value<ZRMediaList>(), ZRMediaList{&picture});
    QCOMPARE(unconfirmed.size(), 0);
    QVERIFY(picture.cloudID() > tree.media);
    // The record is on the server now, its content not yet.
    QCOMPARE(picture.contentState(), 0);
    const QList<QJsonObject> sent = loggedElements(lastRequest(before, 28));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(static_cast<qlonglong>(sent.first().value("cloudID").toDouble()), picture.cloudID());
    QVERIFY(!sent.first().contains("objectName"));
}

void TestRestTransfers::subLessonsTakeTheirParentsNewId()
{
    const Tree tree = seedTree();
    // Neither lesson is in the database: a look-up of the parent would fail the reply.
    ZRLesson parent;
    parent.setId(900);
    parent.setTitle(QStringLiteral("Zellbiologie"));
    parent.setStatus(QStringLiteral("ACTIVE"));
    parent.setCategory_ref(tree.category);
    ZRLesson child;
    child.setId(901);
    child.setParentKey(900);
    child.setTitle(QStringLiteral("Zellkern"));
    child.setStatus(QStringLiteral("ACTIVE"));
    child.setCategory_ref(tree.category);

    ErrorRecorder errors;
    QSignalSpy created(m_pRest, &ZRRestfulCommunicationService::signalLessonsCreatedOrUpdated);
    const qlonglong before = m_pServer->nextRequestSeq();
    // The child comes first: its parent is found wherever it stands in the list.
    const quint64 serial = ZRCloudReply::serialOf(m_pRest->createLessons({&child, &parent}));
    QVERIFY2(created.wait(kWait), errors.first().constData());
    QCOMPARE(created.first().first().value<ZRLessonList>(), (ZRLessonList{&child, &parent}));
    QVERIFY(parent.cloudID() > 0);
    QCOMPARE(child.parent_ref(), parent.cloudID());
    QVERIFY(serial != 0);

    // The follow-up sends the parent as top-level lesson, the child with its parent, and
    // both with an empty objectName but without the media names of the creation.
    const QList<QJsonObject> sent = loggedElements(lastRequest(before, 16));
    QCOMPARE(sent.size(), 2);
    QCOMPARE(static_cast<qlonglong>(sent.at(0).value("parent_ref").toDouble()), parent.cloudID());
    QVERIFY(!sent.at(1).contains("parent_ref"));
    for (const QJsonObject& members : sent) {
        QCOMPARE(members.value("objectName"), QJsonValue(QString()));
        QVERIFY(!members.contains("xmlUniqueMediaName"));
        QVERIFY(!members.contains("originalMediaName"));
    }
    QVERIFY(errors.errors.isEmpty());

    // An update of a sub-lesson whose parent_ref is not set takes it from the database.
    QVERIFY(ZRTestDatabase::addLesson(900, 1, 0, parent.cloudID()));
    child.setParent_ref(0);
    const qlonglong update = m_pServer->nextRequestSeq();
    ZRCloudReply::serialOf(m_pRest->updateLessonList({&child}));
    QVERIFY(created.wait(kWait));
    QCOMPARE(child.parent_ref(), parent.cloudID());
    QCOMPARE(static_cast<qlonglong>(
                 loggedElements(lastRequest(update, 16)).first().value("parent_ref").toDouble()),
             parent.cloudID());
}

void TestRestTransfers::subLessonOfAParentWithoutCloudIdFails()
{
    const Tree tree = seedTree();
    // The parent is stored but has no cloud id yet, and is not created with the child.
    QVERIFY(ZRTestDatabase::addLesson(950, 1, 0, 0));
    QVERIFY(ZRTestDatabase::addLesson(951, 1, 0, 0));
    ZRLesson child;
    child.setId(951);
    child.setParentKey(950);
    child.setTitle(QStringLiteral("Zellkern"));
    child.setStatus(QStringLiteral("ACTIVE"));
    child.setCategory_ref(tree.category);

    ErrorRecorder errors;
    QSignalSpy created(m_pRest, &ZRRestfulCommunicationService::signalLessonsCreatedOrUpdated);
    const qlonglong logged = ZRTestLog::size();
    const qlonglong before = m_pServer->nextRequestSeq();
    const quint64 serial = ZRCloudReply::serialOf(m_pRest->createLessons({&child}));
    const std::shared_ptr<ZRErrorObj> error = errors.waitFor(ZRFunctionCreateLessons, serial);
    QVERIFY(error);
    QCOMPARE(error->getCode(), 500);
    QCOMPARE(error->getMessage(), QStringLiteral("CREATION_OF_OBJECTS_FAILED"));
    QVERIFY(ZRTestLog::since(logged).contains("Parent Lesson Cloud ID NOT SET!"));
    // Nothing stored, nothing sent, nothing emitted.
    QCoreApplication::processEvents();
    QCOMPARE(created.size(), 0);
    QCOMPARE(ZRTestSql::count("SELECT cloudID FROM ZRLesson WHERE id = 951"), 0);
    QVERIFY(lastRequest(before, 16).isEmpty());
}

void TestRestTransfers::mediaTheServerLeavesOutGoBackAlive()
{
    // Media 7 is on the server, media 8 is not: the reply is "[7]".
    seed("media", {QJsonObject{{"cloudID", 7}, {"type", "IMAGE"}, {"mediaName", "a.png"}}});
    auto seven = std::make_unique<ZRMedia>();
    seven->setCloudID(7);
    seven->setType(QStringLiteral("IMAGE"));
    seven->setMediaName(QStringLiteral("a.png"));
    seven->setStatus(QStringLiteral("ACTIVE"));
    auto eight = std::make_unique<ZRMedia>();
    eight->setCloudID(8);
    eight->setType(QStringLiteral("IMAGE"));
    eight->setMediaName(QStringLiteral("b.png"));
    eight->setStatus(QStringLiteral("ACTIVE"));
    const QPointer<ZRMedia> watched(eight.get());

    ErrorRecorder errors;
    QList<QStringList> order;
    QSignalSpy confirmed(m_pRest, &ZRRestfulCommunicationService::signalMediaUpdatedOrCreated);
    QSignalSpy unconfirmed(m_pRest, &ZRRestfulCommunicationService::signalMediaUpdateUnconfirmed);
    const QMetaObject::Connection first =
        connect(m_pRest, &ZRRestfulCommunicationService::signalMediaUpdateUnconfirmed, this, [&]() {
            order.append({"unconfirmed", QString::number(confirmed.size())});
        });
    const qlonglong before = m_pServer->nextRequestSeq();
    ZRCloudReply::serialOf(m_pRest->updateMediaList({seven.get(), eight.get()}));
    QVERIFY2(confirmed.wait(kWait), errors.first().constData());
    disconnect(first);
    QCOMPARE(m_pServer->requests(before).first().toObject().value("status").toInt(), 200);

    QCOMPARE(confirmed.first().first().value<ZRMediaList>(), ZRMediaList{seven.get()});
    QCOMPARE(unconfirmed.size(), 1);
    QCOMPARE(unconfirmed.first().first().value<ZRMediaList>(), ZRMediaList{eight.get()});
    // The owner hears of the medium left out first, and it is alive.
    QCOMPARE(order, (QList<QStringList>{{"unconfirmed", "0"}}));
    QVERIFY(!watched.isNull());
    QCOMPARE(eight->mediaName(), QStringLiteral("b.png"));

    // Everything stored: nothing handed back apart.
    confirmed.clear();
    unconfirmed.clear();
    ZRCloudReply::serialOf(m_pRest->updateMediaList({seven.get()}));
    QVERIFY(confirmed.wait(kWait));
    QCOMPARE(unconfirmed.size(), 0);
    QVERIFY(errors.errors.isEmpty());
}

void TestRestTransfers::predeletionBodyIsExact_data()
{
    QTest::addColumn<ZRDeletedSyncObjectsMap>("map");
    QTest::addColumn<QString>("body");

    QTest::newRow("one kind, one entry")
        << ZRDeletedSyncObjectsMap{{"categories", {{5, 1000}}}}
        << R"({"categories":[{"cloudID": 5,"lastModified": 1000}]})";
    QTest::newRow("keys in order, an empty kind, a missing value")
        << ZRDeletedSyncObjectsMap{{"medias", {{7}}},
                                   {"lessons", {}},
                                   {"filecards", {{20, 1767225600000LL}, {21, 1767225600001LL}}}}
        << R"({"filecards":[{"cloudID": 20,"lastModified": 1767225600000},)"
           R"({"cloudID": 21,"lastModified": 1767225600001}],"lessons":[],)"
           R"("medias":[{"cloudID": 7,"lastModified": 0}]})";
    QTest::newRow("nothing deleted") << ZRDeletedSyncObjectsMap{} << "{}";
}

void TestRestTransfers::predeletionBodyIsExact()
{
    QFETCH(ZRDeletedSyncObjectsMap, map);
    QFETCH(QString, body);

    ErrorRecorder errors;
    QSignalSpy done(m_pRest, &ZRRestfulCommunicationService::signalObjectsSuccessfullyPreDeleted);
    const qlonglong before = m_pServer->nextRequestSeq();
    ZRCloudReply::serialOf(m_pRest->predeleteObjectsOnServer(map));
    QVERIFY2(done.wait(kWait), errors.first().constData());
    const QJsonObject request = lastRequest(before, 38);
    QCOMPARE(request.value("body").toString(), body);
    QCOMPARE(request.value("url").toString(), m_pServer->baseUrl() + "User/1000001/predelete");
    QCOMPARE(ZRCloudTestServer::header(request, "ZREncryptionType"),
             QStringLiteral("message-body"));
}

// ---- Media contents ------------------------------------------------------------------

void TestRestTransfers::videoLessonGoesUpPlain_data()
{
    QTest::addColumn<bool>("enciphered");
    QTest::newRow("enciphered video lesson") << true;
    QTest::newRow("plain video of an earlier version") << false;
}

// A video goes to the server's streaming as its plain content, however it lies in the
// media folder.
void TestRestTransfers::videoLessonGoesUpPlain()
{
    QFETCH(bool, enciphered);
    const Tree tree = seedTree();
    QByteArray plain(100000, Qt::Uninitialized);
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32*>(plain.data()), plain.size() / 4);
    QVERIFY(ZRTestSupport::writeFile(mediaPath(QStringLiteral("lektion.ogv")),
                                     enciphered ? blockForm(plain) : plain));
    ZRMedia media;
    media.setCloudID(tree.media);
    media.setTypeValue(STREAMINGVIDEO);
    media.setMediaName(QStringLiteral("lektion.ogv"));
    // The media folder's files are the signed-in learner's.
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    const QString signedIn = user->username();
    user->setUsername(kUser);
    const auto signOut = qScopeGuard([&] { user->setUsername(signedIn); });

    ErrorRecorder errors;
    QSignalSpy uploaded(m_pRest, &ZRRestfulCommunicationService::signalSingleMediaUpdated);
    const qlonglong before = m_pServer->nextRequestSeq();
    QVERIFY(ZRCloudReply::serialOf(m_pRest->updateMediaEntityAsOctet(&media, 16400)) != 0);
    QVERIFY2(uploaded.wait(60000), errors.first().constData());
    const QJsonObject request = lastRequest(before, 32);
    QCOMPARE(request.value("bodySize").toInt(), plain.size());
    int status = 0;
    QCOMPARE(m_pServer->controlRaw("GET", QStringLiteral("/_control/contents/%1").arg(tree.media),
                                   QByteArray(), QByteArray(), &status),
             plain);
}

void TestRestTransfers::mediaContentStreamsInBlocks()
{
    // A 10 MB medium in its stored block form goes up in 16400-byte units and comes
    // down in 16384-byte segments under the same device key, so the file written from
    // the blocks is the stored file again.
    const Tree tree = seedTree();
    QByteArray plain(10 * 1024 * 1024 + 1234, Qt::Uninitialized);
    QRandomGenerator random(42);
    random.fillRange(reinterpret_cast<quint32*>(plain.data()), plain.size() / 4);
    const QByteArray stored = blockForm(plain);
    QFile file(mediaPath(QStringLiteral("herz.mp3")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(stored), qint64(stored.size()));
    file.close();

    ZRMedia media;
    media.setCloudID(tree.media);
    media.setType(QStringLiteral("AUDIO"));
    media.setMediaName(QStringLiteral("herz.mp3"));

    ErrorRecorder errors;
    QSignalSpy uploaded(m_pRest, &ZRRestfulCommunicationService::signalSingleMediaUpdated);
    qlonglong before = m_pServer->nextRequestSeq();
    QVERIFY(ZRCloudReply::serialOf(m_pRest->updateMediaEntityAsOctet(&media, 16400)) != 0);
    QVERIFY2(uploaded.wait(60000), errors.first().constData());
    QCOMPARE(uploaded.first().first().value<ZRMedia*>(), &media);
    QJsonObject request = lastRequest(before, 31);
    QCOMPARE(request.value("url").toString(),
             m_pServer->baseUrl() +
                 QStringLiteral("User/1000001/media/%1/content?blocksize=16400").arg(tree.media));
    QVERIFY(ZRCloudTestServer::header(request, "ZREncryptionType").isNull());
    QCOMPARE(ZRCloudTestServer::header(request, "Content-Type"),
             QStringLiteral("application/octet-stream"));
    QCOMPARE(request.value("bodySize").toInt(), stored.size());
    int status = 0;
    QCOMPARE(m_pServer->controlRaw("GET", QStringLiteral("/_control/contents/%1").arg(tree.media),
                                   QByteArray(), QByteArray(), &status),
             plain);

    // Down again, written block by block through the pass-through device.
    const QString copyPath = mediaPath(QStringLiteral("herz-copy.mp3"));
    ZRIODevice copy(copyPath, nullptr, ZRIODevice::PassThrough);
    QVERIFY(copy.open(QIODevice::WriteOnly));
    int blocks = 0;
    const QMetaObject::Connection parts =
        connect(m_pRest, &ZRRestfulCommunicationService::signalMediaPartDownloaded, this,
                [&](const QByteArray& bytes) {
                    ++blocks;
                    QCOMPARE(copy.write(bytes), qint64(bytes.size()));
                });
    QSignalSpy downloaded(m_pRest,
                          &ZRRestfulCommunicationService::signalSingleMediaDownloadedAsOctet);
    before = m_pServer->nextRequestSeq();
    QVERIFY(ZRCloudReply::serialOf(m_pRest->downloadMediaEntityAsOctet(tree.media, 16384)) != 0);
    QVERIFY2(downloaded.wait(60000), errors.first().constData());
    disconnect(parts);
    copy.write(downloaded.first().first().toByteArray());
    copy.close();
    QVERIFY(blocks > 1);
    request = lastRequest(before, 30);
    QVERIFY(request.value("url").toString().endsWith(
        QStringLiteral("/media/%1/content?blocksize=16384").arg(tree.media)));
    QFile written(copyPath);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll() == stored);
    QVERIFY(errors.errors.isEmpty());
}

void TestRestTransfers::mediaContentFromMemoryAndPlainFiles()
{
    const Tree tree = seedTree();
    const qlonglong image = seed("media", {QJsonObject{{"type", "IMAGE"},
                                                       {"status", "ACTIVE"},
                                                       {"card_ref", tree.card},
                                                       {"mediaName", "bild.png"}}})
                                .value(0);
    const qlonglong attachment = seed("media", {QJsonObject{{"type", "ATTACHMENT"},
                                                            {"status", "ACTIVE"},
                                                            {"card_ref", tree.card},
                                                            {"mediaName", "skript.pdf"}}})
                                     .value(0);
    ErrorRecorder errors;
    QSignalSpy uploaded(m_pRest, &ZRRestfulCommunicationService::signalSingleMediaUpdated);
    QSignalSpy parts(m_pRest, &ZRRestfulCommunicationService::signalMediaPartDownloaded);
    QSignalSpy downloaded(m_pRest,
                          &ZRRestfulCommunicationService::signalSingleMediaDownloadedAsOctet);

    // Not uploaded yet: an empty content, status 204.
    ZRCloudReply::serialOf(m_pRest->downloadMediaEntityAsOctet(image));
    QVERIFY2(downloaded.wait(kWait), errors.first().constData());
    QVERIFY(downloaded.takeFirst().first().toByteArray().isEmpty());

    // An image goes up from memory as one enciphered body, without "blocksize", and
    // comes down whole.
    ZRMedia picture;
    picture.setCloudID(image);
    picture.setType(QStringLiteral("IMAGE"));
    picture.setMediaName(QStringLiteral("bild.png"));
    picture.setData(QByteArray("\x89PNG\r\n\x1a\n-not-really-an-image-", 28));
    qlonglong before = m_pServer->nextRequestSeq();
    ZRCloudReply::serialOf(m_pRest->updateMediaEntityAsOctet(&picture));
    QVERIFY2(uploaded.wait(kWait), errors.first().constData());
    QCOMPARE(uploaded.takeFirst().first().value<ZRMedia*>(), &picture);
    QJsonObject request = lastRequest(before, 31);
    QCOMPARE(request.value("url").toString(),
             m_pServer->baseUrl() + QStringLiteral("User/1000001/media/%1/content").arg(image));
    QCOMPARE(ZRCloudTestServer::header(request, "ZREncryptionType"),
             QStringLiteral("message-body"));
    ZRCloudReply::serialOf(m_pRest->downloadMediaEntityAsOctet(image));
    QVERIFY2(downloaded.wait(kWait), errors.first().constData());
    QCOMPARE(downloaded.takeFirst().first().toByteArray(), picture.data());
    QCOMPARE(parts.size(), 0);

    // An attachment goes up as the plain file, unchanged (function 32).
    const QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(50000, 'x');
    QVERIFY(ZRTestSupport::writeFile(mediaPath(QStringLiteral("skript.pdf")), pdf));
    ZRMedia script;
    script.setCloudID(attachment);
    script.setType(QStringLiteral("ATTACHMENT"));
    script.setMediaName(QStringLiteral("skript.pdf"));
    before = m_pServer->nextRequestSeq();
    ZRCloudReply::serialOf(m_pRest->updateMediaEntityAsOctet(&script, 16400));
    QVERIFY2(uploaded.wait(kWait), errors.first().constData());
    QCOMPARE(uploaded.takeFirst().first().value<ZRMedia*>(), &script);
    request = lastRequest(before, 32);
    QCOMPARE(request.value("url").toString(),
             m_pServer->baseUrl() +
                 QStringLiteral("User/1000001/media/%1/file?blocksize=16400").arg(attachment));
    int status = 0;
    QCOMPARE(m_pServer->controlRaw("GET", QStringLiteral("/_control/contents/%1").arg(attachment),
                                   QByteArray(), QByteArray(), &status),
             pdf);
    QVERIFY(errors.errors.isEmpty());

    // A medium whose file is missing fails as an error of its request.
    ZRMedia missing;
    missing.setCloudID(tree.media);
    missing.setType(QStringLiteral("AUDIO"));
    missing.setMediaName(QStringLiteral("fehlt.mp3"));
    const qlonglong unsent = m_pServer->nextRequestSeq();
    const quint64 serial =
        ZRCloudReply::serialOf(m_pRest->updateMediaEntityAsOctet(&missing, 16400));
    QVERIFY(serial != 0);
    const std::shared_ptr<ZRErrorObj> error = errors.waitFor(ZRFunctionUploadMediaContent, serial);
    QVERIFY(error);
    QCOMPARE(error->getCode(), int(ZRServiceAccessCodeContentNotFound));
    QCOMPARE(error->getSource(), int(ZRErrorObj::SourceNetwork));
    QCOMPARE(uploaded.size(), 0);
    // Nothing went out, so the stored content stays.
    QVERIFY(m_pServer->requests(unsent).isEmpty());
}

void TestRestTransfers::mediaUploadsThatSendNothing()
{
    ZRMedia media;
    media.setCloudID(1001);
    media.setType(QStringLiteral("AUDIO"));
    const qlonglong before = m_pServer->nextRequestSeq();
    const int pending = m_pRest->getSizeOfAccessoren();
    // A name that is not one plain file name never leaves the media folder.
    for (const QString& name :
         {QStringLiteral("../herz.mp3"), QStringLiteral("a/b.mp3"), QStringLiteral("..")}) {
        media.setMediaName(name);
        QCOMPARE(ZRCloudReply::serialOf(m_pRest->updateMediaEntityAsOctet(&media, 16400)),
                 quint64(0));
    }
    // A type without content.
    media.setMediaName(QStringLiteral("herz.mp3"));
    media.setTypeValue(0);
    QCOMPARE(ZRCloudReply::serialOf(m_pRest->updateMediaEntityAsOctet(&media)), quint64(0));
    QCOMPARE(ZRCloudReply::serialOf(m_pRest->updateMediaEntityAsOctet(nullptr)), quint64(0));
    QCOMPARE(m_pRest->getSizeOfAccessoren(), pending);
    QTest::qWait(50);
    QVERIFY(m_pServer->requests(before).isEmpty());

    // A reply of a content upload whose medium is no longer pending.
    const qlonglong logged = ZRTestLog::size();
    QSignalSpy uploaded(m_pRest, &ZRRestfulCommunicationService::signalSingleMediaUpdated);
    ZRServiceAccessor* accessor = m_pRest->createAccessor(ZRAccessorPut, m_pRest);
    m_pRest->slotNetworkAccessCompleted(accessor, 200, QByteArray(), ZRFunctionUploadMediaContent,
                                        {});
    QCOMPARE(uploaded.size(), 1);
    QCOMPARE(uploaded.first().first().value<ZRMedia*>(), nullptr);
    QVERIFY(ZRTestLog::since(logged).contains(
        "ZRRestfulCommunicationService::handlePutResponse UpdateMediaAsOctet: No media object "
        "found"));
}

void TestRestTransfers::videoStreamingAddress()
{
    const Tree tree = seedTree();
    const qlonglong video = seed("media", {QJsonObject{{"type", "VIDEO"},
                                                       {"status", "ACTIVE"},
                                                       {"card_ref", tree.card},
                                                       {"mediaName", "film.mp4"}}})
                                .value(0);
    ErrorRecorder errors;
    QSignalSpy address(m_pRest, &ZRRestfulCommunicationService::signalVideostreamingUrlLoaded);
    ZRCloudReply::serialOf(m_pRest->getVideostreamingUrl(video));
    QVERIFY2(address.wait(kWait), errors.first().constData());
    const QUrl url(address.first().first().toString());
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QVERIFY(url.path().startsWith("/stream/"));
    QCOMPARE(QUrlQuery(url).queryItemValue("media"), QString::number(video));

    // Audio has no stream: the server refuses, and the caller hears it.
    const quint64 serial = ZRCloudReply::serialOf(m_pRest->getVideostreamingUrl(tree.media));
    const std::shared_ptr<ZRErrorObj> error = errors.waitFor(ZRFunctionStreamingAddress, serial);
    QVERIFY(error);
    QCOMPARE(error->getMessage(), QStringLiteral("ENTITY_NOT_VALID"));
}

// ---- News, sharing, packages ---------------------------------------------------------

void TestRestTransfers::newsReplaceTheStoredNews()
{
    m_pServer->control("POST", "/_control/news",
                       {{"items", QJsonArray{QJsonObject{{"newsID", 7},
                                                         {"title", "Neue Lernkarten"},
                                                         {"body", "<p>Ab heute.</p>"},
                                                         {"createdDate", 1767225600000LL},
                                                         {"language", "German"}},
                                             QJsonObject{{"newsID", 8},
                                                         {"title", "Wartung"},
                                                         {"body", "<p>Am Sonntag.</p>"},
                                                         {"createdDate", 1767225700000LL},
                                                         {"language", "German"}}}}});
    ErrorRecorder errors;
    QSignalSpy loaded(m_pRest, &ZRRestfulCommunicationService::signalNewsLoaded);
    qlonglong before = m_pServer->nextRequestSeq();
    ZRCloudReply::serialOf(m_pRest->loadLatestNews(1));
    QVERIFY2(loaded.wait(kWait), errors.first().constData());
    QJsonObject request = lastRequest(before, 54);
    QCOMPARE(request.value("url").toString(), m_pServer->baseUrl() + "News/German/latest?amount=1");
    QList<ZRNews> stored;
    QVERIFY(getDatabase()->loadAllNewsItems(stored, QStringLiteral("DE")));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().title(), QStringLiteral("Wartung"));

    before = m_pServer->nextRequestSeq();
    ZRCloudReply::serialOf(m_pRest->loadAllNews());
    QVERIFY2(loaded.wait(kWait), errors.first().constData());
    QCOMPARE(lastRequest(before, 55).value("url").toString(),
             m_pServer->baseUrl() + "News/German/all");
    stored.clear();
    QVERIFY(getDatabase()->loadAllNewsItems(stored, QStringLiteral("DE")));
    QCOMPARE(stored.size(), 2);
    QVERIFY(errors.errors.isEmpty());
}

void TestRestTransfers::sharingCodeOfALesson()
{
    const Tree tree = seedTree();
    ErrorRecorder errors;
    QSignalSpy code(m_pRest, &ZRRestfulCommunicationService::signalReceivedLessonSharingCode);
    const qlonglong before = m_pServer->nextRequestSeq();
    ZRCloudReply::serialOf(m_pRest->createLessonSharingToken(tree.lesson));
    QVERIFY2(code.wait(kWait), errors.first().constData());
    QCOMPARE(code.first().first().toString().size(), 10);
    QCOMPARE(lastRequest(before, 57).value("url").toString(),
             m_pServer->baseUrl() + QStringLiteral("Share/1000001/lesson/%1").arg(tree.lesson));

    // Another account's or an unknown lesson: the server's error reaches the caller.
    const quint64 serial =
        ZRCloudReply::serialOf(m_pRest->createLessonSharingToken(tree.lesson + 1000));
    const std::shared_ptr<ZRErrorObj> error = errors.waitFor(ZRFunctionSharingCode, serial);
    QVERIFY(error);
    QCOMPARE(error->getMessage(), QStringLiteral("INVALID_LESSON"));
    QCOMPARE(code.size(), 1);
}

void TestRestTransfers::packagesRoundTrip()
{
    const Tree tree = seedTree();
    ErrorRecorder errors;
    QSignalSpy parts(m_pRest, &ZRRestfulCommunicationService::signalCloudExportPartDownloaded);
    QSignalSpy exportProgress(m_pRest, &ZRRestfulCommunicationService::signalCloudExportProgress);
    QSignalSpy exported(m_pRest, &ZRRestfulCommunicationService::signalCloudExportDone);

    // The lesson's package, without a block size: it streams all the same, into a file
    // through the pass-through device.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zelle.zr2"));
    ZRIODevice file(path, nullptr, ZRIODevice::PassThrough);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QMetaObject::Connection save =
        connect(m_pRest, &ZRRestfulCommunicationService::signalCloudExportPartDownloaded, &file,
                [&file](const QByteArray& bytes) { file.write(bytes); });
    qlonglong before = m_pServer->nextRequestSeq();
    ZRCloudReply::serialOf(m_pRest->cloudExportLesson(tree.lesson, 0));
    QVERIFY2(exported.wait(kWait), errors.first().constData());
    disconnect(save);
    file.close();
    QVERIFY(parts.size() >= 1);
    QCOMPARE(lastRequest(before, 62).value("url").toString(),
             m_pServer->baseUrl() +
                 QStringLiteral("User/1000001/export/lesson/%1").arg(tree.lesson));
    QVERIFY(!exportProgress.isEmpty());
    const qint64 packageSize = QFileInfo(path).size();
    QCOMPARE(exportProgress.last().first().toLongLong(), packageSize);
    QCOMPARE(exportProgress.last().size(), 1);
    QFile package(path);
    QVERIFY(package.open(QIODevice::ReadOnly));
    const QJsonObject exportedPackage = QJsonDocument::fromJson(package.readAll()).object();
    package.close();
    QCOMPARE(exportedPackage.value("format").toString(), QStringLiteral("mindorra-package"));

    // The file goes back as a new category, streamed in blocks, with both counts of its
    // progress.
    QSignalSpy importProgress(m_pRest, &ZRRestfulCommunicationService::signalCloudImportProgress);
    QSignalSpy imported(m_pRest, &ZRRestfulCommunicationService::signalCloudImportDone);
    before = m_pServer->nextRequestSeq();
    ZRCloudReply::serialOf(m_pRest->cloudImportRoot(path, 1024, true, false));
    QVERIFY2(imported.wait(kWait), errors.first().constData());
    QCOMPARE(imported.first().first().toBool(), true);
    const QJsonObject request = lastRequest(before, 64);
    QCOMPARE(request.value("url").toString(),
             m_pServer->baseUrl() +
                 "User/1000001/import?blocksize=1024&deleteNonUpdated=false&reimport=true");
    QCOMPARE(ZRCloudTestServer::header(request, "Content-Type"),
             QStringLiteral("application/octet-stream"));
    QCOMPARE(qint64(request.value("bodySize").toInt()), packageSize);
    QVERIFY(!importProgress.isEmpty());
    QCOMPARE(importProgress.last(), (QVariantList{packageSize, packageSize}));

    // The account's package now holds the lesson twice, each with its card.
    parts.clear();
    QByteArray whole;
    const QMetaObject::Connection collect =
        connect(m_pRest, &ZRRestfulCommunicationService::signalCloudExportPartDownloaded, this,
                [&whole](const QByteArray& bytes) { whole += bytes; });
    before = m_pServer->nextRequestSeq();
    ZRCloudReply::serialOf(m_pRest->cloudExportAll(16384));
    QVERIFY2(exported.wait(kWait), errors.first().constData());
    disconnect(collect);
    QVERIFY(lastRequest(before, 60).value("url").toString().endsWith("/export?blocksize=16384"));
    int lessons = 0;
    for (const QJsonValue& category :
         QJsonDocument::fromJson(whole).object().value("categories").toArray()) {
        for (const QJsonValue& lesson : category.toObject().value("lessons").toArray()) {
            if (lesson.toObject().value("title").toString() == QStringLiteral("Zelle")) {
                ++lessons;
                const QJsonArray cards = lesson.toObject().value("filecards").toArray();
                QCOMPARE(cards.size(), 1);
                QCOMPARE(cards.first().toObject().value("question").toString(),
                         QStringLiteral("<p>Was ist ATP?</p>"));
            }
        }
    }
    QCOMPARE(lessons, 2);

    // With the security flag off the reply does not stream: the package still arrives
    // whole, as one part.
    m_pRest->setSecurityEnabled(false);
    parts.clear();
    ZRCloudReply::serialOf(m_pRest->cloudExportLesson(tree.lesson, 16384));
    QVERIFY2(exported.wait(kWait), errors.first().constData());
    m_pRest->setSecurityEnabled(true);
    QCOMPARE(parts.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(parts.first().first().toByteArray())
                 .object()
                 .value("format")
                 .toString(),
             QStringLiteral("mindorra-package"));
    QVERIFY(errors.errors.isEmpty());
}

void TestRestTransfers::importOfAMissingFileFails()
{
    ErrorRecorder errors;
    QSignalSpy imported(m_pRest, &ZRRestfulCommunicationService::signalCloudImportDone);
    const QString missing = QDir::temp().filePath(QStringLiteral("no-such-package.zr2"));
    QFile::remove(missing);
    const qlonglong before = m_pServer->nextRequestSeq();
    const quint64 serial = ZRCloudReply::serialOf(m_pRest->cloudImportLesson(1001, missing, 16384));
    QVERIFY(serial != 0);
    const std::shared_ptr<ZRErrorObj> error = errors.waitFor(ZRFunctionImportLesson, serial);
    QVERIFY(error);
    QCOMPARE(error->getCode(), int(ZRServiceAccessCodeContentNotFound));
    QCOMPARE(imported.size(), 0);
    QVERIFY(m_pServer->requests(before).isEmpty());
}

// ---- Unexpected statuses -------------------------------------------------------------

void TestRestTransfers::unexpectedStatusesReachTheCaller_data()
{
    QTest::addColumn<Failing>("operation");
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("userMessage");

    const QString post = QStringLiteral("Unknown Network Error - handlePostResponse: Expected ");
    const QString get =
        QStringLiteral("Unknown Network Error - handleGetResponse: Expected HttpOK");
    QTest::newRow("update answered 202")
        << FailingUpdate << 13 << 202 << post + QStringLiteral("HttpOK");
    QTest::newRow("creation answered 200")
        << FailingCreation << 14 << 200 << post + QStringLiteral("HttpCreated");
    QTest::newRow("download answered 202") << FailingDownload << 12 << 202 << get;
    QTest::newRow("media content answered 202") << FailingContentDownload << 30 << 202 << get;
    QTest::newRow("media upload answered 204")
        << FailingContentUpload << 31 << 204
        << QStringLiteral("Unknown Network Error - handlePutResponse: Expected HttpOK");
    QTest::newRow("export answered 202") << FailingExport << 62 << 202 << get;
    QTest::newRow("import answered 201")
        << FailingImport << 66 << 201 << post + QStringLiteral("HttpOK");
    QTest::newRow("news answered 202") << FailingNews << 55 << 202 << get;
}

void TestRestTransfers::unexpectedStatusesReachTheCaller()
{
    QFETCH(Failing, operation);
    QFETCH(int, function);
    QFETCH(int, status);
    QFETCH(QString, userMessage);

    const Tree tree = seedTree();
    ZRCategory category;
    category.setTitle(QStringLiteral("Chemie"));
    category.setCloudID(tree.category);
    category.setStatus(QStringLiteral("ACTIVE"));
    ZRMedia picture;
    picture.setCloudID(tree.media);
    picture.setType(QStringLiteral("IMAGE"));
    picture.setData(QByteArray("bytes"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.zr2"));
    QVERIFY(ZRTestSupport::writeFile(
        path, R"({"format":"mindorra-package","version":1,"categories":[]})"));

    ErrorRecorder errors;
    QSignalSpy updated(m_pRest, &ZRRestfulCommunicationService::signalCategoriesCreatedOrUpdated);
    QSignalSpy downloaded(m_pRest,
                          &ZRRestfulCommunicationService::signalCategoriesModifiedDownloaded);
    QSignalSpy content(m_pRest, &ZRRestfulCommunicationService::signalSingleMediaDownloadedAsOctet);
    QSignalSpy uploaded(m_pRest, &ZRRestfulCommunicationService::signalSingleMediaUpdated);
    QSignalSpy exported(m_pRest, &ZRRestfulCommunicationService::signalCloudExportDone);
    QSignalSpy imported(m_pRest, &ZRRestfulCommunicationService::signalCloudImportDone);
    QSignalSpy news(m_pRest, &ZRRestfulCommunicationService::signalNewsLoaded);
    m_pServer->addFault(
        {{"kind", "status"}, {"function", function}, {"status", status}, {"count", 1}});
    quint64 serial = 0;
    switch (operation) {
    case FailingUpdate:
        serial = ZRCloudReply::serialOf(m_pRest->updateCategoryList({&category}));
        break;
    case FailingCreation:
        serial = ZRCloudReply::serialOf(m_pRest->createCategories({&category}));
        break;
    case FailingDownload:
        serial = ZRCloudReply::serialOf(m_pRest->downloadCategoryListOnlyModified(QDateTime()));
        break;
    case FailingContentDownload:
        serial = ZRCloudReply::serialOf(m_pRest->downloadMediaEntityAsOctet(tree.media));
        break;
    case FailingContentUpload:
        serial = ZRCloudReply::serialOf(m_pRest->updateMediaEntityAsOctet(&picture));
        break;
    case FailingExport:
        serial = ZRCloudReply::serialOf(m_pRest->cloudExportLesson(tree.lesson, 16384));
        break;
    case FailingImport:
        serial = ZRCloudReply::serialOf(m_pRest->cloudImportLesson(tree.lesson, path, 16384));
        break;
    case FailingNews:
        serial = ZRCloudReply::serialOf(m_pRest->loadAllNews());
        break;
    }
    QVERIFY(serial != 0);
    const std::shared_ptr<ZRErrorObj> error = errors.waitFor(function, serial);
    QVERIFY2(error, errors.first().constData());
    QCOMPARE(error->getCode(), status);
    QCOMPARE(error->getSource(), int(ZRErrorObj::SourceNetwork));
    QCOMPARE(error->getUserMessage(), userMessage);
    QCOMPARE(error->getRequestSerial(), serial);
    QCoreApplication::processEvents();
    QCOMPARE(updated.size() + downloaded.size() + content.size() + uploaded.size() +
                 exported.size() + imported.size() + news.size(),
             0);
}

QTEST_GUILESS_MAIN(TestRestTransfers)
#include "tst_resttransfers.moc"
