#pragma once

#include <QByteArray>
#include <QString>

// The digest file that lies beside the downloaded update package: the 64 lower-case
// hexadecimal characters of the package's SHA-256 digest, optionally followed by one
// "\n" and nothing else. The downloader writes it next to the package; the installer
// installs no package whose digest file is missing, malformed or names other bytes.
class ZRUpdatePackageDigest
{
public:
    enum Verdict
    {
        Matches = 0,
        DigestFileMissing = 1,
        DigestFileMalformed = 2,
        PackageUnreadable = 3,
        Mismatch = 4
    };

    // The digest file of a package: the package's folder + "/" +
    // ZRSettingsService::kUpdateDigestFileName.
    static QString digestFilePath(const QString& packagePath);

    // The SHA-256 digest (32 bytes) of a file's contents; empty when it cannot be read.
    static QByteArray fileDigest(const QString& path);

    // The digest (32 bytes) named by the package's digest file. Answers Matches when the
    // file is well-formed, else DigestFileMissing or DigestFileMalformed and leaves
    // `digest` empty.
    static Verdict readDigestFile(const QString& packagePath, QByteArray* digest);

    // Writes the digest file for a package whose SHA-256 digest is `digest` (32 bytes),
    // replacing an earlier one as a whole. False for a digest of another length or a
    // file that cannot be written.
    static bool writeDigestFile(const QString& packagePath, const QByteArray& digest);

    // Whether the package's bytes have the digest its digest file names. `digest`, when
    // given, receives the digest of the file (empty unless the file is well-formed).
    static Verdict check(const QString& packagePath, QByteArray* digest = nullptr);

    // One English sentence for the log.
    static QString describe(Verdict verdict);

    static constexpr int kDigestSize = 32;
};
