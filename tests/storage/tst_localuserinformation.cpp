#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREnumMapping.h"
#include "ZRGenericDao.h"
#include "ZRLocalUserInformation.h"
#include "ZRLocalUserInformationDao.h"
#include "ZRLogger.h"
#include "ZRTestClock.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using ZRTestSql::exec;

namespace {

QString connection()
{
    return ZRGenericDao::defaultConnectionName();
}
const QString kLearnview = QStringLiteral("UserRemindedAboutSpecialFilecardFilterLearnview");
const QString kLessonTree = QStringLiteral("UserRemindedAboutSpecialFilecardFilterLessonTree");

} // namespace

// The local user-information events on an enciphered user database.
class tst_LocalUserInformation : public QObject
{
    Q_OBJECT
private:
    ZRTestDatabase m_database;

    static int count(const QString& where = QStringLiteral("1"))
    {
        return ZRTestSql::count(
            QStringLiteral("SELECT count(*) FROM ZRLocalUserInformation WHERE ") + where);
    }

    QVariant column(const QString& name, const QString& column)
    {
        QSqlQuery query(QSqlDatabase::database(connection()));
        query.prepare(QStringLiteral("SELECT %1 FROM ZRLocalUserInformation WHERE eventName = ?")
                          .arg(column));
        query.addBindValue(name);
        if (!query.exec() || !query.next()) {
            return QVariant();
        }
        return query.value(0);
    }

private slots:
    // A fresh enciphered user database, opened and built by the facade.
    void init()
    {
        QVERIFY(m_database.open());
        QCOMPARE(getDatabase()->connectionName(), connection());
    }

    void cleanup() { getDatabase()->closeDatabaseConnection(); }

    void firstDismissalInsertsOneProcessedRow()
    {
        ZRLocalUserInformationDao dao(connection(), nullptr);
        const QDateTime now(QDate(2026, 3, 5), QTime(9, 15, 30, 125), Qt::UTC);
        ZRTestClock clock(now);
        dao.storeUserInformationEvents({{30, kLearnview}}, true);
        QCOMPARE(count(), 1);
        QVERIFY(dao.isUserInformationEventProcessed(kLearnview));
        QList<ZRLocalUserInformation> events;
        QVERIFY(dao.loadAllUserInformationEvents(events));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().eventName(), kLearnview);
        QCOMPARE(events.first().eventKind(), 30);
        QVERIFY(events.first().processed());
        const QDateTime stored = events.first().eventTime();
        QCOMPARE(stored.timeSpec(), Qt::UTC);
        QCOMPARE(stored, now);

        // The same call again changes nothing.
        const QVariant time = column(kLearnview, QStringLiteral("eventTime"));
        dao.storeUserInformationEvents({{30, kLearnview}}, true);
        QCOMPARE(count(), 1);
        QCOMPARE(column(kLearnview, QStringLiteral("eventTime")), time);
    }

    void flagFlipsBackWithoutTouchingTheTime()
    {
        ZRLocalUserInformationDao dao(connection(), nullptr);
        dao.storeUserInformationEvents({{30, kLearnview}, {28, kLessonTree}}, true);
        const QVariant time = column(kLearnview, QStringLiteral("eventTime"));
        dao.storeUserInformationEvents({{30, kLearnview}}, false);
        QVERIFY(!dao.isUserInformationEventProcessed(kLearnview));
        QVERIFY(dao.isUserInformationEventProcessed(kLessonTree));
        QCOMPARE(column(kLearnview, QStringLiteral("eventTime")), time);
        QCOMPARE(count(), 2);
    }

    void unknownNameIsNotProcessedAndNotLogged()
    {
        ZRLocalUserInformationDao dao(connection(), nullptr);
        const qint64 size = ZRTestLog::size();
        QVERIFY(!dao.isUserInformationEventProcessed(kLearnview));
        QCOMPARE(ZRTestLog::size(), size);
    }

    void loadingDerivesTheKindFromTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("notice") << kLessonTree << 28;
        QTest::newRow("synchronisation") << QStringLiteral("MediaSync") << 6;
        QTest::newRow("usual sync") << QStringLiteral("UsualSync") << -1;
        QTest::newRow("unknown") << QStringLiteral("SomethingElse") << 0;
        QTest::newRow("wrong case") << QStringLiteral("mediasync") << 0;
    }
    void loadingDerivesTheKindFromTheName()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QSqlQuery query(QSqlDatabase::database(connection()));
        query.prepare(QStringLiteral("INSERT INTO ZRLocalUserInformation (eventName, eventTime, "
                                     "processed) VALUES (?, '2026-03-01T10:00:00.000Z', 0)"));
        query.addBindValue(name);
        QVERIFY(query.exec());
        ZRLocalUserInformationDao dao(connection(), nullptr);
        QList<ZRLocalUserInformation> events;
        QVERIFY(dao.loadAllNonProcessedUserInformationEvents(events));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().eventName(), name);
        QCOMPARE(events.first().eventKind(), kind);
        QCOMPARE(events.first().eventTime(), QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
    }

    void nonProcessedLoadAppends()
    {
        ZRLocalUserInformationDao dao(connection(), nullptr);
        dao.storeUserInformationEvents({{30, kLearnview}}, true);
        QList<ZRLocalUserInformation> events = {
            ZRLocalUserInformation(QStringLiteral("kept"), 0, QDateTime(), false)};
        QVERIFY(dao.loadAllNonProcessedUserInformationEvents(events));
        QCOMPARE(events.size(), 1);
        ZRLocalUserInformation sync(QStringLiteral("FullSync"), 0, QDateTime::currentDateTimeUtc(),
                                    false);
        QVERIFY(dao.storeUserInformationEvent(sync));
        QVERIFY(dao.loadAllNonProcessedUserInformationEvents(events));
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.last().eventName(), QStringLiteral("FullSync"));
        QCOMPARE(events.last().id(), sync.id());
        QVERIFY(dao.loadAllUserInformationEvents(events));
        QCOMPARE(events.size(), 4);
    }

    void storingTwiceReplacesTheRow()
    {
        ZRLocalUserInformationDao dao(connection(), nullptr);
        const QDateTime first(QDate(2026, 5, 4), QTime(3, 2, 1, 123), Qt::UTC);
        ZRLocalUserInformation event(QStringLiteral("LessonSync"), 2, first, false);
        QCOMPARE(event.id(), 0);
        QVERIFY(dao.storeUserInformationEvent(event));
        QVERIFY(event.id() > 0);
        const int id = event.id();
        event.setProcessed(true);
        QVERIFY(dao.storeUserInformationEvent(event));
        QCOMPARE(event.id(), id);
        QCOMPARE(count(), 1);
        QList<ZRLocalUserInformation> events;
        QVERIFY(dao.loadAllUserInformationEvents(events));
        QCOMPARE(events.first().eventTime(), first);
        QVERIFY(events.first().processed());
    }

    void synchronisationMarksEventsProcessed()
    {
        ZRLocalUserInformationDao dao(connection(), nullptr);
        ZRLocalUserInformation sync(QStringLiteral("FullSync"), 0,
                                    QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC), false);
        QVERIFY(dao.storeUserInformationEvent(sync));
        const QDateTime done(QDate(2026, 2, 2), QTime(12, 30, 0, 5), Qt::UTC);
        sync.setProcessed(true);
        sync.setEventTime(done);
        QVERIFY(dao.setUserInformationEventsProcessed(sync));
        QList<ZRLocalUserInformation> pending;
        QVERIFY(dao.loadAllNonProcessedUserInformationEvents(pending));
        QVERIFY(pending.isEmpty());
        QList<ZRLocalUserInformation> events;
        QVERIFY(dao.loadAllUserInformationEvents(events));
        QCOMPARE(events.first().eventTime(), done);
    }

    void failingStatementsAreLogged()
    {
        QVERIFY(exec("DROP TABLE ZRLocalUserInformation"));
        ZRLocalUserInformationDao dao(connection(), nullptr);
        const qint64 size = ZRTestLog::size();
        QVERIFY(!dao.isUserInformationEventProcessed(kLearnview));
        QList<ZRLocalUserInformation> events;
        QVERIFY(!dao.loadAllUserInformationEvents(events));
        ZRLocalUserInformation event(kLearnview, 30, QDateTime::currentDateTimeUtc(), true);
        QVERIFY(!dao.storeUserInformationEvent(event));
        QCOMPARE(event.id(), 0);
        QVERIFY(ZRTestLog::size() > size);
        // The insert rolled back its transaction: a new one can begin.
        QVERIFY(QSqlDatabase::database(connection()).transaction());
        QSqlDatabase::database(connection()).rollback();
        // The notice path reports nothing and goes on.
        dao.storeUserInformationEvents({{30, kLearnview}}, true);
    }

    void storeJoinsACallersTransaction_data()
    {
        QTest::addColumn<bool>("callerCommits");
        QTest::newRow("caller commits") << true;
        QTest::newRow("caller rolls back") << false;
    }

    void storeJoinsACallersTransaction()
    {
        // A caller holds a transaction with a row of its own: the store joins it
        // instead of ending it, and lands or goes with the caller's work.
        QFETCH(bool, callerCommits);
        QSqlDatabase db = QSqlDatabase::database(connection());
        QVERIFY(db.transaction());
        QVERIFY(exec(
            "INSERT INTO ZROption (option_key, option_value, object_changed_timestamp, changed) "
            "VALUES ('caller', 'kept', 1, 0)"));
        ZRLocalUserInformationDao dao(connection(), nullptr);
        ZRLocalUserInformation event(kLearnview, 30, QDateTime::currentDateTimeUtc(), true);
        QVERIFY(dao.storeUserInformationEvent(event));
        QVERIFY(event.id() > 0);
        QVERIFY(callerCommits ? db.commit() : db.rollback());
        QSqlQuery query(db);
        QVERIFY(query.exec("SELECT count(*) FROM ZROption WHERE option_key = 'caller'"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), callerCommits ? 1 : 0);
        QCOMPARE(count(), callerCommits ? 1 : 0);
    }

    void invalidConnectionGivesFalse()
    {
        ZRLocalUserInformationDao dao(QStringLiteral("no-such-connection"), nullptr);
        ZRLocalUserInformation event;
        QList<ZRLocalUserInformation> events;
        const qint64 size = ZRTestLog::size();
        QVERIFY(!dao.storeUserInformationEvent(event));
        QVERIFY(!dao.setUserInformationEventsProcessed(event));
        QVERIFY(!dao.loadAllUserInformationEvents(events));
        QVERIFY(!dao.loadAllNonProcessedUserInformationEvents(events));
        QVERIFY(!dao.isUserInformationEventProcessed(kLearnview));
        dao.storeUserInformationEvents({{30, kLearnview}}, true);
        QCOMPARE(ZRTestLog::size(), size);
    }
};

QTEST_GUILESS_MAIN(tst_LocalUserInformation)
#include "tst_localuserinformation.moc"
