#include "ZRTextTable.h"

#include "ZRSettingsService.h"

QString ZRTextTable::text(qint64 id)
{
    return textForLanguage(id, ZRSettingsService::getLanguage());
}

QString ZRTextTable::systemText(qint64 id)
{
    return textForLanguage(id, QStringLiteral("SYS"));
}

QString ZRTextTable::textForLanguage(qint64 id, const QString& language)
{
    // The const subscript answers an empty entry for a missing id and leaves the table as it is.
    const ZRTextEntry entry = ZR_TEXT_TABLE[id];
    return entry.value(language, ZRScrambledText()).unscramble(ZR_TEXT_KEY);
}
