#pragma once

#include <QWebEnginePage>

// The page of the news pop-up. It runs no script and reads no local file: news come
// from the server. A clicked link never navigates the page; its address goes to the
// desktop through ZRExternalLink (web and mail addresses only), so the news stays
// shown. The page itself shows only the news text it is given: no refresh, redirect or
// form of the news replaces it. Frames inside the news load as they ask.
class ZRNewsPopupWebEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit ZRNewsPopupWebEnginePage(QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};
