#pragma once

#include <QString>
#include <QUrl>

// Hands addresses over to the desktop. Only web and mail addresses leave the
// program; anything else (local files, other schemes) is refused and logged.
class ZRExternalLink
{
public:
    static bool isAllowed(const QUrl& url);
    // Opens the address in the desktop's handler; false when refused or failed.
    static bool open(const QUrl& url);

    // The narrower rule of what third parties hand us (advertisements): web
    // addresses only, http and https.
    static bool isWebAddress(const QUrl& url);
    // Opens a web address; anything else, mail addresses included, is refused and
    // logged.
    static bool openWebAddress(const QUrl& url);

    // Opens a local file the program itself wrote (a deciphered copy it made for the
    // learner) in the desktop's handler; false for no existing file or a failure.
    static bool openOwnFile(const QString& path);
};
