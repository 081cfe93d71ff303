#pragma once

#include "ZRFilecardDao.h"

#include <QString>

// The scope of the card search from the four scope buttons of the lessons page's
// control row: the flags of the checked buttons (SearchFilter). An empty search text
// always searches question, answer and crib of the shown lessons, whatever the buttons
// show.
class ZRCardSearchScope
{
public:
    static SearchFilters scope(const QString& searchText, bool allLessons, bool question,
                               bool answer, bool crib);
};
