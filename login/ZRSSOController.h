#pragma once

#include "ZRLoginBaseController.h"
#include "ZRSSOWindow.h"
#include "ZrSSOLoginWebEngineView.h"

#include <QBoxLayout>
#include <QNetworkCookie>
#include <QPointer>
#include <QString>

#include <memory>

class QWebEngineCookieStore;
class ZRLoginMainView;

// The single sign-on: the learner signs in on the sign-on page (ZRSSOSettings::loginUrl)
// in a window of its own, and the sign-on cookie "ZRSSO" that the page sets is handed to
// the cloud client, whose requests it then authenticates. The login window creates one
// controller as its child, sets its automatic-login flag and calls connectSignals() and
// run(); it deletes it at sign-out and makes a fresh one.
//
// The page runs in the web engine's default profile (ZrSSOLoginWebEngineView), whose
// cookie store the controller watches:
//  - an added "ZRSSO" cookie (name compared exactly) hides the window, is copied into the
//    cookie jar of the program's network manager under the cloud base address and becomes
//    the held cookie value. The first one of a manual start (no value held before, no
//    automatic login, no re-authentication under way) emits the login window's
//    signalDoLoginFromSSOController; later ones (the site renewing its cookie) only
//    update the value and the jar. Cookies of other names change nothing. While the
//    cookies are being deleted (the suppressed flag) added cookies are ignored entirely;
//  - a removed "ZRSSO" cookie is always reported (signalCookieZRSSORemoved).
//
// run():
//  - automatic start: a blank page starts the web engine (it reports stored cookies only
//    once it runs a page), the stored cookies are loaded from disk; when a "ZRSSO" cookie comes
//    within the cookie wait, the login window's automatic login runs (it asks the server
//    whose cookie it is first, see ZRLoginMainView::runAutologin) and run() answers true
//    once it has signed the learner in. Without a cookie, or when the automatic login did
//    not sign in, automatic login is switched off for good, the web sign-on is forgotten
//    when there was one, the sign-on page is loaded, the sign-on window and the login
//    window are shown, and run() answers false;
//  - manual start: every cookie of the profile is deleted (an earlier web sign-on is
//    forgotten), the sign-on page is loaded into the hidden window and run() answers
//    true; the learner opens the window with the login window's single-sign-on button.
//
// hideSSOWindow() (the window's close requests end up here) hides the window, forgets the
// web sign-on and loads a fresh page, with the single-sign-on button disabled meanwhile.
// reauthenticate() reloads the page in the hidden window; once it has loaded, the login
// window's signalStartSyncFromSSOController starts a synchronisation. logout() shows a
// fresh page and removes the sign-on cookie from the network manager's jar.
//
// Waits run local event loops and end on their signal or their time limit; a time limit
// is no error. A failed page load is not reported to the learner. Everything happens on
// the GUI thread; hideSSOWindow() and showSSOWindow() do nothing before connectSignals().
class ZRSSOController : public ZRLoginBaseController
{
    Q_OBJECT
public:
    // The time limits of the waits (tests shorten them).
    struct Waits
    {
        // The stored cookie at an automatic start, and the page after it.
        int cookieMs = 6000;
        int autoStartPageMs = 6000;
        // The removal of the cookies and the page of a manual start.
        int removalMs = 1000;
        int pageMs = 1000;
    };

    explicit ZRSSOController(ZRLoginMainView* parent);
    ~ZRSSOController() override;

    bool run() override;
    // Builds the window, the view and its page and wires them.
    void connectSignals() override;
    // Deletes the layout, the view and the window.
    void disconnectSignals() override;

    void setAutologin(bool autologin) { m_autologin = autologin; }
    bool autologin() const { return m_autologin; }
    bool isReauthenticating() const { return m_reauthenticating; }

    void showSSOWindow();
    QString getCookieValue() const { return m_cookieValue; }
    void reauthenticate();
    void logout();
    // Forgets the cookie value and loads the sign-on page.
    void reloadLoginPage();

    ZRSSOWindow* window() const { return m_pWindow; }
    ZrSSOLoginWebEngineView* view() const { return m_pView; }
    QWebEngineCookieStore* cookieStore() const;

    // The waits every controller made from now on starts with (tests shorten them).
    static void setDefaultWaits(const Waits& waits);

    static const QByteArray kCookieName;

signals:
    void signalCookieZRSSORemoved();
    void signalCookieZRSSOAdded();
    void signalDisableButtonSSOLogin();
    void signalEnableButtonSSOLogin();

public slots:
    void finishLoading(bool ok);
    void setProgress(int progress);
    void hideSSOWindow();

private slots:
    void handleCookieAdded(const QNetworkCookie& cookie);
    void handleCookieRemoved(const QNetworkCookie& cookie);

private:
    ZRLoginMainView* loginWindow() const;
    void copyCookieToNetworkJar(const QString& value);
    void removeCookieFromNetworkJar();
    // Forgets the held value and deletes every cookie of the profile, waiting for the
    // removal of "ZRSSO" while added cookies are ignored.
    void forgetWebSignOn();
    void loadLoginPage();
    void centreWindow();

    bool m_autologin = false;
    bool m_reauthenticating = false;
    QPointer<ZrSSOLoginWebEngineView> m_pView;
    QPointer<ZRSSOWindow> m_pWindow;
    QString m_cookieValue;
    QPointer<QBoxLayout> m_pLayout;
    bool m_cookieEventsSuppressed = false;
    Waits m_waits;
};
