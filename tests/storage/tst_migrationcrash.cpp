// A migration from the earlier file format that the process does not live through leaves
// the learner's file whole: it reads in one format or the other with every row, and the
// next opening migrates it and leaves no copy behind.
//
// The test runs this program again as a child that opens the learner's database (which
// migrates it); a thread of the child kills it with SIGKILL once a file of the migration
// has grown to the size the case names.

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRInternalDatabaseController.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTestDatabase.h"
#include "ZRTestSql.h"
#include "ZRTestSupport.h"
#include "ZRTestUsers.h"

#include <QFileInfo>
#include <QtTest>

#include <chrono>
#include <cstdio>
#include <thread>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ZRTestUsers;

namespace {

const char* const kChildVariable = "ZR_MIGRATION_CHILD";
// Enough pages that the migration's writes are caught in the middle.
const int kRows = 20000;
const QString kId = QStringLiteral("REG-MIGRATE-4711");

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Whether the file holds the given number of bytes, or (bytes 0) is a journal whose
// header counts its pages: SQLite writes that count once the journal is on disk, just
// before it writes the pages of the transaction into the database itself.
bool reached(const QByteArray& path, qint64 bytes)
{
    struct stat info;
    if (::stat(path.constData(), &info) != 0) {
        return false;
    }
    if (bytes > 0) {
        return info.st_size >= bytes;
    }
    QFile journal(QFile::decodeName(path));
    if (!journal.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray header = journal.read(12);
    return header.size() == 12 && header.mid(8, 4) != QByteArray(4, '\0');
}

// Kills this process once any of the files has reached the point.
void killWhenAnyReaches(const QStringList& files, qint64 bytes)
{
    std::vector<QByteArray> paths;
    for (const QString& file : files) {
        paths.push_back(QFile::encodeName(file));
    }
    std::thread([paths, bytes] {
        for (;;) {
            for (const QByteArray& path : paths) {
                if (reached(path, bytes)) {
                    say("killed");
                    ::kill(::getpid(), SIGKILL);
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }).detach();
}

// The files of a migration of the database at path, by the case's name.
QStringList watchedFiles(const QString& path, const QString& phase)
{
    if (phase == QLatin1String("export")) {
        // What SQLCipher's migration writes the rows into.
        return {path + QStringLiteral("-migrated"), path + QStringLiteral("-migrating-migrated")};
    }
    if (phase == QLatin1String("copy")) {
        return {path + QStringLiteral("-migrating")};
    }
    // The journal of the transaction that rewrites the migrated file's pages.
    return {path + QStringLiteral("-journal"), path + QStringLiteral("-migrating-journal")};
}

// The child: opens the user's database, which migrates it, and is killed on the way.
int runChild(const QString& phase, const QString& userName)
{
    installValues();
    ZRInternalDatabaseController::setMigrationWaitMilliseconds(0);
    const QString path = ZRSettingsService::getUserProfilePath(userName);
    const qint64 size = QFileInfo(path).size();
    const qint64 bytes = phase == QLatin1String("copy")     ? size
                         : phase == QLatin1String("commit") ? 0
                                                            : size / 2;
    killWhenAnyReaches(watchedFiles(path, phase), bytes);
    try {
        getDatabase()->initDatabaseConnection(userName);
        say("opened without being killed");
    } catch (const std::exception& e) {
        say(QByteArray("exception: ") + e.what());
    }
    ::_exit(0);
}

// The rows of table kept in the file as the sqlcipher shell reads it, in the earlier
// format or the current one; -1 when it does not read.
int rowsInFormat(const QString& path, const QString& keyMaterial, bool earlier)
{
    const QString rounds = earlier ? QStringLiteral("PRAGMA kdf_iter = 4000;\n") : QString();
    const QString answer = ZRTestDatabase::shell(
        path, QStringLiteral("PRAGMA key = '%1';\n%2SELECT count(*) FROM kept;\n")
                  .arg(keyMaterial, rounds));
    bool ok = false;
    const int rows = answer.toInt(&ok);
    return ok ? rows : -1;
}

} // namespace

class tst_MigrationCrash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installValues();
        ZRInternalDatabaseController::setMigrationWaitMilliseconds(0);
        // The notice was shown before, so the opening does not wait for it to be painted.
        store(0)->writeToSystemRegistry(ZRRegistryKeys::kKeySchemeCurrent, 1);
    }

    void killedMigration_data();
    void killedMigration();
    void unfinishedTransactionOfTheEarlierVersion();
    void journalThatNeverReachedTheDisk();

private:
    int m_userNumber = 0;
};

void tst_MigrationCrash::killedMigration_data()
{
    QTest::addColumn<QString>("phase");
    QTest::newRow("after copying the file") << QStringLiteral("copy");
    QTest::newRow("while the rows are exported") << QStringLiteral("export");
    QTest::newRow("while the journal is written") << QStringLiteral("journal");
    QTest::newRow("while the migrated pages are written") << QStringLiteral("commit");
}

void tst_MigrationCrash::killedMigration()
{
    QFETCH(QString, phase);
    const QString name = QStringLiteral("learner%1@example.org").arg(++m_userNumber);
    const QString path = addUser(name, kId);
    const QString key = keyFor(kId, currentIdentifier());
    QCOMPARE(ZRTestDatabase::shell(
                 path, QStringLiteral("PRAGMA key = '%1';\nPRAGMA kdf_iter = 4000;\n"
                                      "CREATE TABLE kept (a INTEGER, b TEXT);\n"
                                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                      "FROM n WHERE i < %2) INSERT INTO kept SELECT i, "
                                      "hex(randomblob(32)) FROM n;\n")
                           .arg(key)
                           .arg(kRows)),
             QString());
    QCOMPARE(rowsInFormat(path, key, true), kRows);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), phase);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {name});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    QVERIFY2(output.contains("killed") && child.exitStatus() == QProcess::CrashExit,
             output.constData());

    // Whole in one format or the other; read as the program reads it, in the current
    // format first (whatever rolls back a journal the migration left).
    const int current = rowsInFormat(path, key, false);
    const int earlier = rowsInFormat(path, key, true);
    QVERIFY2(earlier == kRows || current == kRows,
             qPrintable(QStringLiteral("earlier format: %1 rows, current format: %2 rows")
                            .arg(earlier)
                            .arg(current)));

    // The next opening migrates it and tidies up.
    getDatabase()->initDatabaseConnection(name);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM kept")), kRows);
    getDatabase()->closeDatabaseConnection();
    QCOMPARE(rowsInFormat(path, key, false), kRows);
    const QStringList left = QFileInfo(path).dir().entryList(
        {QFileInfo(path).fileName() + QLatin1Char('*')}, QDir::Files | QDir::Dirs);
    QCOMPARE(left, QStringList{QFileInfo(path).fileName()});
}

// The earlier version died inside a transaction that had already written into the file:
// the opening rolls it back (SQLite restores the pages as the journal holds them, whatever
// the key), so the migration takes the file as it was last committed.
void tst_MigrationCrash::unfinishedTransactionOfTheEarlierVersion()
{
    const QString name = QStringLiteral("learner%1@example.org").arg(++m_userNumber);
    const QString path = addUser(name, kId);
    const QString key = keyFor(kId, currentIdentifier());
    const QString earlier =
        QStringLiteral("PRAGMA key = '%1';\nPRAGMA kdf_iter = 4000;\n").arg(key);
    QCOMPARE(ZRTestDatabase::shell(
                 path, earlier + QStringLiteral("CREATE TABLE kept (a INTEGER, b TEXT);\n"
                                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                                "SELECT i + 1 FROM n WHERE i < %1) INSERT "
                                                "INTO kept SELECT i, hex(randomblob(32)) "
                                                "FROM n;\n")
                                     .arg(kRows)),
             QString());

    // A small cache makes the transaction write into the file before it commits; the
    // shell is killed while it waits inside it.
    QProcess shell;
    shell.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), path});
    QVERIFY(shell.waitForStarted());
    shell.write((earlier + QStringLiteral("PRAGMA cache_size = 10;\nBEGIN;\n"
                                          "UPDATE kept SET a = a + 1000000;\nSELECT 'inside';\n"))
                    .toUtf8());
    QByteArray output;
    while (!output.contains("inside") && shell.state() == QProcess::Running) {
        shell.waitForReadyRead(1000);
        output += shell.readAllStandardOutput();
    }
    QVERIFY2(output.contains("inside"), output.constData());
    shell.kill();
    QVERIFY(shell.waitForFinished());
    QVERIFY(QFileInfo(path + QStringLiteral("-journal")).size() > 0);

    getDatabase()->initDatabaseConnection(name);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM kept WHERE a <= %1").arg(kRows)),
             kRows);
    getDatabase()->closeDatabaseConnection();
    QCOMPARE(rowsInFormat(path, key, false), kRows);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
}

// A transaction killed before its journal was on disk leaves a journal that begins with
// a zero byte, which SQLite ignores: the migration takes the file and drops that journal.
void tst_MigrationCrash::journalThatNeverReachedTheDisk()
{
    const QString name = QStringLiteral("learner%1@example.org").arg(++m_userNumber);
    const QString path = addUser(name, kId);
    const QString key = keyFor(kId, currentIdentifier());
    QCOMPARE(
        ZRTestDatabase::shell(path, QStringLiteral("PRAGMA key = '%1';\nPRAGMA kdf_iter = 4000;\n"
                                                   "CREATE TABLE kept (a INTEGER, b TEXT);\n"
                                                   "INSERT INTO kept VALUES (1, 'one');\n")
                                        .arg(key)),
        QString());
    QByteArray journal(1544, '\x5a');
    journal.replace(0, 12, QByteArray(12, '\0'));
    QVERIFY(ZRTestSupport::writeFile(path + QStringLiteral("-journal"), journal));

    getDatabase()->initDatabaseConnection(name);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM kept")), 1);
    getDatabase()->closeDatabaseConnection();
    QCOMPARE(rowsInFormat(path, key, false), 1);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString phase = qEnvironmentVariable(kChildVariable);
    if (!phase.isEmpty()) {
        return runChild(phase, app.arguments().value(1));
    }
    tst_MigrationCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_migrationcrash.moc"
