#include "ZRNewsPopupWebEnginePage.h"

#include "ZRExternalLink.h"

#include <QWebEngineSettings>

ZRNewsPopupWebEnginePage::ZRNewsPopupWebEnginePage(QObject* parent) : QWebEnginePage(parent)
{
    QWebEngineSettings* pageSettings = settings();
    pageSettings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    pageSettings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
}

bool ZRNewsPopupWebEnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                                       bool isMainFrame)
{
    if (type == NavigationTypeLinkClicked) {
        ZRExternalLink::open(url);
        return false;
    }
    // The page shows the news text it is given (setHtml loads it as a data: address, an
    // empty text as about:blank); a refresh or redirect inside the news does not replace it.
    if (isMainFrame) {
        const QString scheme = url.scheme();
        return scheme == QLatin1String("data") || scheme == QLatin1String("about");
    }
    return true;
}
