#pragma once

#include "ZREnumMapping.h"

class ZRCategory;
class ZRFileCard;
class ZRLesson;

// What the user has selected in the lesson views (category, lesson, card, none
// owned), the card filters of the learn-selection tree and of the lesson tree, and
// the mark that the lesson page must reload. The ids stand beside the pointers so
// that a view finds its selection again after the objects were loaded anew; they
// are set explicitly or refreshed from the objects, never implicitly. GUI thread only.
class ZRCurrentSelection
{
public:
    static ZRCurrentSelection* instance();
    // Deletes the selection; the next instance() makes a new, empty one.
    static void deleteInstance();

    ZRCategory* getCurrentCategory() const { return m_pCategory; }
    void setCurrentCategory(ZRCategory* category) { m_pCategory = category; }
    ZRLesson* getCurrentLesson() const { return m_pLesson; }
    void setCurrentLesson(ZRLesson* lesson) { m_pLesson = lesson; }
    ZRFileCard* getCurrentFileCard() const { return m_pFileCard; }
    void setCurrentFileCard(ZRFileCard* card) { m_pFileCard = card; }
    bool hasNoCategory() const { return !m_pCategory; }
    bool hasNoLesson() const { return !m_pLesson; }
    bool hasNoFileCard() const { return !m_pFileCard; }

    // The filter of the learn-selection tree; the learning engines load cards with it.
    ZRSpecialFilecardFilter learnSelectionFilterMode() const { return m_learnSelectionFilter; }
    void setLearnSelectionFilterMode(int mode);
    ZRSpecialFilecardFilter specialFilecardFilter() const { return m_learnSelectionFilter; }
    ZRSpecialFilecardFilter filterMode() const { return m_learnSelectionFilter; }
    // The filter of the category and lesson tree.
    ZRSpecialFilecardFilter lessonTreeFilterMode() const { return m_lessonTreeFilter; }
    void setLessonTreeFilterMode(int mode);

    bool isReloadNeeded() const { return m_reloadNeeded; }
    void setReloadNeeded(bool needed) { m_reloadNeeded = needed; }
    void setReloadRequired(bool needed) { m_reloadNeeded = needed; }

    int currentCategoryId() const { return m_categoryId; }
    int currentLessonId() const { return m_lessonId; }
    int currentFileCardId() const { return m_fileCardId; }
    void setIds(int categoryId, int lessonId, int fileCardId);
    // Reads the ids from the objects, from the top down; -1 below a missing object.
    void refreshIds();
    // Empties the pointers and sets the ids to -1; filters and the reload mark stay.
    void clear();

    // False without a category, else whether the category is read-only.
    bool isCategoryReadOnly() const;

private:
    ZRCurrentSelection() = default;

    ZRCategory* m_pCategory = nullptr;
    ZRLesson* m_pLesson = nullptr;
    ZRFileCard* m_pFileCard = nullptr;
    ZRSpecialFilecardFilter m_learnSelectionFilter = ALL_FILECARDS;
    ZRSpecialFilecardFilter m_lessonTreeFilter = ALL_FILECARDS;
    bool m_reloadNeeded = false;
    int m_categoryId = -1;
    int m_lessonId = -1;
    int m_fileCardId = -1;
};
