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
    QVariantList list;
    for (ZRLesson* lesson : lessons()) {
        auto* exchange = qobject_cast<ZRXML_Lesson*>(lesson);
        if (exchange == nullptr) {
            exchange = new ZRXML_Lesson(*lesson);
            exchange->setParent(this);
        }
        list.append(QVariant::fromValue(exchange));
    }
    return list;
}

void ZRXML_Category::appendLessons(const QVariantList& list)
{
    for (const QVariant& element : list) {
        auto* lesson = qobject_cast<ZRXML_Lesson*>(element.value<QObject*>());
        if (lesson != nullptr && !lessons().contains(lesson)) {
            lessons().append(lesson);
        }
    }
}
