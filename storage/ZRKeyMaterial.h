#pragma once

#include <QByteArray>
#include <QString>

// Key material: either empty or exactly 40 characters "0"-"9", "A"-"F" (an
// upper-case SHA-1 digest). Nothing else may reach a key statement.
class ZRKeyMaterial
{
public:
    static bool isWellFormed(const QString& keyMaterial);
    // Well formed and not empty: the only key material that may key a file.
    static bool canKey(const QString& keyMaterial);
};
