#include "ZREbookLinkCatcherPage.h"

#include "ZRExternalLink.h"

ZREbookLinkCatcherPage::ZREbookLinkCatcherPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{}

bool ZREbookLinkCatcherPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                                     bool isMainFrame)
{
    Q_UNUSED(type);
    if (isMainFrame && !m_handled) {
        m_handled = true;
        ZRExternalLink::open(url);
        deleteLater();
    }
    return false;
}

QWebEnginePage* ZREbookLinkCatcherPage::createWindow(WebWindowType type)
{
    Q_UNUSED(type);
    return nullptr;
}
