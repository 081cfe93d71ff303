#pragma once

#include <QStringList>

// The plain texts the user database keeps beside its card texts, against the HTML they
// stand beside.
namespace ZRTestPlainTexts {

// Every stored plain text of a card or option that is not the one of the HTML stored
// beside it (for cards Qt's plain text of the page, QTextDocumentFragment; for options
// ZRMultipleChoiceOption::shortPlainText, which shortens that), one line each; empty when
// all are. cards and options get the numbers of rows read.
QStringList mismatches(int& cards, int& options);

} // namespace ZRTestPlainTexts
