#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>

class ZRGenericDao;

// The cloud ids of the rows of one table by local id, for a load that names many rows
// of it (the user data, learning records and statistics naming their cards): the
// statement is prepared once, and each answer is kept for the life of the look-up, so
// a row asked for again costs no statement. The answers are those of
// ZRGenericDao::getCloudIDForLocalID on the table: the stored cloud id, -1 for a row
// that does not exist or a failed statement (logged), 0 on an invalid connection.
// The table must be one of ZRGenericDao::knownTableNames() other than the card-media
// link table.
class ZRCloudIdLookup
{
public:
    ZRCloudIdLookup(ZRGenericDao& dao, const QString& table);

    qlonglong cloudIdOf(int localId);

private:
    ZRGenericDao& m_dao;
    QString m_table;
    QSqlQuery m_query;
    bool m_prepared = false;
    QHash<int, qlonglong> m_known;
};
