#pragma once

#include <QString>

// Whose key material enciphers the media files that a media device (ZRIODevice) opens: the
// signed-in user. The device lies in this folder, the sign-in above it in cloud/, whose
// ZRUserController installs itself here when it is made; tests may install their own.
// While none is installed there is no signed-in user, and an enciphered open fails for
// want of key material.
class ZRMediaKeyUser
{
public:
    virtual ~ZRMediaKeyUser();

    // The user name of the signed-in user; empty when nobody is signed in.
    virtual QString mediaKeyUserName() const = 0;

    // The installed one, or null.
    static ZRMediaKeyUser* installed();
    // Installs one (not owned); null removes the installed one.
    static void install(ZRMediaKeyUser* user);
    // The installed one's user name; empty while none is installed.
    static QString currentUserName();
};
