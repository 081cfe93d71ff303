#include "ZRSqlCipherDriver.h"
#include "ZRTestSupport.h"

#include <QtSql>
#include <QtTest>

namespace {

const QString kDriver = QStringLiteral("ZRSQLCIPHER_TEST");
const QString kKey = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");
const QString kOtherKey = QStringLiteral("FEDCBA9876543210FEDCBA9876543210FEDCBA98");

QString keyStatement(const QString& key)
{
    return QStringLiteral("PRAGMA key = '%1'").arg(key);
}

QByteArray fileHead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.read(16);
}

} // namespace

class tst_SqlCipherDriver : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_connections = 0;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Opens a new connection on the file; keys it unless the key is null.
    QSqlDatabase open(const QString& file, const QString& key = kKey,
                      const QString& options = QString())
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(kDriver, QStringLiteral("connection%1").arg(++m_connections));
        db.setDatabaseName(file);
        db.setConnectOptions(options);
        if (!db.open()) {
            return db;
        }
        if (!key.isNull()) {
            QSqlQuery query(db);
            if (!query.exec(keyStatement(key))) {
                qWarning() << "key statement failed:" << query.lastError().text();
            }
        }
        return db;
    }

    static bool run(QSqlDatabase db, const QString& sql)
    {
        QSqlQuery query(db);
        if (!query.exec(sql)) {
            qWarning() << sql << query.lastError().text();
            return false;
        }
        return true;
    }

    // Runs a statement that is expected to fail; answers whether it did.
    static bool fails(QSqlDatabase db, const QString& sql) { return !QSqlQuery(db).exec(sql); }

    static QVariant scalar(QSqlDatabase db, const QString& sql, QSqlError* pError = nullptr)
    {
        QSqlQuery query(db);
        if (!query.exec(sql) || !query.next()) {
            if (pError) {
                *pError = query.lastError();
            }
            return QVariant();
        }
        return query.value(0);
    }

    // Writes a keyed file with a table t of the given rows.
    void writeFile(const QString& file, int rows, const QString& key = kKey)
    {
        QSqlDatabase db = open(file, key);
        QVERIFY(db.isOpen());
        QVERIFY(run(db, QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, a)")));
        QSqlQuery insert(db);
        QVERIFY(insert.prepare(QStringLiteral("INSERT INTO t(a) VALUES(?)")));
        QVERIFY(db.transaction());
        for (int i = 0; i < rows; ++i) {
            insert.bindValue(0, i);
            QVERIFY(insert.exec());
        }
        QVERIFY(db.commit());
    }

private slots:
    void initTestCase();
    void cleanup();

    void registrationIsIdempotent();
    void featuresMatchTheDriver();
    void fileIsEnciphered();
    void wrongKeyGivesNotADatabase();
    void prepareErrorSurvivesExec();
    void unkeyedConnectionRefuses_data();
    void unkeyedConnectionRefuses();
    void cipherPragmasRunUnkeyed();
    void keyingLaterUnlocksConnection();
    void emptyKeyAndEmptyRekeyAreRefused();
    void rekeyChangesTheKey();
    void keyCanBeRetriedOnOneConnection();
    void keyStaysOnceInUse_data();
    void keyStaysOnceInUse();
    void migrationOfEarlierFormat();
    void recoveryTriesAlternativeKeys_data();
    void recoveryTriesAlternativeKeys();
    void sqlcipherShellReadsOurFile();
    void placeholders_data();
    void placeholders();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void nullsKeepTheirColumnType();
    void lastInsertIdAndRowsAffected();
    void transactions();
    void lockedDatabaseGivesError();
    void scrollableFetch();
    void forwardOnlyFetch();
    void preparedStatementIsReused();
    void multipleStatementsAreRefused();
    void keyNeverShowsInErrors_data();
    void keyNeverShowsInErrors();
    void openInMissingFolderFails();
    void closingWithLiveQueries();
    void tablesAndRecord();
    void plainFileDoesNotDecipher();
    void readOnlyOption();
    void batchExec();
#ifdef ZR_TEST_HOOKS
    void statementsAreCounted();
#endif
};

void tst_SqlCipherDriver::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(ZRSqlCipherDriver::registerDriver(kDriver));
}

void tst_SqlCipherDriver::cleanup()
{
    const QStringList names = QSqlDatabase::connectionNames();
    for (const QString& name : names) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

void tst_SqlCipherDriver::registrationIsIdempotent()
{
    QVERIFY(ZRSqlCipherDriver::registerDriver(kDriver));
    QVERIFY(ZRSqlCipherDriver::registerDriver(kDriver));
    QCOMPARE(QSqlDatabase::drivers().count(kDriver), 1);
    QVERIFY(QSqlDatabase::isDriverAvailable(kDriver));
    QVERIFY(!ZRSqlCipherDriver::registerDriver(QString()));

    QSqlDatabase db = open(path(QStringLiteral("registration.db")));
    QVERIFY(db.isValid());
    QVERIFY(qobject_cast<ZRSqlCipherDriver*>(db.driver()));
}

void tst_SqlCipherDriver::featuresMatchTheDriver()
{
    ZRSqlCipherDriver driver;
    const QList<QSqlDriver::DriverFeature> supported = {
        QSqlDriver::Transactions,      QSqlDriver::BLOB,
        QSqlDriver::Unicode,           QSqlDriver::PreparedQueries,
        QSqlDriver::NamedPlaceholders, QSqlDriver::PositionalPlaceholders,
        QSqlDriver::LastInsertId,      QSqlDriver::SimpleLocking};
    for (QSqlDriver::DriverFeature feature : supported) {
        QVERIFY2(driver.hasFeature(feature), QByteArray::number(feature));
    }
    const QList<QSqlDriver::DriverFeature> unsupported = {
        QSqlDriver::QuerySize, QSqlDriver::LowPrecisionNumbers, QSqlDriver::EventNotifications,
        QSqlDriver::BatchOperations, QSqlDriver::MultipleResultSets};
    for (QSqlDriver::DriverFeature feature : unsupported) {
        QVERIFY2(!driver.hasFeature(feature), QByteArray::number(feature));
    }
}

void tst_SqlCipherDriver::fileIsEnciphered()
{
    const QString file = path(QStringLiteral("enciphered.db"));
    writeFile(file, 3);
    cleanup();

    const QByteArray head = fileHead(file);
    QCOMPARE(head.size(), 16);
    QVERIFY(!head.startsWith("SQLite format 3"));

    QSqlDatabase db = open(file);
    QVERIFY(qobject_cast<const ZRSqlCipherDriver*>(db.driver())->isKeyed());
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt(), 1);
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t")).toInt(), 3);
}

void tst_SqlCipherDriver::wrongKeyGivesNotADatabase()
{
    const QString file = path(QStringLiteral("wrongkey.db"));
    writeFile(file, 1);
    cleanup();

    QSqlDatabase db = open(file, kOtherKey);
    QSqlQuery query(db);
    QVERIFY(!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")));
    QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("26"));
    QCOMPARE(query.lastError().type(), QSqlError::StatementError);
    QVERIFY(!query.next());
    // Nor can anything be written to it.
    QSqlQuery create(db);
    QVERIFY(!create.exec(QStringLiteral("CREATE TABLE x(a)")));
    QCOMPARE(create.lastError().nativeErrorCode(), QStringLiteral("26"));
}

void tst_SqlCipherDriver::prepareErrorSurvivesExec()
{
    const QString file = path(QStringLiteral("prepareerror.db"));
    writeFile(file, 1);
    cleanup();

    // Callers often prepare and exec without looking at the prepare's result.
    QSqlDatabase db = open(file, kOtherKey);
    QSqlQuery query(db);
    QVERIFY(!query.prepare(QStringLiteral("SELECT count(*) FROM t WHERE id = ?")));
    query.bindValue(0, 1);
    QVERIFY(!query.exec());
    QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("26"));

    QSqlDatabase good = open(file);
    QSqlQuery missing(good);
    QVERIFY(!missing.prepare(QStringLiteral("SELECT * FROM missing")));
    QVERIFY(!missing.exec());
    QCOMPARE(missing.lastError().nativeErrorCode(), QStringLiteral("1"));
    QVERIFY(missing.lastError().databaseText().contains(QStringLiteral("no such table")));
}

void tst_SqlCipherDriver::unkeyedConnectionRefuses_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("code");

    const QStringList statements = {
        QStringLiteral("CREATE TABLE t(a)"),
        QStringLiteral("  /* leading comment */ create table t(a)"),
        QStringLiteral("SELECT 1"),
        QStringLiteral("SELECT count(*) FROM sqlite_master"),
        QStringLiteral("PRAGMA user_version = 7"),
        QStringLiteral("PRAGMA journal_mode = WAL"),
        QStringLiteral("pragma main.page_size = 1024"),
        QStringLiteral("VACUUM"),
        QStringLiteral("BEGIN"),
        QStringLiteral("EXPLAIN CREATE TABLE t(a)"),
        QStringLiteral("ATTACH DATABASE 'other.db' AS other"),
        QStringLiteral("PRAGMA rekey = 'ABCDEF'"),
        QStringLiteral("PRAGMA key = ''"),
    };
    for (const QString& statement : statements) {
        QTest::addRow("never keyed: %s", qPrintable(statement)) << QString() << statement << "23";
        QTest::addRow("empty key: %s", qPrintable(statement))
            << QString(QLatin1String("")) << statement << "23";
    }
    // An allowed pragma cannot smuggle a second statement in.
    QTest::newRow("second statement") << QString() << "PRAGMA cipher_version; CREATE TABLE t(a)"
                                      << "21";
}

void tst_SqlCipherDriver::unkeyedConnectionRefuses()
{
    QFETCH(QString, key);
    QFETCH(QString, statement);
    QFETCH(QString, code);

    const QString file = path(QStringLiteral("unkeyed.db"));
    QFile::remove(file);
    {
        QSqlDatabase db = open(file, QString());
        QVERIFY(db.isOpen());
        if (!key.isNull()) {
            QSqlQuery keying(db);
            QVERIFY(!keying.exec(keyStatement(key)));
            QCOMPARE(keying.lastError().nativeErrorCode(), QStringLiteral("23"));
        }
        QVERIFY(!qobject_cast<const ZRSqlCipherDriver*>(db.driver())->isKeyed());

        QSqlQuery query(db);
        QVERIFY(!query.exec(statement));
        const QSqlError error = query.lastError();
        QCOMPARE(error.type(), QSqlError::StatementError);
        QCOMPARE(error.nativeErrorCode(), code);
        QVERIFY2(error.databaseText().contains(QStringLiteral("not keyed")) ||
                     error.databaseText().contains(QStringLiteral("empty key")) ||
                     error.databaseText().contains(QStringLiteral("multiple statements")),
                 qPrintable(error.text()));

        QVERIFY(!db.transaction());
        QCOMPARE(db.lastError().type(), QSqlError::TransactionError);
        QCOMPARE(db.lastError().nativeErrorCode(), QStringLiteral("23"));
    }
    cleanup();
    // Nothing at all was written: no plain schema, no header.
    QCOMPARE(QFileInfo(file).size(), 0);
    QVERIFY(!QFile::exists(path(QStringLiteral("other.db"))));
}

void tst_SqlCipherDriver::cipherPragmasRunUnkeyed()
{
    QSqlDatabase db = open(path(QStringLiteral("cipherpragmas.db")), QString());
    const QString version = scalar(db, QStringLiteral("PRAGMA cipher_version")).toString();
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+")).match(version).hasMatch(),
             qPrintable(version));
    QVERIFY(run(db, QStringLiteral("PRAGMA kdf_iter = 64000")));
    QVERIFY(run(db, QStringLiteral("PRAGMA cipher_page_size = 1024")));
    QVERIFY(run(db, QStringLiteral("PRAGMA cipher_use_hmac = ON")));
    QVERIFY(!qobject_cast<const ZRSqlCipherDriver*>(db.driver())->isKeyed());
}

void tst_SqlCipherDriver::keyingLaterUnlocksConnection()
{
    const QString file = path(QStringLiteral("keyedlater.db"));
    {
        QSqlDatabase db = open(file, QString());
        QVERIFY(fails(db, QStringLiteral("CREATE TABLE t(a)")));
        QVERIFY(run(db, keyStatement(kKey)));
        QVERIFY(qobject_cast<const ZRSqlCipherDriver*>(db.driver())->isKeyed());
        QVERIFY(run(db, QStringLiteral("CREATE TABLE t(a)")));
        // Once keyed, always keyed: an empty key later is refused and changes nothing.
        QVERIFY(fails(db, keyStatement(QString())));
        QVERIFY(run(db, QStringLiteral("INSERT INTO t VALUES(1)")));
    }
    cleanup();
    QVERIFY(!fileHead(file).startsWith("SQLite format 3"));
    QSqlDatabase db = open(file);
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
}

void tst_SqlCipherDriver::emptyKeyAndEmptyRekeyAreRefused()
{
    const QString file = path(QStringLiteral("emptyrekey.db"));
    writeFile(file, 2);
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("connection%1").arg(m_connections));
    const QStringList refused = {
        QStringLiteral("PRAGMA rekey = ''"), QStringLiteral("PRAGMA rekey"),
        QStringLiteral("PRAGMA main.rekey = \"\""), QStringLiteral("PRAGMA hexrekey = ''")};
    for (const QString& statement : refused) {
        QSqlQuery query(db);
        QVERIFY2(!query.exec(statement), qPrintable(statement));
        QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("23"));
        QVERIFY(query.lastError().databaseText().contains(QStringLiteral("empty key")));
    }
    db = QSqlDatabase();
    cleanup();
    QVERIFY(!fileHead(file).startsWith("SQLite format 3"));
    QSqlDatabase again = open(file);
    QCOMPARE(scalar(again, QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
}

void tst_SqlCipherDriver::rekeyChangesTheKey()
{
    const QString file = path(QStringLiteral("rekey.db"));
    writeFile(file, 4);
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("connection%1").arg(m_connections));
        QVERIFY(run(db, QStringLiteral("PRAGMA rekey = '%1'").arg(kOtherKey)));
        QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t")).toInt(), 4);
    }
    cleanup();
    QSqlDatabase oldKey = open(file, kKey);
    QSqlError error;
    QVERIFY(!scalar(oldKey, QStringLiteral("SELECT count(*) FROM t"), &error).isValid());
    QCOMPARE(error.nativeErrorCode(), QStringLiteral("26"));
    QSqlDatabase newKey = open(file, kOtherKey);
    QCOMPARE(scalar(newKey, QStringLiteral("SELECT count(*) FROM t")).toInt(), 4);
}

void tst_SqlCipherDriver::keyCanBeRetriedOnOneConnection()
{
    // The database layer tries several keys on one connection until one fits.
    const QString file = path(QStringLiteral("retry.db"));
    writeFile(file, 5);
    cleanup();
    QSqlDatabase db = open(file, kOtherKey);
    QSqlError error;
    QVERIFY(!scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), &error).isValid());
    QCOMPARE(error.nativeErrorCode(), QStringLiteral("26"));
    QVERIFY(run(db, keyStatement(kKey)));
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t")).toInt(), 5);
}

void tst_SqlCipherDriver::keyStaysOnceInUse_data()
{
    QTest::addColumn<QString>("statement");
    // Each of these would make later writes use other pages keys than the file has.
    QTest::newRow("other key") << keyStatement(kOtherKey);
    QTest::newRow("same key") << keyStatement(kKey);
    QTest::newRow("hex key") << QStringLiteral("PRAGMA hexkey = '%1'").arg(kOtherKey);
    QTest::newRow("hmac off") << QStringLiteral("PRAGMA cipher_use_hmac = OFF");
    QTest::newRow("page size") << QStringLiteral("PRAGMA cipher_page_size = 4096");
    QTest::newRow("kdf rounds") << QStringLiteral("PRAGMA kdf_iter = 4000");
    QTest::newRow("cipher") << QStringLiteral("PRAGMA cipher = 'aes-128-cbc'");
}

void tst_SqlCipherDriver::keyStaysOnceInUse()
{
    QFETCH(QString, statement);
    const QString file = path(QStringLiteral("inuse.db"));
    QFile::remove(file);
    writeFile(file, 300);
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("connection%1").arg(m_connections));
        QSqlQuery query(db);
        QVERIFY(!query.exec(statement));
        QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("23"));
        QVERIFY(query.lastError().databaseText().contains(QStringLiteral("in use")));
        // Reading the settings stays possible, and so does writing under the same key.
        QVERIFY(run(db, QStringLiteral("PRAGMA cipher_version")));
        QVERIFY(run(db, QStringLiteral("PRAGMA kdf_iter")));
        QVERIFY(run(db, QStringLiteral("CREATE TABLE u(b)")));
        QVERIFY(run(db, QStringLiteral("INSERT INTO t(a) VALUES(300)")));
    }
    cleanup();
    QSqlDatabase db = open(file);
    QCOMPARE(scalar(db, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t")).toInt(), 301);
}

void tst_SqlCipherDriver::migrationOfEarlierFormat()
{
    // The earlier file format derived its key with 4000 rounds.
    const QString file = path(QStringLiteral("earlier.db"));
    {
        QSqlDatabase db = open(file);
        QVERIFY(run(db, QStringLiteral("PRAGMA kdf_iter = 4000")));
        QVERIFY(run(db, QStringLiteral("CREATE TABLE t(a)")));
        QVERIFY(run(db, QStringLiteral("INSERT INTO t VALUES('old')")));
    }
    cleanup();
    {
        QSqlDatabase db = open(file);
        QSqlError error;
        QVERIFY(
            !scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), &error).isValid());
        QCOMPARE(error.nativeErrorCode(), QStringLiteral("26"));
        QVERIFY(run(db, keyStatement(kKey)));
        QCOMPARE(scalar(db, QStringLiteral("PRAGMA cipher_migrate")).toString(),
                 QStringLiteral("0"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT a FROM t")).toString(), QStringLiteral("old"));
    }
    cleanup();
    QSqlDatabase db = open(file);
    QCOMPARE(scalar(db, QStringLiteral("SELECT a FROM t")).toString(), QStringLiteral("old"));
}

void tst_SqlCipherDriver::recoveryTriesAlternativeKeys_data()
{
    QTest::addColumn<bool>("earlierFormat");
    QTest::newRow("current format") << false;
    QTest::newRow("earlier format") << true;
}

void tst_SqlCipherDriver::recoveryTriesAlternativeKeys()
{
    // The opening of the database layer: the key, a check; the key again, the migration, a
    // check; then each alternative key with the migration and a check, all on one connection.
    QFETCH(bool, earlierFormat);
    const QString file = path(QStringLiteral("alternatives.db"));
    QFile::remove(file);
    {
        QSqlDatabase db = open(file, kOtherKey);
        if (earlierFormat) {
            QVERIFY(run(db, QStringLiteral("PRAGMA kdf_iter = 4000")));
        }
        QVERIFY(run(db, QStringLiteral("CREATE TABLE t(a)")));
        QVERIFY(run(db, QStringLiteral("INSERT INTO t VALUES(1)")));
    }
    cleanup();

    const QString check = QStringLiteral("SELECT count(*) FROM sqlite_master;");
    const QString migrate = QStringLiteral("PRAGMA cipher_migrate;");
    QSqlDatabase db = open(file, QString());
    QSqlQuery query(db);
    QVERIFY(query.exec(keyStatement(kKey)));
    QVERIFY(!query.exec(check));
    QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("26"));
    QVERIFY(query.exec(keyStatement(kKey)));
    query.exec(migrate);
    QVERIFY(!query.exec(check));
    QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("26"));

    const QString wrongAlternative = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    for (const QString& alternative : {wrongAlternative, kOtherKey}) {
        QVERIFY2(query.exec(keyStatement(alternative)), qPrintable(query.lastError().text()));
        query.exec(migrate);
        if (alternative == wrongAlternative) {
            QVERIFY(!query.exec(check));
            QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("26"));
        } else {
            QVERIFY2(query.exec(check), qPrintable(query.lastError().text()));
        }
    }
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
    QVERIFY(run(db, QStringLiteral("INSERT INTO t VALUES(2)")));
    db = QSqlDatabase();
    query = QSqlQuery();
    cleanup();
    QSqlDatabase again = open(file, kOtherKey);
    QCOMPARE(scalar(again, QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));
    QCOMPARE(scalar(again, QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
}

void tst_SqlCipherDriver::sqlcipherShellReadsOurFile()
{
    const QString missing = ZRTestSupport::missingProgram(QStringLiteral("sqlcipher"));
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    const QString file = path(QStringLiteral("shell.db"));
    writeFile(file, 7);
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("connection%1").arg(m_connections));
    const QString version = scalar(db, QStringLiteral("PRAGMA cipher_version")).toString();
    db = QSqlDatabase();
    cleanup();

    QProcess process;
    process.start(shell, {file});
    QVERIFY(process.waitForStarted());
    process.write(QStringLiteral("PRAGMA key='%1';\nSELECT count(*) FROM t;\nPRAGMA "
                                 "cipher_version;\n")
                      .arg(kKey)
                      .toLatin1());
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines, QStringList({QStringLiteral("7"), version}));

    // And what the shell writes under the key, the driver reads.
    process.start(shell, {file});
    QVERIFY(process.waitForStarted());
    process.write(QStringLiteral("PRAGMA key='%1';\nINSERT INTO t(a) VALUES('shell');\n")
                      .arg(kKey)
                      .toLatin1());
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QSqlDatabase reader = open(file);
    QCOMPARE(scalar(reader, QStringLiteral("SELECT a FROM t ORDER BY id DESC")).toString(),
             QStringLiteral("shell"));
}

void tst_SqlCipherDriver::placeholders_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QVariantList>("positional");
    QTest::addColumn<QVariantMap>("named");
    QTest::addColumn<QVariantList>("expected");

    QTest::newRow("positional") << QStringLiteral("SELECT ?, ?, ?") << QVariantList{1, 2, 3}
                                << QVariantMap() << QVariantList{1, 2, 3};
    QTest::newRow("named") << QStringLiteral("SELECT :b, :a") << QVariantList()
                           << QVariantMap{{QStringLiteral(":a"), 1}, {QStringLiteral(":b"), 2}}
                           << QVariantList{2, 1};
    QTest::newRow("named used twice")
        << QStringLiteral("SELECT :x, :y, :x + :x") << QVariantList()
        << QVariantMap{{QStringLiteral(":x"), 5}, {QStringLiteral(":y"), 7}}
        << QVariantList{5, 7, 10};
    QTest::newRow("named bound by position")
        << QStringLiteral("SELECT :first, :second") << QVariantList{8, 9} << QVariantMap()
        << QVariantList{8, 9};
    QTest::newRow("unbound positional is NULL")
        << QStringLiteral("SELECT ?, ? IS NULL, ?") << QVariantList{1} << QVariantMap()
        << QVariantList{1, 1, QVariant()};
    QTest::newRow("unbound named is NULL")
        << QStringLiteral("SELECT :a, :b IS NULL") << QVariantList()
        << QVariantMap{{QStringLiteral(":a"), 3}} << QVariantList{3, 1};
    QTest::newRow("marks inside literals stay")
        << QStringLiteral("SELECT '?', ':a', ?") << QVariantList{4} << QVariantMap()
        << QVariantList{QStringLiteral("?"), QStringLiteral(":a"), 4};
}

void tst_SqlCipherDriver::placeholders()
{
    QFETCH(QString, statement);
    QFETCH(QVariantList, positional);
    QFETCH(QVariantMap, named);
    QFETCH(QVariantList, expected);

    QSqlDatabase db = open(path(QStringLiteral("placeholders.db")));
    QSqlQuery query(db);
    QVERIFY(query.prepare(statement));
    for (int i = 0; i < positional.size(); ++i) {
        query.bindValue(i, positional.at(i));
    }
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        query.bindValue(it.key(), it.value());
    }
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    QVERIFY(query.isSelect());
    QVERIFY(query.next());
    QCOMPARE(query.record().count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QVariant value = query.value(i);
        if (expected.at(i).isNull()) {
            QVERIFY2(value.isNull(), qPrintable(value.toString()));
        } else {
            QCOMPARE(value.toString(), expected.at(i).toString());
        }
    }
    QCOMPARE(query.lastQuery(), statement);
}

void tst_SqlCipherDriver::valuesRoundTrip_data()
{
    QTest::addColumn<QVariant>("bound");
    QTest::addColumn<QString>("storage");
    QTest::addColumn<QVariant>("expected");

    const QDate date(2026, 3, 1);
    const QTime time(10, 20, 30, 456);
    QTest::newRow("null") << QVariant() << "null" << QVariant();
    QTest::newRow("null string") << QVariant(QString()) << "null" << QVariant();
    QTest::newRow("int") << QVariant(42) << "integer" << QVariant(qlonglong(42));
    QTest::newRow("negative int") << QVariant(-7) << "integer" << QVariant(qlonglong(-7));
    QTest::newRow("uint") << QVariant(4000000000u) << "integer"
                          << QVariant(qlonglong(4000000000LL));
    QTest::newRow("qint64 max") << QVariant(std::numeric_limits<qlonglong>::max()) << "integer"
                                << QVariant(std::numeric_limits<qlonglong>::max());
    QTest::newRow("qint64 min") << QVariant(std::numeric_limits<qlonglong>::min()) << "integer"
                                << QVariant(std::numeric_limits<qlonglong>::min());
    QTest::newRow("milliseconds") << QVariant(qlonglong(1772360430456LL)) << "integer"
                                  << QVariant(qlonglong(1772360430456LL));
    QTest::newRow("bool true") << QVariant(true) << "integer" << QVariant(qlonglong(1));
    QTest::newRow("bool false") << QVariant(false) << "integer" << QVariant(qlonglong(0));
    QTest::newRow("double") << QVariant(3.25) << "real" << QVariant(3.25);
    QTest::newRow("text") << QVariant(QStringLiteral("Grüße, 世界 😀")) << "text"
                          << QVariant(QStringLiteral("Grüße, 世界 😀"));
    QTest::newRow("empty text") << QVariant(QString(QLatin1String(""))) << "text"
                                << QVariant(QString(QLatin1String("")));
    // A surrogate that is not half of a pair becomes U+FFFD and takes no neighbour with it.
    const auto utf16 = [](std::initializer_list<char16_t> units) {
        QString text;
        for (char16_t unit : units) {
            text.append(QChar(unit));
        }
        return QVariant(text);
    };
    QTest::newRow("lone high surrogate")
        << utf16({u'x', 0xD800, u'y'}) << "text" << utf16({u'x', 0xFFFD, u'y'});
    QTest::newRow("lone low surrogate")
        << utf16({u'x', 0xDC00, u'y'}) << "text" << utf16({u'x', 0xFFFD, u'y'});
    QTest::newRow("high surrogate at the end")
        << utf16({u'x', u'y', 0xD800}) << "text" << utf16({u'x', u'y', 0xFFFD});
    QTest::newRow("low before high")
        << utf16({0xDC00, 0xD800, u'z'}) << "text" << utf16({0xFFFD, 0xFFFD, u'z'});
    QTest::newRow("high before a pair")
        << utf16({0xD800, 0xD83D, 0xDE00}) << "text" << utf16({0xFFFD, 0xD83D, 0xDE00});
    QTest::newRow("pair before a lone high")
        << utf16({0xD83D, 0xDE00, 0xD800, u'y'}) << "text" << utf16({0xD83D, 0xDE00, 0xFFFD, u'y'});
    QTest::newRow("blob with zero bytes") << QVariant(QByteArray("\0a\0\xff\0", 5)) << "blob"
                                          << QVariant(QByteArray("\0a\0\xff\0", 5));
    QTest::newRow("empty blob") << QVariant(QByteArray("")) << "blob" << QVariant(QByteArray(""));
    QTest::newRow("local date time") << QVariant(QDateTime(date, time, Qt::LocalTime)) << "text"
                                     << QVariant(QStringLiteral("2026-03-01T10:20:30.456"));
    QTest::newRow("utc date time") << QVariant(QDateTime(date, time, Qt::UTC)) << "text"
                                   << QVariant(QStringLiteral("2026-03-01T10:20:30.456Z"));
    QTest::newRow("date") << QVariant(date) << "text" << QVariant(QStringLiteral("2026-03-01"));
    QTest::newRow("time") << QVariant(time) << "text" << QVariant(QStringLiteral("10:20:30.456"));
}

void tst_SqlCipherDriver::valuesRoundTrip()
{
    QFETCH(QVariant, bound);
    QFETCH(QString, storage);
    QFETCH(QVariant, expected);

    QSqlDatabase db = open(path(QStringLiteral("roundtrip.db")));
    QVERIFY(run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS v(id INTEGER PRIMARY KEY, a)")));
    QSqlQuery insert(db);
    QVERIFY(insert.prepare(QStringLiteral("INSERT INTO v(a) VALUES(:a)")));
    insert.bindValue(QStringLiteral(":a"), bound);
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    const QVariant id = insert.lastInsertId();

    QSqlQuery select(db);
    QVERIFY(select.prepare(QStringLiteral("SELECT a, typeof(a) FROM v WHERE id = ?")));
    select.addBindValue(id);
    QVERIFY(select.exec());
    QVERIFY(select.next());
    const QVariant value = select.value(0);
    QCOMPARE(select.value(1).toString(), storage);
    QCOMPARE(value.isNull(), expected.isNull());
    if (!expected.isNull()) {
        QCOMPARE(int(value.type()), int(expected.type()));
        QCOMPARE(value, expected);
    }
}

void tst_SqlCipherDriver::nullsKeepTheirColumnType()
{
    QSqlDatabase db = open(path(QStringLiteral("nulls.db")));
    QVERIFY(run(db, QStringLiteral("CREATE TABLE n(i INTEGER, r REAL, t TEXT, b BLOB)")));
    QVERIFY(run(db, QStringLiteral("INSERT INTO n VALUES(NULL, NULL, NULL, NULL)")));
    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("SELECT i, r, t, b FROM n")));
    QVERIFY(query.next());
    const QList<QVariant::Type> types = {QVariant::LongLong, QVariant::Double, QVariant::String,
                                         QVariant::ByteArray};
    for (int i = 0; i < types.size(); ++i) {
        QVERIFY(query.isNull(i));
        QVERIFY(query.value(i).isNull());
        QCOMPARE(query.value(i).type(), types.at(i));
        QCOMPARE(query.record().field(i).type(), types.at(i));
    }
    QCOMPARE(query.record().fieldName(2), QStringLiteral("t"));
}

void tst_SqlCipherDriver::lastInsertIdAndRowsAffected()
{
    QSqlDatabase db = open(path(QStringLiteral("ids.db")));
    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, a)")));
    QCOMPARE(query.numRowsAffected(), 0);
    QVERIFY(!query.lastInsertId().isValid());

    QVERIFY(query.exec(QStringLiteral("INSERT INTO t(id, a) VALUES(41, 'x')")));
    QCOMPARE(query.lastInsertId(), QVariant(qlonglong(41)));
    QCOMPARE(query.numRowsAffected(), 1);
    QVERIFY(query.exec(QStringLiteral("INSERT INTO t(a) VALUES('y')")));
    QCOMPARE(query.lastInsertId(), QVariant(qlonglong(42)));
    QVERIFY(query.exec(QStringLiteral("INSERT INTO t(a) VALUES('z')")));

    QVERIFY(query.exec(QStringLiteral("UPDATE t SET a = 'w' WHERE id >= 42")));
    QCOMPARE(query.numRowsAffected(), 2);
    QVERIFY(!query.lastInsertId().isValid());
    QVERIFY(query.exec(QStringLiteral("UPDATE t SET a = 'w' WHERE id > 1000")));
    QCOMPARE(query.numRowsAffected(), 0);
    QVERIFY(query.exec(QStringLiteral("DELETE FROM t WHERE id < 43")));
    QCOMPARE(query.numRowsAffected(), 2);
    // A statement that changes nothing does not report the connection's last change.
    QVERIFY(query.exec(QStringLiteral("CREATE INDEX ia ON t(a)")));
    QCOMPARE(query.numRowsAffected(), 0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong(), 43);
}

void tst_SqlCipherDriver::transactions()
{
    const QString file = path(QStringLiteral("transactions.db"));
    QSqlDatabase db = open(file);
    QVERIFY(run(db, QStringLiteral("CREATE TABLE t(a)")));
    QSqlDatabase reader = open(file);

    QVERIFY(db.transaction());
    QVERIFY(run(db, QStringLiteral("INSERT INTO t VALUES(1)")));
    QCOMPARE(scalar(reader, QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    QVERIFY(db.commit());
    QCOMPARE(scalar(reader, QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);

    QVERIFY(db.transaction());
    QVERIFY(run(db, QStringLiteral("INSERT INTO t VALUES(2)")));
    QVERIFY(db.rollback());
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);

    QVERIFY(!db.commit());
    QCOMPARE(db.lastError().type(), QSqlError::TransactionError);
    QVERIFY(db.transaction());
    QVERIFY(!db.transaction());
    QCOMPARE(db.lastError().type(), QSqlError::TransactionError);
    QVERIFY(db.rollback());

    // The driver knows of a transaction however it began, and after SQLite ended it.
    const auto* driver = qobject_cast<const ZRSqlCipherDriver*>(db.driver());
    QVERIFY(!driver->isInTransaction());
    QVERIFY(db.transaction());
    QVERIFY(driver->isInTransaction());
    QVERIFY(db.commit());
    QVERIFY(run(db, QStringLiteral("SAVEPOINT outer_share")));
    QVERIFY(driver->isInTransaction());
    QVERIFY(run(db, QStringLiteral("RELEASE SAVEPOINT outer_share")));
    QVERIFY(!driver->isInTransaction());
    QVERIFY(run(db, QStringLiteral("CREATE TEMP TRIGGER t_end BEFORE INSERT ON t BEGIN SELECT "
                                   "RAISE(ROLLBACK, 'ended'); END")));
    QVERIFY(db.transaction());
    QVERIFY(!run(db, QStringLiteral("INSERT INTO t VALUES(3)")));
    QVERIFY(!driver->isInTransaction());
}

void tst_SqlCipherDriver::lockedDatabaseGivesError()
{
    const QString file = path(QStringLiteral("locked.db"));
    QSqlDatabase holder = open(file);
    QVERIFY(run(holder, QStringLiteral("CREATE TABLE t(a)")));
    QSqlDatabase waiter = open(file, kKey, QStringLiteral("QSQLITE_BUSY_TIMEOUT=50"));
    QCOMPARE(scalar(waiter, QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);

    QVERIFY(holder.transaction());
    QVERIFY(run(holder, QStringLiteral("INSERT INTO t VALUES(1)")));

    QElapsedTimer timer;
    timer.start();
    QSqlQuery insert(waiter);
    QVERIFY(!insert.exec(QStringLiteral("INSERT INTO t VALUES(2)")));
    QCOMPARE(insert.lastError().nativeErrorCode(), QStringLiteral("5"));
    QVERIFY(insert.lastError().databaseText().contains(QStringLiteral("locked")));
    QVERIFY(timer.elapsed() < 20000);

    QVERIFY(waiter.transaction());
    QVERIFY(fails(waiter, QStringLiteral("INSERT INTO t VALUES(3)")));
    QVERIFY(waiter.rollback());

    QVERIFY(holder.commit());
    QVERIFY(insert.exec(QStringLiteral("INSERT INTO t VALUES(2)")));
    QCOMPARE(scalar(holder, QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
}

void tst_SqlCipherDriver::scrollableFetch()
{
    const QString file = path(QStringLiteral("scroll.db"));
    writeFile(file, 5);
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("connection%1").arg(m_connections));
    QSqlQuery query(db);
    QVERIFY(!query.isForwardOnly());
    QVERIFY(query.exec(QStringLiteral("SELECT id, a FROM t ORDER BY id")));
    QCOMPARE(query.size(), -1);
    QVERIFY(query.isSelect());
    QCOMPARE(query.record().fieldName(0), QStringLiteral("id"));
    QCOMPARE(query.record().fieldName(1), QStringLiteral("a"));
    QVERIFY(query.last());
    QCOMPARE(query.at(), 4);
    QCOMPARE(query.value(1).toInt(), 4);
    QVERIFY(query.first());
    QCOMPARE(query.value(1).toInt(), 0);
    QVERIFY(query.seek(3));
    QCOMPARE(query.value(1).toInt(), 3);
    QVERIFY(query.previous());
    QCOMPARE(query.value(1).toInt(), 2);
    QVERIFY(query.seek(1, true));
    QCOMPARE(query.value(1).toInt(), 3);
    QVERIFY(!query.seek(5));
    QVERIFY(query.seek(0));
    int rows = 1;
    while (query.next()) {
        ++rows;
    }
    QCOMPARE(rows, 5);

    QVERIFY(query.exec(QStringLiteral("SELECT id FROM t WHERE id > 100")));
    QVERIFY(!query.next());
    QVERIFY(!query.last());
    QVERIFY(!query.first());
}

void tst_SqlCipherDriver::forwardOnlyFetch()
{
    const QString file = path(QStringLiteral("forward.db"));
    writeFile(file, 5);
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("connection%1").arg(m_connections));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QVERIFY(query.exec(QStringLiteral("SELECT a FROM t ORDER BY id")));
    QVERIFY(query.first());
    QCOMPARE(query.value(0).toInt(), 0);
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 1);
    QVERIFY(query.seek(3));
    QCOMPARE(query.value(0).toInt(), 3);
    QVERIFY(query.last());
    QCOMPARE(query.at(), 4);
    QCOMPARE(query.value(0).toInt(), 4);
    QVERIFY(!query.next());

    QVERIFY(query.exec(QStringLiteral("SELECT a FROM t ORDER BY id")));
    int sum = 0;
    while (query.next()) {
        sum += query.value(0).toInt();
    }
    QCOMPARE(sum, 10);
    QVERIFY(query.exec(QStringLiteral("SELECT a FROM t WHERE a = 2")));
    QVERIFY(query.last());
    QCOMPARE(query.value(0).toInt(), 2);

    // A finished read no longer holds the file: another connection can write.
    QVERIFY(query.exec(QStringLiteral("SELECT a FROM t ORDER BY id")));
    QVERIFY(query.next());
    query.finish();
    QSqlDatabase writer = open(file, kKey, QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    QVERIFY(run(writer, QStringLiteral("INSERT INTO t(a) VALUES(99)")));
}

void tst_SqlCipherDriver::preparedStatementIsReused()
{
    QSqlDatabase db = open(path(QStringLiteral("reuse.db")));
    QVERIFY(run(db, QStringLiteral("CREATE TABLE t(a INTEGER, b TEXT)")));
    QSqlQuery insert(db);
    QVERIFY(insert.prepare(QStringLiteral("INSERT INTO t VALUES(:a, :b)")));
    const QVariant handle = insert.driver()->handle();
    QVERIFY(handle.isValid());
    QVERIFY(db.transaction());
    for (int i = 0; i < 1000; ++i) {
        insert.bindValue(QStringLiteral(":a"), i);
        insert.bindValue(QStringLiteral(":b"), QString::number(i));
        QVERIFY(insert.exec());
    }
    QVERIFY(db.commit());
    QCOMPARE(
        scalar(db, QStringLiteral("SELECT sum(a) FROM t WHERE b = CAST(a AS TEXT)")).toLongLong(),
        qlonglong(999 * 1000 / 2));

    // Reading a part of the rows and executing again starts over.
    QSqlQuery select(db);
    QVERIFY(select.prepare(QStringLiteral("SELECT a FROM t WHERE a < ? ORDER BY a")));
    select.addBindValue(10);
    QVERIFY(select.exec());
    QVERIFY(select.next());
    QVERIFY(select.next());
    select.addBindValue(3);
    QVERIFY(select.exec());
    int rows = 0;
    while (select.next()) {
        QCOMPARE(select.value(0).toInt(), rows++);
    }
    QCOMPARE(rows, 3);
    QCOMPARE(select.boundValues().size(), 1);
}

void tst_SqlCipherDriver::multipleStatementsAreRefused()
{
    QSqlDatabase db = open(path(QStringLiteral("multiple.db")));
    QSqlQuery query(db);
    QVERIFY(!query.exec(QStringLiteral("CREATE TABLE a(x); CREATE TABLE b(x)")));
    QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("21"));
    QVERIFY(db.tables().isEmpty());
    // A trailing separator or comment is fine.
    QVERIFY(query.exec(QStringLiteral("CREATE TABLE a(x); -- done\n ;")));
    QCOMPARE(db.tables(), QStringList{QStringLiteral("a")});
    QVERIFY(query.exec(QStringLiteral("PRAGMA cipher_version; /* done */")));
    // A key pragma with a second statement behind it is refused before it takes effect.
    QVERIFY(!query.exec(QStringLiteral("PRAGMA rekey = '%1'; SELECT 1").arg(kOtherKey)));
    QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("21"));
    QVERIFY(!query.exec(QStringLiteral("PRAGMA rekey = 'a;b' ; SELECT 1")));
    QVERIFY(query.exec(QStringLiteral("CREATE TRIGGER ta AFTER INSERT ON a BEGIN "
                                      "INSERT INTO a VALUES(0) ; SELECT 1; END;")));
    db = QSqlDatabase();
    query = QSqlQuery();
    cleanup();
    QSqlDatabase again = open(path(QStringLiteral("multiple.db")));
    QCOMPARE(scalar(again, QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt(), 2);
}

void tst_SqlCipherDriver::keyNeverShowsInErrors_data()
{
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<QString>("statement");
    QTest::newRow("unterminated key") << false << "PRAGMA key = 'SECRET0KEY";
    QTest::newRow("key with junk") << false << "PRAGMA key = 'SECRET0KEY' SECRET1KEY";
    QTest::newRow("schema key") << false << "pragma main . key = SECRET0KEY SECRET1KEY";
    QTest::newRow("unterminated rekey") << true << "PRAGMA rekey = 'SECRET0KEY";
    QTest::newRow("hexrekey with junk") << true << "PRAGMA hexrekey = 'SECRET0KEY' ) SECRET1KEY";
}

void tst_SqlCipherDriver::keyNeverShowsInErrors()
{
    QFETCH(bool, keyed);
    QFETCH(QString, statement);
    QSqlDatabase db = open(path(QStringLiteral("secret.db")), keyed ? kKey : QString());
    QSqlQuery query(db);
    QVERIFY(!query.exec(statement));
    QVERIFY2(!query.lastError().text().contains(QStringLiteral("KEY")),
             qPrintable(query.lastError().text()));
    QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("1"));
}

void tst_SqlCipherDriver::openInMissingFolderFails()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, QStringLiteral("missing"));
    db.setDatabaseName(path(QStringLiteral("no/such/folder/x.db")));
    QVERIFY(!db.open());
    QCOMPARE(db.lastError().type(), QSqlError::ConnectionError);
    QCOMPARE(db.lastError().nativeErrorCode(), QStringLiteral("14"));
    QVERIFY(!db.isOpen());
    QVERIFY(db.isOpenError());
}

void tst_SqlCipherDriver::closingWithLiveQueries()
{
    const QString file = path(QStringLiteral("close.db"));
    writeFile(file, 3);
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("connection%1").arg(m_connections));
    QSqlQuery pending(db);
    pending.setForwardOnly(true);
    QVERIFY(pending.exec(QStringLiteral("SELECT a FROM t")));
    QVERIFY(pending.next());
    QSqlQuery prepared(db);
    QVERIFY(prepared.prepare(QStringLiteral("INSERT INTO t(a) VALUES(?)")));
    db.close();
    QVERIFY(!db.isOpen());
    QVERIFY(!pending.next());
    prepared.addBindValue(1);
    QVERIFY(!prepared.exec());
    // Opening again gives a fresh, unkeyed connection.
    QVERIFY(db.open());
    QVERIFY(fails(db, QStringLiteral("SELECT count(*) FROM t")));
    QVERIFY(run(db, keyStatement(kKey)));
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t")).toInt(), 3);
}

void tst_SqlCipherDriver::tablesAndRecord()
{
    QSqlDatabase db = open(path(QStringLiteral("tables.db")));
    QVERIFY(run(db, QStringLiteral(
                        "CREATE TABLE card(id INTEGER PRIMARY KEY, title TEXT NOT NULL, w REAL)")));
    QVERIFY(run(db, QStringLiteral("CREATE VIEW titles AS SELECT title FROM card")));
    QCOMPARE(db.tables(), QStringList{QStringLiteral("card")});
    QCOMPARE(db.tables(QSql::Views), QStringList{QStringLiteral("titles")});
    const QSqlRecord record = db.record(QStringLiteral("card"));
    QCOMPARE(record.count(), 3);
    QCOMPARE(record.field(0).type(), QVariant::LongLong);
    QCOMPARE(record.field(1).type(), QVariant::String);
    QCOMPARE(record.field(1).requiredStatus(), QSqlField::Required);
    QCOMPARE(record.field(2).type(), QVariant::Double);
    QCOMPARE(db.primaryIndex(QStringLiteral("card")).fieldName(0), QStringLiteral("id"));
    QCOMPARE(db.driver()->escapeIdentifier(QStringLiteral("a\"b"), QSqlDriver::TableName),
             QStringLiteral("\"a\"\"b\""));
}

void tst_SqlCipherDriver::plainFileDoesNotDecipher()
{
    // A file written without any key, as plain SQLite writes it.
    const QString missing = ZRTestSupport::missingProgram(QStringLiteral("sqlcipher"));
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    const QString file = path(QStringLiteral("plain.db"));
    QProcess process;
    process.start(shell, {file});
    QVERIFY(process.waitForStarted());
    process.write("CREATE TABLE t(a);\nINSERT INTO t VALUES(1);\n");
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    QVERIFY(fileHead(file).startsWith("SQLite format 3"));

    QSqlDatabase db = open(file);
    QSqlError error;
    QVERIFY(!scalar(db, QStringLiteral("SELECT count(*) FROM t"), &error).isValid());
    QCOMPARE(error.nativeErrorCode(), QStringLiteral("26"));
    // Nor can it be read without a key.
    QSqlDatabase unkeyed = open(file, QString());
    QVERIFY(!scalar(unkeyed, QStringLiteral("SELECT count(*) FROM t"), &error).isValid());
    QCOMPARE(error.nativeErrorCode(), QStringLiteral("23"));
}

void tst_SqlCipherDriver::readOnlyOption()
{
    const QString file = path(QStringLiteral("readonly.db"));
    writeFile(file, 2);
    cleanup();
    QSqlDatabase db = open(file, kKey, QStringLiteral("QSQLITE_OPEN_READONLY"));
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
    QSqlQuery insert(db);
    QVERIFY(!insert.exec(QStringLiteral("INSERT INTO t(a) VALUES(3)")));
    QCOMPARE(insert.lastError().nativeErrorCode(), QStringLiteral("8"));

    QSqlDatabase missing = open(path(QStringLiteral("readonly-missing.db")), QString(),
                                QStringLiteral("QSQLITE_OPEN_READONLY"));
    QVERIFY(!missing.isOpen());
    QVERIFY(!QFile::exists(path(QStringLiteral("readonly-missing.db"))));
}

void tst_SqlCipherDriver::batchExec()
{
    QSqlDatabase db = open(path(QStringLiteral("batch.db")));
    QVERIFY(run(db, QStringLiteral("CREATE TABLE t(a INTEGER, b TEXT)")));
    QSqlQuery positional(db);
    QVERIFY(positional.prepare(QStringLiteral("INSERT INTO t VALUES(?, ?)")));
    positional.addBindValue(QVariantList{1, 2, 3});
    positional.addBindValue(QVariantList{QStringLiteral("x"), QVariant(), QStringLiteral("z")});
    QVERIFY2(positional.execBatch(), qPrintable(positional.lastError().text()));
    QSqlQuery named(db);
    QVERIFY(named.prepare(QStringLiteral("INSERT INTO t VALUES(:a, :b)")));
    named.bindValue(QStringLiteral(":b"), QVariantList{QStringLiteral("p"), QStringLiteral("q")});
    named.bindValue(QStringLiteral(":a"), QVariantList{4, 5});
    QVERIFY2(named.execBatch(), qPrintable(named.lastError().text()));

    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("SELECT a, b FROM t ORDER BY a")));
    QStringList rows;
    while (query.next()) {
        rows << query.value(0).toString() + QLatin1Char('=') +
                    (query.isNull(1) ? QStringLiteral("NULL") : query.value(1).toString());
    }
    QCOMPARE(rows,
             QStringList({QStringLiteral("1=x"), QStringLiteral("2=NULL"), QStringLiteral("3=z"),
                          QStringLiteral("4=p"), QStringLiteral("5=q")}));
}

#ifdef ZR_TEST_HOOKS
// The fault harness ends a process after the n-th statement and replays a point by its
// number, so the count must be exact: every statement that ran counts once, on every
// connection, whether it succeeded or not; one that never prepared did not run.
void tst_SqlCipherDriver::statementsAreCounted()
{
    QSqlDatabase db = open(path(QStringLiteral("counted.db")));
    QVERIFY(run(db, QStringLiteral("CREATE TABLE u(id INTEGER PRIMARY KEY)")));
    QSqlDatabase other = open(path(QStringLiteral("counted.db")));
    const auto counted = [start = ZRSqlCipherDriver::statementsRun()] {
        return ZRSqlCipherDriver::statementsRun() - start;
    };

    QVERIFY(run(db, QStringLiteral("SELECT 1")));
    QCOMPARE(counted(), quint64(1));
    QSqlQuery insert(db);
    QVERIFY(insert.prepare(QStringLiteral("INSERT INTO u VALUES(?)")));
    QCOMPARE(counted(), quint64(1));
    QVERIFY(db.transaction());
    for (int id : {1, 2, 3}) {
        insert.bindValue(0, id);
        QVERIFY(insert.exec());
    }
    QVERIFY(db.commit());
    QCOMPARE(counted(), quint64(6));
    // A constraint failure and a commit without a transaction ran; a statement on a
    // missing table never prepared.
    insert.bindValue(0, 1);
    QVERIFY(!insert.exec());
    QVERIFY(!db.commit());
    QVERIFY(fails(db, QStringLiteral("SELECT * FROM missing")));
    QCOMPARE(counted(), quint64(8));
    QVERIFY(run(other, QStringLiteral("SELECT count(*) FROM u")));
    QCOMPARE(counted(), quint64(9));
}
#endif

QTEST_GUILESS_MAIN(tst_SqlCipherDriver)
#include "tst_sqlcipherdriver.moc"
