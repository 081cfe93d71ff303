#include "ZRModelFolders.h"

#include "ZRException.h"
#include "ZRSettingsService.h"

#include <QDebug>

QString ZRModelFolders::mediaDirectory()
{
    try {
        return ZRSettingsService::getMediaDirectory();
    } catch (const ZRException& e) {
        qDebug() << "ZRModelFolders::mediaDirectory: no media folder:" << e.what();
        return QString();
    }
}
