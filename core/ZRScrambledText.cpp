#include "ZRScrambledText.h"

#include <QByteArray>

ZRScrambledText::ZRScrambledText(const char* scrambled) : QString(QString::fromLatin1(scrambled)) {}

QString ZRScrambledText::unscramble(const QString& key) const
{
    QByteArray bytes = QByteArray::fromBase64(toLatin1());
    const QByteArray keyBytes = key.toLatin1();
    if (!keyBytes.isEmpty()) {
        for (int j = 0; j < bytes.size(); ++j) {
            bytes[j] = static_cast<char>(bytes[j] ^ keyBytes[j % keyBytes.size()]);
        }
    }
    return QString::fromUtf8(bytes);
}

ZRScrambledText ZRScrambledText::scramble(const QString& plain, const QString& key)
{
    QByteArray bytes = plain.toUtf8();
    const QByteArray keyBytes = key.toLatin1();
    if (!keyBytes.isEmpty()) {
        for (int j = 0; j < bytes.size(); ++j) {
            bytes[j] = static_cast<char>(bytes[j] ^ keyBytes[j % keyBytes.size()]);
        }
    }
    return ZRScrambledText(bytes.toBase64().constData());
}
