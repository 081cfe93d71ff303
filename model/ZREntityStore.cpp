#include "ZREntityStore.h"

namespace {
ZREntityStore*& installed()
{
    static ZREntityStore* store = nullptr;
    return store;
}
} // namespace

ZREntityStore::~ZREntityStore()
{
    if (installed() == this) {
        installed() = nullptr;
    }
}

bool ZREntityStore::storeLesson(ZRLesson*, int, int)
{
    return false;
}

bool ZREntityStore::storeFilecard(ZRFileCard*, int, bool)
{
    return false;
}

bool ZREntityStore::deleteFilecard(ZRFileCard*)
{
    return false;
}

bool ZREntityStore::storeFilecardUserdata(ZRFilecardUserdata&, qlonglong)
{
    return false;
}

bool ZREntityStore::storeMedia(ZRMedia*)
{
    return false;
}

bool ZREntityStore::loadAllMediaForFilecard(QMap<QString, ZRMedia*>&, ZRFileCard&)
{
    return false;
}

bool ZREntityStore::deleteFormulasFromFilecard(int)
{
    return false;
}

ZREntityStore* ZREntityStore::instance()
{
    static ZREntityStore refusing;
    ZREntityStore* store = installed();
    return store ? store : &refusing;
}

void ZREntityStore::install(ZREntityStore* store)
{
    installed() = store;
}
