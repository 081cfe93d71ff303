#pragma once

#include <QDate>
#include <QString>

// When this program was built. The program's executable carries a stamp made when it
// is linked after a change (app/CMakeLists.txt; from SOURCE_DATE_EPOCH when it is set,
// so a rebuild of the same sources can give the same program), and hands it in through
// an Installer before main() runs. The libraries hold no stamp, so a build in which only
// the time changed rebuilds none of them. A program without a stamp of its own (the
// tests, the tools) reports "Jan 1 1970" and "00:00:00".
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

    // A static object of this type in the executable installs its stamp. Both texts
    // must live as long as the program (string literals).
    struct Installer
    {
        Installer(const char* date, const char* time);
    };
};
