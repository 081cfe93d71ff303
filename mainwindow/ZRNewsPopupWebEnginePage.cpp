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
    Q_UNUSED(isMainFrame)
    if (type == NavigationTypeLinkClicked) {
        ZRExternalLink::open(url);
        return false;
    }
    return true;
}
