#include "EbookReaderQWebEnginePage.h"

#include "ZREbookLinkCatcherPage.h"
#include "ZREbookReaderOrigin.h"
#include "ZRExternalLink.h"
#include "ZRLogger.h"

EbookReaderQWebEnginePage::EbookReaderQWebEnginePage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{}

bool EbookReaderQWebEnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                                        bool isMainFrame)
{
    Q_UNUSED(isMainFrame);
    if (ZREbookReaderOrigin::isOwnBlob(url)) {
        return true;
    }
    if (type != NavigationTypeLinkClicked) {
        if (ZREbookReaderOrigin::mayLoad(url)) {
            return true;
        }
        ZRLogger::instance()->warn(
            QStringLiteral("EbookReaderQWebEnginePage::acceptNavigationRequest: refused a "
                           "navigation of the e-book reader to an address of scheme \"%1\"")
                .arg(url.scheme()));
        return false;
    }
    if (ZREbookReaderOrigin::isOwnUrl(url)) {
        return true;
    }
    ZRExternalLink::open(url);
    return false;
}

QWebEnginePage* EbookReaderQWebEnginePage::createWindow(WebWindowType type)
{
    Q_UNUSED(type);
    return new ZREbookLinkCatcherPage(profile(), this);
}
