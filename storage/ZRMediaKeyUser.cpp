#include "ZRMediaKeyUser.h"

namespace {
ZRMediaKeyUser* g_installed = nullptr;
} // namespace

ZRMediaKeyUser::~ZRMediaKeyUser() = default;

ZRMediaKeyUser* ZRMediaKeyUser::installed()
{
    return g_installed;
}

void ZRMediaKeyUser::install(ZRMediaKeyUser* user)
{
    g_installed = user;
}

QString ZRMediaKeyUser::currentUserName()
{
    return g_installed ? g_installed->mediaKeyUserName() : QString();
}
