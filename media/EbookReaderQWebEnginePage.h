#pragma once

#include <QWebEnginePage>

// The e-book reader's page. It stays on the reader's own files and the book's
// blob URLs (ZREbookReaderOrigin); a link the learner clicks, also one that asks
// for a new window, is handed to the desktop through ZRExternalLink (web and mail
// addresses only) and not followed in the reader.
class EbookReaderQWebEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit EbookReaderQWebEnginePage(QWebEngineProfile* profile, QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // Links with a target (the book's web links open in a new window) arrive here
    // first: a catcher page takes the address of their first navigation.
    QWebEnginePage* createWindow(WebWindowType type) override;
};
