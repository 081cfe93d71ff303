#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the tests of the delimited-text import read back from the user database.
namespace ZRCsvImportFixture {

// The text between the first paragraph's opening tag and its end in a card page; an
// empty text stays empty, and a page without a paragraph comes back as "!" + the page.
QString paragraph(const QString& html);

// The stored cards of a lesson in their order, one line each:
//   text card:            "question | answer | crib"
//   multiple-choice card: "MC question | answer | crib | +right(explanation) -wrong"
// with every text as its paragraph's escaped content; an option without explanation
// shows no parentheses.
QStringList storedCards(int lessonId);

// Rows of a table of the user database.
int rows(const QString& table);

// The text in UTF-16 with a byte-order mark, little- or big-endian.
QByteArray utf16(const QString& text, bool littleEndian);

} // namespace ZRCsvImportFixture
