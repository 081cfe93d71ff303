#include "ZRDatabase.h"
#include "ZREnumMapping.h"
#include "ZRLogger.h"
#include "ZRNews.h"
#include "ZRTestClock.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"
#include "ZRTransactionGuard.h"
#include "ZRUser.h"

#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

using ZRTestSql::exec;

// The user store (the local user, legal documents and confirmations) and the news
// store, through the facade on a real enciphered user database.
class tst_AccountStores : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void newUserGetsIdOneAndEveryFieldRoundTrips_data();
    void newUserGetsIdOneAndEveryFieldRoundTrips();
    void storedFlagsReadAsTheyMean();
    void loadingAMissingUserKeepsTheRecord();
    void confirmedFlagAndCloudIdWriteTheUserRow();
    void cloudIdMatchesOnlyTheStoredOne_data();
    void cloudIdMatchesOnlyTheStoredOne();
    void failingStoreUserLogsNoPasswordAndKeepsTheRecordNew();
    void userStoredInARolledBackTransactionIsNewAgain();

    void legalConfirmationTakesTheStoredUsersUuid_data();
    void legalConfirmationTakesTheStoredUsersUuid();
    void legalConfirmationWithoutUserFails();
    void legalVersionIsTheHighestConfirmedOne();
    void legalDocumentsAreReplacedAsAWhole();

    void currentNewsOfALanguageNewestFirst_data();
    void currentNewsOfALanguageNewestFirst();
    void languageCodeIsAValueNotSql_data();
    void languageCodeIsAValueNotSql();
    void updatingReplacesTheStoredNews();
    void failingNewsStatementsKeepWhatTheySay();

private:
    static ZRDatabase* db() { return ZRTestDatabase::database(); }
    static int count(const QString& table, const QString& where = QStringLiteral("1"))
    {
        return ZRTestSql::count(
            QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where));
    }
    static void fillUser(ZRUser& user);
    static ZRNews news(qint64 id, const QString& language, const QDateTime& created);

    ZRTestDatabase m_database;
    // Thursday 14 March 2024, 12:30:00.250 in Berlin.
    const QDateTime m_now = QDateTime(QDate(2024, 3, 14), QTime(11, 30, 0, 250), Qt::UTC);
    ZRTestClock m_clock{m_now};
};

void tst_AccountStores::initTestCase()
{
    ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
    QVERIFY(m_database.open());
}

void tst_AccountStores::init()
{
    m_clock.set(m_now);
    for (const char* table : {"ZRUser", "ZRLegalConfirmation", "ZRLegalDocument", "ZRNews"}) {
        QVERIFY(exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
    }
    // A new user gets id 1 only in a table that never held one.
    QVERIFY(exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'ZRUser'")));
}

void tst_AccountStores::cleanup()
{
    for (const char* trigger : {"fail_user", "fail_news_insert", "fail_news_delete"}) {
        QVERIFY(exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(trigger))));
    }
    QVERIFY(!ZRTestSql::inTransaction());
}

void tst_AccountStores::cleanupTestCase()
{
    m_database.close();
}

void tst_AccountStores::fillUser(ZRUser& user)
{
    user.setUserUuid(QUuid(QStringLiteral("{6f1c2a9e-3b7d-4c55-9e1a-0d2b8c4f7a13}")));
    user.setUsername(QStringLiteral("anna@example.org"));
    user.setPassword(ZRUser::passwordDigest(QStringLiteral("geheim")));
    user.setUserid(QStringLiteral("cloud-4711"));
    user.setFirstAndLastName(QStringLiteral("Anna"), QStringLiteral("Müller"));
    user.setLastSyncReminder(QDateTime(QDate(2024, 3, 1), QTime(8, 15, 30, 5), Qt::LocalTime));
}

ZRNews tst_AccountStores::news(qint64 id, const QString& language, const QDateTime& created)
{
    ZRNews item;
    item.setNewsID(id);
    item.setLanguage(language);
    item.setCreatedDate(created);
    item.setTitle(QStringLiteral("Title %1").arg(id));
    item.setBody(QStringLiteral("<p>Body %1 \u00e4\u00f6\u00fc</p>").arg(id));
    return item;
}

// ---- User ---------------------------------------------------------------------------

void tst_AccountStores::newUserGetsIdOneAndEveryFieldRoundTrips_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("deletedColumn");
    QTest::addColumn<int>("loadedStatus");

    QTest::newRow("active, changed, confirmed") << int(ACTIVE) << true << true << 0 << int(ACTIVE);
    QTest::newRow("removed, unchanged") << int(REMOVED) << false << false << 1 << int(REMOVED);
    QTest::newRow("created is not deleted") << int(CREATED) << false << true << 0 << int(ACTIVE);
}

void tst_AccountStores::newUserGetsIdOneAndEveryFieldRoundTrips()
{
    QFETCH(int, status);
    QFETCH(bool, changed);
    QFETCH(bool, confirmed);
    QFETCH(int, deletedColumn);
    QFETCH(int, loadedStatus);

    ZRUser user;
    fillUser(user);
    user.setStatusValue(status);
    user.setConfirmed(confirmed);
    user.setChanged(changed);
    const qlonglong changeTime = m_now.toMSecsSinceEpoch() - 86400000;
    user.setLastModified(changeTime);
    QVERIFY(db()->storeUser(&user));
    QCOMPARE(user.id(), 1);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT deleted FROM ZRUser WHERE id = 1")),
             deletedColumn);

    // Stored later, the clock moves on: loading must not re-stamp the record.
    m_clock.set(m_now.addSecs(3600));
    ZRUser loaded;
    QVERIFY(db()->loadUser(1, loaded));
    QCOMPARE(loaded.id(), 1);
    QCOMPARE(loaded.getUserid(), user.getUserid());
    QCOMPARE(loaded.username(), user.username());
    QCOMPARE(loaded.password(), user.password());
    QCOMPARE(loaded.userid(), user.userid());
    QCOMPARE(loaded.statusValue(), loadedStatus);
    QCOMPARE(loaded.isChanged(), changed);
    QCOMPARE(loaded.lastModified(), changeTime);
    QCOMPARE(loaded.lastModifiedDateTime().timeSpec(), Qt::UTC);
    QCOMPARE(loaded.isConfirmed(), confirmed);
    QString firstName;
    QString lastName;
    loaded.getFirstAndLastName(firstName, lastName);
    QCOMPARE(firstName, QStringLiteral("Anna"));
    QCOMPARE(lastName, QStringLiteral("Müller"));
    QCOMPARE(loaded.lastSyncReminder(), user.lastSyncReminder());
    QCOMPARE(loaded.lastSyncReminder().timeSpec(), Qt::LocalTime);

    // Storing the loaded record again replaces the one row.
    loaded.setUsername(QStringLiteral("anna.mueller@example.org"));
    QVERIFY(db()->storeUser(&loaded));
    QCOMPARE(loaded.id(), 1);
    QCOMPARE(count(QStringLiteral("ZRUser")), 1);
    ZRUser again;
    QVERIFY(db()->loadUser(1, again));
    QCOMPARE(again.username(), QStringLiteral("anna.mueller@example.org"));
}

void tst_AccountStores::storedFlagsReadAsTheyMean()
{
    // Flags written by another program version: 2 is "not 0" for deleted and
    // confirmed, but not "exactly 1" for changed.
    QVERIFY(exec(QStringLiteral(
        "INSERT INTO ZRUser (id, localUserID, username, object_changed_timestamp, deleted, "
        "changed, confirmed) VALUES (1, 'not a uuid', 'u', 1000, 2, 2, 2)")));
    ZRUser user;
    QVERIFY(db()->loadUser(1, user));
    QCOMPARE(user.statusValue(), int(REMOVED));
    QVERIFY(!user.isChanged());
    QVERIFY(user.isConfirmed());
    QCOMPARE(user.lastModified(), qlonglong(1000));
    QVERIFY(user.getUserid().isNull());
    QCOMPARE(user.lastSyncReminder().toMSecsSinceEpoch(), qint64(0));
}

void tst_AccountStores::loadingAMissingUserKeepsTheRecord()
{
    ZRUser user;
    fillUser(user);
    user.setId(7);
    QVERIFY(!db()->loadUser(1, user));
    QCOMPARE(user.id(), 7);
    QCOMPARE(user.username(), QStringLiteral("anna@example.org"));
}

void tst_AccountStores::confirmedFlagAndCloudIdWriteTheUserRow()
{
    ZRUser user;
    fillUser(user);
    QVERIFY(db()->storeUser(&user));

    QVERIFY(db()->setUserConfirmed(true));
    QVERIFY(db()->updateCloudIDForUser(QStringLiteral("cloud-0815")));
    ZRUser loaded;
    QVERIFY(db()->loadUser(1, loaded));
    QVERIFY(loaded.isConfirmed());
    QCOMPARE(loaded.userid(), QStringLiteral("cloud-0815"));

    QVERIFY(db()->setUserConfirmed(false));
    QVERIFY(db()->loadUser(1, loaded));
    QVERIFY(!loaded.isConfirmed());
}

void tst_AccountStores::cloudIdMatchesOnlyTheStoredOne_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("exists");

    QTest::newRow("the stored id") << "cloud-4711"
                                   << "cloud-4711" << true;
    QTest::newRow("another id") << "cloud-4711"
                                << "cloud-4712" << false;
    QTest::newRow("other letter case") << "cloud-abc"
                                       << "CLOUD-ABC" << false;
    QTest::newRow("none stored, empty asked") << ""
                                              << "" << false;
    QTest::newRow("none stored") << ""
                                 << "cloud-4711" << false;
    QTest::newRow("a quote") << "cloud-4711"
                             << "' OR '1'='1" << false;
}

void tst_AccountStores::cloudIdMatchesOnlyTheStoredOne()
{
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, exists);

    ZRUser user;
    fillUser(user);
    user.setUserid(stored);
    QVERIFY(db()->storeUser(&user));
    QCOMPARE(db()->checkUserCloudIDExistence(asked), exists);
}

void tst_AccountStores::failingStoreUserLogsNoPasswordAndKeepsTheRecordNew()
{
    QVERIFY(exec(QStringLiteral("CREATE TRIGGER fail_user BEFORE INSERT ON ZRUser BEGIN "
                                "SELECT RAISE(ABORT, 'user store forced to fail'); END")));
    const QString password = QStringLiteral("7c4a8d09ca3762af61e59520943dc26494f8941b");
    ZRUser user;
    fillUser(user);
    user.setPassword(password);
    const qint64 logStart = ZRTestLog::size();
    QVERIFY(!db()->storeUser(&user));
    const QString logged = ZRTestLog::since(logStart);

    QVERIFY2(logged.contains(QStringLiteral("user store forced to fail")), qPrintable(logged));
    QVERIFY2(!logged.contains(password), qPrintable(logged));
    QVERIFY(!logged.contains(QStringLiteral("anna@example.org")));
    QCOMPARE(user.id(), 0);
    QCOMPARE(count(QStringLiteral("ZRUser")), 0);

    // The same record stores once the database takes it.
    QVERIFY(exec(QStringLiteral("DROP TRIGGER fail_user")));
    QVERIFY(db()->storeUser(&user));
    QCOMPARE(user.id(), 1);
}

void tst_AccountStores::userStoredInARolledBackTransactionIsNewAgain()
{
    ZRUser user;
    fillUser(user);
    {
        ZRTransactionGuard caller;
        QVERIFY(caller.isActive());
        QVERIFY(db()->storeUser(&user));
        QCOMPARE(user.id(), 1);
        // The store joined the caller's transaction and left it open.
        QVERIFY(ZRTestSql::inTransaction());
        caller.rollback();
    }
    QCOMPARE(user.id(), 0);
    QCOMPARE(count(QStringLiteral("ZRUser")), 0);
    QVERIFY(db()->storeUser(&user));
    QCOMPARE(count(QStringLiteral("ZRUser")), 1);
}

// ---- Legal documents and confirmations ---------------------------------------------

void tst_AccountStores::legalConfirmationTakesTheStoredUsersUuid_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");

    const QString userUuid = QStringLiteral("{6f1c2a9e-3b7d-4c55-9e1a-0d2b8c4f7a13}");
    const QString other = QStringLiteral("{0a0b0c0d-1111-2222-3333-444455556666}");
    QTest::newRow("a uuid of its own") << other << other;
    QTest::newRow("empty") << QString() << userUuid;
    QTest::newRow("not a uuid") << "anna" << userUuid;
    QTest::newRow("the null uuid") << QUuid().toString() << userUuid;
}

void tst_AccountStores::legalConfirmationTakesTheStoredUsersUuid()
{
    QFETCH(QString, given);
    QFETCH(QString, stored);

    ZRUser user;
    fillUser(user);
    QVERIFY(db()->storeUser(&user));
    QVERIFY(db()->storeLegalConfirmation(12, given, true));
    QCOMPARE(
        ZRTestSql::value(QStringLiteral("SELECT localUserID FROM ZRLegalConfirmation")).toString(),
        stored);
    QCOMPARE(count(QStringLiteral("ZRLegalConfirmation"),
                   QStringLiteral("legalVersion = 12 AND valid = 1 AND confirmed = 1")),
             1);
}

void tst_AccountStores::legalConfirmationWithoutUserFails()
{
    QVERIFY(!db()->storeLegalConfirmation(3, QString(), true));
    QCOMPARE(count(QStringLiteral("ZRLegalConfirmation")), 0);
    // A uuid of its own needs no user row.
    QVERIFY(db()->storeLegalConfirmation(3, QUuid::createUuid().toString(), true));
}

void tst_AccountStores::legalVersionIsTheHighestConfirmedOne()
{
    int version = -5;
    QVERIFY(!db()->loadLegalVersion(version));
    QCOMPARE(version, -5);

    const QString uuid = QUuid::createUuid().toString();
    QVERIFY(db()->storeLegalConfirmation(4, uuid, true));
    QVERIFY(db()->storeLegalConfirmation(9, uuid, true));
    QVERIFY(db()->storeLegalConfirmation(6, uuid, true));
    // A version the user did not confirm is not the confirmed one.
    QVERIFY(db()->storeLegalConfirmation(11, uuid, false));
    QVERIFY(db()->loadLegalVersion(version));
    QCOMPARE(version, 9);
}

void tst_AccountStores::legalDocumentsAreReplacedAsAWhole()
{
    const int de = ZREnumMapping::instance().languageNumber(QStringLiteral("de"));
    const int en = ZREnumMapping::instance().languageNumber(QStringLiteral("en"));
    QVERIFY(db()->storeLegalDocument(de, GENERAL_ACCOUNT_TERMS_AND_CONDITIONS,
                                     QStringLiteral("AGB, Fassung 1")));
    QVERIFY(db()->storeLegalDocument(de, PRIVACY_POLICY, QStringLiteral("Datenschutz")));
    QVERIFY(db()->storeLegalDocument(en, PRIVACY_POLICY, QStringLiteral("Privacy ' \"quoted\"")));

    QString text;
    QVERIFY(db()->loadLegalDocumentText(de, PRIVACY_POLICY, text));
    QCOMPARE(text, QStringLiteral("Datenschutz"));
    QVERIFY(db()->loadLegalDocumentText(en, PRIVACY_POLICY, text));
    QCOMPARE(text, QStringLiteral("Privacy ' \"quoted\""));
    text = QStringLiteral("unchanged");
    QVERIFY(!db()->loadLegalDocumentText(en, WITHDRAWAL_POLICY, text));
    QVERIFY(!db()->loadLegalDocumentText(3, PRIVACY_POLICY, text));
    QCOMPARE(text, QStringLiteral("unchanged"));

    // A download replaces them all.
    QVERIFY(db()->deleteAllLegalDocuments());
    QVERIFY(!db()->loadLegalDocumentText(de, PRIVACY_POLICY, text));
    QVERIFY(db()->storeLegalDocument(de, GENERAL_ACCOUNT_TERMS_AND_CONDITIONS,
                                     QStringLiteral("AGB, Fassung 2")));
    QVERIFY(db()->loadLegalDocumentText(de, GENERAL_ACCOUNT_TERMS_AND_CONDITIONS, text));
    QCOMPARE(text, QStringLiteral("AGB, Fassung 2"));
    QCOMPARE(count(QStringLiteral("ZRLegalDocument")), 1);
}

// ---- News ---------------------------------------------------------------------------

void tst_AccountStores::currentNewsOfALanguageNewestFirst_data()
{
    // Each item: news id and its creation time as milliseconds from now; the times are
    // stored half as local, half as UTC times.
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QList<qint64>>("offsets");
    QTest::addColumn<QList<qint64>>("expected");

    const qint64 day = 86400000;
    QTest::newRow("seven current give the newest five")
        << QList<qint64>{1, 2, 3, 4, 5, 6, 7}
        << QList<qint64>{-7 * day, -6 * day, -5 * day, -4 * day, -3 * day, -2 * day, -day}
        << QList<qint64>{7, 6, 5, 4, 3};
    QTest::newRow("later today and tomorrow are skipped")
        << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8}
        << QList<qint64>{-6 * day, 60000, -5 * day, day, -4 * day, -3 * day, -2 * day, -day}
        << QList<qint64>{8, 7, 6, 5, 3};
    QTest::newRow("one millisecond ahead is skipped, now is shown")
        << QList<qint64>{1, 2, 3} << QList<qint64>{1, 0, -1} << QList<qint64>{2, 3};
    QTest::newRow("fewer than five")
        << QList<qint64>{1, 2} << QList<qint64>{-day, -2 * day} << QList<qint64>{1, 2};
    QTest::newRow("only future news")
        << QList<qint64>{1, 2} << QList<qint64>{day, 2 * day} << QList<qint64>{};
}

void tst_AccountStores::currentNewsOfALanguageNewestFirst()
{
    QFETCH(QList<qint64>, ids);
    QFETCH(QList<qint64>, offsets);
    QFETCH(QList<qint64>, expected);

    QList<ZRNews> items;
    for (int i = 0; i < ids.size(); ++i) {
        QDateTime created = m_now.addMSecs(offsets.at(i));
        if (i % 2 == 0) {
            created = created.toLocalTime();
        }
        items.append(news(ids.at(i), QStringLiteral("de"), created));
        // News of another language never count.
        items.append(news(100 + ids.at(i), QStringLiteral("en"), m_now.addSecs(-60)));
    }
    QVERIFY(db()->updateAllNewsItems(items));

    QList<ZRNews> loaded;
    QVERIFY(db()->loadAllNewsItems(loaded, QStringLiteral("de")));
    QList<qint64> loadedIds;
    for (const ZRNews& item : qAsConst(loaded)) {
        loadedIds.append(item.newsID());
        QCOMPARE(item.language(), QStringLiteral("de"));
    }
    QCOMPARE(loadedIds, expected);
    if (!loaded.isEmpty()) {
        const ZRNews& first = loaded.first();
        const int index = ids.indexOf(first.newsID());
        QCOMPARE(first.createdDate(), m_now.addMSecs(offsets.at(index)));
        QCOMPARE(first.title(), QStringLiteral("Title %1").arg(first.newsID()));
        QCOMPARE(first.body(),
                 QStringLiteral("<p>Body %1 \u00e4\u00f6\u00fc</p>").arg(first.newsID()));
    }

    // Loading again appends to what the list holds.
    QVERIFY(db()->loadAllNewsItems(loaded, QStringLiteral("de")));
    QCOMPARE(loaded.size(), 2 * expected.size());
}

void tst_AccountStores::languageCodeIsAValueNotSql_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("no news in it") << "pt";
    QTest::newRow("other letter case") << "DE";
    QTest::newRow("a quote") << "de' OR '1'='1";
    QTest::newRow("a statement") << "de'; DELETE FROM ZRNews; --";
    QTest::newRow("a lone quote") << "'";
}

void tst_AccountStores::languageCodeIsAValueNotSql()
{
    QFETCH(QString, language);

    QList<ZRNews> items{news(1, QStringLiteral("de"), m_now.addSecs(-60)),
                        news(2, QStringLiteral("en"), m_now.addSecs(-60))};
    QVERIFY(db()->updateAllNewsItems(items));

    QList<ZRNews> loaded{news(9, QStringLiteral("xx"), m_now)};
    const qint64 logStart = ZRTestLog::size();
    QVERIFY(!db()->loadAllNewsItems(loaded, language));
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded.first().newsID(), qint64(9));
    QCOMPARE(count(QStringLiteral("ZRNews")), 2);
    // Nothing failed: the code simply matched no news.
    QVERIFY(!ZRTestLog::since(logStart).contains(QStringLiteral("last error")));
}

void tst_AccountStores::updatingReplacesTheStoredNews()
{
    QList<ZRNews> first{news(1, QStringLiteral("de"), m_now.addSecs(-60)),
                        news(2, QStringLiteral("de"), m_now.addSecs(-120))};
    QVERIFY(db()->updateAllNewsItems(first));
    QList<ZRNews> second{news(3, QStringLiteral("de"), m_now.addSecs(-60))};
    QVERIFY(db()->updateAllNewsItems(second));
    QCOMPARE(count(QStringLiteral("ZRNews")), 1);
    QCOMPARE(count(QStringLiteral("ZRNews"), QStringLiteral("newsID = 3")), 1);

    QList<ZRNews> none;
    QVERIFY(db()->updateAllNewsItems(none));
    QCOMPARE(count(QStringLiteral("ZRNews")), 0);
    QList<ZRNews> loaded;
    QVERIFY(!db()->loadAllNewsItems(loaded, QStringLiteral("de")));
}

void tst_AccountStores::failingNewsStatementsKeepWhatTheySay()
{
    QList<ZRNews> old{news(1, QStringLiteral("de"), m_now.addSecs(-60))};
    QVERIFY(db()->updateAllNewsItems(old));

    // A failing delete keeps the stored news and logs.
    QVERIFY(exec(QStringLiteral("CREATE TRIGGER fail_news_delete BEFORE DELETE ON ZRNews BEGIN "
                                "SELECT RAISE(ABORT, 'news delete forced to fail'); END")));
    QList<ZRNews> fresh{news(2, QStringLiteral("de"), m_now.addSecs(-60)),
                        news(3, QStringLiteral("de"), m_now.addSecs(-60)),
                        news(4, QStringLiteral("de"), m_now.addSecs(-60))};
    qint64 logStart = ZRTestLog::size();
    QVERIFY(!db()->updateAllNewsItems(fresh));
    QVERIFY(ZRTestLog::since(logStart).contains(QStringLiteral("news delete forced to fail")));
    QCOMPARE(count(QStringLiteral("ZRNews"), QStringLiteral("newsID = 1")), 1);
    QVERIFY(exec(QStringLiteral("DROP TRIGGER fail_news_delete")));

    // A failing insert stops at once; the items before it stay.
    QVERIFY(exec(QStringLiteral("CREATE TRIGGER fail_news_insert BEFORE INSERT ON ZRNews "
                                "WHEN NEW.newsID = 3 BEGIN "
                                "SELECT RAISE(ABORT, 'news insert forced to fail'); END")));
    QVERIFY(!db()->updateAllNewsItems(fresh));
    QCOMPARE(count(QStringLiteral("ZRNews")), 1);
    QCOMPARE(count(QStringLiteral("ZRNews"), QStringLiteral("newsID = 2")), 1);
}

QTEST_GUILESS_MAIN(tst_AccountStores)
#include "tst_accountstores.moc"
