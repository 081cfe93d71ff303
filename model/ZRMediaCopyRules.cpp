#include "ZRMediaCopyRules.h"

#include "ZREnumMapping.h"

bool ZRMediaCopyRules::isNonCopyableMediaType(int mediaType)
{
    return mediaType == VIDEO || mediaType == STREAMINGVIDEO;
}

bool ZRMediaCopyRules::isPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}
