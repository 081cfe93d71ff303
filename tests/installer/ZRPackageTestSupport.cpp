#include "ZRPackageTestSupport.h"

#include "ZRLogger.h"
#include "ZRTestSupport.h"
#include "ZRUpdatePackageDigest.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace ZRPackageTestSupport {

QByteArray rawRecord(const QString& path, const QByteArray& block)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << path << block;
    return bytes;
}

QByteArray record(const QString& path, const QByteArray& contents)
{
    return rawRecord(path, qCompress(contents, -1));
}

QStringList recordPaths(const QByteArray& package)
{
    QDataStream stream(package);
    QStringList paths;
    while (!stream.atEnd()) {
        QString path;
        QByteArray block;
        stream >> path >> block;
        if (stream.status() != QDataStream::Ok) {
            break;
        }
        paths.append(path);
    }
    return paths;
}

bool writePackage(const QString& path, const QByteArray& package, bool withDigest)
{
    if (!ZRTestSupport::writeFile(path, package)) {
        return false;
    }
    return !withDigest ||
           ZRUpdatePackageDigest::writeDigestFile(path, ZRUpdatePackageDigest::fileDigest(path));
}

QMap<QString, QString> snapshot(const QString& folder)
{
    QMap<QString, QString> entries;
    const QDir top(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = top.relativeFilePath(path);
        if (info.isDir()) {
            entries.insert(name, QStringLiteral("<folder>"));
            continue;
        }
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        entries.insert(name, QStringLiteral("%1 %2")
                                 .arg(int(info.permissions()), 0, 16)
                                 .arg(QString::fromLatin1(file.readAll().toHex())));
    }
    return entries;
}

QString logText()
{
    QFile file(ZRLogger::getLogDirectory() + QStringLiteral(ZR_LOG_FILE_NAME));
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QByteArray bytes = file.readAll();
    return QString::fromLocal8Bit(bytes.constData(), bytes.size());
}

bool hasLinesInOrder(const QString& log, const QStringList& lines, QString* missing)
{
    int from = 0;
    for (const QString& line : lines) {
        const int at = log.indexOf(line, from);
        if (at < 0) {
            *missing = line;
            return false;
        }
        from = at + line.size();
    }
    return true;
}

namespace {
QString levelLine(int level, const QString& text)
{
    return QStringLiteral("[%1]: %2").arg(ZRLogger::levelName(level), text);
}
} // namespace

QString infoLine(const QString& text)
{
    return levelLine(ZRLogger::INFO, text);
}

QString noticeLine(const QString& text)
{
    return levelLine(ZRLogger::NOTICE, text);
}

QString debugLine(const QString& text)
{
    return levelLine(ZRLogger::DEBUG, text);
}

QString errorLine(const QString& text)
{
    return levelLine(ZRLogger::ERROR, text);
}

} // namespace ZRPackageTestSupport
