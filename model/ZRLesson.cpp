#include "ZRLesson.h"

#include "ZRRowOrder.h"

#include "ZREntityStore.h"
#include "ZRFileCard.h"
#include "ZRTextTable.h"
#include "ZRUniqueTitle.h"

namespace {
// The shown title of a learning group's common content.
constexpr qint64 kCommonContentTitle = 13620;
} // namespace

ZRLesson::ZRLesson(QObject* parent)
    : ZRBusinessLogicObject(parent)
    , m_filecards(this)
    , m_sublessons(this)
    , m_expirationDate(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC))
{}

ZRLesson::~ZRLesson()
{
    clear();
}

QString ZRLesson::displayTitle() const
{
    if (m_learnGroupExam != 0 && (m_title == QLatin1String("Allgemeine Inhalte") ||
                                  m_title == QLatin1String("Common Content"))) {
        return ZRTextTable::text(kCommonContentTitle);
    }
    return m_title;
}

QString ZRLesson::xmlUniqueMediaName() const
{
    return m_mediaType ? newUniqueName() : QString();
}

QString ZRLesson::originalMediaName() const
{
    if (!m_mediaType) {
        return QString();
    }
    return m_originalMediaName.isEmpty() ? m_mediaName : m_originalMediaName;
}

void ZRLesson::setExpirationDate(qlonglong ms)
{
    m_expirationDate = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

ZRFileCard* ZRLesson::createFileCard(const QString& title, const QString& question,
                                     const QString& answer, const QString& crib, int position)
{
    auto* card = new ZRFileCard(this);
    card->setTitleHtml(title);
    card->setQuestionHtml(question);
    card->setAnswerHtml(answer);
    card->setCribHtml(crib);
    card->setTypeValue(FILECARD_TEXT);
    card->setLessonKey(id());
    card->setOrderID(ZRRowOrder::after(m_filecards));
    if (position == -1) {
        m_filecards.append(card);
    } else {
        m_filecards.insert(position, card);
    }
    ++m_filecardCount;
    return card;
}

ZRLesson* ZRLesson::createSublesson(const QString& title)
{
    auto* lesson = new ZRLesson(this);
    lesson->setCategoryKey(m_categoryKey);
    lesson->setParentKey(id());
    lesson->setOrderID(ZRRowOrder::after(m_sublessons));
    lesson->setTitle(zrUniqueTitle<ZRLesson>(lesson, title, m_sublessons));
    m_sublessons.append(lesson);
    return lesson;
}

void ZRLesson::appendSublesson(ZRLesson* lesson)
{
    lesson->setOrderID(ZRRowOrder::after(m_sublessons));
    adopt(lesson);
    m_sublessons.append(lesson);
}

void ZRLesson::addSublesson(ZRLesson* lesson)
{
    for (const ZRLesson* sibling : qAsConst(m_sublessons)) {
        if (sibling->title() == lesson->title()) {
            lesson->setTitle(zrUniqueTitle<ZRLesson>(lesson, lesson->title(), m_sublessons));
            break;
        }
    }
    appendSublesson(lesson);
}

void ZRLesson::removeSublesson(ZRLesson* lesson)
{
    // The first entry only: a sub-lesson moved within its lesson stands in the list
    // twice for a moment, at its old place and at its new one.
    m_sublessons.removeOne(lesson);
    renumberSublessons();
}

int ZRLesson::renumberSublessons()
{
    // Only the sub-lessons whose place had to change are stamped changed.
    for (ZRLesson* lesson : ZRRowOrder::renumber(QList<ZRLesson*>(m_sublessons))) {
        lesson->setChanged(true);
        ZREntityStore::instance()->storeLesson(lesson, lesson->categoryKey(), lesson->parentKey());
    }
    return m_sublessons.size();
}

void ZRLesson::adopt(QObject* child)
{
    // A child moved here from another owner must not be deleted with that owner.
    if (child->parent() != this) {
        child->setParent(this);
    }
}

void ZRLesson::appendFileCard(ZRFileCard* card)
{
    adopt(card);
    m_filecards.append(card);
    ++m_filecardCount;
}

void ZRLesson::insertFileCard(int index, ZRFileCard* card)
{
    adopt(card);
    m_filecards.insert(index, card);
    ++m_filecardCount;
}

void ZRLesson::removeFileCard(ZRFileCard* card)
{
    m_filecards.removeOne(card);
    --m_filecardCount;
}

void ZRLesson::removeFileCardAt(int index)
{
    if (index >= 0 && index < m_filecards.size()) {
        m_filecards.removeAt(index);
        --m_filecardCount;
    }
}

ZRFileCard* ZRLesson::fileCardById(int id) const
{
    if (id < 0) {
        return nullptr;
    }
    for (ZRFileCard* card : m_filecards) {
        if (card->id() == id) {
            return card;
        }
    }
    return nullptr;
}

int ZRLesson::favouriteCount() const
{
    int count = 0;
    for (const ZRFileCard* card : m_filecards) {
        if (card->userdata().is_favourite()) {
            ++count;
        }
    }
    return count;
}

bool ZRLesson::hasSublesson(const ZRLesson* lesson) const
{
    for (const ZRLesson* sublesson : m_sublessons) {
        if (sublesson->id() == lesson->id()) {
            return true;
        }
    }
    return false;
}

bool ZRLesson::containsLesson(const ZRLesson* lesson) const
{
    for (const ZRLesson* sublesson : m_sublessons) {
        if (sublesson->id() == lesson->id() || sublesson->containsLesson(lesson)) {
            return true;
        }
    }
    return false;
}

bool ZRLesson::holdsAnyCardOf(const QList<ZRFileCard*>& cards) const
{
    for (const ZRFileCard* card : cards) {
        if (card->lessonKey() == id()) {
            return true;
        }
    }
    for (const ZRLesson* sublesson : m_sublessons) {
        if (sublesson->holdsAnyCardOf(cards)) {
            return true;
        }
    }
    return false;
}

void ZRLesson::clear()
{
    m_filecards.clear();
    m_sublessons.clear();
}
