#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <time.h>

// Puts the process into another time zone (an IANA name such as "America/New_York") for
// the life of the object and back into the one it was in afterwards. Qt's local time and
// SQLite's both follow at once; date-times made before the switch keep the offsets they
// were made with, so make the values a check compares after it.
class ZRTestTimeZone
{
public:
    explicit ZRTestTimeZone(const QByteArray& zone)
        : m_hadZone(qEnvironmentVariableIsSet("TZ")), m_previous(qgetenv("TZ"))
    {
        set(zone);
    }
    ~ZRTestTimeZone()
    {
        if (m_hadZone) {
            set(m_previous);
        } else {
            qunsetenv("TZ");
            tzset();
        }
    }
    ZRTestTimeZone(const ZRTestTimeZone&) = delete;
    ZRTestTimeZone& operator=(const ZRTestTimeZone&) = delete;

    static void set(const QByteArray& zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

private:
    bool m_hadZone;
    QByteArray m_previous;
};
