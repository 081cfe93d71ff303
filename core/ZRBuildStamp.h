#pragma once

#include <QString>

// When this build was made, fixed when the build is configured (from
// SOURCE_DATE_EPOCH when it is set, so a rebuild of the same sources can give the
// same program).
class ZRBuildStamp
{
public:
    // " RELEASE BUILD " followed by the date and the time, for example
    // " RELEASE BUILD Jan 5 2026 09:15:00" (note the leading blank).
    static QString text();
    // Three-letter English month, the day without a leading zero and the year,
    // separated by blanks: "Jan 5 2026".
    static QString date();
    // Hours, minutes and seconds, two digits each: "09:15:00".
    static QString time();
};
