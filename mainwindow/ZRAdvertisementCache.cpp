#include "ZRAdvertisementCache.h"

#include "ZRException.h"
#include "ZROpenSslAes.h"
#include "ZRPrivateFiles.h"
#include "ZRSettingsService.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {
// Six digits and the colon.
constexpr int kPrefixLength = 7;
constexpr int kKeyLength = 32;
constexpr int kSaltLength = 8;
constexpr int kMaximumSeconds = 999999;
} // namespace

const char* const ZRAdvertisementCache::kFileName = "7c3e9a41-58d2-4f0b-9a6e-2d8c41f0b3a7";

QString ZRAdvertisementCache::defaultPath()
{
    try {
        return ZRSettingsService::getMediaDirectory() + QLatin1Char('/') + QLatin1String(kFileName);
    } catch (const ZRException&) {
        return QString();
    }
}

ZRAdvertisementCache::ZRAdvertisementCache(const QString& path) : m_path(path) {}

QByteArray ZRAdvertisementCache::passphrase() const
{
    return m_path.right(kKeyLength).toUtf8();
}

bool ZRAdvertisementCache::read(int& displayTimeMs, QString& listJson) const
{
    if (m_path.isEmpty()) {
        return false;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray stored = file.readAll();
    if (stored.isEmpty()) {
        return false;
    }
    const QByteArray key = passphrase();
    ZROpenSslAes cipher(key, key.left(kSaltLength));
    bool ok = false;
    const QByteArray plain = cipher.decryptChecked(stored, &ok);
    if (!ok || plain.size() < kPrefixLength || plain.at(kPrefixLength - 1) != ':') {
        return false;
    }
    const QByteArray digits = plain.left(kPrefixLength - 1);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    displayTimeMs = digits.toInt() * 1000;
    listJson = QString::fromUtf8(plain.mid(kPrefixLength));
    return true;
}

bool ZRAdvertisementCache::write(int displayTimeMs, const QString& listJson) const
{
    if (m_path.isEmpty()) {
        return false;
    }
    const QByteArray key = passphrase();
    ZROpenSslAes cipher(key, key.left(kSaltLength));
    const QByteArray stored = cipher.encryptString(plainContent(displayTimeMs, listJson));
    if (stored.isEmpty()) {
        return false;
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // It lies among the media files, which are the learner's alone.
    ZRPrivateFiles::restrict(file);
    file.write(stored);
    return file.commit();
}

QString ZRAdvertisementCache::plainContent(int displayTimeMs, const QString& listJson)
{
    const int seconds = std::clamp(displayTimeMs / 1000, 0, kMaximumSeconds);
    return QStringLiteral("%1").arg(seconds, 6, 10, QLatin1Char('0')) + QLatin1Char(':') + listJson;
}
