#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Marks every request of the embedded web engine that goes through the profile it is
// installed on with the HTTP header "no_external_links: true", so that the pages the
// cloud service sends us hold no links out. Nothing is blocked or redirected. It holds
// no state, so the web engine may call it on a thread of its own.
class WebUrlRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    explicit WebUrlRequestInterceptor(QObject* parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
