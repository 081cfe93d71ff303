#include "ZRSharedDataLocation.h"

#include <QDir>
#include <QStandardPaths>

QString ZRSharedDataLocation::path()
{
    const QString overridden = qEnvironmentVariable("MINDORRA_SHARED_DATA");
    if (!overridden.isEmpty()) {
        return QDir::cleanPath(QDir(overridden).absolutePath());
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Mindorra");
}
