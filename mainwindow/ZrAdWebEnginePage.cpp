#include "ZrAdWebEnginePage.h"

#include "ZRExternalLink.h"
#include "ZRNetworkManager.h"

#include <QWebEngineCertificateError>

ZrAdWebEnginePage::ZrAdWebEnginePage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{}

bool ZrAdWebEnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                                bool isMainFrame)
{
    Q_UNUSED(isMainFrame);
    if (type == NavigationTypeLinkClicked) {
        ZRExternalLink::openWebAddress(url);
        return false;
    }
    return true;
}

bool ZrAdWebEnginePage::certificateError(const QWebEngineCertificateError& error)
{
    if (error.url().scheme() != QLatin1String("https")) {
        return false;
    }
    return ZRNetworkManager::isTrustedChain(error.certificateChain(), error.url().host());
}
