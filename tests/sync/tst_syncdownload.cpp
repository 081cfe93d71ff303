#include "ZRIODevice.h"
#include "ZRSyncDownloadTestSupport.h"
#include "ZRSyncIdMaps.h"
#include "ZRSyncTexts.h"
#include "ZRSyncTimestampObject.h"
#include "ZRTestLog.h"
#include "ZRTextTable.h"

// The download phase against the local test server: the server's content stands for
// what another device uploaded (seeded through the server's control calls), this
// computer's database is the second device. Every object kind arrives, nothing-modified
// answers skip a kind, each step asks from the right time, failures give the learner's
// message, stores that fail end the phase, and media contents arrive whole, in blocks
// and deciphered, never outside the media folder.
class TestSyncDownload : public ZRSyncDownloadTestBase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void everyKindArrives();
    void notModifiedSkipsAKind();
    void downloadedCardTextsRunNothing();
    void modifiedSinceOfEachStep_data();
    void modifiedSinceOfEachStep();
    void failureMessages_data();
    void failureMessages();
    void failedStoreEndsTheDownload_data();
    void failedStoreEndsTheDownload();
    void errorsOfOtherRequestsAreLeftAlone();
    void emptyServerSucceeds();
    void requestsAheadKeepTheOrderOfStores_data();
    void requestsAheadKeepTheOrderOfStores();
    void failedStoreGivesUpTheRequestsAhead();

    void attachmentInOddBlocks();
    void mediaNameOutsideTheFolderIsRefused_data();
    void mediaNameOutsideTheFolderIsRefused();
    void contentStates_data();
    void contentStates();
};

void TestSyncDownload::initTestCase()
{
    QVERIFY(setUpOnce());
}

void TestSyncDownload::cleanupTestCase()
{
    tearDownOnce();
}

void TestSyncDownload::init()
{
    QVERIFY(setUpEach());
}

// ---- The whole tree ------------------------------------------------------------------

void TestSyncDownload::everyKindArrives()
{
    const Tree tree = seedTree(true);
    // A file of the new audio's name is already there: it is replaced, not appended to.
    QVERIFY(QDir().mkpath(ZRSettingsService::getMediaDirectory()));
    {
        QFile stale(mediaPath("herz.mp3"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray(70000, 'x'));
    }
    const Outcome outcome = download();
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));

    const int category = localId("ZRCategory", tree.category);
    const int parent = localId("ZRLesson", tree.parentLesson);
    const int sub = localId("ZRLesson", tree.subLesson);
    const int card = localId("ZRFileCard", tree.card);
    const int userdata = localId("ZRFilecardUserdata", tree.userdata);
    QVERIFY(category > 0 && parent > 0 && sub > 0 && card > 0 && userdata > 0);
    QCOMPARE(cell(QStringLiteral("SELECT fk_user FROM ZRCategory WHERE id = %1").arg(category)),
             QVariant(ZRUserController::instance()->getCurrentUser()->id()));
    // The sub-lesson came before its parent and still hangs under it.
    QCOMPARE(cell(QStringLiteral("SELECT fk_parent_lesson FROM ZRLesson WHERE id = %1").arg(sub))
                 .toInt(),
             parent);
    QCOMPARE(
        cell(QStringLiteral("SELECT fk_category FROM ZRLesson WHERE id = %1").arg(sub)).toInt(),
        category);
    QCOMPARE(
        cell(QStringLiteral("SELECT fk_lesson_filecard FROM ZRFileCard WHERE id = %1").arg(card))
            .toInt(),
        sub);
    QVERIFY(cell(QStringLiteral("SELECT question FROM ZRFileCard WHERE id = %1").arg(card))
                .toString()
                .contains("Was ist ATP?"));
    QCOMPARE(cell(QStringLiteral("SELECT is_favourite FROM ZRFilecardUserdata WHERE id = %1")
                      .arg(userdata))
                 .toInt(),
             1);
    QCOMPARE(cell(QStringLiteral("SELECT text FROM ZRFilecardUserdataNote WHERE cloudID = %1")
                      .arg(tree.note))
                 .toString(),
             QStringLiteral("Klausur!"));
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM ZRLearnSelection WHERE "
                                             "fk_category = %1 AND fk_learning_method = 1")
                                  .arg(category)),
             1);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT currentBox FROM ZRFilecardLearningMethod "
                                             "WHERE fk_filecard = %1 AND fk_learning_method_id = 1")
                                  .arg(card)),
             4);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT durationInMs FROM ZRLearningHistory WHERE "
                                             "deviceID = 'OTHER-DEVICE'")),
             75000);
    // The card's statistic on this computer, counts from the server.
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT rightAnswerCount FROM ZRFilecardStatistics "
                                             "WHERE fk_filecard = %1 AND hardwareID = '%2'")
                                  .arg(card)
                                  .arg(hardwareId())),
             3);
    QCOMPARE(cell(QStringLiteral("SELECT option_value FROM ZROption WHERE option_key = "
                                 "'box_1_days'"))
                 .toString(),
             QStringLiteral("1"));
    // The card has a record of each of the three learning methods and one statistic of
    // this computer: the server's, with no blank one beside it.
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(DISTINCT fk_learning_method_id) FROM "
                                             "ZRFilecardLearningMethod WHERE fk_filecard = %1")
                                  .arg(card)),
             3);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM ZRFilecardLearningMethod "
                                             "WHERE fk_filecard = %1")
                                  .arg(card)),
             3);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM ZRFilecardStatistics WHERE "
                                             "fk_filecard = %1")
                                  .arg(card)),
             1);

    // Nothing taken from the server goes back with the upload.
    for (const char* table :
         {"ZRCategory", "ZRLesson", "ZRFileCard", "ZRFilecardUserdata", "ZRFilecardUserdataNote",
          "ZRMedia", "ZRLearnSelection", "ZRLearningHistory", "ZROption"}) {
        QCOMPARE(ZRTestSql::count(
                     QStringLiteral("SELECT count(*) FROM %1 WHERE changed = 1").arg(table)),
                 0);
    }

    // The image came whole into its record; no file for it.
    QCOMPARE(cell(QStringLiteral("SELECT data FROM ZRMedia WHERE cloudID = %1").arg(tree.image))
                 .toByteArray(),
             tree.imageContent);
    QCOMPARE(
        ZRTestSql::count(
            QStringLiteral("SELECT contentState FROM ZRMedia WHERE cloudID = %1").arg(tree.image)),
        3);
    QVERIFY(!QFile::exists(mediaPath("bild.png")));
    // Audio in its stored block form under this device's key; attachments plain.
    const QByteArray audio = readFile(mediaPath("herz.mp3"));
    QCOMPARE(audio.size(), 16400 * 2 + 16 * (7232 / 16 + 1));
    QCOMPARE(decipherStored(audio), tree.audioContent);
    // The media file device reads it back as the content, as the player will.
    ZRIODevice device(mediaPath("herz.mp3"), nullptr, ZRIODevice::Enciphered);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(device.size(), qint64(tree.audioContent.size()));
    QCOMPARE(device.readAll(), tree.audioContent);
    device.close();
    QCOMPARE(readFile(mediaPath("skript.pdf")), tree.attachmentContent);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT fk_lesson FROM ZRMedia WHERE cloudID = %1")
                                  .arg(tree.attachment)),
             parent);
    // Contents asked in blocks of 16384 for audio and attachments, whole for the image,
    // never for the streaming video (which still has its record).
    QCOMPARE(localId("ZRMedia", tree.video) > 0, true);
    QStringList contentAddresses;
    for (const QJsonObject& request : requestsOf(outcome.firstRequest, 30)) {
        contentAddresses.append(request.value("url").toString().mid(m_pServer->baseUrl().size()));
    }
    contentAddresses.sort();
    QStringList expected{
        QStringLiteral("User/1000001/media/%1/content").arg(tree.image),
        QStringLiteral("User/1000001/media/%1/content?blocksize=16384").arg(tree.audio),
        QStringLiteral("User/1000001/media/%1/content?blocksize=16384").arg(tree.attachment)};
    expected.sort();
    QCOMPARE(contentAddresses, expected);

    // The kinds in the order the sync dialog shows them.
    QCOMPARE(outcome.announced, (QList<int>{0, 1, 2, 3, 4, 5, 6, 9, 9, 7, 7, 8, 8, 10, 10}));
}

// ---- Steps -----------------------------------------------------------------------------

void TestSyncDownload::notModifiedSkipsAKind()
{
    // After a complete download only one card changes: every other kind answers "not
    // modified" (options always come whole), its merge does not run, the next step
    // starts, and the card arrives.
    const Tree tree = seedTree(false);
    QVERIFY(download().succeeded);
    seed(m_pServer, "filecard",
         {QJsonObject{{"cloudID", tree.card},
                      {"type", "TEXT"},
                      {"displayType", "CLOZE"},
                      {"status", "ACTIVE"},
                      {"question", "<p>Was ist NADH?</p>"},
                      {"lesson_ref", tree.subLesson},
                      {"lastModified", kLater}}},
         kLater);
    const qint64 logStart = ZRTestLog::size();
    const Outcome outcome = download(QDateTime::fromMSecsSinceEpoch(kLater, Qt::UTC));
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));
    const QString log = ZRTestLog::since(logStart);
    QVERIFY(
        cell(QStringLiteral("SELECT question FROM ZRFileCard WHERE cloudID = %1").arg(tree.card))
            .toString()
            .contains("NADH"));
    QVERIFY(log.contains("DL___ Modified Filecards loaded, size: 1"));
    QVERIFY(!log.contains("DL___ Modified Categories loaded"));
    QVERIFY(!log.contains("DL___ Modified Lessons loaded"));
    QVERIFY(!log.contains("DL___ Modified learn selection loaded"));
    QVERIFY(log.contains("DL___ Modified options loaded, size: 1"));
    QVERIFY(log.contains("SELF-REPAIR SUCCESS"));
    QCOMPARE(outcome.announced, (QList<int>{0, 1, 2, 3, 4, 5, 9, 7, 8, 10, 10}));
    // Each step asked once.
    QCOMPARE(requestsOf(outcome.firstRequest, -1).size(), 11);
}

// A card that another device (or anyone with the account) wrote with scripts, handlers and
// script addresses arrives without them; the rest of its text arrives whole.
void TestSyncDownload::downloadedCardTextsRunNothing()
{
    const Tree tree = seedTree(false);
    QVERIFY(download().succeeded);
    seed(m_pServer, "filecard",
         {QJsonObject{{"cloudID", tree.card},
                      {"type", "TEXT"},
                      {"displayType", "CLOZE"},
                      {"status", "ACTIVE"},
                      {"question", "<p onmouseover=\"alert(1)\">Was ist <b>NADH</b>?</p>"
                                   "<script>alert(2)</script>"},
                      {"answer", "<p><a href=\"javascript:alert(3)\">Coenzym</a>"
                                 "<img src=x onerror=alert(4)></p>"},
                      {"lesson_ref", tree.subLesson},
                      {"lastModified", kLater}}},
         kLater);
    const Outcome outcome = download(QDateTime::fromMSecsSinceEpoch(kLater, Qt::UTC));
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));
    const QString stored =
        cell(QStringLiteral("SELECT question || answer FROM ZRFileCard WHERE cloudID = %1")
                 .arg(tree.card))
            .toString();
    QVERIFY2(stored.contains(QLatin1String("NADH")) && stored.contains(QLatin1String("Coenzym")),
             qPrintable(stored));
    for (const char* active : {"onmouseover", "<script", "alert(2)", "javascript:", "onerror"}) {
        QVERIFY2(!stored.contains(QLatin1String(active)), qPrintable(stored));
    }
}

void TestSyncDownload::modifiedSinceOfEachStep_data()
{
    QTest::addColumn<QList<int>>("syncKinds");
    QTest::addColumn<QList<int>>("wholeFunctions");
    QTest::newRow("usual") << QList<int>{} << QList<int>{52};
    QTest::newRow("cards completely") << QList<int>{3} << QList<int>{18, 52};
    QTest::newRow("categories and histories completely")
        << QList<int>{1, 9, 12} << QList<int>{12, 6, 52};
}

void TestSyncDownload::modifiedSinceOfEachStep()
{
    QFETCH(QList<int>, syncKinds);
    QFETCH(QList<int>, wholeFunctions);
    const Outcome outcome =
        download(QDateTime::fromMSecsSinceEpoch(1577836800000LL, Qt::UTC), syncKinds);
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));
    const QList<int> order{12, 15, 18, 21, 24, 27, 43, 45, 6, 47, 52};
    QList<int> functions;
    for (const QJsonObject& request : requestsOf(outcome.firstRequest, -1)) {
        const int function = request.value("function").toInt();
        functions.append(function);
        const QString since = ZRCloudTestServer::header(request, "If-Modified-Since");
        if (wholeFunctions.contains(function)) {
            QVERIFY2(since.isNull(), qPrintable(QString::number(function)));
        } else {
            QCOMPARE(since, QStringLiteral("1577836800000"));
        }
        if (function == 27) {
            QVERIFY(request.value("url").toString().endsWith("media?brief=false"));
        }
    }
    QCOMPARE(functions, order);
}

// ---- Failures --------------------------------------------------------------------------

void TestSyncDownload::failureMessages_data()
{
    QTest::addColumn<QJsonObject>("fault");
    // What the message must say: the step and what went wrong there.
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<int>("lastFunction");

    const QString broke = ZRTextTable::text(32313);
    const QString reported = ZRTextTable::text(32314);
    QTest::newRow("the connection drops at the first request")
        << QJsonObject{{"kind", "drop"}, {"function", 12}, {"count", 10}}
        << QStringList{broke.left(broke.indexOf(QLatin1Char('%'))), ZRSyncTexts::stepName(12)}
        << 12;
    QTest::newRow("card user data refused")
        << QJsonObject{{"kind", "error"}, {"key", "ENTITY_NOT_VALID"}, {"function", 21}}
        << QStringList{ZRSyncTexts::stepName(21), ZRTextTable::text(32311), "ENTITY_NOT_VALID",
                       ZRTextTable::text(32317).arg("T-")}
        << 21;
    QTest::newRow("notes refused")
        << QJsonObject{{"kind", "error"}, {"key", "ENTITY_NOT_VALID"}, {"function", 24}}
        << QStringList{ZRSyncTexts::stepName(24), ZRTextTable::text(32312), "ENTITY_NOT_VALID"}
        << 24;
    QTest::newRow("statistics answered without authentication")
        << QJsonObject{{"kind", "bare401"}, {"function", 47}}
        << QStringList{reported.left(reported.indexOf(QLatin1Char('%'))), ZRSyncTexts::stepName(47),
                       "HTTP 401"}
        << 47;
    QTest::newRow("quota used up")
        << QJsonObject{{"kind", "error"}, {"key", "QUOTA_EXCEEDED"}, {"function", 15}}
        << QStringList{ZRTextTable::text(12659)} << 15;
}

void TestSyncDownload::failureMessages()
{
    QFETCH(QJsonObject, fault);
    QFETCH(QStringList, says);
    QFETCH(int, lastFunction);
    // A changed local category, whose change time QUOTA_EXCEEDED moves on.
    QVERIFY(ZRTestSql::exec("INSERT INTO ZRCategory (id, title, fk_user, cloudID, "
                            "object_changed_timestamp, deleted, changed) VALUES (5, 'K', 1, 0, "
                            "1000, 0, 1)"));
    m_pServer->addFault(fault);
    const Outcome outcome = download();
    QVERIFY(outcome.failed);
    for (const QString& part : says) {
        QVERIFY2(!part.isEmpty() && outcome.message.contains(part),
                 qPrintable(outcome.message + QStringLiteral(" lacks ") + part));
    }
    // Never the text that blames the learner's connection for a server's answer.
    QVERIFY(outcome.message != ZRTextTable::text(6959));
    // The phase stopped at the failing request.
    const QList<QJsonObject> requests = requestsOf(outcome.firstRequest, -1);
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.last().value("function").toInt(), lastFunction);
    const qlonglong categoryTime =
        cell("SELECT object_changed_timestamp FROM ZRCategory WHERE id = 5").toLongLong();
    if (outcome.message == ZRTextTable::text(12659)) {
        QVERIFY(categoryTime > 1000);
    } else {
        QCOMPARE(categoryTime, 1000LL);
    }
}

void TestSyncDownload::failedStoreEndsTheDownload_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("kind");
    QTest::newRow("cards") << "ZRFileCard" << int(ZRObjectTypeFilecard);
    QTest::newRow("media") << "ZRMedia" << int(ZRObjectTypeMedia);
    QTest::newRow("learning histories") << "ZRLearningHistory" << int(ZRObjectTypeLearningHistory);
    QTest::newRow("card statistics")
        << "ZRFilecardStatistics" << int(ZRObjectTypeFilecardStatistics);
}

void TestSyncDownload::failedStoreEndsTheDownload()
{
    QFETCH(QString, table);
    QFETCH(int, kind);
    ZRSyncTimestampObject previous;
    previous.setTimestamp(QDateTime::fromMSecsSinceEpoch(1590000000000LL, Qt::UTC));
    previous.setDescription(QStringLiteral("earlier"));
    QVERIFY(ZRTestDatabase::database()->storeSync(previous));

    const Tree tree = seedTree(false);
    QVERIFY(ZRTestSql::exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON %1 "
                                           "BEGIN SELECT RAISE(ABORT, 'forced'); END")
                                .arg(table)));
    const Outcome outcome = download();
    QVERIFY(ZRTestSql::exec(QStringLiteral("DROP TRIGGER refuse")));
    QVERIFY(outcome.failed);
    // A store that fails here is this computer's failure, at the kind's step.
    QCOMPARE(outcome.message,
             ZRSyncTexts::localFailureMessage(ZRSyncTexts::kindStepName(kind, false)));
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0);
    // The steps after it never ran; what came before stays.
    QVERIFY(localId("ZRCategory", tree.category) > 0);
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZROption WHERE option_key = 'box_1_days'"), 0);
    QDateTime time;
    QVERIFY(ZRTestDatabase::database()->loadLastSyncTimestamp(time));
    QCOMPARE(time.toMSecsSinceEpoch(), 1590000000000LL);

    // The next run asks for the same changes and takes them.
    QVERIFY(download().succeeded);
    QVERIFY(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM %1").arg(table)) > 0);
}

// Every answer sends the requests of all later steps before its merge (a long answer
// does so in a large download): the server answers while this computer merges, and an
// answer or a failure that comes early waits for its step. The card answer comes late
// (the cards' request is delayed), so a later step's failure arrives before the card
// merge; the cards and what came before are still stored, the failing step and those
// after it store nothing, and the next run from the same time takes everything.
void TestSyncDownload::requestsAheadKeepTheOrderOfStores_data()
{
    QTest::addColumn<QJsonObject>("fault");
    // The function whose failure ends the run (0: none), and the table of its kind.
    QTest::addColumn<int>("failing");
    QTest::addColumn<QString>("failingTable");
    QTest::addColumn<QStringList>("says");

    QTest::newRow("no failure") << QJsonObject() << 0 << QString() << QStringList();
    QTest::newRow("card user data refused")
        << QJsonObject{{"kind", "error"}, {"key", "ENTITY_NOT_VALID"}, {"function", 21}} << 21
        << "ZRFilecardUserdata"
        << QStringList{ZRSyncTexts::stepName(21), ZRTextTable::text(32311), "ENTITY_NOT_VALID"};
    QTest::newRow("learning methods answered with no JSON")
        << QJsonObject{{"kind", "notjson"}, {"function", 45}} << 45 << "ZRFilecardLearningMethod"
        << QStringList{ZRSyncTexts::stepName(45)};
    QTest::newRow("statistics answer lost")
        << QJsonObject{{"kind", "lost"}, {"function", 47}, {"count", 10}} << 47
        << "ZRFilecardStatistics" << QStringList{ZRSyncTexts::stepName(47)};
    QTest::newRow("options without authentication")
        << QJsonObject{{"kind", "bare401"}, {"function", 52}} << 52 << "ZROption"
        << QStringList{ZRSyncTexts::stepName(52), "HTTP 401"};
}

void TestSyncDownload::requestsAheadKeepTheOrderOfStores()
{
    QFETCH(QJsonObject, fault);
    QFETCH(int, failing);
    QFETCH(QString, failingTable);
    QFETCH(QStringList, says);
    const Tree tree = seedTree(false);
    m_longAnswerSize = 1;
    m_pServer->addFault({{"kind", "delay"}, {"ms", 400}, {"function", 18}});
    if (!fault.isEmpty()) {
        m_pServer->addFault(fault);
    }
    const Outcome outcome = download();
    const QList<int> order{12, 15, 18, 21, 24, 27, 43, 45, 6, 47, 52};
    QList<int> asked;
    for (const QJsonObject& request : requestsOf(outcome.firstRequest, -1)) {
        asked.append(request.value("function").toInt());
    }
    // The lists were asked for ahead of their steps: the request of every step left,
    // the failing one's and those after it included.
    for (int function : order) {
        QVERIFY2(asked.contains(function), qPrintable(QString::number(function)));
    }
    // Stored is what the steps before the failing one took, in the order of the steps:
    // the cards although their answer came after the failure.
    const QStringList tables{"ZRCategory",
                             "ZRLesson",
                             "ZRFileCard",
                             "ZRFilecardUserdata",
                             "ZRFilecardUserdataNote",
                             "ZRMedia",
                             "ZRLearnSelection",
                             "ZRFilecardLearningMethod",
                             "ZRLearningHistory",
                             "ZRFilecardStatistics",
                             "ZROption"};
    const int failedAt = failing == 0 ? tables.size() : tables.indexOf(failingTable);
    QVERIFY(failedAt >= 0);
    for (int i = 0; i < tables.size(); ++i) {
        // (The blank learning records of the received cards come only with success.)
        const int rows =
            ZRTestSql::count(QStringLiteral("SELECT count(*) FROM %1").arg(tables.at(i)));
        QVERIFY2(i < failedAt ? rows > 0 : rows == 0, qPrintable(tables.at(i)));
    }
    if (failing == 0) {
        QVERIFY2(outcome.succeeded, qPrintable(outcome.message));
        QCOMPARE(outcome.announced, (QList<int>{0, 1, 2, 3, 4, 5, 6, 9, 9, 7, 7, 8, 8, 10, 10}));
        QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT currentBox FROM ZRFilecardLearningMethod "
                                                 "WHERE fk_learning_method_id = 1")),
                 4);
        return;
    }
    QVERIFY(outcome.failed);
    for (const QString& part : says) {
        QVERIFY2(!part.isEmpty() && outcome.message.contains(part),
                 qPrintable(outcome.message + QStringLiteral(" lacks ") + part));
    }
    QVERIFY(localId("ZRFileCard", tree.card) > 0);

    // The orchestrator keeps the sync time of a failed run: the next run asks from the
    // same time and takes everything.
    m_pServer->control("DELETE", QStringLiteral("/_control/faults"));
    m_longAnswerSize = 0;
    const Outcome again = download();
    QVERIFY2(again.succeeded, qPrintable(again.message));
    for (const QString& table : tables) {
        QVERIFY2(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM %1").arg(table)) > 0,
                 qPrintable(table));
    }
    QVERIFY(localId("ZRFilecardUserdata", tree.userdata) > 0);
}

// A store that fails ends the run while the requests of the later steps are under way
// or answered: they are given up, nothing of theirs is stored, and the run ends once.
void TestSyncDownload::failedStoreGivesUpTheRequestsAhead()
{
    const Tree tree = seedTree(false);
    m_longAnswerSize = 1;
    QVERIFY(ZRTestSql::exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON ZRFileCard "
                            "BEGIN SELECT RAISE(ABORT, 'forced'); END"));
    // The lessons' answer waits, so that every later answer has come when the cards
    // fail to store.
    m_pServer->addFault({{"kind", "delay"}, {"ms", 400}, {"function", 15}});
    const Outcome outcome = download();
    QVERIFY(ZRTestSql::exec("DROP TRIGGER refuse"));
    QVERIFY(outcome.failed);
    QCOMPARE(outcome.message, ZRSyncTexts::localFailureMessage(
                                  ZRSyncTexts::kindStepName(ZRObjectTypeFilecard, false)));
    QVERIFY(localId("ZRLesson", tree.subLesson) > 0);
    for (const char* table :
         {"ZRFileCard", "ZRFilecardUserdata", "ZRLearnSelection", "ZRFilecardLearningMethod",
          "ZRLearningHistory", "ZRFilecardStatistics", "ZROption"}) {
        QVERIFY2(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM %1").arg(table)) == 0,
                 table);
    }
    QVERIFY(download().succeeded);
    QVERIFY(localId("ZRFilecardUserdata", tree.userdata) > 0);
}

void TestSyncDownload::errorsOfOtherRequestsAreLeftAlone()
{
    // Another caller's request fails while the phase waits: the phase goes on.
    const Tree tree = seedTree(false);
    m_pServer->addFault({{"kind", "delay"}, {"ms", 300}, {"function", 12}, {"count", 1}});
    m_pServer->addFault({{"kind", "error"}, {"key", "ENTITY_NOT_VALID"}, {"function", 15}});
    ZRSynchronizerDownload phase;
    phase.setDatabase(ZRTestDatabase::database());
    QSignalSpy succeeded(&phase, &ZRSynchronizerDownload::signalDownloadSynchronizationSuccessful);
    QSignalSpy failed(&phase, &ZRSynchronizerDownload::signalDownloadSynchronizationFailed);
    phase.startDLSync();
    // Another view's lesson download, which fails.
    const quint64 foreign = ZRCloudReply::serialOf(
        ZRRestfulCommunicationService::instance()->downloadLessonListOnlyModified(QDateTime()));
    QVERIFY(foreign != 0);
    const bool ended =
        QTest::qWaitFor([&]() { return !succeeded.isEmpty() || !failed.isEmpty(); }, kWait);
    QVERIFY(ended);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(succeeded.count(), 1);
    QVERIFY(localId("ZRCategory", tree.category) > 0);
    QVERIFY(localId("ZRLesson", tree.subLesson) > 0);
}

void TestSyncDownload::emptyServerSucceeds()
{
    const qint64 logStart = ZRTestLog::size();
    const Outcome outcome = download();
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));
    QVERIFY(ZRTestLog::since(logStart).contains("SELF-REPAIR SUCCESS"));
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRCategory"), 0);
}

// ---- Media -----------------------------------------------------------------------------

void TestSyncDownload::attachmentInOddBlocks()
{
    // The server writes the attachment in pieces that cut across its units; it still
    // deciphers to its content.
    const Tree tree = seedTree(true);
    m_pServer->addFault(
        {{"kind", "chunks"},
         {"path", QStringLiteral("/User/1000001/media/%1/content").arg(tree.attachment)},
         {"sizes", QJsonArray{1000, 7, 20000, 333, 16400}},
         {"pauseMs", 10}});
    QList<int> blockSizes;
    connect(ZRRestfulCommunicationService::instance(),
            &ZRRestfulCommunicationService::signalMediaPartDownloaded, this,
            [&blockSizes](const QByteArray& bytes) { blockSizes.append(bytes.size()); });
    const Outcome outcome = download();
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));
    QCOMPARE(readFile(mediaPath("skript.pdf")), tree.attachmentContent);
    bool cutAcrossUnits = false;
    for (int size : qAsConst(blockSizes)) {
        cutAcrossUnits = cutAcrossUnits || size % 16400 != 0;
    }
    QVERIFY2(cutAcrossUnits, "the server's pieces arrived whole units only");
}

void TestSyncDownload::mediaNameOutsideTheFolderIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("audio beside the folder") << "../x"
                                             << "AUDIO";
    QTest::newRow("attachment in a sub-folder") << "sub/../../x"
                                                << "ATTACHMENT";
    QTest::newRow("image") << "../x"
                           << "IMAGE";
}

void TestSyncDownload::mediaNameOutsideTheFolderIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    const Tree tree = seedTree(false);
    // A file beside the media folder that the name reaches.
    const QString outside = QDir(ZRSettingsService::getMediaDirectory()).absoluteFilePath("../x");
    {
        QFile file(outside);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    const qlonglong bad = seed(m_pServer, "media",
                               {QJsonObject{{"type", type},
                                            {"status", "ACTIVE"},
                                            {"card_ref", tree.card},
                                            {"mediaName", name},
                                            {"lastModified", kSeeded}}},
                               kSeeded, true)
                              .value(0);
    QVERIFY(bad > 0);
    putContent(bad, QByteArray("overwritten"));
    const qint64 logStart = ZRTestLog::size();
    const Outcome outcome = download();
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));
    // The server did offer it; it was refused by name.
    QVERIFY(ZRTestLog::since(logStart).contains("no plain file name"));
    QCOMPARE(readFile(outside), QByteArray("keep"));
    QCOMPARE(localId("ZRMedia", bad), -1);
    for (const QJsonObject& request : requestsOf(outcome.firstRequest, 30)) {
        QVERIFY(!request.value("url").toString().contains(QStringLiteral("/media/%1/").arg(bad)));
    }
    // The rest of the media step ran.
    QVERIFY(localId("ZRMedia", tree.image) > 0);
    QFile::remove(outside);
}

void TestSyncDownload::contentStates_data()
{
    QTest::addColumn<int>("localState");
    QTest::addColumn<QString>("serverStatus");
    QTest::addColumn<int>("expected");
    QTest::newRow("not yet uploaded stays") << 1 << "ACTIVE" << 1;
    QTest::newRow("from the server stays") << 3 << "ACTIVE" << 3;
    QTest::newRow("removed, back on the server") << 4 << "ACTIVE" << 3;
    QTest::newRow("removed on the server") << 1 << "REMOVED" << 4;
}

void TestSyncDownload::contentStates()
{
    QFETCH(int, localState);
    QFETCH(QString, serverStatus);
    QFETCH(int, expected);
    const Tree tree = seedTree(false);
    QVERIFY(download().succeeded);
    QVERIFY(
        ZRTestSql::exec(QStringLiteral("UPDATE ZRMedia SET contentState = %1 WHERE cloudID = %2")
                            .arg(localState)
                            .arg(tree.image)));
    seed(m_pServer, "media",
         {QJsonObject{{"cloudID", tree.image},
                      {"type", "IMAGE"},
                      {"status", serverStatus},
                      {"card_ref", tree.card},
                      {"mediaName", "bild.png"},
                      {"lastModified", kLater}}},
         kLater);
    QVERIFY(download(QDateTime::fromMSecsSinceEpoch(kLater, Qt::UTC)).succeeded);
    QCOMPARE(
        ZRTestSql::count(
            QStringLiteral("SELECT contentState FROM ZRMedia WHERE cloudID = %1").arg(tree.image)),
        expected);
}

QTEST_GUILESS_MAIN(TestSyncDownload)
#include "tst_syncdownload.moc"
