#include "ZRCsvImportFixture.h"

#include "ZRTestDatabase.h"
#include "ZRTestSql.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace ZRCsvImportFixture {

QString paragraph(const QString& html)
{
    if (html.isEmpty()) {
        return QString();
    }
    const int open = html.indexOf(QLatin1String("<p "));
    const int contentStart = open < 0 ? -1 : html.indexOf(QLatin1Char('>'), open);
    const int end = contentStart < 0 ? -1 : html.indexOf(QLatin1String("</p>"), contentStart);
    if (end < 0) {
        return QLatin1Char('!') + html;
    }
    return html.mid(contentStart + 1, end - contentStart - 1);
}

QStringList storedCards(int lessonId)
{
    QStringList cards;
    QSqlQuery query(ZRTestDatabase::connection());
    query.prepare(QStringLiteral("SELECT id, spec, question, answer, crib FROM ZRFileCard "
                                 "WHERE fk_lesson_filecard = ? ORDER BY orderID"));
    query.bindValue(0, lessonId);
    if (!query.exec()) {
        qWarning() << "reading the cards failed:" << query.lastError().text();
        return {QStringLiteral("error")};
    }
    while (query.next()) {
        QStringList parts{paragraph(query.value(2).toString()),
                          paragraph(query.value(3).toString()),
                          paragraph(query.value(4).toString())};
        if (query.value(1).toInt() != 1) {
            cards << parts.join(QStringLiteral(" | "));
            continue;
        }
        QSqlQuery options(ZRTestDatabase::connection());
        options.prepare(QStringLiteral("SELECT checkbox, answer, explanation FROM ZRFileCardMC "
                                       "WHERE file_id = ? ORDER BY id"));
        options.bindValue(0, query.value(0));
        options.exec();
        QStringList listed;
        while (options.next()) {
            QString option =
                (options.value(0).toInt() ? QStringLiteral("+") : QStringLiteral("-")) +
                paragraph(options.value(1).toString());
            if (!options.value(2).isNull()) {
                option +=
                    QLatin1Char('(') + paragraph(options.value(2).toString()) + QLatin1Char(')');
            }
            listed << option;
        }
        parts << listed.join(QLatin1Char(' '));
        cards << QStringLiteral("MC ") + parts.join(QStringLiteral(" | "));
    }
    return cards;
}

int rows(const QString& table)
{
    return ZRTestSql::count(QStringLiteral("SELECT count(*) FROM %1").arg(table));
}

QByteArray utf16(const QString& text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xff\xfe", 2) : QByteArray("\xfe\xff", 2);
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xff);
        bytes.append(littleEndian ? low : high);
        bytes.append(littleEndian ? high : low);
    }
    return bytes;
}

} // namespace ZRCsvImportFixture
