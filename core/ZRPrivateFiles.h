#pragma once

#include <QString>

class QFileDevice;

// The learner's files are the learner's alone, whatever the umask: the per-user folders
// (~/.Mindorra, its profiles and its media) are 0700, and the files the program keeps
// there or copies out for a while (the log, the profile databases, the media files, the
// deciphered copies) are 0600. Qt creates folders and files under the umask, so each
// place that makes one narrows its mode right after.
class ZRPrivateFiles
{
public:
    // Makes the folder (and the folders above it) when it is missing, and narrows the
    // folder itself to 0700 when it is wider. False when it is not there or not narrowed.
    static bool makeFolder(const QString& path);
    // Narrows the file to 0600 when it is wider. False when it is not there or not
    // narrowed.
    static bool restrict(const QString& filePath);
    static bool restrict(QFileDevice& file);
};
