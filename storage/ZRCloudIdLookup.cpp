#include "ZRCloudIdLookup.h"

#include "ZRDatabaseTexts.h"
#include "ZRGenericDao.h"
#include "ZRLogger.h"
#include "ZRTextTable.h"

#include <QVariant>

ZRCloudIdLookup::ZRCloudIdLookup(ZRGenericDao& dao, const QString& table)
    : m_dao(dao), m_table(table), m_query(dao.database())
{}

qlonglong ZRCloudIdLookup::cloudIdOf(int localId)
{
    const auto known = m_known.constFind(localId);
    if (known != m_known.constEnd()) {
        return *known;
    }
    if (!m_dao.isValid()) {
        return 0;
    }
    if (!m_prepared) {
        if (!ZRGenericDao::isKnownTableName(m_table)) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRCloudIdLookup: unknown table %1").arg(m_table));
            return -1;
        }
        m_query.setForwardOnly(true);
        m_prepared = m_query.prepare(
            ZRTextTable::systemText(ZRDatabaseTexts::CloudIdByLocalId).arg(m_table));
        if (!m_prepared) {
            m_dao.logSqlError(m_query);
            return -1;
        }
    }
    m_query.bindValue(0, localId);
    QVariant value;
    const qlonglong cloudId = m_dao.execFirstValue(m_query, value) ? value.toLongLong() : -1;
    m_query.finish();
    m_known.insert(localId, cloudId);
    return cloudId;
}
