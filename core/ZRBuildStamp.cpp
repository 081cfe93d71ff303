#include "ZRBuildStamp.h"

#include "ZRTextTable.h"

#include <QLocale>

namespace {

constexpr qint64 kTextBuildStamp = 32660;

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
    return QLatin1Char(' ') + ZRTextTable::text(kTextBuildStamp)
                                  .arg(QLocale().toString(day(), QLocale::ShortFormat), time());
}

QDate ZRBuildStamp::day()
{
    // The date is written with English month names, whatever the system speaks.
    return QLocale::c().toDate(date().simplified(), QStringLiteral("MMM d yyyy"));
}

QString ZRBuildStamp::date()
{
    return g_date != nullptr ? QString::fromLatin1(g_date) : QStringLiteral("Jan 1 1970");
}

QString ZRBuildStamp::time()
{
    return g_time != nullptr ? QString::fromLatin1(g_time) : QStringLiteral("00:00:00");
}
