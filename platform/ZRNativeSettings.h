#pragma once

class QSettings;

// The registry stand-in: QSettings in native format and user scope, whose file only its
// owner may read and write.
class ZRNativeSettings
{
public:
    // Makes the settings file (and its folder) exist and limits the file to mode 0600.
    // Call it before the settings object first writes, and again after it writes, since
    // a rewrite may replace the file. Answers whether the file now has that mode.
    static bool restrictFile(const QSettings& settings);
};
