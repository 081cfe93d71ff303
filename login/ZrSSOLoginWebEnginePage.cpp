#include "ZrSSOLoginWebEnginePage.h"

#include "ZRExternalLink.h"
#include "ZRNetworkManager.h"
#include "ZRSSOSettings.h"

#include <QWebEngineCertificateError>

ZrSSOLoginWebEnginePage::ZrSSOLoginWebEnginePage(QObject* parent) : QWebEnginePage(parent) {}

bool ZrSSOLoginWebEnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                                      bool isMainFrame)
{
    Q_UNUSED(isMainFrame);
    switch (type) {
    case NavigationTypeLinkClicked: {
        const QString loginUrl = ZRSSOSettings::loginUrl();
        const QString text = url.toString();
        if (text != loginUrl && !text.contains(loginUrl + QStringLiteral("browse")) &&
            !text.contains(loginUrl + QStringLiteral("home"))) {
            ZRExternalLink::open(url);
        }
        return false;
    }
    case NavigationTypeTyped:
    case NavigationTypeFormSubmitted:
        return true;
    default:
        return false;
    }
}

bool ZrSSOLoginWebEnginePage::certificateError(const QWebEngineCertificateError& error)
{
    if (error.url().scheme() != QLatin1String("https")) {
        return false;
    }
    return ZRNetworkManager::isTrustedChain(error.certificateChain(), error.url().host());
}
