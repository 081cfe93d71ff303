#include "WebUrlRequestInterceptor.h"

WebUrlRequestInterceptor::WebUrlRequestInterceptor(QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent)
{}

void WebUrlRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    info.setHttpHeader(QByteArrayLiteral("no_external_links"), QByteArrayLiteral("true"));
}
