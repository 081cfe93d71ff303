#include "ZRXML_Category.h"

#include "ZRXMLTypes.h"
#include "ZRXML_Lesson.h"

ZRXML_Category::ZRXML_Category() : ZRCategory(nullptr) {}

ZRXML_Category::ZRXML_Category(const ZRCategory& source) : ZRCategory(nullptr)
{
    copyProperties(source);
    for (const ZRLesson* lesson : source.lessons()) {
        lessons().append(new ZRXML_Lesson(*lesson));
    }
}

ZRXML_Category::~ZRXML_Category() = default;

QVariantList ZRXML_Category::lessonList()
{
    return ZRXMLTypes::exchangeList<ZRXML_Lesson>(lessons(), this);
}

void ZRXML_Category::appendLessons(const QVariantList& list)
{
    ZRXMLTypes::appendExchanges<ZRXML_Lesson>(
        list, lessons(), [this](ZRXML_Lesson* lesson) { lessons().append(lesson); });
}
