#include "ZRPreSyncService.h"
#include "ZRSyncTestFixture.h"
#include "ZRTextTable.h"

#include <QSignalSpy>

using namespace ZRSyncTestFixture;

// The report of local deletions before a download, against the local test server: what
// goes into the one request, which changed flags the server's answer clears, and how a
// refused report ends the synchronisation.
class TestPreSync : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void nothingDeletedSendsNothing();
    void deletionsOfSeveralKindsGoInOneRequest();
    void refusedReportFails_data();
    void refusedReportFails();
    void answersOfOtherCallersAreLeftAlone();

private:
    // A deleted, changed row of a table with the cloud id and change time given.
    static bool addDeleted(const QString& table, int id, qlonglong cloudId, qlonglong time);
    static int changedFlag(const QString& table, int id);
    QJsonObject lastRequest(qlonglong since, int function);

    ZRCloudTestServer* m_pServer = nullptr;
    MapRegistrationIdSource m_registrations;
    ZRSilentErrorDialog m_dialog;
    ZRTestDatabase m_database;
};

void TestPreSync::initTestCase()
{
    QVERIFY(setUpOnce(m_pServer, m_registrations, m_dialog, m_database));
}

void TestPreSync::cleanupTestCase()
{
    ZRErrorDialog::install(nullptr);
    ZRRegistrationIdSource::install(nullptr);
}

void TestPreSync::init()
{
    QVERIFY(setUpEach(m_pServer, m_registrations));
}

bool TestPreSync::addDeleted(const QString& table, int id, qlonglong cloudId, qlonglong time)
{
    if (table == QLatin1String("ZRCategory")) {
        return ZRTestSql::exec(QStringLiteral("INSERT INTO ZRCategory (id, title, fk_user, "
                                              "cloudID, object_changed_timestamp, deleted, "
                                              "changed) VALUES (%1, 'K', 1, %2, %3, 1, 1)")
                                   .arg(id)
                                   .arg(cloudId)
                                   .arg(time));
    }
    if (table == QLatin1String("ZRLesson")) {
        return ZRTestSql::exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category, "
                                              "cloudID, object_changed_timestamp, deleted, "
                                              "changed) VALUES (%1, 'L', 1, %2, %3, 1, 1)")
                                   .arg(id)
                                   .arg(cloudId)
                                   .arg(time));
    }
    if (table == QLatin1String("ZRFileCard")) {
        return ZRTestSql::exec(
            QStringLiteral("INSERT INTO ZRFileCard (id, fk_lesson_filecard, cloudID, "
                           "object_changed_timestamp, deleted, changed) VALUES (%1, 1, %2, %3, "
                           "1, 1)")
                .arg(id)
                .arg(cloudId)
                .arg(time));
    }
    return ZRTestSql::exec(QStringLiteral("INSERT INTO ZRMedia (id, type, cloudID, "
                                          "object_changed_timestamp, deleted, changed, "
                                          "mediaName) VALUES (%1, 1, %2, %3, 1, 1, 'm.png')")
                               .arg(id)
                               .arg(cloudId)
                               .arg(time));
}

int TestPreSync::changedFlag(const QString& table, int id)
{
    return ZRTestSql::count(
        QStringLiteral("SELECT changed FROM %1 WHERE id = %2").arg(table).arg(id));
}

QJsonObject TestPreSync::lastRequest(qlonglong since, int function)
{
    QJsonObject found;
    for (const QJsonValue& request : m_pServer->requests(since)) {
        if (request.toObject().value("function").toInt() == function) {
            found = request.toObject();
        }
    }
    return found;
}

void TestPreSync::nothingDeletedSendsNothing()
{
    // A deleted row that never reached the server is not reported and keeps its flag.
    QVERIFY(addDeleted(QStringLiteral("ZRFileCard"), 7, 0, 1700000000000LL));
    ZRPreSyncService preSync;
    QSignalSpy done(&preSync, &ZRPreSyncService::signalObjectsDeleted);
    QSignalSpy failed(&preSync, &ZRPreSyncService::signalPreSyncFailed);
    const qlonglong before = m_pServer->nextRequestSeq();
    preSync.start();
    QCOMPARE(done.count(), 1);
    QVERIFY(failed.isEmpty());
    QVERIFY(!preSync.isWaiting());
    QVERIFY(preSync.registeredRows().isEmpty());
    QCOMPARE(changedFlag(QStringLiteral("ZRFileCard"), 7), 1);
    QTest::qWait(50);
    QVERIFY(lastRequest(before, 38).isEmpty());
}

void TestPreSync::deletionsOfSeveralKindsGoInOneRequest()
{
    // Objects the server has, deleted here: each kind under its key, one request; the
    // rows the server took lose their flags, the one without a cloud id keeps it.
    const QList<qlonglong> categories =
        seed(m_pServer, "category", {QJsonObject{{"title", "Bio"}, {"status", "ACTIVE"}}},
             1600000000000LL);
    const QList<qlonglong> lessons = seed(
        m_pServer, "lesson",
        {QJsonObject{{"title", "Zelle"}, {"status", "ACTIVE"}, {"category_ref", categories[0]}},
         QJsonObject{{"title", "Herz"}, {"status", "ACTIVE"}, {"category_ref", categories[0]}}},
        1600000000000LL);
    const QList<qlonglong> cards =
        seed(m_pServer, "filecard",
             {QJsonObject{{"type", "TEXT"}, {"status", "ACTIVE"}, {"lesson_ref", lessons[1]}}},
             1600000000000LL);
    const QList<qlonglong> media = seed(m_pServer, "media",
                                        {QJsonObject{{"type", "IMAGE"},
                                                     {"status", "ACTIVE"},
                                                     {"card_ref", cards[0]},
                                                     {"mediaName", "m.png"}}},
                                        1600000000000LL);
    QVERIFY(addDeleted(QStringLiteral("ZRCategory"), 3, categories[0], 1700000000001LL));
    QVERIFY(addDeleted(QStringLiteral("ZRLesson"), 4, lessons[0], 1700000000002LL));
    QVERIFY(addDeleted(QStringLiteral("ZRLesson"), 5, lessons[1], 1700000000003LL));
    QVERIFY(addDeleted(QStringLiteral("ZRFileCard"), 6, cards[0], 1700000000004LL));
    QVERIFY(addDeleted(QStringLiteral("ZRFileCard"), 9, 0, 1700000000005LL));
    QVERIFY(addDeleted(QStringLiteral("ZRMedia"), 8, media[0], 1700000000006LL));

    ZRPreSyncService preSync;
    QSignalSpy done(&preSync, &ZRPreSyncService::signalObjectsDeleted);
    QSignalSpy failed(&preSync, &ZRPreSyncService::signalPreSyncFailed);
    const qlonglong before = m_pServer->nextRequestSeq();
    preSync.start();
    QVERIFY(preSync.isWaiting());
    QVERIFY(done.isEmpty());
    // The flags stay until the server has answered.
    QCOMPARE(changedFlag(QStringLiteral("ZRCategory"), 3), 1);
    QVERIFY2(done.wait(kWait), failed.isEmpty() ? "no answer" : "failed");
    QCOMPARE(done.count(), 1);

    const QJsonArray requests = m_pServer->requests(before);
    int predeletions = 0;
    for (const QJsonValue& request : requests) {
        predeletions += request.toObject().value("function").toInt() == 38 ? 1 : 0;
    }
    QCOMPARE(predeletions, 1);
    const QString expected =
        QStringLiteral(R"({"categories":[{"cloudID": %1,"lastModified": 1700000000001}],)"
                       R"("filecards":[{"cloudID": %2,"lastModified": 1700000000004}],)"
                       R"("lessons":[{"cloudID": %3,"lastModified": 1700000000002},)"
                       R"({"cloudID": %4,"lastModified": 1700000000003}],)"
                       R"("medias":[{"cloudID": %5,"lastModified": 1700000000006}]})")
            .arg(categories[0])
            .arg(cards[0])
            .arg(lessons[0])
            .arg(lessons[1])
            .arg(media[0]);
    QCOMPARE(lastRequest(before, 38).value("body").toString(), expected);

    for (const auto& row :
         {qMakePair(QStringLiteral("ZRCategory"), 3), qMakePair(QStringLiteral("ZRLesson"), 4),
          qMakePair(QStringLiteral("ZRLesson"), 5), qMakePair(QStringLiteral("ZRFileCard"), 6),
          qMakePair(QStringLiteral("ZRMedia"), 8)}) {
        QCOMPARE(changedFlag(row.first, row.second), 0);
    }
    QCOMPARE(changedFlag(QStringLiteral("ZRFileCard"), 9), 1);

    // The server took them: REMOVED with the change time reported.
    const QJsonObject store = m_pServer->control("GET", QStringLiteral("/_control/store")).object();
    int removed = 0;
    for (const QJsonValue& object : store.value("objects").toArray()) {
        removed += object.toObject().value("status").toString() == "REMOVED" ? 1 : 0;
    }
    QVERIFY2(removed >= 5, qPrintable(QString::number(removed)));
}

void TestPreSync::refusedReportFails_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::newRow("server error") << QJsonObject{
        {"kind", "error"}, {"key", "ENTITY_NOT_VALID"}, {"function", 38}};
    QTest::newRow("dropped connection")
        << QJsonObject{{"kind", "drop"}, {"function", 38}, {"count", 10}};
}

void TestPreSync::refusedReportFails()
{
    QFETCH(QJsonObject, fault);
    const QList<qlonglong> categories =
        seed(m_pServer, "category", {QJsonObject{{"title", "Bio"}, {"status", "ACTIVE"}}},
             1600000000000LL);
    QVERIFY(addDeleted(QStringLiteral("ZRCategory"), 3, categories[0], 1700000000001LL));
    m_pServer->addFault(fault);

    ZRPreSyncService preSync;
    QSignalSpy done(&preSync, &ZRPreSyncService::signalObjectsDeleted);
    QSignalSpy failed(&preSync, &ZRPreSyncService::signalPreSyncFailed);
    preSync.start();
    QVERIFY2(QTest::qWaitFor([&]() { return !failed.isEmpty() || !done.isEmpty(); }, kWait),
             "no end");
    QCOMPARE(done.count(), 0);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(),
             ZRTextTable::text(13600).arg(QStringLiteral("Mindorra")));
    QVERIFY(!failed.first().first().toString().isEmpty());
    QVERIFY(done.isEmpty());
    QVERIFY(!preSync.isWaiting());
    // Reported again by the next run.
    QCOMPARE(changedFlag(QStringLiteral("ZRCategory"), 3), 1);

    m_pServer->control("DELETE", QStringLiteral("/_control/faults"));
    preSync.start();
    QVERIFY(done.wait(kWait));
    QCOMPARE(changedFlag(QStringLiteral("ZRCategory"), 3), 0);
}

void TestPreSync::answersOfOtherCallersAreLeftAlone()
{
    // Another caller's pre-deletion answer and error do not end this run.
    const QList<qlonglong> categories =
        seed(m_pServer, "category", {QJsonObject{{"title", "Bio"}, {"status", "ACTIVE"}}},
             1600000000000LL);
    QVERIFY(addDeleted(QStringLiteral("ZRCategory"), 3, categories[0], 1700000000001LL));
    m_pServer->addFault({{"kind", "delay"}, {"ms", 400}, {"function", 38}, {"count", 1}});
    ZRPreSyncService preSync;
    QSignalSpy done(&preSync, &ZRPreSyncService::signalObjectsDeleted);
    QSignalSpy failed(&preSync, &ZRPreSyncService::signalPreSyncFailed);
    preSync.start();

    ZRDeletedSyncObjectsMap other{{"categories", {{999999, 1}}}};
    m_pServer->addFault({{"kind", "error"}, {"key", "ENTITY_NOT_VALID"}, {"function", 38}});
    ZRCloudReply::serialOf(
        ZRRestfulCommunicationService::instance()->predeleteObjectsOnServer(other));
    QVERIFY(done.wait(kWait));
    QVERIFY(failed.isEmpty());
    QCOMPARE(changedFlag(QStringLiteral("ZRCategory"), 3), 0);
}

QTEST_GUILESS_MAIN(TestPreSync)
#include "tst_presync.moc"
