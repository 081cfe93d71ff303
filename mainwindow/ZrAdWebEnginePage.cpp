#include "ZrAdWebEnginePage.h"

#include "ZRExternalLink.h"
#include "ZRNetworkManager.h"

#include <QSslCertificate>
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
    const QList<QSslCertificate> chain = error.certificateChain();
    if (chain.isEmpty() || error.url().scheme() != QLatin1String("https")) {
        return false;
    }
    // The authorities of the program's requests become Qt's default, which
    // QSslCertificate::verify checks against.
    ZRNetworkManager::instance()->applyTrustSettings();
    return QSslCertificate::verify(chain, error.url().host()).isEmpty();
}
