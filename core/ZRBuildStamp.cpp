#include "ZRBuildStamp.h"

#include "ZRBuildStampData.h"

QString ZRBuildStamp::text()
{
    return QStringLiteral(" RELEASE BUILD ") + date() + QLatin1Char(' ') + time();
}

QString ZRBuildStamp::date()
{
    return QStringLiteral(MINDORRA_BUILD_DATE);
}

QString ZRBuildStamp::time()
{
    return QStringLiteral(MINDORRA_BUILD_TIME);
}
