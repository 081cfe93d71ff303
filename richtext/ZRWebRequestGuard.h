#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

// Refuses every request of a web page except its own: the page's document given
// by setHtml (a data: address) and, when a folder is given, files inside that
// folder (compared as canonical paths, so neither ".." nor a link leads out).
// Nothing reaches the network. Install it on the page with
// QWebEnginePage::setUrlRequestInterceptor; the guard must outlive the page.
class ZRWebRequestGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    // An empty folder allows no file at all.
    explicit ZRWebRequestGuard(const QString& allowedFolder = QString(), QObject* parent = nullptr);
    ~ZRWebRequestGuard() override;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    bool isAllowed(const QUrl& url) const;

    // How many requests were refused, for tests and the log.
    int refusedCount() const { return m_refused; }

private:
    QString m_folder;
    int m_refused = 0;
};
