#pragma once

#include <QDate>
#include <QString>

// When this build was made, fixed when the build is configured (from
// SOURCE_DATE_EPOCH when it is set, so a rebuild of the same sources can give the
// same program).
class ZRBuildStamp
{
public:
    // A blank, then text 32660 in the program's language with the build's date in the
    // default locale's short form and the time, for example
    // " Release-Build vom 05.01.26 um 09:15:00".
    static QString text();
    // The build's day.
    static QDate day();
    // Three-letter English month, the day without a leading zero and the year,
    // separated by blanks: "Jan 5 2026".
    static QString date();
    // Hours, minutes and seconds, two digits each: "09:15:00".
    static QString time();
};
