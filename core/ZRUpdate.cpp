#include "ZRUpdate.h"

ZRUpdate::ZRUpdate(QObject* parent) : QObject(parent) {}

QByteArray ZRUpdate::sha256Digest() const
{
    const QString text = m_sha256.trimmed();
    constexpr int kHexLength = 64;
    if (text.size() != kHexLength) {
        return QByteArray();
    }
    for (const QChar c : text) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!hex) {
            return QByteArray();
        }
    }
    return QByteArray::fromHex(text.toLatin1());
}

void ZRUpdate::setVersion(const QString& major, const QString& minor, const QString& release,
                          const QString& internal)
{
    m_verMajor = major;
    m_verMinor = minor;
    m_verRelease = release;
    m_verInternal = internal;
}

QString ZRUpdate::versionString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(m_verMajor, m_verMinor, m_verRelease, m_verInternal);
}

long ZRUpdate::comparableVersion() const
{
    return QStringLiteral("%1%2%3%4")
        .arg(m_verMajor, m_verMinor, m_verRelease, m_verInternal)
        .toLong();
}

long ZRUpdate::internalVersion() const
{
    return m_verInternal.toLong();
}
