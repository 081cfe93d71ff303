#include "ZRAboutDialogWebPage.h"

#include "ZRExternalLink.h"
#include "ZRExternalLinkCatcherPage.h"

ZRAboutDialogWebPage::ZRAboutDialogWebPage(QObject* parent) : QWebEnginePage(parent) {}

bool ZRAboutDialogWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                                   bool isMainFrame)
{
    Q_UNUSED(isMainFrame);
    if (type == NavigationTypeLinkClicked) {
        ZRExternalLink::open(url);
        return false;
    }
    return true;
}

QWebEnginePage* ZRAboutDialogWebPage::createWindow(WebWindowType type)
{
    Q_UNUSED(type);
    auto* catcher = new ZRExternalLinkCatcherPage(
        profile(), ZRExternalLinkCatcherPage::WebAndMailAddresses, this);
    connect(catcher, &ZRExternalLinkCatcherPage::signalNavigationCaught, catcher,
            &QObject::deleteLater);
    return catcher;
}
