#pragma once

#include <QWebEnginePage>

// The page of the about box's licence view. A clicked link (and a link that asks
// for a window of its own) goes to the desktop through ZRExternalLink (web and
// mail addresses only); the page itself never follows a link. Every other
// navigation, the loading of the licence among them, is accepted.
class ZRAboutDialogWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit ZRAboutDialogWebPage(QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};
