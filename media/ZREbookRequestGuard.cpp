#include "ZREbookRequestGuard.h"

#include "ZREbookReaderOrigin.h"
#include "ZRLogger.h"

#include <QWebEngineUrlRequestInfo>

ZREbookRequestGuard::ZREbookRequestGuard(QObject* parent) : QWebEngineUrlRequestInterceptor(parent)
{}

void ZREbookRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (ZREbookReaderOrigin::mayLoad(info.requestUrl())) {
        return;
    }
    info.block(true);
    ZRLogger::instance()->info(
        QStringLiteral("ZREbookRequestGuard::interceptRequest: blocked a request of the e-book "
                       "reader to an address of scheme \"%1\"")
            .arg(info.requestUrl().scheme()));
}
