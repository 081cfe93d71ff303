#include "ZRModelFolders.h"

#include <QDir>

QString ZRModelFolders::mediaDirectory()
{
    const QString folder = QDir::homePath() + QStringLiteral("/.Mindorra/Media");
    if (!QDir().mkpath(folder)) {
        return QString();
    }
    return folder;
}
