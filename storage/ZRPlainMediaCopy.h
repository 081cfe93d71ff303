#pragma once

#include <QString>

#include <memory>

class QTemporaryFile;

// The deciphered copy of an enciphered media file that an engine plays by its path:
// a file of the system's temporary folder with a unique name, readable and writable by
// its owner only (0600), which ends in the suffix of the medium's original name, so
// that the engine recognises the format. The copy lives until the next make() or
// remove(), or until this object is destroyed.
class ZRPlainMediaCopy
{
public:
    ZRPlainMediaCopy();
    ~ZRPlainMediaCopy();
    ZRPlainMediaCopy(const ZRPlainMediaCopy&) = delete;
    ZRPlainMediaCopy& operator=(const ZRPlainMediaCopy&) = delete;

    // The suffix a copy takes from an original name: from its last "." to the end, or
    // the whole name after a "." when it has none ("klang" gives ".klang"). Only
    // letters, digits, "-" and "_" of it are kept, so no name can reach another folder.
    static QString suffixFor(const QString& originalName);

    // Removes the earlier copy, then deciphers the whole enciphered media file into a
    // new one; false (with failure() telling why, logged) when the file does not open or
    // read, or the copy cannot be written: no copy is left then.
    bool make(const QString& encipheredPath, const QString& originalName);
    // Whether the file opens as an enciphered media file of the signed-in user.
    static bool isEnciphered(const QString& path);
    void remove();

    // The copy's full path, empty without a copy.
    QString path() const;
    QString failure() const { return m_failure; }

private:
    bool fail(const QString& reason);

    std::unique_ptr<QTemporaryFile> m_pFile;
    QString m_failure;
};
