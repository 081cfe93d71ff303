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

QByteArray renamedFont(const QByteArray& font, const QByteArray& tenLetters)
{
    QByteArray result = font;
    const QByteArray from = QByteArrayLiteral("Liberation");
    QByteArray wideFrom;
    QByteArray wideTo;
    for (int i = 0; i < from.size(); ++i) {
        wideFrom.append('\0').append(from.at(i));
        wideTo.append('\0').append(tenLetters.at(i));
    }
    result.replace(wideFrom, wideTo);
    result.replace(from, tenLetters);
    return result;
}

} // namespace ZRTestSupport
