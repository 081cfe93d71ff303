#pragma once

#include <QWebEnginePage>

// A page that shows one of the program's own documents. A clicked link (and a link
// that asks for a window of its own) goes to the desktop through ZRExternalLink (web
// and mail addresses only) and the page keeps its document; every other navigation,
// the loading of the document among them, is accepted.
class ZRDesktopLinkPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit ZRDesktopLinkPage(QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};
