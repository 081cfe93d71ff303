#include "ZRKeyMaterial.h"

bool ZRKeyMaterial::isWellFormed(const QString& keyMaterial)
{
    if (keyMaterial.isEmpty()) {
        return true;
    }
    if (keyMaterial.size() != 40) {
        return false;
    }
    for (const QChar c : keyMaterial) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F'))) {
            return false;
        }
    }
    return true;
}

bool ZRKeyMaterial::canKey(const QString& keyMaterial)
{
    return !keyMaterial.isEmpty() && isWellFormed(keyMaterial);
}
