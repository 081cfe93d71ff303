#include "ZRContentChanges.h"

ZRContentChanges* ZRContentChanges::instance()
{
    static ZRContentChanges changes;
    return &changes;
}
