#include "ZRDesktopLinkPage.h"

#include "ZRExternalLink.h"
#include "ZRExternalLinkCatcherPage.h"

ZRDesktopLinkPage::ZRDesktopLinkPage(QObject* parent) : QWebEnginePage(parent) {}

bool ZRDesktopLinkPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                                bool isMainFrame)
{
    Q_UNUSED(isMainFrame);
    if (type == NavigationTypeLinkClicked) {
        ZRExternalLink::open(url);
        return false;
    }
    return true;
}

QWebEnginePage* ZRDesktopLinkPage::createWindow(WebWindowType type)
{
    Q_UNUSED(type);
    auto* catcher = new ZRExternalLinkCatcherPage(
        profile(), ZRExternalLinkCatcherPage::WebAndMailAddresses, this);
    connect(catcher, &ZRExternalLinkCatcherPage::signalNavigationCaught, catcher,
            &QObject::deleteLater);
    return catcher;
}
