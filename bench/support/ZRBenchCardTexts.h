#pragma once

#include "ZRCsvCardHtml.h"

#include <QFont>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTextDocument>

#include <cstdio>

// Card texts as the program stores them, for the benchmarks: the card editor writes the
// page of its rich text (style header, one paragraph per line, about 460 bytes for a
// short question), the CSV importer the same kind of page with every character other
// than a letter or digit written as a reference. The editor's default font is that of
// the default options (Arial, 12 points).
namespace ZRBenchCardTexts {

inline QFont defaultFont()
{
    return QFont(QStringLiteral("Arial"), 12);
}

// The page the card editor stores for the text.
inline QString editorPage(const QString& text)
{
    QTextDocument document;
    document.setDefaultFont(defaultFont());
    document.setPlainText(text);
    return document.toHtml();
}

// The page the CSV importer stores for the field.
inline QString csvPage(const QString& text)
{
    return ZRCsvCardHtml(defaultFont()).toHtml(text);
}

// The word the templates below hold in place of a card's number: a bulk insert writes
// replace(template, kNumber, number).
inline QString number()
{
    return QStringLiteral("NUMMER");
}

// Question, answer and their plain texts of card n (kNumber in place of n): even cards
// written in the editor, odd ones imported from a CSV file.
struct Texts
{
    QString question;
    QString answer;
    QString plainQuestion;
    QString plainAnswer;
};

inline Texts cardTexts(bool imported)
{
    const QString question = QStringLiteral("Hauptstadt von Land %1?").arg(number());
    const QString answer = QStringLiteral("Stadt %1 am Fluss").arg(number());
    Texts texts;
    texts.question = imported ? csvPage(question) : editorPage(question);
    texts.answer = imported ? csvPage(answer) : editorPage(answer);
    texts.plainQuestion = question;
    texts.plainAnswer = answer;
    return texts;
}

// Gives the cards written in bulk (whose ids the condition selects, all without one) the
// texts of cardTexts(): even ids edited, odd ones imported, the number their id. False,
// printed, when the statement fails.
inline bool writeTexts(QSqlDatabase connection, const QString& condition = QString())
{
    const Texts edited = cardTexts(false);
    const Texts imported = cardTexts(true);
    QSqlQuery update(connection);
    update.prepare(
        QStringLiteral("UPDATE ZRFileCard SET question = replace(CASE WHEN id % 2 = 0 "
                       "THEN :q0 ELSE :q1 END, :n, id), answer = replace(CASE WHEN id "
                       "% 2 = 0 THEN :a0 ELSE :a1 END, :n, id), plain_question = "
                       "replace(:pq, :n, id), plain_answer = replace(:pa, :n, id)%1")
            .arg(condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition));
    update.bindValue(QStringLiteral(":q0"), edited.question);
    update.bindValue(QStringLiteral(":q1"), imported.question);
    update.bindValue(QStringLiteral(":a0"), edited.answer);
    update.bindValue(QStringLiteral(":a1"), imported.answer);
    update.bindValue(QStringLiteral(":pq"), edited.plainQuestion);
    update.bindValue(QStringLiteral(":pa"), edited.plainAnswer);
    update.bindValue(QStringLiteral(":n"), number());
    if (!update.exec()) {
        std::fprintf(stderr, "writing the card texts failed: %s\n",
                     qPrintable(update.lastError().text()));
        return false;
    }
    return true;
}

} // namespace ZRBenchCardTexts
