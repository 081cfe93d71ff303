#pragma once

#include <QString>

// Which media a pasted card may copy. The card clipboard of the lesson views
// answers with this rule too.
class ZRMediaCopyRules
{
public:
    // True for VIDEO (2) and STREAMINGVIDEO (6): such media are not copied on paste.
    static bool isNonCopyableMediaType(int mediaType);
    // True for one plain file name: not empty, no "/" or "\", not "." or "..".
    static bool isPlainFileName(const QString& name);
};
