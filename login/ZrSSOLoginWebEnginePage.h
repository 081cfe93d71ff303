#pragma once

#include <QWebEnginePage>

// The page of the single-sign-on view, in the web engine's default profile. It keeps
// the learner on the sign-on page:
//  - a clicked link is never followed; a link that is not the sign-on page itself and
//    does not contain the sign-on address followed by "browse" or "home" goes to the
//    desktop through ZRExternalLink (web and mail addresses only);
//  - a typed address (the program's own loads) and a form submission are accepted;
//  - back, forward, reload, redirects and every other navigation are refused.
// A certificate the web engine does not trust is still accepted when its chain verifies
// against the authorities of the program's own requests for the page's host (the
// system's and those of the setting CloudTrustedCaFile); every other certificate error
// is refused.
class ZrSSOLoginWebEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit ZrSSOLoginWebEnginePage(QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    bool certificateError(const QWebEngineCertificateError& error) override;
};
