#include "ZRWidePageCache.h"

#include "ZRDatabaseTexts.h"
#include "ZRTextTable.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

bool readNumber(QSqlQuery& query, qint64 statement, qlonglong& value)
{
    if (!query.exec(ZRTextTable::systemText(statement)) || !query.next()) {
        return false;
    }
    bool ok = false;
    value = query.value(0).toLongLong(&ok);
    query.finish();
    return ok;
}

// The setting's size in KiB.
qlonglong kibOf(qlonglong setting, qlonglong pageSize)
{
    return setting < 0 ? -setting : setting * pageSize / 1024;
}

} // namespace

ZRWidePageCache::ZRWidePageCache(const QSqlDatabase& database) : m_database(database)
{
    if (!m_database.isOpen()) {
        return;
    }
    QSqlQuery query(m_database);
    qlonglong pages = 0;
    qlonglong pageSize = 0;
    if (!readNumber(query, ZRDatabaseTexts::CacheSizeQuery, m_former) ||
        !readNumber(query, ZRDatabaseTexts::PageCountQuery, pages) ||
        !readNumber(query, ZRDatabaseTexts::PageSizeQuery, pageSize) || pageSize <= 0) {
        return;
    }
    const qlonglong wanted = std::min(pages * pageSize / 1024 + 1, kLargestKiB);
    if (wanted <= kibOf(m_former, pageSize)) {
        return;
    }
    m_widened =
        query.exec(ZRTextTable::systemText(ZRDatabaseTexts::CacheSizeStatement).arg(-wanted));
}

ZRWidePageCache::~ZRWidePageCache()
{
    if (!m_widened || !m_database.isOpen()) {
        return;
    }
    QSqlQuery query(m_database);
    query.exec(ZRTextTable::systemText(ZRDatabaseTexts::CacheSizeStatement).arg(m_former));
}
