#pragma once

#include <QWebEnginePage>

// The page of a window that a web page opens (a link with a target): it loads
// nothing. The address of its first main-frame navigation goes to the desktop
// through ZRExternalLink (web addresses only, or web and mail addresses), and
// signalNavigationCaught tells the window's owner that it may close the window.
class ZRExternalLinkCatcherPage : public QWebEnginePage
{
    Q_OBJECT
public:
    enum Rule
    {
        WebAddresses,
        WebAndMailAddresses
    };

    ZRExternalLinkCatcherPage(QWebEngineProfile* profile, Rule rule, QObject* parent);

    // Hands an address to the desktop under a rule; false when refused or failed.
    static bool handOff(const QUrl& url, Rule rule);

signals:
    void signalNavigationCaught(bool handedOff);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    Rule m_rule;
    bool m_caught = false;
};
