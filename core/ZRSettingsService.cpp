#include "ZRSettingsService.h"

QString ZRSettingsService::getLanguage()
{
    return QStringLiteral("DE");
}
