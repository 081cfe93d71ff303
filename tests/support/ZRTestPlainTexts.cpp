#include "ZRTestPlainTexts.h"

#include "ZRMultipleChoiceOption.h"
#include "ZRTestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTextDocumentFragment>
#include <QVariant>

#include <functional>

namespace ZRTestPlainTexts {

namespace {

// Reads the rows of the statement (the id, then the HTML columns, then their plain
// columns) and notes every plain text that plainOf does not give for its HTML.
int compare(const QString& statement, const QStringList& columns,
            const std::function<QString(const QString&)>& plainOf, QStringList& found)
{
    QSqlQuery query(ZRTestDatabase::connection());
    if (!query.exec(statement)) {
        found << QStringLiteral("%1: %2").arg(statement, query.lastError().text());
        return 0;
    }
    const int texts = columns.size();
    int rows = 0;
    while (query.next()) {
        ++rows;
        for (int column = 0; column < texts; ++column) {
            const QString stored = query.value(1 + texts + column).toString();
            const QString derived = plainOf(query.value(1 + column).toString());
            if (stored != derived) {
                found << QStringLiteral("row %1 plain_%2: \"%3\", its HTML gives \"%4\"")
                             .arg(query.value(0).toString(), columns.at(column), stored, derived);
            }
        }
    }
    return rows;
}

} // namespace

QStringList mismatches(int& cards, int& options)
{
    QStringList found;
    cards = compare(
        QStringLiteral("SELECT id, question, answer, crib, plain_question, "
                       "plain_answer, plain_crib FROM ZRFileCard"),
        {QStringLiteral("question"), QStringLiteral("answer"), QStringLiteral("crib")},
        [](const QString& html) {
            // Qt's own reading of the page, as the store has always derived it.
            return QTextDocumentFragment::fromHtml(html).toPlainText();
        },
        found);
    options = compare(
        QStringLiteral("SELECT id, answer, explanation, plain_answer, "
                       "plain_explanation FROM ZRFileCardMC"),
        {QStringLiteral("answer"), QStringLiteral("explanation")},
        [](const QString& html) { return ZRMultipleChoiceOption::shortPlainText(html); }, found);
    return found;
}

} // namespace ZRTestPlainTexts
