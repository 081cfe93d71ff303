#include "ZRXML_Lesson.h"

#include "ZRFileCard.h"
#include "ZRXMLTypes.h"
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
    return ZRXMLTypes::exchangeList<ZRXML_Lesson>(sublessons(), this);
}

void ZRXML_Lesson::appendSublessons(const QVariantList& list)
{
    ZRXMLTypes::appendExchanges<ZRXML_Lesson>(list, sublessons(), [this](ZRXML_Lesson* lesson) {
        if (lesson != this) {
            sublessons().append(lesson);
        }
    });
}

QVariantList ZRXML_Lesson::cardList()
{
    return ZRXMLTypes::exchangeList<ZRXML_FileCard>(filecards(), this);
}

void ZRXML_Lesson::appendCards(const QVariantList& list)
{
    ZRXMLTypes::appendExchanges<ZRXML_FileCard>(
        list, filecards(), [this](ZRXML_FileCard* card) { filecards().append(card); });
}
