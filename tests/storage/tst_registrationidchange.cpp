// Changing a user's registration id re-keys the user's database. Whatever point the
// process dies at, the next opening through the program's path reads the file with every
// row, and ends up keyed with the id that is stored.
//
// The crash cases run this program again as a child that changes the id and ends at the
// chosen point: with _exit (no destructor, no settings written on the way out) or killed
// with SIGKILL. A re-key that is killed runs on a database of 100,000 cards. A kill "during the
// re-key" comes from a thread of the child that watches the file's journal and kills the process
// once half of the file's pages are in it, so the re-key is surely under way and not yet committed.

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDefaultOptionsWriter.h"
#include "ZRException.h"
#include "ZRInternalDatabaseController.h"
#include "ZRNumberedCards.h"
#include "ZRRegistrationIdSource.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"
#include "ZRTestSupport.h"
#include "ZRTestUsers.h"
#include "ZRTestWriteLock.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

#include <chrono>
#include <cstdio>
#include <thread>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ZRTestUsers;
using Step = ZRInternalDatabaseController::RegistrationIdChangeStep;

namespace {

// The re-keys that are killed run on the large file, where a re-key takes long enough to
// be caught in the middle; every other case runs on the small one.
constexpr int kLargeCards = 100000;
constexpr int kSmallCards = 1000;
const QString kOldId = QStringLiteral("REG-OLD-4711");
const QString kNewId = QStringLiteral("REG-NEW-0815");
const char* const kChildVariable = "ZR_IDCHANGE_CHILD";

ZRDatabase* db()
{
    return getDatabase();
}

QSqlQuery query()
{
    return QSqlQuery(QSqlDatabase::database(db()->connectionName()));
}

// The first column of the first row as text; empty when the statement fails.
QString scalar(const QString& statement)
{
    QSqlQuery q = query();
    if (!q.exec(statement) || !q.next()) {
        return QString();
    }
    return q.value(0).toString();
}

int cardCount()
{
    const QString text = scalar(QStringLiteral("SELECT count(*) FROM ZRFileCard"));
    return text.isEmpty() ? -1 : text.toInt();
}

QString idKey(const QString& userName, const QString& name)
{
    return ZRRegistryKeys::userKey(ZRSettingsService::getUserGroup(userName), name);
}

// The id as the settings file holds it now (another process may have written it).
QString storedId(const QString& userName, const QString& name = ZRRegistryKeys::kRegId)
{
    store(ZRRegistryDAOAccessor::PUBLIC_DAO)->sync();
    return QString::fromLatin1(store(ZRRegistryDAOAccessor::PRIVATE_DAO)
                                   ->readFromSystemRegistry(idKey(userName, name))
                                   .toByteArray());
}

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Kills this process once the journal of the file holds half as many bytes as the file:
// a re-key journals every page before it commits.
void killWhileJournalGrows(const QString& filePath)
{
    const QByteArray journal = QFile::encodeName(filePath + QStringLiteral("-journal"));
    const qint64 half = QFileInfo(filePath).size() / 2;
    std::thread([journal, half] {
        for (;;) {
            struct stat info;
            if (::stat(journal.constData(), &info) == 0 && info.st_size > half) {
                say("killed during the re-key");
                ::kill(::getpid(), SIGKILL);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }).detach();
}

const QMap<QString, Step>& stepsByName()
{
    static const QMap<QString, Step> steps{
        {QStringLiteral("PreviousIdStored"), Step::PreviousIdStored},
        {QStringLiteral("IdStored"), Step::IdStored},
        {QStringLiteral("Rekeying"), Step::Rekeying},
        {QStringLiteral("Rekeyed"), Step::Rekeyed},
        {QStringLiteral("DroppingPreviousId"), Step::DroppingPreviousId},
        {QStringLiteral("Finished"), Step::Finished}};
    return steps;
}

// The child. "change:<step>:<exit|kill>" opens the user's database and changes the id to
// kNewId, ending the process at the step; "open:kill" opens the user's database and is
// killed during the re-key with which the opening finishes a change; "open" is the next
// start of the program, which opens the database and tells what it reads.
int runChild(const QString& mode, const QString& userName)
{
    installValues();
    const QStringList parts = mode.split(QLatin1Char(':'));
    try {
        if (mode == QLatin1String("open")) {
            db()->initDatabaseConnection(userName);
            db()->updateDatabase();
            say("cards " + QByteArray::number(cardCount()));
            say("check " + scalar(QStringLiteral("PRAGMA integrity_check")).toLatin1());
            db()->closeDatabaseConnection();
            say("id " + storedId(userName).toLatin1());
            say("previous id " + storedId(userName, ZRRegistryKeys::kRegIdPrevious).toLatin1());
            return 0;
        }
        if (mode == QLatin1String("unwritable")) {
            // The settings folder lies below a regular file: nothing reaches the settings
            // file (root may write files of any mode, but makes no folder below a file).
            // The user and the id live in this run's memory only.
            ZRSettingsService::addUser(userName, QUuid::createUuid());
            ZRRegistrationIdSource::instance()->setRegistrationID(userName, kOldId);
            const QString path = ZRSettingsService::getUserProfilePath(userName);
            if (!QFile::copy(qEnvironmentVariable("ZR_IDCHANGE_TEMPLATE"), path)) {
                say("no copy");
                ::_exit(0);
            }
            db()->initDatabaseConnection(userName);
            db()->updateDatabase();
            int steps = 0;
            ZRInternalDatabaseController::setRegistrationIdChangeObserver(
                [&steps](Step) { ++steps; });
            say(db()->changeRegistrationID(userName, kNewId) ? "changed" : "refused");
            say("steps " + QByteArray::number(steps));
            say("cards " + QByteArray::number(cardCount()));
            db()->closeDatabaseConnection();
            say("path " + QFile::encodeName(path));
            ::_exit(0);
        }
        if (parts.value(0) == QLatin1String("open")) {
            killWhileJournalGrows(ZRSettingsService::getUserProfilePath(userName));
            db()->initDatabaseConnection(userName);
            say("opened without being killed");
            ::_exit(0);
        }
        const Step target = stepsByName().value(parts.value(1));
        const bool kill = parts.value(2) == QLatin1String("kill");
        db()->initDatabaseConnection(userName);
        db()->updateDatabase();
        const QString filePath = ZRSettingsService::getUserProfilePath(userName);
        ZRInternalDatabaseController::setRegistrationIdChangeObserver([=](Step step) {
            if (step != target) {
                return;
            }
            if (step == Step::Rekeying && kill) {
                killWhileJournalGrows(filePath);
                return;
            }
            say("reached " + parts.value(1).toLatin1());
            if (kill) {
                ::kill(::getpid(), SIGKILL);
            }
            ::_exit(0);
        });
        const bool changed = db()->changeRegistrationID(userName, kNewId);
        say(changed ? "changed without ending" : "change failed");
    } catch (const std::exception& e) {
        say(QByteArray("exception: ") + e.what());
    }
    ::_exit(0);
}

struct ChildEnd
{
    QByteArray output;
    bool killed = false;
};

ChildEnd runChildProcess(const QString& mode, const QString& userName,
                         const QProcessEnvironment& extra = QProcessEnvironment())
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(extra);
    environment.insert(QString::fromLatin1(kChildVariable), mode);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {userName});
    ChildEnd end;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        end.output = "(the child did not end)";
        return end;
    }
    end.output = child.readAllStandardOutput();
    end.killed = child.exitStatus() == QProcess::CrashExit;
    return end;
}

// A user database of the current schema with the given number of cards, keyed with
// kOldId's key material; false, with a warning, when it could not be made.
bool buildTemplate(const QString& path, int cards)
{
    db()->initDatabaseConnectionPrivate(path, keyFor(kOldId, currentIdentifier()));
    if (!db()->createTables()) {
        return false;
    }
    db()->updateDatabase();
    bool stored = ZRNumberedCards::add(QSqlDatabase::database(db()->connectionName()), cards) &&
                  cardCount() == cards;
    db()->closeDatabaseConnection();
    return stored;
}

} // namespace

class tst_RegistrationIdChange : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_largeTemplate;
    QString m_smallTemplate;
    int m_userNumber = 0;

    // A local user with kOldId whose database is a copy of the template of that many cards.
    QString newUser(QString* pPath, int cards = kSmallCards)
    {
        const QString name = QStringLiteral("learner%1@example.org").arg(++m_userNumber);
        const QString path = addUser(name, kOldId);
        QFile::remove(path);
        if (!QFile::copy(cards == kLargeCards ? m_largeTemplate : m_smallTemplate, path)) {
            qWarning() << "the template could not be copied to" << path;
        }
        *pPath = path;
        return name;
    }

    // Opens the file with the key of the registration id alone, for no user, so none of
    // the program's recoveries helps; answers the number of cards it reads, -1 when it
    // reads nothing.
    int cardsReadWith(const QString& path, const QString& registrationId)
    {
        int cards = -1;
        try {
            db()->initDatabaseConnectionPrivate(path, keyFor(registrationId, currentIdentifier()));
            cards = cardCount();
        } catch (const ZRException&) {
            // The recovery with alternative identifiers knows no user without a name.
        }
        db()->closeDatabaseConnection();
        return cards;
    }

    // The next start of the program opens the database through the program's path, reads
    // every row and leaves the file keyed with the stored id, with no previous id left.
    void nextOpeningReadsEverything(const QString& name, const QString& path,
                                    const QString& expectedId, int cards = kSmallCards)
    {
        const ChildEnd end = runChildProcess(QStringLiteral("open"), name);
        QCOMPARE(QString::fromLatin1(end.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList({QStringLiteral("cards %1").arg(cards), QStringLiteral("check ok"),
                              QStringLiteral("id ") + expectedId, QStringLiteral("previous id ")}));
        QCOMPARE(storedId(name), expectedId);
        QCOMPARE(storedId(name, ZRRegistryKeys::kRegIdPrevious), QString());
        QCOMPARE(cardsReadWith(path, expectedId), cards);
        if (expectedId != kOldId) {
            QCOMPARE(cardsReadWith(path, kOldId), -1);
        }
    }

private slots:
    void initTestCase();
    void cleanup();
    void changeRekeysAndKeepsEveryRow();
    void crashAtEachPointKeepsEveryRow_data();
    void crashAtEachPointKeepsEveryRow();
    void refusedChangesLeaveEverything_data();
    void refusedChangesLeaveEverything();
    void failedRekeyIsFinishedByTheNextOpening();
    void unwritableSettingsChangeNothing();
    void userWithoutIdOnlyStoresIt();
};

void tst_RegistrationIdChange::initTestCase()
{
    QVERIFY(m_dir.isValid());
    installValues();
    ZRInternalDatabaseController::setMigrationWaitMilliseconds(0);
    m_largeTemplate = m_dir.filePath(QStringLiteral("large.zdb"));
    m_smallTemplate = m_dir.filePath(QStringLiteral("small.zdb"));
    QVERIFY(buildTemplate(m_largeTemplate, kLargeCards));
    QVERIFY(buildTemplate(m_smallTemplate, kSmallCards));
}

void tst_RegistrationIdChange::cleanup()
{
    ZRInternalDatabaseController::setRegistrationIdChangeObserver({});
    db()->closeDatabaseConnection();
}

void tst_RegistrationIdChange::changeRekeysAndKeepsEveryRow()
{
    QString path;
    const QString name = newUser(&path);
    db()->initDatabaseConnection(name);
    db()->updateDatabase();
    QList<Step> steps;
    ZRInternalDatabaseController::setRegistrationIdChangeObserver(
        [&steps](Step step) { steps.append(step); });

    QVERIFY(db()->changeRegistrationID(name, kNewId));
    QCOMPARE(steps, QList<Step>({Step::PreviousIdStored, Step::IdStored, Step::Rekeying,
                                 Step::Rekeyed, Step::DroppingPreviousId, Step::Finished}));
    // The open connection goes on reading and writing under the new key.
    QCOMPARE(cardCount(), kSmallCards);
    QVERIFY(db()->storeOption(QStringLiteral("after_change"), QStringLiteral("1"),
                              QDateTime::currentDateTimeUtc(), true));
    db()->closeDatabaseConnection();
    nextOpeningReadsEverything(name, path, kNewId);

    // The same id again changes nothing.
    db()->initDatabaseConnection(name);
    steps.clear();
    QVERIFY(db()->changeRegistrationID(name, kNewId));
    QVERIFY(steps.isEmpty());
    db()->closeDatabaseConnection();

    const QString log = ZRTestLog::text();
    for (const QString& secret : {kOldId, kNewId, keyFor(kOldId, currentIdentifier()),
                                  keyFor(kNewId, currentIdentifier())}) {
        QVERIFY2(!log.contains(secret), qPrintable(secret));
    }
}

void tst_RegistrationIdChange::crashAtEachPointKeepsEveryRow_data()
{
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<QByteArray>("lastLine");
    QTest::addColumn<bool>("killed");
    QTest::addColumn<QString>("expectedId");
    QTest::addColumn<int>("cards");

    QTest::newRow("after the previous id is stored")
        << QStringList{"change:PreviousIdStored:exit"} << QByteArray("reached PreviousIdStored")
        << false << kOldId << kSmallCards;
    QTest::newRow("after the new id is stored")
        << QStringList{"change:IdStored:exit"} << QByteArray("reached IdStored") << false << kNewId
        << kSmallCards;
    QTest::newRow("during the re-key")
        << QStringList{"change:Rekeying:kill"} << QByteArray("killed during the re-key") << true
        << kNewId << kLargeCards;
    QTest::newRow("after the re-key")
        << QStringList{"change:Rekeyed:exit"} << QByteArray("reached Rekeyed") << false << kNewId
        << kSmallCards;
    QTest::newRow("before the previous id is dropped")
        << QStringList{"change:DroppingPreviousId:kill"} << QByteArray("reached DroppingPreviousId")
        << true << kNewId << kSmallCards;
    QTest::newRow("after the change")
        << QStringList{"change:Finished:exit"} << QByteArray("reached Finished") << false << kNewId
        << kSmallCards;
    // The opening after the first crash re-keys the file, and dies during that re-key.
    QTest::newRow("during the re-key of the opening that finishes the change")
        << QStringList{"change:IdStored:exit", "open:kill"}
        << QByteArray("killed during the re-key") << true << kNewId << kLargeCards;
}

void tst_RegistrationIdChange::crashAtEachPointKeepsEveryRow()
{
    QFETCH(QStringList, children);
    QFETCH(QByteArray, lastLine);
    QFETCH(bool, killed);
    QFETCH(QString, expectedId);
    QFETCH(int, cards);

    QString path;
    const QString name = newUser(&path, cards);
    ChildEnd end;
    for (const QString& mode : children) {
        end = runChildProcess(mode, name);
        QVERIFY2(!end.output.contains("exception") && !end.output.contains("without"),
                 end.output.constData());
    }
    QVERIFY2(end.output.trimmed().endsWith(lastLine), end.output.constData());
    QCOMPARE(end.killed, killed);
    if (lastLine == "killed during the re-key") {
        // The re-key died inside its transaction: the journal that rolls it back is there.
        QVERIFY(QFile::exists(path + QStringLiteral("-journal")));
    }

    nextOpeningReadsEverything(name, path, expectedId, cards);
}

void tst_RegistrationIdChange::refusedChangesLeaveEverything_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("reason");

    QTest::newRow("empty id") << "empty id"
                              << "no new registration id was given";
    QTest::newRow("unknown user") << "unknown user"
                                  << "the user is not known";
    QTest::newRow("no open database") << "no open database"
                                      << "the user's database is not open with the current "
                                         "registration id";
    QTest::newRow("open transaction") << "open transaction"
                                      << "a transaction is open on the user's database";
    QTest::newRow("another user's database") << "another user's database"
                                             << "the user's database is not open with the current "
                                                "registration id";
}

void tst_RegistrationIdChange::refusedChangesLeaveEverything()
{
    QFETCH(QString, situation);
    QFETCH(QString, reason);

    QString path;
    const QString name = newUser(&path);
    QString target = name;
    QString newId = kNewId;
    if (situation == QLatin1String("empty id")) {
        newId.clear();
        db()->initDatabaseConnection(name);
    } else if (situation == QLatin1String("unknown user")) {
        target = QStringLiteral("nobody@example.org");
        db()->initDatabaseConnection(name);
    } else if (situation == QLatin1String("open transaction")) {
        db()->initDatabaseConnection(name);
        QVERIFY(QSqlDatabase::database(db()->connectionName()).transaction());
    } else if (situation == QLatin1String("another user's database")) {
        const QString other = QStringLiteral("other%1@example.org").arg(m_userNumber);
        const QString otherPath = addUser(other, QStringLiteral("REG-OTHER"));
        db()->initDatabaseConnectionPrivate(
            otherPath, keyFor(QStringLiteral("REG-OTHER"), currentIdentifier()));
        QVERIFY(db()->createTables());
    }
    int steps = 0;
    ZRInternalDatabaseController::setRegistrationIdChangeObserver([&steps](Step) { ++steps; });

    QVERIFY(!db()->changeRegistrationID(target, newId));
    QCOMPARE(steps, 0);
    QVERIFY(ZRTestLog::text().contains(
        QStringLiteral("[ERROR ]: ZRDatabase::changeRegistrationID: ") + reason));
    db()->closeDatabaseConnection();
    QCOMPARE(storedId(name), kOldId);
    QCOMPARE(storedId(name, ZRRegistryKeys::kRegIdPrevious), QString());
    QCOMPARE(cardsReadWith(path, kOldId), kSmallCards);
}

void tst_RegistrationIdChange::failedRekeyIsFinishedByTheNextOpening()
{
    // SQLCipher answers a re-key of a file that another connection holds locked with
    // success, rolls it back and would go on writing pages under the new key.
    QString path;
    const QString name = newUser(&path);
    db()->initDatabaseConnection(name);
    db()->updateDatabase();
    QVERIFY(query().exec(QStringLiteral("PRAGMA busy_timeout = 0")));
    {
        ZRTestWriteLock lock(path, keyFor(kOldId, currentIdentifier()));
        QVERIFY(lock.locked());
        QVERIFY(!db()->changeRegistrationID(name, kNewId));
    }
    QVERIFY(ZRTestLog::text().contains(QStringLiteral(
        "[ERROR ]: ZRDatabase::storeRegistrationID: re-keying the database failed; the database "
        "keeps its key and is opened again with it.")));
    QCOMPARE(storedId(name), kNewId);
    QCOMPARE(storedId(name, ZRRegistryKeys::kRegIdPrevious), kOldId);

    // The connection reads and writes on under the old key, without mixing in the new one.
    QVERIFY(db()->storeOption(QStringLiteral("after_failed_rekey"), QStringLiteral("kept"),
                              QDateTime::currentDateTimeUtc(), true));
    QString kept;
    QVERIFY(db()->loadOption(QStringLiteral("after_failed_rekey"), kept));
    QCOMPARE(kept, QStringLiteral("kept"));
    db()->closeDatabaseConnection();
    db()->initDatabaseConnectionPrivate(path, keyFor(kOldId, currentIdentifier()));
    QCOMPARE(scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    QCOMPARE(scalar(QStringLiteral(
                 "SELECT option_value FROM ZROption WHERE option_key = 'after_failed_rekey'")),
             QStringLiteral("kept"));
    db()->closeDatabaseConnection();

    nextOpeningReadsEverything(name, path, kNewId);
}

void tst_RegistrationIdChange::unwritableSettingsChangeNothing()
{
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    QVERIFY(ZRTestSupport::writeFile(blocker, "a file, not a folder"));
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("XDG_CONFIG_HOME"), blocker + QStringLiteral("/config"));
    extra.insert(QStringLiteral("ZR_IDCHANGE_TEMPLATE"), m_smallTemplate);
    const ChildEnd end = runChildProcess(QStringLiteral("unwritable"),
                                         QStringLiteral("stranded@example.org"), extra);
    const QStringList lines =
        QString::fromLatin1(end.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.mid(0, 3), QStringList({QStringLiteral("refused"), QStringLiteral("steps 0"),
                                           QStringLiteral("cards %1").arg(kSmallCards)}));
    QVERIFY(ZRTestLog::text().contains(
        QStringLiteral("[ERROR ]: ZRDatabase::changeRegistrationID: the settings file did not "
                       "take the previous registration id; the registration id stays as it "
                       "was.")));
    // The file kept the key of the id the settings file would have held.
    const QString path = lines.value(3).mid(5);
    QVERIFY2(QFile::exists(path), qPrintable(lines.join(QLatin1Char('|'))));
    QCOMPARE(cardsReadWith(path, kOldId), kSmallCards);
}

void tst_RegistrationIdChange::userWithoutIdOnlyStoresIt()
{
    const QString name = QStringLiteral("fresh%1@example.org").arg(++m_userNumber);
    addUser(name, QString());
    int steps = 0;
    ZRInternalDatabaseController::setRegistrationIdChangeObserver([&steps](Step) { ++steps; });
    QVERIFY(db()->changeRegistrationID(name, kNewId));
    QCOMPARE(steps, 0);
    QCOMPARE(storedId(name), kNewId);
    QCOMPARE(storedId(name, ZRRegistryKeys::kRegIdPrevious), QString());
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString childMode = qEnvironmentVariable(kChildVariable);
    if (!childMode.isEmpty()) {
        return runChild(childMode, app.arguments().value(1));
    }
    tst_RegistrationIdChange test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_registrationidchange.moc"
