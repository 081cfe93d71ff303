#pragma once

#include "ZRCloudTestServer.h"
#include "ZRNetworkManager.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRSSOController.h"
#include "ZRSSOSettings.h"
#include "ZrSSOLoginWebEngineView.h"

#include <QDateTime>
#include <QEventLoop>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSignalSpy>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

// What the tests of the login window and the single sign-on share: sign-on sessions of
// the local cloud test server, the sign-on cookie as the sign-on page sets it in the web
// profile, the cloud client's cookie jar and scripts run in a page.
namespace ZRLoginWindowTest {

// A live sign-on of the account on the test server: its "ZRSSO" value.
inline QString liveSession(ZRCloudTestServer* server, const QString& userName,
                           QString* siteSession = nullptr)
{
    const QJsonObject reply =
        server->control("POST", QStringLiteral("/_control/sessions"), {{"username", userName}})
            .object();
    if (siteSession != nullptr) {
        *siteSession = reply.value("ZRSSOSITE").toString();
    }
    return reply.value("ZRSSO").toString();
}

// The cookie as the sign-on host sets it on its own host.
inline QNetworkCookie signOnCookie(const QByteArray& name, const QString& value,
                                   const QString& path = QStringLiteral("/"))
{
    QNetworkCookie cookie(name, value.toLatin1());
    cookie.setDomain(QStringLiteral("127.0.0.1"));
    cookie.setPath(path);
    cookie.setSecure(true);
    cookie.setHttpOnly(true);
    cookie.setExpirationDate(QDateTime::currentDateTimeUtc().addSecs(3600));
    return cookie;
}

// Puts a cookie into the default web profile, as a page of the server would.
inline void setWebCookie(ZRCloudTestServer* server, const QNetworkCookie& cookie)
{
    QWebEngineProfile::defaultProfile()->cookieStore()->setCookie(cookie, QUrl(server->baseUrl()));
}

// The "ZRSSO" value the cloud client's requests carry; empty when none.
inline QString jarCookie()
{
    const QUrl base(ZRRestfulCommunicationService::instance()->getBaseUrl());
    QNetworkCookieJar* jar = ZRNetworkManager::instance()->getNetworkAccessManager()->cookieJar();
    for (const QNetworkCookie& cookie : jar->cookiesForUrl(base)) {
        if (cookie.name() == "ZRSSO") {
            return QString::fromLatin1(cookie.value());
        }
    }
    return QString();
}

// Puts the sign-on cookie straight into the cloud client's jar (a child process that
// skips the web page).
inline void setJarCookie(const QString& value)
{
    const QUrl base(ZRRestfulCommunicationService::instance()->getBaseUrl());
    QNetworkCookie cookie("ZRSSO", value.toLatin1());
    cookie.setDomain(base.host());
    cookie.setPath(QStringLiteral("/"));
    ZRNetworkManager::instance()->getNetworkAccessManager()->cookieJar()->setCookiesFromUrl(
        {cookie}, base);
}

// Runs a script in the page and waits for its result (at most the time given).
inline QVariant runScript(QWebEnginePage* page, const QString& script, int timeoutMs = 10000)
{
    QVariant result;
    bool done = false;
    QEventLoop loop;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done) {
        loop.exec();
    }
    return result;
}

// Whether the page shows the sign-on form of the test server.
inline bool showsSignOnForm(QWebEnginePage* page)
{
    return runScript(page,
                     QStringLiteral("document.querySelector('form input[name=email]') !== "
                                    "null"),
                     2000)
        .toBool();
}

// Fills the sign-on form and submits it, as the learner does.
inline void submitSignOnForm(QWebEnginePage* page, const QString& email, const QString& password)
{
    runScript(page, QStringLiteral("document.querySelector('input[name=email]').value = '%1';"
                                   "document.querySelector('input[name=password]').value = '%2';"
                                   "document.querySelector('form button').click(); true")
                        .arg(email, password));
}

// Forgets every cookie of the web profile and of the cloud client's jar.
inline void forgetCookies()
{
    QWebEngineProfile::defaultProfile()->cookieStore()->deleteAllCookies();
    const QUrl base(ZRRestfulCommunicationService::instance()->getBaseUrl());
    QNetworkCookieJar* jar = ZRNetworkManager::instance()->getNetworkAccessManager()->cookieJar();
    for (const QNetworkCookie& cookie : jar->cookiesForUrl(base)) {
        jar->deleteCookie(cookie);
    }
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
}

// What every test of the login window starts with: the sign-on page of the test server,
// shorter waits of the single sign-on, the default profile set up as the program's first
// controller sets it up, its cookie store open (it reports cookies only once the web engine
// runs a page, which takes a while the first time) and no cookie anywhere. False when the
// web engine did not come up.
inline bool prepareWindowTests(ZRCloudTestServer* server)
{
    ZRSSOSettings::setLoginUrl(server->baseUrl() + QStringLiteral("sso/"));
    ZRSSOController::Waits waits;
    waits.cookieMs = 6000;
    waits.autoStartPageMs = 5000;
    waits.removalMs = 1000;
    waits.pageMs = 5000;
    ZRSSOController::setDefaultWaits(waits);
    ZrSSOLoginWebEngineView::setupDefaultProfile();
    static bool opened = false;
    if (!opened) {
        QWebEnginePage page;
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        page.load(QUrl(QStringLiteral("about:blank")));
        if (!loaded.wait(30000)) {
            return false;
        }
        QSignalSpy added(QWebEngineProfile::defaultProfile()->cookieStore(),
                         &QWebEngineCookieStore::cookieAdded);
        setWebCookie(server, signOnCookie("probe", QStringLiteral("1")));
        if (!added.wait(30000)) {
            return false;
        }
        opened = true;
    }
    forgetCookies();
    return true;
}

} // namespace ZRLoginWindowTest
