#pragma once

#include <QString>

class ZRLesson;

// Content the operations of the fault harness store: categories and lessons full of
// cards of every type, built the same way in every process, so that two undisturbed runs
// write the same rows.
namespace ZRFaultContent {

// The id of the category with that title, stored first when there is none; 0 when it
// can be neither found nor stored.
int category(const QString& title);
// A new lesson (not stored) with `cards` cards of every type in turn: text cards,
// multiple-choice cards with three options, cloze cards with two gaps and vocabulary
// cards. `tag` goes into every text, so lessons of different rounds differ.
ZRLesson* lessonWithCards(const QString& title, int cards, const QString& tag);
// Stores a lesson tree with its cards in one transaction as an import does; false when
// the program reports a failure.
bool storeTree(ZRLesson& top, int categoryId);
// The number of cards of a lesson tree.
int cardCount(const ZRLesson& lesson);

} // namespace ZRFaultContent
