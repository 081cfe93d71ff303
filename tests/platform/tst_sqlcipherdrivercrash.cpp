// A process killed in the middle of a large transaction on an enciphered file leaves a file
// that opens with its key, passes the integrity check and holds either all or none of that
// transaction's rows.
//
// The test runs this program again as the child that writes; the child says "ready" on its
// standard output at the chosen point and the test kills it there with SIGKILL.

#include "ZRSqlCipherDriver.h"

#include <QtSql>
#include <QtTest>

#include <cstdio>

namespace {

const QString kDriver = QStringLiteral("ZRSQLCIPHER_CRASH_TEST");
const QString kKey = QStringLiteral("00112233445566778899AABBCCDDEEFF00112233");
const char* const kModeVariable = "ZR_SQLCIPHER_CRASH_CHILD";
const char* const kFileVariable = "ZR_SQLCIPHER_CRASH_FILE";
const int kCommittedRows = 100;
const int kTransactionRows = 200000;
// The child says "ready" after this many inserts when it is to be killed while inserting.
const int kReadyWhileInserting = 50000;

QString rowText(int i)
{
    // Long enough rows that the transaction outgrows the page cache and writes into the
    // file before it commits.
    return QStringLiteral("row %1 ").arg(i).repeated(8);
}

QSqlDatabase openKeyed(const QString& file, const QString& name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, name);
    db.setDatabaseName(file);
    if (db.open()) {
        QSqlQuery(db).exec(QStringLiteral("PRAGMA key = '%1'").arg(kKey));
    }
    return db;
}

// A new keyed file holding table t with kCommittedRows committed rows.
void storeCommittedRows(const QString& file)
{
    {
        QSqlDatabase db = openKeyed(file, QStringLiteral("before"));
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, a TEXT)")));
        QVERIFY(db.transaction());
        QVERIFY(query.prepare(QStringLiteral("INSERT INTO t(a) VALUES(?)")));
        for (int i = 0; i < kCommittedRows; ++i) {
            query.bindValue(0, rowText(i));
            QVERIFY(query.exec());
        }
        QVERIFY(db.commit());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("before"));
}

// Starts this program again as the child that `variable` (set to `value`) makes of it,
// on the file.
void startChild(QProcess& child, const char* variable, const QString& value, const QString& file)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), value);
    environment.insert(QString::fromLatin1(kFileVariable), file);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
}

void say(const char* pText)
{
    std::fputs(pText, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The child: one large transaction, with "ready" at the point its mode names.
int runChild(const QByteArray& mode)
{
    ZRSqlCipherDriver::registerDriver(kDriver);
    QSqlDatabase db = openKeyed(qEnvironmentVariable(kFileVariable), QStringLiteral("child"));
    QSqlQuery query(db);
    // A small cache makes the transaction spill pages into the file early and often.
    if (!query.exec(QStringLiteral("PRAGMA cache_size = 50")) || !db.transaction()) {
        say("failed");
        return 1;
    }
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral("INSERT INTO t(a) VALUES(?)"))) {
        say("failed");
        return 1;
    }
    for (int i = 0; i < kTransactionRows; ++i) {
        insert.bindValue(0, rowText(i));
        if (!insert.exec()) {
            say("failed");
            return 1;
        }
        if (mode == "inserting" && i + 1 == kReadyWhileInserting) {
            say("ready");
        }
    }
    if (mode == "waiting") {
        say("ready");
        // Stay inside the open transaction until killed.
        char line[16];
        while (std::fgets(line, sizeof line, stdin)) {
        }
        return 0;
    }
    if (mode == "committing") {
        say("ready");
    }
    if (!db.commit()) {
        say("failed");
        return 1;
    }
    say("committed");
    return 0;
}

#ifdef ZR_TEST_HOOKS
const char* const kHookVariable = "ZR_SQLCIPHER_HOOK_CHILD";
const int kHookRows = 10;

// The child of the driver's kill hook: one transaction of kHookRows inserts (statement 1
// is its BEGIN, kHookRows + 2 its COMMIT), ended by the hook right after statement `kill`
// of it; 0 lets it finish.
int runHookChild(quint64 kill)
{
    ZRSqlCipherDriver::registerDriver(kDriver);
    QSqlDatabase db = openKeyed(qEnvironmentVariable(kFileVariable), QStringLiteral("child"));
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral("INSERT INTO t(a) VALUES(?)"))) {
        say("failed");
        return 1;
    }
    ZRSqlCipherDriver::setKillAfterStatement(kill == 0 ? 0
                                                       : ZRSqlCipherDriver::statementsRun() + kill);
    bool stored = db.transaction();
    for (int i = 0; stored && i < kHookRows; ++i) {
        insert.bindValue(0, rowText(i));
        stored = insert.exec();
    }
    say(stored && db.commit() ? "committed" : "failed");
    return 0;
}
#endif

} // namespace

class tst_SqlCipherDriverCrash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(ZRSqlCipherDriver::registerDriver(kDriver)); }
    void killedTransaction_data();
    void killedTransaction();
#ifdef ZR_TEST_HOOKS
    void hookKillsRightAfterTheStatement_data();
    void hookKillsRightAfterTheStatement();
#endif
};

void tst_SqlCipherDriverCrash::killedTransaction_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("mayHaveCommitted");

    QTest::newRow("killed while inserting") << QStringLiteral("inserting") << true;
    QTest::newRow("killed before commit") << QStringLiteral("waiting") << false;
    QTest::newRow("killed while committing") << QStringLiteral("committing") << true;
}

void tst_SqlCipherDriverCrash::killedTransaction()
{
    QFETCH(QString, mode);
    QFETCH(bool, mayHaveCommitted);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("crash.db"));
    storeCommittedRows(file);
    if (QTest::currentTestFailed()) {
        return;
    }

    const qint64 sizeBefore = QFileInfo(file).size();
    QProcess child;
    startChild(child, kModeVariable, mode, file);
    QVERIFY(child.waitForStarted());
    QByteArray output;
    while (!output.contains("ready\n") && !output.contains("failed") &&
           child.state() == QProcess::Running) {
        child.waitForReadyRead(1000);
        output += child.readAllStandardOutput();
    }
    QVERIFY2(output.contains("ready\n"), output.constData());
    child.kill();
    QVERIFY(child.waitForFinished(30000));
    output += child.readAllStandardOutput();
    const bool committed = output.contains("committed");
    QVERIFY2(mayHaveCommitted || !committed, output.constData());
    if (!committed) {
        // The kill left the transaction's journal behind; opening must roll it back.
        QVERIFY(QFile::exists(file + QStringLiteral("-journal")));
    }
    if (mode == QLatin1String("waiting")) {
        // The transaction had outgrown the cache and written into the file itself.
        QVERIFY(QFileInfo(file).size() > sizeBefore);
    }

    {
        QSqlDatabase db = openKeyed(file, QStringLiteral("after"));
        QSqlQuery query(db);
        QVERIFY2(query.exec(QStringLiteral("PRAGMA integrity_check")),
                 qPrintable(query.lastError().text()));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM t")));
        QVERIFY(query.next());
        const int rows = query.value(0).toInt();
        if (committed) {
            QCOMPARE(rows, kCommittedRows + kTransactionRows);
        } else if (mayHaveCommitted) {
            QVERIFY2(rows == kCommittedRows || rows == kCommittedRows + kTransactionRows,
                     QByteArray::number(rows));
        } else {
            QCOMPARE(rows, kCommittedRows);
        }
        // The rows from before the transaction are whole, and the file takes writes again.
        QVERIFY(query.exec(QStringLiteral("SELECT a FROM t WHERE id = %1").arg(kCommittedRows)));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), rowText(kCommittedRows - 1));
        QVERIFY(query.exec(QStringLiteral("INSERT INTO t(a) VALUES('after')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("after"));
    QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
}

#ifdef ZR_TEST_HOOKS
void tst_SqlCipherDriverCrash::hookKillsRightAfterTheStatement_data()
{
    QTest::addColumn<int>("kill");
    QTest::addColumn<int>("rows");
    QTest::newRow("after BEGIN") << 1 << kCommittedRows;
    QTest::newRow("after the third insert") << 4 << kCommittedRows;
    QTest::newRow("after COMMIT") << kHookRows + 2 << kCommittedRows + kHookRows;
    QTest::newRow("never") << 0 << kCommittedRows + kHookRows;
}

// The fault harness's hook: the process ends right after the chosen statement, before
// its caller learns how it went.
void tst_SqlCipherDriverCrash::hookKillsRightAfterTheStatement()
{
    QFETCH(int, kill);
    QFETCH(int, rows);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("hook.db"));
    storeCommittedRows(file);
    if (QTest::currentTestFailed()) {
        return;
    }

    QProcess child;
    startChild(child, kHookVariable, QString::number(kill), file);
    QVERIFY(child.waitForFinished(30000));
    const QByteArray output = child.readAllStandardOutput();
    if (kill == 0) {
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(output, QByteArray("committed\n"));
    } else {
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(output, QByteArray());
    }
    {
        QSqlDatabase db = openKeyed(file, QStringLiteral("after"));
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM t")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), rows);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("after"));
}
#endif

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
#ifdef ZR_TEST_HOOKS
    if (qEnvironmentVariableIsSet(kHookVariable)) {
        return runHookChild(qEnvironmentVariable(kHookVariable).toULongLong());
    }
#endif
    const QByteArray mode = qgetenv(kModeVariable);
    if (!mode.isEmpty()) {
        return runChild(mode);
    }
    tst_SqlCipherDriverCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sqlcipherdrivercrash.moc"
