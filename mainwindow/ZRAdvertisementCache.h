#pragma once

#include <QString>

// The banner's cache file, which carries the advertisement list, its view counts
// and the display time from one run of the program to the next. One file per
// user account of the computer, shared by the profiles: it lies in the media
// folder under a fixed name.
//
// Plain content, UTF-8: the display time in whole seconds as 6 decimal digits,
// ":", then the list as JSON (ZRAdvertisementList::toJson), for 45 seconds
// "000045:[...]". The file holds that text enciphered with ZROpenSslAes under the
// last 32 characters of the file's path as passphrase and their first 8 as salt.
// Since the name is the same on every installation, the key hides the content from
// a casual look but is no secret; nothing in the cache is.
class ZRAdvertisementCache
{
public:
    // The file name: 36 characters in GUID form, without extension.
    static const char* const kFileName;

    // The cache in the media folder; an empty path (no cache) when the media folder
    // cannot be had.
    static QString defaultPath();

    explicit ZRAdvertisementCache(const QString& path);

    QString path() const { return m_path; }

    // Reads the file: false, with nothing changed, when there is no cache path, or
    // the file is missing, empty, does not decipher or does not have the form above.
    // Otherwise the stored display time (0 when the file holds "000000") and the
    // list text (possibly empty).
    bool read(int& displayTimeMs, QString& listJson) const;
    // Replaces the file's content (a new file takes the place of the old one only
    // once it is wholly written); false without a cache path or when the file
    // cannot be written.
    bool write(int displayTimeMs, const QString& listJson) const;

    // The plain content for a display time and a list. The time is written in
    // whole seconds, within 0 to 999999.
    static QString plainContent(int displayTimeMs, const QString& listJson);

private:
    QByteArray passphrase() const;

    QString m_path;
};
