#pragma once

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The rows of a database's tables as text, keyed by table and row id, so that the state
// a disturbed run left can be compared with the states an undisturbed run passes through.
class ZRFaultSnapshot
{
public:
    // Every table of the database (sqlite_master), or only those named.
    static ZRFaultSnapshot of(const QSqlDatabase& db, const QStringList& tables = QStringList());
    // Every table but those left out; the rows of a table named in naturalKeys are keyed
    // by that column instead of their row id, which they leave out (rows whose ids depend
    // on the order they were written in).
    static ZRFaultSnapshot of(const QSqlDatabase& db, const QStringList& leftOut,
                              const QHash<QString, QString>& naturalKeys);
    // The same, and the columns named "table.column" in randomColumns hold values each run
    // draws anew (uuids): they compare only by whether they are set.
    static ZRFaultSnapshot of(const QSqlDatabase& db, const QStringList& leftOut,
                              const QHash<QString, QString>& naturalKeys,
                              const QSet<QString>& randomColumns);

    bool isValid() const { return m_valid; }
    // Why the snapshot could not be taken.
    const QString& error() const { return m_error; }
    int rowCount() const { return m_rows.size(); }
    // "table#rowid" to the row's values.
    const QMap<QString, QString>& rows() const { return m_rows; }

    bool operator==(const ZRFaultSnapshot& other) const { return m_rows == other.m_rows; }
    bool operator!=(const ZRFaultSnapshot& other) const { return !(*this == other); }

    // Whether the rows are those of the expected snapshot, some of the rows named in
    // mayLack aside.
    bool equalsLacking(const ZRFaultSnapshot& expected, const QSet<QString>& mayLack) const;
    // The keys of the rows that are here and not in the other snapshot.
    QSet<QString> keysNotIn(const ZRFaultSnapshot& other) const;

    // What differs from the expected snapshot, in a few words: the counts of missing,
    // unexpected and changed rows and the first few of each. Empty when they agree.
    QString differenceFrom(const ZRFaultSnapshot& expected) const;

    // The rows as readable lines, "key: values".
    QStringList toReadableLines() const;
    // The rows as lines of a file and back, for a state one process hands to the next.
    QStringList toLines() const;
    static ZRFaultSnapshot fromLines(const QStringList& lines);

private:
    static ZRFaultSnapshot of(const QSqlDatabase& db, const QStringList& tables,
                              const QStringList& leftOut,
                              const QHash<QString, QString>& naturalKeys,
                              const QSet<QString>& randomColumns);

    bool m_valid = false;
    QString m_error;
    QMap<QString, QString> m_rows;
};
