#include "ZRCurrentSelection.h"

#include "ZRCategory.h"
#include "ZRFileCard.h"
#include "ZRLesson.h"

namespace {
ZRCurrentSelection*& selection()
{
    static ZRCurrentSelection* current = nullptr;
    return current;
}

ZRSpecialFilecardFilter filterOf(int mode)
{
    return mode == FAVOURITE_FILECARDS ? FAVOURITE_FILECARDS : ALL_FILECARDS;
}
} // namespace

ZRCurrentSelection* ZRCurrentSelection::instance()
{
    if (!selection()) {
        selection() = new ZRCurrentSelection();
    }
    return selection();
}

void ZRCurrentSelection::deleteInstance()
{
    delete selection();
    selection() = nullptr;
}

void ZRCurrentSelection::setLearnSelectionFilterMode(int mode)
{
    m_learnSelectionFilter = filterOf(mode);
}

void ZRCurrentSelection::setLessonTreeFilterMode(int mode)
{
    m_lessonTreeFilter = filterOf(mode);
}

void ZRCurrentSelection::setIds(int categoryId, int lessonId, int fileCardId)
{
    m_categoryId = categoryId;
    m_lessonId = lessonId;
    m_fileCardId = fileCardId;
}

void ZRCurrentSelection::refreshIds()
{
    if (!m_pCategory) {
        setIds(-1, -1, -1);
    } else if (!m_pLesson) {
        setIds(m_pCategory->id(), -1, -1);
    } else if (!m_pFileCard) {
        setIds(m_pCategory->id(), m_pLesson->id(), -1);
    } else {
        setIds(m_pCategory->id(), m_pLesson->id(), m_pFileCard->id());
    }
}

void ZRCurrentSelection::clear()
{
    m_pCategory = nullptr;
    m_pLesson = nullptr;
    m_pFileCard = nullptr;
    setIds(-1, -1, -1);
}

bool ZRCurrentSelection::isCategoryReadOnly() const
{
    return m_pCategory && m_pCategory->isReadOnly();
}
