#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

// Brings a user database to the schema version this build expects, with the
// scrambled scripts ":/database/initial.sql" and ":/database/1.sql" to
// ":/database/<target>.sql". The stored version is SQLite's user_version.
//
// Each script runs in one transaction that also writes its own version, so the
// stored version never claims a script that did not complete and a failed
// update can simply be retried.
class ZDBSchema : public QObject
{
    Q_OBJECT
public:
    explicit ZDBSchema(const QString& connectionName);
    ~ZDBSchema() override;

    // Throws std::runtime_error when the version cannot be read.
    int userVersion();
    qlonglong targetVersion();
    // Throws ZRException code 19 when the stored version is newer than the target.
    void checkSchemaVersion();
    bool isUpdateNeeded();
    void updateSchema();
    void createInitialSchema();
    // The statements of script number (0 = the initial script).
    QStringList loadStatements(int number);
    // Runs the statements in one transaction; with version >= 0 the same
    // transaction ends by writing that user_version.
    void executeSQLStatements(const QStringList& statements, int version = -1);

    // Splits a plain script into statements: lines shorter than two bytes and
    // lines that begin with "--" are skipped, line ends are dropped, tabs become
    // blanks, lines are joined with nothing between them, a statement ends at the
    // first ";" of a line (the rest of that line is dropped), and text after the
    // last ";" is dropped.
    static QStringList splitStatements(const QByteArray& script);
    // The target version for tests that exercise other targets; 0 restores the
    // version of the application settings.
    static void setTargetVersionForTesting(qlonglong version);

private:
    // userVersion(), with a failure logged before it is thrown on.
    int loggedUserVersion();

    QString m_connectionName;
};

// Scrambles or unscrambles a schema script in place: exclusive or with the
// script key, byte by byte.
void unscrambleDatabaseScript(QByteArray& data);
