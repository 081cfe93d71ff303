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
    ~ZRBenchStatements() { stop(); }

    // Ends the recording.
    void stop()
    {
        if (m_handle) {
            sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
            m_handle = nullptr;
        }
    }

    // The statements (their texts with white space simplified) that ran a different number
    // of times here and there, one line each; empty when both ran the same.
    QString differencesTo(const ZRBenchStatements& other) const
    {
        QHash<QString, int> mine;
        QHash<QString, int> theirs;
        for (const QString& text : m_order) {
            mine[text.simplified()] += m_counts.value(text);
        }
        for (const QString& text : other.m_order) {
            theirs[text.simplified()] += other.m_counts.value(text);
        }
        QStringList lines;
        for (auto it = mine.constBegin(); it != mine.constEnd(); ++it) {
            if (theirs.value(it.key()) != it.value()) {
                lines << QStringLiteral("%1 x here, %2 x there: %3")
                             .arg(it.value())
                             .arg(theirs.value(it.key()))
                             .arg(it.key());
            }
        }
        for (auto it = theirs.constBegin(); it != theirs.constEnd(); ++it) {
            if (!mine.contains(it.key())) {
                lines << QStringLiteral("0 x here, %1 x there: %2").arg(it.value()).arg(it.key());
            }
        }
        return lines.join(QLatin1Char('\n'));
    }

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
