#include "ZRFaultSnapshot.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

const int kShownRows = 3;

QString valueText(const QVariant& value)
{
    if (value.isNull()) {
        return QStringLiteral("NULL");
    }
    if (value.userType() == QMetaType::QByteArray) {
        return QStringLiteral("x'%1'").arg(QString::fromLatin1(value.toByteArray().toHex()));
    }
    if (value.userType() == QMetaType::QString) {
        return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
    }
    return value.toString();
}

QString shortened(const QString& text)
{
    return text.size() > 160 ? text.left(157) + QStringLiteral("...") : text;
}

} // namespace

ZRFaultSnapshot ZRFaultSnapshot::of(const QSqlDatabase& db, const QStringList& tables)
{
    return of(db, tables, QStringList(), QHash<QString, QString>(), QSet<QString>());
}

ZRFaultSnapshot ZRFaultSnapshot::of(const QSqlDatabase& db, const QStringList& leftOut,
                                    const QHash<QString, QString>& naturalKeys)
{
    return of(db, QStringList(), leftOut, naturalKeys, QSet<QString>());
}

ZRFaultSnapshot ZRFaultSnapshot::of(const QSqlDatabase& db, const QStringList& leftOut,
                                    const QHash<QString, QString>& naturalKeys,
                                    const QSet<QString>& randomColumns)
{
    return of(db, QStringList(), leftOut, naturalKeys, randomColumns);
}

ZRFaultSnapshot ZRFaultSnapshot::of(const QSqlDatabase& db, const QStringList& tables,
                                    const QStringList& leftOut,
                                    const QHash<QString, QString>& naturalKeys,
                                    const QSet<QString>& randomColumns)
{
    ZRFaultSnapshot snapshot;
    QStringList names = tables;
    if (names.isEmpty()) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                       "ORDER BY name"))) {
            snapshot.m_error = query.lastError().text();
            return snapshot;
        }
        while (query.next()) {
            if (!leftOut.contains(query.value(0).toString())) {
                names.append(query.value(0).toString());
            }
        }
    }
    for (const QString& table : qAsConst(names)) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(table))) {
            snapshot.m_error = QStringLiteral("%1: %2").arg(table, query.lastError().text());
            return snapshot;
        }
        const QSqlRecord record = query.record();
        const QString keyColumn = naturalKeys.value(table);
        const int keyIndex = keyColumn.isEmpty() ? -1 : record.indexOf(keyColumn);
        QVector<bool> random(record.count(), false);
        for (int column = 1; column < record.count(); ++column) {
            random[column] =
                randomColumns.contains(table + QLatin1Char('.') + record.fieldName(column));
        }
        while (query.next()) {
            QStringList fields;
            for (int column = 1; column < record.count(); ++column) {
                if (keyIndex < 0 || record.fieldName(column) != QLatin1String("id")) {
                    const QVariant value = query.value(column);
                    fields.append(record.fieldName(column) + QLatin1Char('=') +
                                  (random.at(column) && !value.toString().isEmpty()
                                       ? QStringLiteral("(drawn)")
                                       : valueText(value)));
                }
            }
            const QString key = keyIndex < 0
                                    ? table + QLatin1Char('#') + query.value(0).toString()
                                    : table + QLatin1Char('@') + keyColumn + QLatin1Char('=') +
                                          valueText(query.value(keyIndex));
            // A second row of one natural key shows as a row of its own.
            snapshot.m_rows.insert(
                snapshot.m_rows.contains(key)
                    ? key + QStringLiteral(" (again, row %1)").arg(query.value(0).toString())
                    : key,
                fields.join(QStringLiteral(", ")));
        }
    }
    snapshot.m_valid = true;
    return snapshot;
}

bool ZRFaultSnapshot::equalsLacking(const ZRFaultSnapshot& expected,
                                    const QSet<QString>& mayLack) const
{
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
        const auto found = expected.m_rows.constFind(it.key());
        if (found == expected.m_rows.constEnd() || found.value() != it.value()) {
            return false;
        }
    }
    for (auto it = expected.m_rows.constBegin(); it != expected.m_rows.constEnd(); ++it) {
        if (!m_rows.contains(it.key()) && !mayLack.contains(it.key())) {
            return false;
        }
    }
    return true;
}

QSet<QString> ZRFaultSnapshot::keysNotIn(const ZRFaultSnapshot& other) const
{
    QSet<QString> keys;
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
        if (!other.m_rows.contains(it.key())) {
            keys.insert(it.key());
        }
    }
    return keys;
}

QString ZRFaultSnapshot::differenceFrom(const ZRFaultSnapshot& expected) const
{
    QStringList missing;
    QStringList unexpected;
    QStringList changed;
    for (auto it = expected.m_rows.constBegin(); it != expected.m_rows.constEnd(); ++it) {
        const auto found = m_rows.constFind(it.key());
        if (found == m_rows.constEnd()) {
            missing.append(it.key());
        } else if (found.value() != it.value()) {
            changed.append(it.key() + QStringLiteral(" is (") + shortened(found.value()) +
                           QStringLiteral(") instead of (") + shortened(it.value()) +
                           QLatin1Char(')'));
        }
    }
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
        if (!expected.m_rows.contains(it.key())) {
            unexpected.append(it.key());
        }
    }
    QStringList parts;
    const auto describe = [&parts](const QStringList& keys, const char* what) {
        if (!keys.isEmpty()) {
            parts.append(QStringLiteral("%1 %2 (%3%4)")
                             .arg(keys.size())
                             .arg(QLatin1String(what),
                                  keys.mid(0, kShownRows).join(QStringLiteral("; ")),
                                  keys.size() > kShownRows ? QStringLiteral("; ...") : QString()));
        }
    };
    describe(missing, "rows missing");
    describe(unexpected, "rows unexpected");
    describe(changed, "rows changed");
    return parts.join(QStringLiteral(", "));
}

QStringList ZRFaultSnapshot::toReadableLines() const
{
    QStringList lines;
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
        lines.append(it.key() + QStringLiteral(": ") + it.value());
    }
    return lines;
}

QStringList ZRFaultSnapshot::toLines() const
{
    QStringList lines;
    lines.reserve(m_rows.size());
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
        lines.append(it.key() + QLatin1Char('\t') +
                     QString::fromLatin1(it.value().toUtf8().toBase64()));
    }
    return lines;
}

ZRFaultSnapshot ZRFaultSnapshot::fromLines(const QStringList& lines)
{
    ZRFaultSnapshot snapshot;
    for (const QString& line : lines) {
        const int tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0) {
            snapshot.m_error = QStringLiteral("malformed snapshot line: ") + shortened(line);
            return snapshot;
        }
        snapshot.m_rows.insert(line.left(tab), QString::fromUtf8(QByteArray::fromBase64(
                                                   line.mid(tab + 1).toLatin1())));
    }
    snapshot.m_valid = true;
    return snapshot;
}
