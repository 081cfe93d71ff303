#pragma once

#include "ZRBenchDatabase.h"

#include <QHash>
#include <QSqlDriver>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <sqlcipher/sqlite3.h>

// The statements a step of ours runs on the benchmark database, as SQLite sees them: each
// statement's text (its parameters as '?') with the number of times it ran. A bare side
// that must read what ours reads runs the same texts as often.
class ZRBenchStatements
{
public:
    ZRBenchStatements()
    {
        m_handle = *static_cast<sqlite3* const*>(
            ZRBenchDatabase::connection().driver()->handle().constData());
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &ZRBenchStatements::traced, this);
    }
    ~ZRBenchStatements() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }

    // Texts in the order they first ran, with their counts.
    QStringList texts() const { return m_order; }
    int count(const QString& text) const { return m_counts.value(text); }

    void print() const
    {
        for (const QString& text : m_order) {
            std::printf("%6d x %s\n", m_counts.value(text), qPrintable(text.simplified()));
        }
    }

private:
    static int traced(unsigned, void* context, void* statement, void*)
    {
        auto* self = static_cast<ZRBenchStatements*>(context);
        const QString text = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        if (!self->m_counts.contains(text)) {
            self->m_order.append(text);
        }
        ++self->m_counts[text];
        return 0;
    }

    sqlite3* m_handle = nullptr;
    QStringList m_order;
    QHash<QString, int> m_counts;
};
