#include "ZRTestLog.h"

#include "ZRLogger.h"

#include <QFile>
#include <QFileInfo>

namespace ZRTestLog {

QString path()
{
    return ZRLogger::getLogDirectory() + QStringLiteral(ZR_LOG_FILE_NAME);
}

qint64 size()
{
    return QFileInfo(path()).size();
}

QString since(qint64 offset)
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

QString text()
{
    return since(0);
}

} // namespace ZRTestLog
