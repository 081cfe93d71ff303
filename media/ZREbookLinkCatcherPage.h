#pragma once

#include <QWebEnginePage>

// A page that never shows anything: it stands for the new window a link of the
// e-book reader asks for, hands the address of its first navigation to the
// desktop through ZRExternalLink, refuses it and deletes itself.
class ZREbookLinkCatcherPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit ZREbookLinkCatcherPage(QWebEngineProfile* profile, QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    bool m_handled = false;
};
