#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Blocks every request of the reader's pages that leaves the reader's own world
// (ZREbookReaderOrigin::mayLoad): a book's content reaches neither the network
// nor the learner's files, whatever its scripts and links ask for.
class ZREbookRequestGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    explicit ZREbookRequestGuard(QObject* parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
