#pragma once

#include <QString>

// Paths named by an exchange document, which comes from outside: they lead only to files
// inside the document's folder.
class ZRExchangePath
{
public:
    // The canonical path of the existing file that path names inside folder: an absolute
    // path as it stands, a relative one taken relative to folder, both cleaned
    // (QDir::cleanPath) and made canonical (links resolved). Empty when there is no such
    // file or when it lies outside folder (by "..", an absolute path elsewhere or a link
    // that leads out).
    static QString resolveInside(const QString& folder, const QString& path);
    // The last part of a path or file name (after the last "/" or "\"); empty when that
    // part is no plain file name (empty, "." or "..").
    static QString fileNamePart(const QString& path);
};
