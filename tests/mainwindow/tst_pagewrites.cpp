#include "ZRAccountCommands.h"
#include "ZRCardPages.h"
#include "ZRCommandResult.h"
#include "ZRContentChanges.h"
#include "ZRDatabase.h"
#include "ZRExpiryCommands.h"
#include "ZRFileCard.h"
#include "ZRForcedFailures.h"
#include "ZRLogger.h"
#include "ZRModelClock.h"
#include "ZRTestDatabase.h"
#include "ZRTestSql.h"
#include "ZRTextTable.h"
#include "ZRUser.h"

#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include <memory>

namespace {

const QStringList kAccountTables{QStringLiteral("ZRUser"), QStringLiteral("ZRLegalConfirmation")};
const QStringList kContentTables{QStringLiteral("ZRCategory"), QStringLiteral("ZRLesson"),
                                 QStringLiteral("ZRFileCard")};
const QString kCloudId = QStringLiteral("cloud-2f9c41");
const QUuid kOwner(QStringLiteral("{6f1c2a9e-3b7d-4c55-9e1a-0d2b8c4f7a13}"));
constexpr qint64 kAccountNotStored = 30921;
constexpr qint64 kReminderNotStored = 30922;
constexpr qint64 kExpiryFailed = 30923;
constexpr qint64 kLegalNotStored = 30924;
constexpr int kCategoryId = 3;

// Forces the failure a row names: "" none, "commit" a commit refused after a write of
// the table, anything else every write of that table.
bool force(const QString& failure, const QString& table)
{
    if (failure.isEmpty()) {
        return true;
    }
    if (failure == QLatin1String("commit")) {
        return ZRForcedFailures::failCommitAfterWritesTo(table);
    }
    return ZRForcedFailures::failWrites(failure, QStringLiteral("INSERT,UPDATE"));
}

} // namespace

// What the learn page, the main window and the sign-in write to the open profile goes
// through one command each: with a write forced to fail at each of its steps (a trigger
// on the real enciphered file, or a commit that a deferred key refuses) the database
// holds what it held, the objects handed in are as they were and the learner's message
// comes back; nothing is announced then. A command that lands changes its own rows and
// no others.
class tst_PageWrites : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void accountWrites_data();
    void accountWrites();
    void syncReminderTime_data();
    void syncReminderTime();
    void expiry_data();
    void expiry();

private:
    static ZRDatabase* db() { return ZRTestDatabase::database(); }
    // A lesson and one card of it, each with an end date that lies the offset from now
    // (none for 0); the card's id goes into cardId.
    static void addExpiringLessonWithCard(int lessonId, qint64 endOffsetMs, qint64 cardEndOffsetMs,
                                          int& cardId);
    static int deleted(const QString& table, int id);

    ZRTestDatabase m_database;
    std::unique_ptr<ZRUser> m_pUser;
};

void tst_PageWrites::initTestCase()
{
    ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
    QVERIFY(m_database.open());
}

void tst_PageWrites::init()
{
    QVERIFY(ZRForcedFailures::clear());
    QVERIFY(ZRTestDatabase::clearContent());
    for (const QString& table : kAccountTables) {
        QVERIFY(ZRTestSql::exec(QStringLiteral("DELETE FROM %1").arg(table)));
    }
    QVERIFY(ZRTestSql::exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'ZRUser'")));
    m_pUser = std::make_unique<ZRUser>();
    ZRUser& user = *m_pUser;
    user.setUserUuid(kOwner);
    user.setUsername(QStringLiteral("anna@example.org"));
    user.setPassword(ZRUser::passwordDigest(QStringLiteral("geheim")));
    user.setFirstAndLastName(QStringLiteral("Anna"), QStringLiteral("Müller"));
    user.setLastSyncReminder(QDateTime(QDate(2026, 12, 1), QTime(8, 15, 30), Qt::UTC));
    QVERIFY(db()->storeUser(&user));
    QCOMPARE(user.id(), 1);
    QVERIFY(ZRTestSql::exec(
        QStringLiteral("INSERT INTO ZRCategory (id, title, fk_user) VALUES (%1, 'Biologie', 1)")
            .arg(kCategoryId)));
}

void tst_PageWrites::cleanup()
{
    QVERIFY(!ZRTestSql::inTransaction());
    QVERIFY(ZRForcedFailures::clear());
}

void tst_PageWrites::addExpiringLessonWithCard(int lessonId, qint64 endOffsetMs,
                                               qint64 cardEndOffsetMs, int& cardId)
{
    const qint64 now = ZRModelClock::currentMSecsSinceEpoch();
    QVERIFY(ZRTestSql::exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category, "
                                           "expirationDate, changed) VALUES (%1, 'Zelle %1', %2, "
                                           "%3, 0)")
                                .arg(lessonId)
                                .arg(kCategoryId)
                                .arg(endOffsetMs == 0 ? 0 : now + endOffsetMs)));
    ZRFileCard card(nullptr);
    card.setTypeValue(0);
    card.setQuestionHtml(ZRCardPages::editorPage(QStringLiteral("Was umgibt die Zelle?")));
    card.setAnswerHtml(ZRCardPages::editorPage(QStringLiteral("Die Zellmembran")));
    card.setExpirationDate(cardEndOffsetMs == 0 ? 0 : now + cardEndOffsetMs);
    QVERIFY(db()->storeFilecard(&card, lessonId));
    cardId = card.id();
}

int tst_PageWrites::deleted(const QString& table, int id)
{
    return ZRTestSql::count(
        QStringLiteral("SELECT deleted FROM %1 WHERE id = %2").arg(table).arg(id));
}

void tst_PageWrites::accountWrites_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("table");
    QTest::addColumn<qint64>("message");

    const QString user = QStringLiteral("ZRUser");
    const QString legal = QStringLiteral("ZRLegalConfirmation");
    QTest::newRow("cloud id lands") << "cloud id"
                                    << "" << user << qint64(0);
    QTest::newRow("cloud id, its store fails") << "cloud id" << user << user << kAccountNotStored;
    QTest::newRow("cloud id, the commit fails") << "cloud id"
                                                << "commit" << user << kAccountNotStored;
    QTest::newRow("confirmation lands") << "confirmed"
                                        << "" << user << qint64(0);
    QTest::newRow("confirmation, its store fails")
        << "confirmed" << user << user << kAccountNotStored;
    QTest::newRow("confirmation, the commit fails") << "confirmed"
                                                    << "commit" << user << kAccountNotStored;
    QTest::newRow("legal documents land") << "legal"
                                          << "" << legal << qint64(0);
    QTest::newRow("legal documents, their store fails")
        << "legal" << legal << legal << kLegalNotStored;
    QTest::newRow("legal documents, the commit fails") << "legal"
                                                       << "commit" << legal << kLegalNotStored;
    QTest::newRow("new profile lands") << "new profile"
                                       << "" << user << qint64(0);
    QTest::newRow("new profile, the legal documents fail")
        << "new profile" << legal << legal << kAccountNotStored;
    QTest::newRow("new profile, the cloud id fails")
        << "new profile" << user << user << kAccountNotStored;
    QTest::newRow("new profile, the commit fails") << "new profile"
                                                   << "commit" << user << kAccountNotStored;
}

void tst_PageWrites::accountWrites()
{
    QFETCH(QString, command);
    QFETCH(QString, failure);
    QFETCH(QString, table);
    QFETCH(qint64, message);

    int versionBefore = -1;
    QVERIFY(!ZRAccountCommands::confirmedLegalVersion(versionBefore));
    QVERIFY(ZRAccountCommands::storedCloudUserId().isEmpty());
    const QStringList before = ZRTestSql::dump(kAccountTables);
    QSignalSpy announced(ZRContentChanges::instance(), &ZRContentChanges::signalContentChanged);
    QVERIFY(force(failure, table));

    std::unique_ptr<ZRCommandResult> result;
    if (command == QLatin1String("cloud id")) {
        result = std::make_unique<ZRCommandResult>(ZRAccountCommands::storeCloudUserId(kCloudId));
    } else if (command == QLatin1String("confirmed")) {
        result = std::make_unique<ZRCommandResult>(ZRAccountCommands::markUserConfirmed());
    } else if (command == QLatin1String("legal")) {
        result = std::make_unique<ZRCommandResult>(
            ZRAccountCommands::recordLegalConfirmation(7, kOwner.toString()));
    } else {
        // The fallback is another learner's uuid: the profile's own user is the owner.
        result = std::make_unique<ZRCommandResult>(
            ZRAccountCommands::completeNewProfile(kCloudId, QUuid::createUuid()));
    }
    QVERIFY(ZRForcedFailures::clear());
    // Account data are no content the pages list.
    QCOMPARE(announced.count(), 0);

    if (message != 0) {
        QVERIFY(!result->isDone());
        QCOMPARE(result->message(), ZRTextTable::text(message));
        QCOMPARE(ZRTestSql::dump(kAccountTables), before);
        return;
    }
    QVERIFY2(result->isDone(), qPrintable(result->message()));
    ZRUser loaded;
    QVERIFY(db()->loadUser(1, loaded));
    int version = -1;
    const bool legalStored = ZRAccountCommands::confirmedLegalVersion(version);
    if (command == QLatin1String("cloud id")) {
        QCOMPARE(ZRAccountCommands::storedCloudUserId(), kCloudId);
        QVERIFY(!loaded.isConfirmed());
        QVERIFY(!legalStored);
    } else if (command == QLatin1String("confirmed")) {
        QVERIFY(loaded.isConfirmed());
        QVERIFY(ZRAccountCommands::storedCloudUserId().isEmpty());
    } else if (command == QLatin1String("legal")) {
        QVERIFY(legalStored);
        QCOMPARE(version, 7);
        QVERIFY(ZRAccountCommands::storedCloudUserId().isEmpty());
    } else {
        QVERIFY(legalStored);
        QCOMPARE(version, 0);
        QCOMPARE(ZRTestSql::value(QStringLiteral("SELECT localUserID FROM ZRLegalConfirmation"))
                     .toString(),
                 kOwner.toString());
        QCOMPARE(ZRAccountCommands::storedCloudUserId(), kCloudId);
    }
}

void tst_PageWrites::syncReminderTime_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("lands") << "";
    QTest::newRow("the store fails") << "ZRUser";
    QTest::newRow("the commit fails") << "commit";
}

void tst_PageWrites::syncReminderTime()
{
    QFETCH(QString, failure);

    const QDateTime before = m_pUser->lastSyncReminder();
    const QDateTime reminded(QDate(2026, 12, 28), QTime(7, 30, 0), Qt::UTC);
    const QStringList rows = ZRTestSql::dump(kAccountTables);
    QVERIFY(force(failure, QStringLiteral("ZRUser")));
    const ZRCommandResult result = ZRAccountCommands::storeSyncReminderTime(*m_pUser, reminded);
    QVERIFY(ZRForcedFailures::clear());

    ZRUser loaded;
    QVERIFY(db()->loadUser(1, loaded));
    if (failure.isEmpty()) {
        QVERIFY2(result.isDone(), qPrintable(result.message()));
        QCOMPARE(m_pUser->lastSyncReminder(), reminded);
        QCOMPARE(loaded.lastSyncReminder().toUTC(), reminded);
        return;
    }
    QVERIFY(!result.isDone());
    QCOMPARE(result.message(), ZRTextTable::text(kReminderNotStored));
    // The reminder the learner has is the one stored: it comes when it would have come.
    QCOMPARE(m_pUser->lastSyncReminder(), before);
    QCOMPARE(ZRTestSql::dump(kAccountTables), rows);
}

void tst_PageWrites::expiry_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("somethingExpired");

    QTest::newRow("a lesson and a card expired") << ""
                                                 << "" << true;
    QTest::newRow("nothing expired") << ""
                                     << "" << false;
    QTest::newRow("the lessons' update fails") << "ZRLesson"
                                               << "" << true;
    QTest::newRow("the cards' update fails") << "ZRFileCard"
                                             << "" << true;
    QTest::newRow("the commit fails") << "commit"
                                      << "ZRFileCard" << true;
}

void tst_PageWrites::expiry()
{
    QFETCH(QString, failure);
    QFETCH(QString, table);
    QFETCH(bool, somethingExpired);

    const qint64 past = somethingExpired ? -60000 : 3600000;
    // Lesson 11 ran out, its card not; lesson 12 runs on, its card ran out; lesson 13
    // and its card have no end date.
    int runningCard = 0;
    int expiredCard = 0;
    int endlessCard = 0;
    addExpiringLessonWithCard(11, past, 3600000, runningCard);
    addExpiringLessonWithCard(12, 3600000, past, expiredCard);
    addExpiringLessonWithCard(13, 0, 0, endlessCard);
    const QStringList before = ZRTestSql::dump(kContentTables);
    QSignalSpy announced(ZRContentChanges::instance(), &ZRContentChanges::signalContentChanged);
    QVERIFY(force(failure, table));

    const ZRCommandResult result = ZRExpiryCommands::disableExpired();
    QVERIFY(ZRForcedFailures::clear());

    if (!failure.isEmpty()) {
        QVERIFY(!result.isDone());
        QCOMPARE(result.message(), ZRTextTable::text(kExpiryFailed));
        // Neither the lesson nor the card is disabled alone.
        QCOMPARE(ZRTestSql::dump(kContentTables), before);
        QCOMPARE(announced.count(), 0);
        return;
    }
    QVERIFY2(result.isDone(), qPrintable(result.message()));
    QCOMPARE(deleted(QStringLiteral("ZRLesson"), 11), somethingExpired ? 1 : 0);
    QCOMPARE(deleted(QStringLiteral("ZRFileCard"), expiredCard), somethingExpired ? 1 : 0);
    for (const int lesson : {12, 13}) {
        QCOMPARE(deleted(QStringLiteral("ZRLesson"), lesson), 0);
    }
    for (const int card : {runningCard, endlessCard}) {
        QCOMPARE(deleted(QStringLiteral("ZRFileCard"), card), 0);
    }
    // The expiry stays local: nothing is queued as the learner's own change.
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM ZRLesson WHERE changed = 1")),
             0);
    QCOMPARE(announced.count(), somethingExpired ? 1 : 0);
    // A second run finds nothing more.
    QSignalSpy again(ZRContentChanges::instance(), &ZRContentChanges::signalContentChanged);
    QVERIFY(ZRExpiryCommands::disableExpired().isDone());
    QCOMPARE(again.count(), 0);
}

QTEST_GUILESS_MAIN(tst_PageWrites)
#include "tst_pagewrites.moc"
