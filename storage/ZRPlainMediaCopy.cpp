#include "ZRPlainMediaCopy.h"

#include "ZRIODevice.h"
#include "ZRLogger.h"

#include <QDir>
#include <QTemporaryFile>

ZRPlainMediaCopy::ZRPlainMediaCopy() = default;

ZRPlainMediaCopy::~ZRPlainMediaCopy()
{
    remove();
}

QString ZRPlainMediaCopy::suffixFor(const QString& originalName)
{
    const int dot = originalName.lastIndexOf(QLatin1Char('.'));
    const QString raw = dot >= 0 ? originalName.mid(dot + 1) : originalName;
    QString kept;
    for (const QChar c : raw) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) {
            kept += c;
        }
    }
    return kept.isEmpty() ? QString() : QStringLiteral(".") + kept;
}

bool ZRPlainMediaCopy::isEnciphered(const QString& path)
{
    ZRIODevice device(path, nullptr, ZRIODevice::Enciphered);
    const bool opened = device.open(QIODevice::ReadOnly);
    device.close();
    return opened;
}

bool ZRPlainMediaCopy::make(const QString& encipheredPath, const QString& originalName)
{
    remove();
    m_failure.clear();
    ZRIODevice device(encipheredPath, nullptr, ZRIODevice::Enciphered);
    if (!device.open(QIODevice::ReadOnly)) {
        return fail(device.errorString());
    }
    const QByteArray content = device.readAll();
    const bool complete = content.size() == device.size();
    const QString readError = device.errorString();
    device.close();
    if (!complete) {
        return fail(readError);
    }
    auto file = std::make_unique<QTemporaryFile>(
        QDir::tempPath() + QStringLiteral("/mindorra-XXXXXXXX") + suffixFor(originalName));
    if (!file->open()) {
        return fail(file->errorString());
    }
    if (file->write(content) != content.size() || !file->flush()) {
        return fail(file->errorString());
    }
    file->close();
    m_pFile = std::move(file);
    return true;
}

void ZRPlainMediaCopy::remove()
{
    m_pFile.reset();
}

QString ZRPlainMediaCopy::path() const
{
    return m_pFile ? m_pFile->fileName() : QString();
}

bool ZRPlainMediaCopy::fail(const QString& reason)
{
    m_failure = reason;
    ZRLogger::instance()->error(
        QStringLiteral("ZRPlainMediaCopy: could not make a plain copy to play: %1").arg(reason));
    return false;
}
