#pragma once

#include <QString>
#include <QUrl>

// The two values of the single sign-on that an installation may set (plain settings):
//  - "SSOLoginURL": the address of the sign-on page, an https address ending in "/".
//    An address that is not https (or is no address at all) is refused with a log line
//    and the default is used: the sign-on page is never loaded in the clear.
//  - "SSOPlaceholderPassword": the text the single-sign-on login run puts in place of a
//    password (the server authenticates such a login by its sign-on cookie alone).
// Both are read anew at every use, so a changed setting holds from the next page load
// or login on.
class ZRSSOSettings
{
public:
    static QString loginUrl();
    static void setLoginUrl(const QString& url);
    static QString placeholderPassword();
    static void setPlaceholderPassword(const QString& password);

    static const QString kDefaultLoginUrl;
    static const QString kDefaultPlaceholderPassword;
    static const QString kLoginUrlKey;
    static const QString kPlaceholderPasswordKey;

private:
    ZRSSOSettings() = delete;
};
