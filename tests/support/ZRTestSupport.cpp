#include "ZRTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ZRTestSupport {

QString sourceDir()
{
    return qEnvironmentVariable("MINDORRA_SOURCE_DIR");
}

QString binaryDir()
{
    return qEnvironmentVariable("MINDORRA_BINARY_DIR");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace ZRTestSupport
