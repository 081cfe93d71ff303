#include "ZRXML_Lesson.h"

#include "ZRFileCard.h"
#include "ZRXML_FileCard.h"

ZRXML_Lesson::ZRXML_Lesson() : ZRLesson(nullptr) {}

ZRXML_Lesson::ZRXML_Lesson(const ZRLesson& source) : ZRLesson(nullptr)
{
    copyProperties(source);
    for (const ZRLesson* sublesson : source.sublessons()) {
        sublessons().append(new ZRXML_Lesson(*sublesson));
    }
    for (const ZRFileCard* card : source.filecards()) {
        filecards().append(new ZRXML_FileCard(*card));
    }
}

ZRXML_Lesson::~ZRXML_Lesson() = default;

QVariantList ZRXML_Lesson::sublessonList()
{
    QVariantList list;
    for (ZRLesson* lesson : sublessons()) {
        auto* exchange = qobject_cast<ZRXML_Lesson*>(lesson);
        if (exchange == nullptr) {
            exchange = new ZRXML_Lesson(*lesson);
            exchange->setParent(this);
        }
        list.append(QVariant::fromValue(exchange));
    }
    return list;
}

void ZRXML_Lesson::appendSublessons(const QVariantList& list)
{
    for (const QVariant& element : list) {
        auto* lesson = qobject_cast<ZRXML_Lesson*>(element.value<QObject*>());
        if (lesson != nullptr && lesson != this && !sublessons().contains(lesson)) {
            sublessons().append(lesson);
        }
    }
}

QVariantList ZRXML_Lesson::cardList()
{
    QVariantList list;
    for (ZRFileCard* card : filecards()) {
        auto* exchange = qobject_cast<ZRXML_FileCard*>(card);
        if (exchange == nullptr) {
            exchange = new ZRXML_FileCard(*card);
            exchange->setParent(this);
        }
        list.append(QVariant::fromValue(exchange));
    }
    return list;
}

void ZRXML_Lesson::appendCards(const QVariantList& list)
{
    for (const QVariant& element : list) {
        auto* card = qobject_cast<ZRXML_FileCard*>(element.value<QObject*>());
        if (card != nullptr && !filecards().contains(card)) {
            filecards().append(card);
        }
    }
}
