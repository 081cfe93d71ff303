#include "ZRAnswerStatistics.h"
#include "ZRCardHtmlConverter.h"
#include "ZRSyncTexts.h"
#include "ZRSyncUploadTestSupport.h"
#include "ZRTestLog.h"
#include "ZRTextTable.h"

#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QUrlQuery>

// The upload phase against the local test server: new trees reach the server in order
// with their parents' cloud ids, counts are reported as the learner sees them, flags are
// cleared only for what the server has (edits made meanwhile keep theirs), quota and
// other failures stop the upload with the learner's message and nothing cleared, a run
// stopped half-way and started again duplicates nothing, the media step sends metadata,
// creations and contents in their order, and a round trip to a second device leaves the
// same content there.
class TestSyncUpload : public ZRSyncUploadTestBase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void nothingChangedEndsInsideStart();
    void newTreeReachesTheServerInOrder();
    void countsOf120Cards();
    void cardsGoInPartsThatConfirmThemselves();
    void cardTextsAreConvertedOnceBeforeTheRequests();
    void quotaStopsKeepingTheFlagsOfWhatWasNotSent_data();
    void quotaStopsKeepingTheFlagsOfWhatWasNotSent();
    void failureMessages_data();
    void failureMessages();
    void unreadableChangesFailTheRun_data();
    void unreadableChangesFailTheRun();
    void editDuringTheUploadKeepsItsFlag();
    void stoppedRunRestartedDuplicatesNothing();
    void newIdsTheDatabaseRefusesAreNotSent_data();
    void newIdsTheDatabaseRefusesAreNotSent();
    void knownMedia();
    void unconfirmedMediaKeepTheirFlags();
    void answersStoredDuringTheUploadStay();
    void roundTripToASecondDevice();

private:
    static int changedCount(const QString& table)
    {
        return ZRTestSql::count(
            QStringLiteral("SELECT count(*) FROM %1 WHERE changed = 1").arg(table));
    }
    static qlonglong cloudIdOf(const QString& table, int id)
    {
        return cell(QStringLiteral("SELECT cloudID FROM %1 WHERE id = %2").arg(table).arg(id))
            .toLongLong();
    }
    static QJsonObject byCloudId(const QJsonArray& objects, qlonglong cloudId)
    {
        for (const QJsonValue& value : objects) {
            if (static_cast<qlonglong>(value.toObject().value("cloudID").toDouble()) == cloudId) {
                return value.toObject();
            }
        }
        return QJsonObject();
    }
    static QStringList rows(const QString& statement)
    {
        QStringList result;
        QSqlQuery query(ZRTestDatabase::connection());
        if (!query.exec(statement)) {
            result.append(QStringLiteral("failed: ") + statement);
            return result;
        }
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i) {
                const QVariant value = query.value(i);
                fields.append(value.type() == QVariant::ByteArray
                                  ? QString::fromLatin1(value.toByteArray().toHex().left(64)) +
                                        QString::number(value.toByteArray().size())
                                  : value.toString());
            }
            result.append(fields.join(QLatin1Char('|')));
        }
        return result;
    }
    void addAnswer(const QUuid& uuid, int cardId, qlonglong cardCloudId, qlonglong answerTime)
    {
        QVERIFY(ZRTestSql::exec(
            QStringLiteral("INSERT INTO ZRAnswerStatistics (uuid, card_cloudID, fk_filecard, "
                           "rightAnswer, fk_learning_method_id, currentBox, hardwareID, "
                           "startTime, answerTime) VALUES ('%1', %2, %3, 1, 1, 2, '%4', %5, %6)")
                .arg(uuid.toString(QUuid::WithBraces))
                .arg(cardCloudId)
                .arg(cardId)
                .arg(hardwareId())
                .arg(answerTime - 4000)
                .arg(answerTime)));
    }
};

void TestSyncUpload::initTestCase()
{
    QVERIFY(setUpOnce());
}

void TestSyncUpload::cleanupTestCase()
{
    tearDownOnce();
}

void TestSyncUpload::init()
{
    QVERIFY(setUpEach());
}

void TestSyncUpload::nothingChangedEndsInsideStart()
{
    const UploadOutcome outcome = upload();
    QVERIFY(outcome.succeeded);
    QVERIFY(outcome.endedInsideStart);
    QCOMPARE(m_pServer->requests(outcome.firstRequest).size(), 0);
}

void TestSyncUpload::newTreeReachesTheServerInOrder()
{
    const LocalTree tree = writeLocalTree();
    const UploadOutcome outcome = upload();
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));

    // Parents before children; each creation is followed by the update that completes
    // it; the contents of the new media after their creation.
    QList<int> functions = functionsOf(m_pServer->requests(outcome.firstRequest));
    functions.erase(std::unique(functions.begin(), functions.end()), functions.end());
    QCOMPARE(functions,
             QList<int>({14, 13, 17, 16, 20, 19, 23, 22, 26, 25, 29, 28, 31, 32, 44, 46, 48, 53}));

    const qlonglong category = cloudIdOf("ZRCategory", tree.category);
    const qlonglong lesson = cloudIdOf("ZRLesson", tree.lesson);
    const qlonglong sub = cloudIdOf("ZRLesson", tree.subLesson);
    const qlonglong card = cloudIdOf("ZRFileCard", tree.card);
    const qlonglong userdata = cloudIdOf("ZRFilecardUserdata", tree.userdata);
    const qlonglong note = cloudIdOf("ZRFilecardUserdataNote", tree.note);
    const qlonglong image = cloudIdOf("ZRMedia", tree.image);
    const qlonglong attachment = cloudIdOf("ZRMedia", tree.attachment);
    for (qlonglong id : {category, lesson, sub, card, userdata, note, image, attachment}) {
        QVERIFY(id > 0);
    }
    // Each child on the server names its parent's new cloud id.
    QCOMPARE(byCloudId(storedObjects("lesson"), sub).value("parent_ref").toDouble(),
             double(lesson));
    QCOMPARE(byCloudId(storedObjects("lesson"), sub).value("category_ref").toDouble(),
             double(category));
    QCOMPARE(byCloudId(storedObjects("filecard"), card).value("lesson_ref").toDouble(),
             double(sub));
    QCOMPARE(byCloudId(storedObjects("filecarduserdata"), userdata).value("card_ref").toDouble(),
             double(card));
    QCOMPARE(
        byCloudId(storedObjects("filecarduserdatanote"), note).value("userdata_ref").toDouble(),
        double(userdata));
    QCOMPARE(byCloudId(storedObjects("media"), image).value("card_ref").toDouble(), double(card));

    // The contents arrived whole; both media are now content state 1.
    QCOMPARE(storedContent(image), tree.imageContent);
    QCOMPARE(storedContent(attachment), tree.attachmentContent);
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRMedia WHERE contentState = 1"), 2);

    for (const char* table : {"ZRCategory", "ZRLesson", "ZRFileCard", "ZRFilecardUserdata",
                              "ZRFilecardUserdataNote", "ZRMedia", "ZRLearnSelection",
                              "ZRFilecardLearningMethod", "ZRFilecardStatistics", "ZROption"}) {
        QCOMPARE(changedCount(table), 0);
    }
}

void TestSyncUpload::countsOf120Cards()
{
    writeLocalTree();
    QVERIFY(addCards(100, 119, 3));
    const UploadOutcome outcome = upload();
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));
    QList<qlonglong> cardCounts;
    for (const auto& count : outcome.counts) {
        if (count.first == ZRObjectTypeFilecard) {
            cardCounts.append(count.second);
        }
    }
    QList<qlonglong> expected{100, 50};
    for (qlonglong n = 49; n >= 1; --n) {
        expected.append(n);
    }
    QCOMPARE(cardCounts, expected);
    // All 120 in one creation.
    const QJsonArray requests = m_pServer->requests(outcome.firstRequest);
    QCOMPARE(functionsOf(requests).count(20), 1);
    QCOMPARE(storedObjects("filecard").size(), 120);
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRFileCard WHERE cloudID = 0"), 0);
}

void TestSyncUpload::cardsGoInPartsThatConfirmThemselves()
{
    writeLocalTree();
    QVERIFY(addCards(100, 119, 3));
    // The second part's update is refused: the first part stays confirmed.
    m_pServer->addFault({{"kind", "error"},
                         {"key", "DEFAULT_MASKED_ERROR_MESSAGE"},
                         {"function", 19},
                         {"skip", 1},
                         {"count", 1}});
    const auto partsOf = [this](qlonglong first, int function) {
        QList<int> sizes;
        for (const QJsonValue& request : m_pServer->requests(first)) {
            if (request.toObject().value("function").toInt() != function) {
                continue;
            }
            const QString body = request.toObject().value("body").toString();
            const QUrlQuery query(QUrl(request.toObject().value("url").toString()));
            sizes << (function == 20 ? query.queryItemValue("number").toInt()
                                     : QJsonDocument::fromJson(body.toUtf8()).array().size());
        }
        return sizes;
    };
    const int partSize = 50;
    const UploadOutcome stopped = upload({}, partSize);
    QVERIFY(stopped.failed);
    QCOMPARE(partsOf(stopped.firstRequest, 20), (QList<int>{50, 50}));
    QCOMPARE(changedCount("ZRFileCard"), 70);
    QCOMPARE(storedObjects("filecard").size(), 50);
    // The refused part's cards gave up the ids the server had reserved for them (it
    // stored none of them, and the ids lapse there).
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRFileCard WHERE cloudID > 0"), 50);
    // The next run sends only what is left, in parts again: the refused part is created
    // anew.
    const UploadOutcome again = upload({}, partSize);
    QVERIFY2(again.succeeded, qPrintable(again.message));
    QCOMPARE(partsOf(again.firstRequest, 19), (QList<int>{50, 20}));
    QCOMPARE(partsOf(again.firstRequest, 20), (QList<int>{50, 20}));
    QCOMPARE(changedCount("ZRFileCard"), 0);
    QCOMPARE(storedObjects("filecard").size(), 120);
}

void TestSyncUpload::cardTextsAreConvertedOnceBeforeTheRequests()
{
    // A converter whose batch answers later from the event loop, as the card HTML
    // processor's does for texts that need its page.
    class BatchConverter : public ZRCardHtmlConverter
    {
    public:
        void prepareHtmlForStorage(QString& html, bool, bool) override
        {
            ++single;
            html = QStringLiteral("one:") + html;
        }
        void prepareTextsForStorage(const QVector<StorageText>& texts, const QObject* context,
                                    std::function<void(const QStringList&)> done) override
        {
            ++batches;
            QStringList stored;
            for (const StorageText& text : texts) {
                stored << QStringLiteral("batch:") + text.html;
            }
            const QPointer<const QObject> alive(context);
            QTimer::singleShot(10, [alive, done, stored]() {
                if (alive) {
                    done(stored);
                }
            });
        }
        int single = 0;
        int batches = 0;
    } converter;
    ZRCardHtmlConverter::install(&converter);
    writeLocalTree();
    QVERIFY(addCards(100, 119, 3));
    const UploadOutcome outcome = upload({}, 50);
    ZRCardHtmlConverter::install(nullptr);
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));
    QCOMPARE(converter.batches, 1);
    QCOMPARE(converter.single, 0);
    for (const QJsonValue& card : storedObjects("filecard")) {
        QVERIFY2(card.toObject().value("question").toString().startsWith("batch:"),
                 qPrintable(card.toObject().value("question").toString()));
    }
}

void TestSyncUpload::quotaStopsKeepingTheFlagsOfWhatWasNotSent_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("timesMoved");
    QTest::newRow("data volume") << "QUOTA_EXCEEDED" << int(ZRSynchronizerUpload::DATA_EXCEEDED)
                                 << ZRSyncTexts::quotaExceededMessage() << true;
    QTest::newRow("cards") << "FILECARDS_EXCEEDED" << int(ZRSynchronizerUpload::FILECARDS_EXCEEDED)
                           << ZRSyncTexts::filecardsExceededMessage() << false;
}

void TestSyncUpload::quotaStopsKeepingTheFlagsOfWhatWasNotSent()
{
    QFETCH(QString, key);
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(bool, timesMoved);
    writeLocalTree();
    m_pServer->addFault({{"kind", "error"}, {"key", key}, {"function", 20}, {"count", 1}});
    const UploadOutcome outcome = upload();
    QVERIFY(outcome.quota);
    QCOMPARE(outcome.quotaType, type);
    QCOMPARE(outcome.message, message);
    QVERIFY(!message.isEmpty());
    // The categories and lessons reached the server: each part that was answered
    // cleared its own flags. The card that was refused keeps its flag.
    QVERIFY(cloudIdOf("ZRCategory", 1) > 0);
    QCOMPARE(changedCount("ZRCategory"), 0);
    QCOMPARE(changedCount("ZRLesson"), 0);
    QCOMPARE(changedCount("ZRFileCard"), 1);
    QCOMPARE(cell("SELECT object_changed_timestamp FROM ZRFileCard").toLongLong() > kLocalEdit,
             timesMoved);
    QCOMPARE(cell("SELECT object_changed_timestamp FROM ZRCategory").toLongLong(), kLocalEdit);
    // No kind after the cards was sent.
    QVERIFY(!functionsOf(m_pServer->requests(outcome.firstRequest)).contains(23));
}

void TestSyncUpload::failureMessages_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<int>("kind");
    // What the message must say besides the step of the failing request.
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<int>("function");
    const auto head = [](qint64 id) {
        const QString text = ZRTextTable::text(id);
        return text.left(text.indexOf(QLatin1Char('%')));
    };
    QTest::newRow("categories refused")
        << QJsonObject{{"kind", "error"},
                       {"key", "ENTITY_NOT_VALID"},
                       {"function", 14},
                       {"count", 1}}
        << int(ZRObjectTypeCategory) << QStringList{"ENTITY_NOT_VALID"} << 14;
    QTest::newRow("notes dropped")
        << QJsonObject{{"kind", "drop"}, {"function", 26}, {"count", 6}}
        << int(ZRObjectTypeFilecardUserdataNote) << QStringList{head(32313)} << 26;
    QTest::newRow("media content refused")
        << QJsonObject{{"kind", "status"}, {"status", 500}, {"function", 31}, {"count", 1}}
        << int(ZRObjectTypeMedia) << QStringList{head(32314), "HTTP 500"} << 31;
    QTest::newRow("options refused")
        << QJsonObject{{"kind", "error"},
                       {"key", "DEFAULT_MASKED_ERROR_MESSAGE"},
                       {"function", 53},
                       {"count", 1}}
        << int(ZRObjectTypeOptions) << QStringList{"DEFAULT_MASKED_ERROR_MESSAGE"} << 53;
}

void TestSyncUpload::failureMessages()
{
    QFETCH(QJsonObject, fault);
    QFETCH(int, kind);
    QFETCH(QStringList, says);
    QFETCH(int, function);
    writeLocalTree();
    m_pServer->addFault(fault);
    const UploadOutcome outcome = upload();
    QVERIFY(outcome.failed);
    for (const QString& part : says + QStringList{ZRSyncTexts::stepName(function)}) {
        QVERIFY2(!part.isEmpty() && outcome.message.contains(part),
                 qPrintable(outcome.message + QStringLiteral(" lacks ") + part));
    }
    // A stopped run cleared the flags of what the server confirmed before, no others.
    QCOMPARE(changedCount("ZRCategory"), kind == ZRObjectTypeCategory ? 1 : 0);
    QCOMPARE(changedCount("ZROption"), 1);
    // The next run finishes what was left.
    const UploadOutcome again = upload();
    QVERIFY2(again.succeeded, qPrintable(again.message));
    QCOMPARE(changedCount("ZROption"), 0);
    QCOMPARE(storedObjects("category").size(), 1);
    QCOMPARE(storedObjects("filecarduserdatanote").size(), 1);
}

void TestSyncUpload::unreadableChangesFailTheRun_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("type");
    QTest::newRow("lessons") << "ZRLesson"
                             << "lesson" << int(ZRObjectTypeLesson);
    QTest::newRow("media") << "ZRMedia"
                           << "media" << int(ZRObjectTypeMedia);
}

void TestSyncUpload::unreadableChangesFailTheRun()
{
    QFETCH(QString, table);
    QFETCH(QString, kind);
    QFETCH(int, type);
    writeLocalTree();
    // The table's rows move behind a view that fails on each changed row it answers (abs
    // of the smallest integer overflows); every other read of the table still works.
    QStringList columns;
    for (const QString& row : rows(QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
        columns << row.section(QLatin1Char('|'), 1, 1);
    }
    QVERIFY(columns.contains(QStringLiteral("changed")));
    QStringList selected = columns;
    selected[columns.indexOf(QStringLiteral("id"))] = QStringLiteral(
        "CASE WHEN changed = 1 THEN abs(-9223372036854775807 - 1) ELSE id END AS id");
    QVERIFY(ZRTestSql::exec(QStringLiteral("ALTER TABLE %1 RENAME TO unreadable_rows").arg(table)));
    QVERIFY(ZRTestSql::exec(QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM unreadable_rows")
                                .arg(table, selected.join(QStringLiteral(", ")))));
    const UploadOutcome outcome = upload();
    QVERIFY(ZRTestSql::exec(QStringLiteral("DROP VIEW %1").arg(table)));
    QVERIFY(ZRTestSql::exec(QStringLiteral("ALTER TABLE unreadable_rows RENAME TO %1").arg(table)));

    // Not "nothing changed": the run fails at that kind and clears no flag.
    QVERIFY(outcome.failed);
    QCOMPARE(outcome.message,
             ZRSyncTexts::localFailureMessage(ZRSyncTexts::kindStepName(type, true)));
    // The categories the server confirmed before that step are cleared; the failing
    // kind keeps its flags.
    QCOMPARE(storedObjects(kind).size(), 0);
    QCOMPARE(changedCount("ZRCategory"), 0);
    QCOMPARE(changedCount(table), 2);
    const UploadOutcome again = upload();
    QVERIFY2(again.succeeded, qPrintable(again.message));
    QCOMPARE(changedCount(table), 0);
    QVERIFY(storedObjects(kind).size() > 0);
}

void TestSyncUpload::editDuringTheUploadKeepsItsFlag()
{
    writeLocalTree();
    QVERIFY(addCards(100, 3, 3));
    // The update that completes the cards' creation is held back a while.
    m_pServer->addFault({{"kind", "delay"}, {"ms", 600}, {"function", 19}, {"count", 1}});
    const UploadOutcome outcome = upload([]() {
        // The learner edits a card once it has been created, while it is being sent.
        QVERIFY(QTest::qWaitFor(
            []() { return cell("SELECT cloudID FROM ZRFileCard WHERE id = 101").toLongLong() > 0; },
            kWait));
        QVERIFY(ZRTestSql::exec(QStringLiteral("UPDATE ZRFileCard SET question = '<p>neu</p>', "
                                               "changed = 1, object_changed_timestamp = %1 WHERE "
                                               "id = 101")
                                    .arg(kLocalEdit + 5000)));
    });
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));
    QCOMPARE(ZRTestSql::count("SELECT changed FROM ZRFileCard WHERE id = 101"), 1);
    QCOMPARE(changedCount("ZRFileCard"), 1);
    // It is updated next time, not created again.
    const UploadOutcome again = upload();
    QVERIFY2(again.succeeded, qPrintable(again.message));
    QCOMPARE(functionsOf(m_pServer->requests(again.firstRequest)), QList<int>({19}));
    QCOMPARE(storedObjects("filecard").size(), 4);
    QCOMPARE(changedCount("ZRFileCard"), 0);
}

void TestSyncUpload::stoppedRunRestartedDuplicatesNothing()
{
    const LocalTree tree = writeLocalTree();
    // The connection drops while the media are created: everything before has its cloud
    // ids, nothing after was sent.
    m_pServer->addFault({{"kind", "drop"}, {"function", 29}, {"count", 6}});
    const UploadOutcome first = upload();
    QVERIFY(first.failed);
    const UploadOutcome second = upload();
    QVERIFY2(second.succeeded, qPrintable(second.message));
    QCOMPARE(storedObjects("category").size(), 1);
    QCOMPARE(storedObjects("lesson").size(), 2);
    QCOMPARE(storedObjects("filecard").size(), 1);
    QCOMPARE(storedObjects("filecarduserdata").size(), 1);
    QCOMPARE(storedObjects("filecarduserdatanote").size(), 1);
    QCOMPARE(storedObjects("media").size(), 2);
    QCOMPARE(storedContent(cloudIdOf("ZRMedia", tree.image)), tree.imageContent);
    // The second run created no category, lesson or card again.
    const QList<int> functions = functionsOf(m_pServer->requests(second.firstRequest));
    QVERIFY(!functions.contains(14) && !functions.contains(17) && !functions.contains(20));
}

void TestSyncUpload::newIdsTheDatabaseRefusesAreNotSent_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("update");
    QTest::newRow("cards") << "ZRFileCard"
                           << "filecard" << 19;
    QTest::newRow("lessons") << "ZRLesson"
                             << "lesson" << 16;
}

// A creation whose new cloud ids the database does not take (a full disk) sends its
// objects nowhere and fails the upload: sent, they would stand on the server under ids
// this computer does not know, and the next upload would create them a second time.
void TestSyncUpload::newIdsTheDatabaseRefusesAreNotSent()
{
    QFETCH(QString, table);
    QFETCH(QString, kind);
    QFETCH(int, update);
    writeLocalTree();
    QVERIFY(ZRTestSql::exec(QStringLiteral("CREATE TRIGGER refused BEFORE UPDATE OF cloudID ON %1 "
                                           "WHEN NEW.cloudID > 0 BEGIN SELECT RAISE(ABORT, "
                                           "'disk full'); END")
                                .arg(table)));
    const UploadOutcome first = upload();
    QVERIFY(ZRTestSql::exec(QStringLiteral("DROP TRIGGER refused")));
    QVERIFY(first.failed);
    QVERIFY(!functionsOf(m_pServer->requests(first.firstRequest)).contains(update));
    QCOMPARE(storedObjects(kind).size(), 0);
    QCOMPARE(cloudIdOf(table, table == QLatin1String("ZRLesson") ? 2 : 4), 0);

    const UploadOutcome second = upload();
    QVERIFY2(second.succeeded, qPrintable(second.message));
    QCOMPARE(storedObjects(kind).size(), table == QLatin1String("ZRLesson") ? 2 : 1);
    QCOMPARE(changedCount(table), 0);
}

void TestSyncUpload::knownMedia()
{
    const qlonglong t = kSeeded;
    const QList<qlonglong> ids =
        seed(m_pServer, "media",
             {QJsonObject{{"type", "ATTACHMENT"}, {"status", "ACTIVE"}, {"mediaName", "weg.pdf"}},
              QJsonObject{{"type", "IMAGE"}, {"status", "ACTIVE"}, {"mediaName", "wieder.png"}}},
             t);
    QCOMPARE(ids.size(), 2);
    const QByteArray again = randomBytes(900, 3);
    QSqlQuery query(ZRTestDatabase::connection());
    QVERIFY(query.prepare(
        "INSERT INTO ZRMedia (id, data, type, cloudID, object_changed_timestamp, changed, "
        "mediaName, originalName, contentState, deleted, isWebFormula) VALUES (?, ?, ?, ?, ?, 1, "
        "?, ?, ?, ?, ?)"));
    auto add = [&](int id, const QByteArray& data, int type, qlonglong cloudId, const QString& name,
                   int state, int deleted, int web) {
        for (const QVariant& value :
             {QVariant(id), QVariant(data), QVariant(type), QVariant(cloudId), QVariant(kLocalEdit),
              QVariant(name), QVariant(name), QVariant(state), QVariant(deleted), QVariant(web)}) {
            query.addBindValue(value);
        }
        QVERIFY(query.exec());
    };
    // A known attachment whose content never reached the server and whose file is gone.
    add(1, QByteArray(), 8, ids.at(0), "weg.pdf", 0, 0, 0);
    // A known image whose content never reached the server: sent again.
    add(2, again, 1, ids.at(1), "wieder.png", 0, 0, 0);
    // Removed before it was ever uploaded, and a web formula: neither is sent.
    add(3, QByteArray("x"), 1, 0, "verworfen.png", -1, 1, 0);
    add(4, QByteArray("<svg/>"), 1, 0, "formel.svg", -1, 0, 1);
    const UploadOutcome outcome = upload();
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));
    const QJsonArray requests = m_pServer->requests(outcome.firstRequest);
    QCOMPARE(functionsOf(requests), QList<int>({28, 31}));
    QVERIFY(requests.at(0).toObject().value("body").toString().contains("weg.pdf"));
    QVERIFY(!requests.at(0).toObject().value("body").toString().contains("formel.svg"));
    QCOMPARE(ZRTestSql::count("SELECT contentState FROM ZRMedia WHERE id = 1"), 3);
    QCOMPARE(ZRTestSql::count("SELECT contentState FROM ZRMedia WHERE id = 2"), 1);
    QCOMPARE(storedContent(ids.at(1)), again);
    QCOMPARE(changedCount("ZRMedia"), 0);
    QCOMPARE(storedObjects("media").size(), 2);
}

void TestSyncUpload::unconfirmedMediaKeepTheirFlags()
{
    // The server no longer knows this medium: its update reply leaves it out.
    QSqlQuery query(ZRTestDatabase::connection());
    QVERIFY(query.prepare("INSERT INTO ZRMedia (id, data, type, cloudID, "
                          "object_changed_timestamp, changed, mediaName, contentState) VALUES (1, "
                          "?, 1, 777777, ?, 1, 'fremd.png', 0)"));
    query.addBindValue(randomBytes(500, 4));
    query.addBindValue(kLocalEdit);
    QVERIFY(query.exec());
    const UploadOutcome outcome = upload();
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));
    // No content went out for it and it is tried again next time.
    QVERIFY(!functionsOf(m_pServer->requests(outcome.firstRequest)).contains(31));
    QCOMPARE(changedCount("ZRMedia"), 1);
    QCOMPARE(ZRTestSql::count("SELECT contentState FROM ZRMedia WHERE id = 1"), 0);
}

void TestSyncUpload::answersStoredDuringTheUploadStay()
{
    writeLocalTree();
    // The card is created in this run; its answers take its new cloud id.
    addAnswer(QUuid::createUuid(), 4, 0, kLocalEdit);
    addAnswer(QUuid::createUuid(), 4, 0, kLocalEdit + 1000);
    const QUuid later = QUuid::createUuid();
    m_pServer->addFault({{"kind", "delay"}, {"ms", 400}, {"function", 49}, {"count", 1}});
    const UploadOutcome outcome = upload([&]() {
        QVERIFY(QTest::qWaitFor([&]() { return functionsOf(m_pServer->requests()).contains(53); },
                                kWait));
        QTest::qWait(100);
        // An answer given while the answers are being sent.
        addAnswer(later, 4, cloudIdOf("ZRFileCard", 4), kLocalEdit + 9000);
    });
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));
    QCOMPARE(storedObjects("zranswerstatistic").size(), 2);
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRAnswerStatistics"), 1);
    QCOMPARE(cell("SELECT uuid FROM ZRAnswerStatistics").toString(),
             later.toString(QUuid::WithBraces));
}

void TestSyncUpload::roundTripToASecondDevice()
{
    const LocalTree tree = writeLocalTree();
    const UploadOutcome outcome = upload();
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));

    // What both devices must hold alike: the members the server keeps, each parent named
    // by its cloud id (local ids, devices and content states differ by design, and the
    // download adds the inactive learning-method records a card lacks).
    const QStringList statements{
        "SELECT cloudID, title, exam, commercial, userCategoryID FROM ZRCategory ORDER BY "
        "cloudID",
        "SELECT l.cloudID, l.title, l.orderID, c.cloudID, p.cloudID FROM ZRLesson l LEFT JOIN "
        "ZRCategory c ON c.id = l.fk_category LEFT JOIN ZRLesson p ON p.id = l.fk_parent_lesson "
        "ORDER BY l.cloudID",
        "SELECT f.cloudID, f.question, f.answer, f.displayType, l.cloudID FROM ZRFileCard f LEFT "
        "JOIN ZRLesson l ON l.id = f.fk_lesson_filecard ORDER BY f.cloudID",
        "SELECT u.cloudID, u.is_favourite, f.cloudID FROM ZRFilecardUserdata u JOIN ZRFileCard f "
        "ON f.id = u.fk_filecard ORDER BY u.cloudID",
        "SELECT n.cloudID, n.text, u.cloudID FROM ZRFilecardUserdataNote n JOIN "
        "ZRFilecardUserdata u ON u.id = n.fk_filecardUserdata_note ORDER BY n.cloudID",
        "SELECT m.cloudID, m.type, m.mediaName, m.originalName, m.data, m.isWebFormula, "
        "(SELECT cloudID FROM ZRFileCard WHERE id = m.fk_filecard), (SELECT cloudID FROM "
        "ZRLesson WHERE id = m.fk_lesson) FROM ZRMedia m ORDER BY m.cloudID",
        "SELECT s.fk_learning_method, c.cloudID, (SELECT group_concat(l.cloudID) FROM "
        "ZRLearnSelection_Lesson sl JOIN ZRLesson l ON l.id = sl.fk_lesson WHERE "
        "sl.fk_learn_selection = s.id) FROM ZRLearnSelection s JOIN ZRCategory c ON c.id = "
        "s.fk_category ORDER BY c.cloudID, s.fk_learning_method",
        "SELECT f.cloudID, m.currentBox, m.fk_learning_method_id, m.activated FROM "
        "ZRFilecardLearningMethod m JOIN ZRFileCard f ON f.id = m.fk_filecard WHERE "
        "m.activated = 1 ORDER BY f.cloudID",
        "SELECT f.cloudID, s.rightAnswerCount, s.wrongAnswerCount, s.hardwareID FROM "
        "ZRFilecardStatistics s JOIN ZRFileCard f ON f.id = s.fk_filecard ORDER BY f.cloudID",
        "SELECT option_key, option_value FROM ZROption WHERE option_key = 'box_2_days'"};
    QList<QStringList> first;
    for (const QString& statement : statements) {
        first.append(rows(statement));
        QVERIFY2(!first.last().isEmpty(), qPrintable(statement));
    }
    const QByteArray attachment = readFile(mediaPath("skript.pdf"));

    // The second device: a new database of the same account, and an empty media folder.
    QVERIFY(m_database.open());
    QVERIFY(setUpEachKeepingServer());
    QVERIFY(QDir(ZRSettingsService::getMediaDirectory()).removeRecursively());
    const Outcome downloaded = download();
    QVERIFY2(downloaded.succeeded, qPrintable(downloaded.message));
    for (int i = 0; i < statements.size(); ++i) {
        QCOMPARE(rows(statements.at(i)), first.at(i));
    }
    QCOMPARE(readFile(mediaPath("skript.pdf")), attachment);
    QCOMPARE(attachment, tree.attachmentContent);
}

QTEST_GUILESS_MAIN(TestSyncUpload)
#include "tst_syncupload.moc"
