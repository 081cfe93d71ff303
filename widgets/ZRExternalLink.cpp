#include "ZRExternalLink.h"

#include "ZRLogger.h"

#include <QDesktopServices>
#include <QFileInfo>

bool ZRExternalLink::isAllowed(const QUrl& url)
{
    if (!url.isValid()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

bool ZRExternalLink::open(const QUrl& url)
{
    if (!isAllowed(url)) {
        ZRLogger::instance()->warn(
            QStringLiteral("ZRExternalLink::open: refused to open an address of scheme \"%1\"")
                .arg(url.scheme()));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool ZRExternalLink::isWebAddress(const QUrl& url)
{
    if (!url.isValid()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool ZRExternalLink::openWebAddress(const QUrl& url)
{
    if (!isWebAddress(url)) {
        ZRLogger::instance()->warn(
            QStringLiteral("ZRExternalLink::openWebAddress: refused to open an address of scheme "
                           "\"%1\"")
                .arg(url.scheme()));
        return false;
    }
    return open(url);
}

bool ZRExternalLink::openOwnFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        ZRLogger::instance()->warn(
            QStringLiteral("ZRExternalLink::openOwnFile: no file to open at \"%1\"").arg(path));
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
