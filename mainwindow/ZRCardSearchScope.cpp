#include "ZRCardSearchScope.h"

SearchFilters ZRCardSearchScope::scope(const QString& searchText, bool allLessons, bool question,
                                       bool answer, bool crib)
{
    if (searchText.isEmpty()) {
        return SearchQuestion | SearchAnswer | SearchCrib;
    }
    SearchFilters filters = 0;
    if (allLessons) {
        filters |= SearchAllLessons;
    }
    if (question) {
        filters |= SearchQuestion;
    }
    if (answer) {
        filters |= SearchAnswer;
    }
    if (crib) {
        filters |= SearchCrib;
    }
    return filters;
}
