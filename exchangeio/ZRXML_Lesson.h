#pragma once

#include "ZRLesson.h"

#include <QVariantList>

// A lesson of the XML exchange document. Its properties lesson and cards expose the
// lesson's sub-lessons (ZRXML_Lesson pointers) and cards (ZRXML_FileCard pointers).
//
// List contract (lesson, cards, and the lists of the other exchange objects):
// - READ gives one element per entry in list order: an exchange entry itself, any other
//   entry as a new exchange copy that the object owns (freed with it);
// - WRITE appends every element of the right exchange type and skips the rest; an
//   element already in the list is not appended a second time, since the owning list
//   would delete it twice.
// Both lists own their entries, so deleting an exchange lesson deletes its subtree.
class ZRXML_Lesson : public ZRLesson
{
    Q_OBJECT
    Q_PROPERTY(QVariantList lesson READ sublessonList WRITE appendSublessons)
    Q_PROPERTY(QVariantList cards READ cardList WRITE appendCards)

public:
    ZRXML_Lesson();
    // The lesson's properties and, as exchange copies, its sub-lessons (recursively) and
    // cards, in list order.
    explicit ZRXML_Lesson(const ZRLesson& source);
    ~ZRXML_Lesson() override;

    QVariantList sublessonList();
    void appendSublessons(const QVariantList& lessons);
    QVariantList cardList();
    void appendCards(const QVariantList& cards);
};
