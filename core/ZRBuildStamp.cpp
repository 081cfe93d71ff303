#include "ZRBuildStamp.h"

#include "ZRBuildStampData.h"
#include "ZRTextTable.h"

#include <QLocale>

namespace {
constexpr qint64 kTextBuildStamp = 32660;
} // namespace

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
    return QStringLiteral(MINDORRA_BUILD_DATE);
}

QString ZRBuildStamp::time()
{
    return QStringLiteral(MINDORRA_BUILD_TIME);
}
