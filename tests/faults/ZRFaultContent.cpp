#include "ZRFaultContent.h"

#include "ZRAnswerInputItem.h"
#include "ZRCategory.h"
#include "ZRCategoryDao.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREnumMapping.h"
#include "ZRFaultEnvironment.h"
#include "ZRFileCard.h"
#include "ZRLesson.h"
#include "ZRLessonDao.h"
#include "ZRMultipleChoiceOption.h"

#include <QSqlQuery>
#include <QVariant>

namespace ZRFaultContent {

int category(const QString& title)
{
    QSqlQuery query(ZRFaultEnvironment::connection());
    query.prepare(QStringLiteral("SELECT id FROM ZRCategory WHERE title = ? AND deleted = 0"));
    query.bindValue(0, title);
    if (query.exec() && query.next()) {
        return query.value(0).toInt();
    }
    ZRCategory category;
    category.setTitle(title);
    category.setChanged(true);
    if (!getDatabase()->categoryDao()->storeCategory(&category, 1)) {
        return 0;
    }
    return category.id();
}

ZRLesson* lessonWithCards(const QString& title, int cards, const QString& tag)
{
    auto* lesson = new ZRLesson();
    lesson->setTitle(title);
    lesson->setChanged(true);
    for (int i = 0; i < cards; ++i) {
        auto* card = new ZRFileCard();
        const int type = i % 4;
        card->setTypeValue(type);
        card->setOrderID(i);
        card->setTitleHtml(QStringLiteral("%1 card %2").arg(tag).arg(i));
        card->setQuestionHtml(QStringLiteral("<p>%1: question %2 about <b>word %3</b></p>")
                                  .arg(tag)
                                  .arg(i)
                                  .arg(i % 97));
        card->setAnswerHtml(QStringLiteral("<p>%1: answer %2</p>").arg(tag).arg(i));
        card->setCribHtml(QStringLiteral("<p>crib %1</p>").arg(i));
        if (type == FILECARD_MULTIPLECHOICE) {
            for (int o = 0; o < 3; ++o) {
                auto* option = new ZRMultipleChoiceOption(card);
                option->setAnswerHtml(
                    QStringLiteral("<p>%1: option %2 of %3</p>").arg(tag).arg(o).arg(i));
                option->setState(o == 0);
                card->addMultipleChoiceOption(option);
            }
        } else if (type == FILECARD_CLOZE) {
            for (int g = 0; g < 2; ++g) {
                auto* item = new ZRAnswerInputItem(card);
                item->setAnswer(QStringLiteral("gap %1 of %2").arg(g).arg(i));
                item->setUuid(QStringLiteral("00000000-0000-4000-8000-%1")
                                  .arg(i * 2 + g, 12, 10, QLatin1Char('0')));
                item->setOrderID(g);
                card->addAnswerInputItem(item);
            }
        }
        card->setChanged(true);
        lesson->appendFileCard(card);
    }
    return lesson;
}

bool storeTree(ZRLesson& top, int categoryId)
{
    QList<ZRLesson*> mediaLessons;
    return getDatabase()->lessonDao()->storeLessonListRecursive({&top}, categoryId, mediaLessons,
                                                                0);
}

int cardCount(const ZRLesson& lesson)
{
    int count = lesson.filecards().size();
    for (const ZRLesson* sublesson : lesson.sublessons()) {
        count += cardCount(*sublesson);
    }
    return count;
}

} // namespace ZRFaultContent
