#pragma once

#include <QWebEnginePage>

// The page of the legal-document view. A clicked link (and a link that asks for a
// window of its own) goes to the desktop through ZRExternalLink (web and mail
// addresses only) and the page keeps the document; every other navigation, the
// loading of the document among them, is accepted.
class ZRLawProtectionDialogWebEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit ZRLawProtectionDialogWebEnginePage(QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};
