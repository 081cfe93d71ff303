#include "ZRLanguageList.h"

ZRLanguageList::ZRLanguageList()
{
    insert(QStringLiteral("DE"), QStringLiteral("Deutsch"));
    insert(QStringLiteral("EN"), QStringLiteral("English"));
    insert(QStringLiteral("PT"), QStringLiteral("Português"));
}
