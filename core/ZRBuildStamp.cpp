#include "ZRBuildStamp.h"

namespace {

// Constant-initialised, so an Installer running before main() always finds them set.
const char* g_date = nullptr;
const char* g_time = nullptr;

} // namespace

ZRBuildStamp::Installer::Installer(const char* date, const char* time)
{
    g_date = date;
    g_time = time;
}

QString ZRBuildStamp::text()
{
    return QStringLiteral(" RELEASE BUILD ") + date() + QLatin1Char(' ') + time();
}

QString ZRBuildStamp::date()
{
    return g_date != nullptr ? QString::fromLatin1(g_date) : QStringLiteral("Jan 1 1970");
}

QString ZRBuildStamp::time()
{
    return g_time != nullptr ? QString::fromLatin1(g_time) : QStringLiteral("00:00:00");
}
