#pragma once

#include <QSqlDatabase>

// Widens the page cache of a connection for a run of statements that each pass over
// whole tables (the learning records and the self-repair at the end of a download), so
// that the first pass deciphers the pages and the later ones find them in memory; the
// destructor gives the connection its former size back, which releases the pages above
// it. The cache grows to hold the whole database file, at most kLargestKiB, and only
// where that is more than it holds already. A statement that fails leaves the cache as it
// was: the run is only slower.
class ZRWidePageCache
{
public:
    static constexpr qlonglong kLargestKiB = 512 * 1024;

    explicit ZRWidePageCache(const QSqlDatabase& database);
    ~ZRWidePageCache();
    ZRWidePageCache(const ZRWidePageCache&) = delete;
    ZRWidePageCache& operator=(const ZRWidePageCache&) = delete;

    // Whether the cache was widened.
    bool isWidened() const { return m_widened; }

private:
    QSqlDatabase m_database;
    // The former setting as PRAGMA cache_size reads it (pages, or KiB when negative).
    qlonglong m_former = 0;
    bool m_widened = false;
};
