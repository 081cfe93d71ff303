#include "ZRUpdatePackageDigest.h"

#include "ZRSettingsService.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr int kHexLength = 2 * ZRUpdatePackageDigest::kDigestSize;

bool isLowerHex(const QByteArray& text)
{
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace

QString ZRUpdatePackageDigest::digestFilePath(const QString& packagePath)
{
    QString folder = QFileInfo(packagePath).absolutePath();
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder + ZRSettingsService::kUpdateDigestFileName;
}

QByteArray ZRUpdatePackageDigest::fileDigest(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        return QByteArray();
    }
    return hash.result();
}

ZRUpdatePackageDigest::Verdict ZRUpdatePackageDigest::readDigestFile(const QString& packagePath,
                                                                     QByteArray* digest)
{
    digest->clear();
    QFile file(digestFilePath(packagePath));
    if (!file.exists()) {
        return DigestFileMissing;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return DigestFileMalformed;
    }
    // One byte more than the longest well-formed file, so that longer ones show.
    const QByteArray text = file.read(kHexLength + 2);
    const bool wellFormed = (text.size() == kHexLength ||
                             (text.size() == kHexLength + 1 && text.at(kHexLength) == '\n')) &&
                            isLowerHex(text.left(kHexLength));
    if (!wellFormed) {
        return DigestFileMalformed;
    }
    *digest = QByteArray::fromHex(text.left(kHexLength));
    return Matches;
}

bool ZRUpdatePackageDigest::writeDigestFile(const QString& packagePath, const QByteArray& digest)
{
    if (digest.size() != kDigestSize) {
        return false;
    }
    QSaveFile file(digestFilePath(packagePath));
    const QByteArray text = digest.toHex() + '\n';
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

ZRUpdatePackageDigest::Verdict ZRUpdatePackageDigest::check(const QString& packagePath,
                                                            QByteArray* digest)
{
    QByteArray named;
    const Verdict verdict = readDigestFile(packagePath, &named);
    if (digest) {
        *digest = named;
    }
    if (verdict != Matches) {
        return verdict;
    }
    const QByteArray actual = fileDigest(packagePath);
    if (actual.isEmpty()) {
        return PackageUnreadable;
    }
    return actual == named ? Matches : Mismatch;
}

QString ZRUpdatePackageDigest::describe(Verdict verdict)
{
    switch (verdict) {
    case Matches:
        return QStringLiteral("The package matches its SHA-256 digest.");
    case DigestFileMissing:
        return QStringLiteral("The package has no digest file.");
    case DigestFileMalformed:
        return QStringLiteral(
            "The package's digest file does not hold one SHA-256 digest in lower-case "
            "hexadecimal characters.");
    case PackageUnreadable:
        return QStringLiteral("The package cannot be read.");
    case Mismatch:
        return QStringLiteral("The package does not match its SHA-256 digest.");
    }
    return QString();
}
