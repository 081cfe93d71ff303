#pragma once

#include <QWebEnginePage>

// The page of an advertisement view. A clicked link leaves for the desktop's
// browser, and only when it is a web address (http, https); the page itself keeps
// the ad. Every other navigation (the loading of the ad's page) is accepted.
//
// Certificates: a resource of the ad (its picture) whose certificate the web
// engine does not trust is still loaded when the chain verifies against the
// authorities the program's own requests trust (the system's and the one the
// setting CloudTrustedCaFile names, see ZRNetworkManager), for the right host;
// every other certificate error is refused.
class ZrAdWebEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit ZrAdWebEnginePage(QWebEngineProfile* profile, QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    bool certificateError(const QWebEngineCertificateError& error) override;
};
