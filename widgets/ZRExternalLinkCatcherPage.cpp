#include "ZRExternalLinkCatcherPage.h"

#include "ZRExternalLink.h"

ZRExternalLinkCatcherPage::ZRExternalLinkCatcherPage(QWebEngineProfile* profile, Rule rule,
                                                     QObject* parent)
    : QWebEnginePage(profile, parent), m_rule(rule)
{}

bool ZRExternalLinkCatcherPage::handOff(const QUrl& url, Rule rule)
{
    return rule == WebAddresses ? ZRExternalLink::openWebAddress(url) : ZRExternalLink::open(url);
}

bool ZRExternalLinkCatcherPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                                        bool isMainFrame)
{
    Q_UNUSED(type);
    if (isMainFrame && !m_caught) {
        m_caught = true;
        emit signalNavigationCaught(handOff(url, m_rule));
    }
    return false;
}

QWebEnginePage* ZRExternalLinkCatcherPage::createWindow(WebWindowType type)
{
    Q_UNUSED(type);
    return nullptr;
}
