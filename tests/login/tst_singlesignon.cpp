#include "WebUrlRequestInterceptor.h"
#include "ZRDesktopUrlRecorder.h"
#include "ZRLoginMainView.h"
#include "ZRLoginStepFixture.h"
#include "ZRLoginWindowTestSupport.h"
#include "ZRSSOController.h"
#include "ZRSSOSettings.h"
#include "ZRSSOWindow.h"
#include "ZRShownMessages.h"
#include "ZrSSOLoginWebEngineView.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace ZRLoginStepTest;
using namespace ZRLoginWindowTest;

// The single sign-on of the login window on its real widgets and web page, against the
// sign-on host of the local cloud test server: the button, the window and its page, the
// cookie on its way to the cloud client, the window's close requests, the header every
// embedded page sends, the links of the page, re-authentication, sign-out and a cookie
// that survives a restart of the program (two child processes).
class TestSingleSignOn : public ZRLoginStepFixture
{
    Q_OBJECT
private slots:
    void signOnThroughThePage();
    void closingTheWindowOffersAFreshPage();
    void everyEmbeddedRequestIsMarked();
    void linksLeaveOnlyThroughTheCheckedHandOff_data();
    void linksLeaveOnlyThroughTheCheckedHandOff();
    void reauthenticationStartsASync();
    void signOutOffersAFreshSignOn();
    void aPersistentCookieSurvivesARestart();

private:
    std::unique_ptr<ZRLoginMainView> openWindow();
    QString loginUrl() const { return m_pServer->baseUrl() + QStringLiteral("sso/"); }
    // Waits until the sign-on page shows its form.
    bool waitForForm(ZRSSOController* sso);
};

std::unique_ptr<ZRLoginMainView> TestSingleSignOn::openWindow()
{
    if (!prepareWindowTests(m_pServer)) {
        return nullptr;
    }
    auto window = std::make_unique<ZRLoginMainView>();
    window->createSSOController(false);
    return window;
}

bool TestSingleSignOn::waitForForm(ZRSSOController* sso)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        if (showsSignOnForm(sso->view()->page())) {
            return true;
        }
        QTest::qWait(100);
    }
    return false;
}

void TestSingleSignOn::signOnThroughThePage()
{
    std::unique_ptr<ZRLoginMainView> window = openWindow();
    QVERIFY(window != nullptr);
    ZRShownMessages messages;
    messages.autoAnswer = QStringLiteral("yes");
    QSignalSpy signedIn(window.get(), &ZRLoginMainView::signalUserSignedIn);
    QSignalSpy firstSync(window.get(), &ZRLoginMainView::signalDoFirstimeSync);
    ZRSSOController* sso = window->ssoController();
    QVERIFY(sso != nullptr);
    QVERIFY(window->isVisible());
    QVERIFY(!sso->window()->isVisible());
    QCOMPARE(sso->window()->objectName(), QStringLiteral("webview_sso"));
    QCOMPARE(sso->window()->size(), QSize(1024, 768));
    // No context menu, and the page may not reach the clipboard or keep local storage.
    QCOMPARE(sso->view()->contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(
        !sso->view()->settings()->testAttribute(QWebEngineSettings::JavascriptCanAccessClipboard));
    QVERIFY(!sso->view()->settings()->testAttribute(QWebEngineSettings::LocalStorageEnabled));

    QPushButton* button = window->ssoButton();
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(sso->window()->isVisible());
    QVERIFY(!button->isEnabled());

    QVERIFY(waitForForm(sso));
    QVERIFY(!button->isEnabled());
    const qlonglong since = m_pServer->nextRequestSeq();
    submitSignOnForm(sso->view()->page(), kName, kPassword);

    QTRY_COMPARE_WITH_TIMEOUT(signedIn.count(), 1, 30000);
    QTest::qWait(300);
    QCOMPARE(signedIn.count(), 1);
    QCOMPARE(firstSync.count(), 1);
    QCOMPARE(messages.messages.size(), 0);
    QVERIFY(!sso->window()->isVisible());
    // The window is closed again, so the button is usable again should the login fail.
    QVERIFY(button->isEnabled());
    QCOMPARE(ZRUserController::instance()->getCurrentUser()->username(), kName);
    QVERIFY(ZRSettingsService::getUsers().contains(kName));

    // The page's cookie went to the cloud client, and the server knew whose it is.
    const QString value = sso->getCookieValue();
    QCOMPARE(value.size(), 36);
    QCOMPARE(jarCookie(), value);
    bool asked = false;
    for (const QJsonValue& entry : m_pServer->requests(since)) {
        const QJsonObject request = entry.toObject();
        if (request.value("function").toInt() == 59) {
            asked = true;
            QCOMPARE(ZRCloudTestServer::header(request, "Cookie"),
                     QStringLiteral("ZRSSO=") + value);
            QVERIFY(ZRCloudTestServer::header(request, "Authorization").isNull());
        }
    }
    QVERIFY(asked);
}

void TestSingleSignOn::closingTheWindowOffersAFreshPage()
{
    std::unique_ptr<ZRLoginMainView> window = openWindow();
    QVERIFY(window != nullptr);
    ZRSSOController* sso = window->ssoController();
    QPushButton* button = window->ssoButton();
    button->click();
    QVERIFY(waitForForm(sso));

    QSignalSpy closeRequests(sso->window(), &ZRSSOWindow::signalHideSSOWindowClicked);
    QSignalSpy disabled(sso, &ZRSSOController::signalDisableButtonSSOLogin);
    QSignalSpy enabled(sso, &ZRSSOController::signalEnableButtonSSOLogin);
    QSignalSpy loaded(sso->view(), &QWebEngineView::loadFinished);
    QPointer<ZRSSOWindow> ssoWindow = sso->window();
    QVERIFY(!ssoWindow->close());

    QCOMPARE(closeRequests.count(), 1);
    QVERIFY(ssoWindow != nullptr);
    QVERIFY(!ssoWindow->isVisible());
    QCOMPARE(disabled.count(), 1);
    QCOMPARE(enabled.count(), 1);
    QVERIFY(button->isEnabled());
    QVERIFY(sso->getCookieValue().isEmpty());
    // A fresh page is loading, and the button opens the window again.
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, 10000);
    button->click();
    QVERIFY(ssoWindow->isVisible());
    QVERIFY(!button->isEnabled());
    QVERIFY(!ssoWindow->close());
    QCOMPARE(closeRequests.count(), 2);
}

void TestSingleSignOn::everyEmbeddedRequestIsMarked()
{
    const qlonglong since = m_pServer->nextRequestSeq();
    std::unique_ptr<ZRLoginMainView> window = openWindow();
    QVERIFY(window != nullptr);
    ZRSSOController* sso = window->ssoController();
    QVERIFY(waitForForm(sso));
    // The server leaves its help link out for a marked request.
    QCOMPARE(runScript(sso->view()->page(), QStringLiteral("document.links.length")).toInt(), 0);
    submitSignOnForm(sso->view()->page(), QStringLiteral("nobody@example.org"),
                     QStringLiteral("wrong"));
    QTRY_VERIFY_WITH_TIMEOUT(
        runScript(sso->view()->page(), QStringLiteral("document.querySelector('p.error') !== null"))
            .toBool(),
        20000);

    // Any other page of the default profile is marked as well.
    int status = 0;
    m_pServer->controlRaw("PUT", QStringLiteral("/_control/files/pages/other.html"),
                          "<html><body><img src='picture.png'></body></html>",
                          "text/html; charset=utf-8", &status);
    QCOMPARE(status, 200);
    QWebEngineView other;
    QSignalSpy otherLoaded(&other, &QWebEngineView::loadFinished);
    other.load(QUrl(m_pServer->baseUrl() + QStringLiteral("files/pages/other.html")));
    QVERIFY(otherLoaded.wait(20000));

    int sso_requests = 0;
    int other_requests = 0;
    for (const QJsonValue& entry : m_pServer->requests(since)) {
        const QJsonObject request = entry.toObject();
        const QString path = request.value("path").toString();
        if (path.startsWith(QLatin1String("/sso/"))) {
            ++sso_requests;
        } else if (path.startsWith(QLatin1String("/files/pages/"))) {
            ++other_requests;
        } else {
            continue;
        }
        QCOMPARE(ZRCloudTestServer::header(request, "no_external_links"), QStringLiteral("true"));
    }
    // The page, the posted form, the other page and its picture.
    QVERIFY(sso_requests >= 2);
    QVERIFY(other_requests >= 2);
}

void TestSingleSignOn::linksLeaveOnlyThroughTheCheckedHandOff_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("newWindow");
    QTest::addColumn<bool>("handedOff");

    QTest::newRow("web address") << QStringLiteral("https://www.example.org/help") << false << true;
    QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << false << false;
    QTest::newRow("the sign-on page") << QStringLiteral("SSO") << false << false;
    QTest::newRow("the sign-on home") << QStringLiteral("SSOhome/start") << false << false;
    QTest::newRow("the sign-on browse") << QStringLiteral("SSObrowse?x=1") << false << false;
    QTest::newRow("web address in a new window")
        << QStringLiteral("SERVERfiles/pages/linked.html") << true << true;
    QTest::newRow("local file in a new window")
        << QStringLiteral("file:///etc/passwd") << true << false;
}

void TestSingleSignOn::linksLeaveOnlyThroughTheCheckedHandOff()
{
    QFETCH(QString, link);
    QFETCH(bool, newWindow);
    QFETCH(bool, handedOff);

    link.replace(QLatin1String("SSO"), loginUrl());
    link.replace(QLatin1String("SERVER"), m_pServer->baseUrl());
    std::unique_ptr<ZRLoginMainView> window = openWindow();
    QVERIFY(window != nullptr);
    int status = 0;
    m_pServer->controlRaw("PUT", QStringLiteral("/_control/files/pages/linked.html"),
                          "<html><body>linked</body></html>", "text/html; charset=utf-8", &status);
    ZRSSOController* sso = window->ssoController();
    QVERIFY(waitForForm(sso));
    ZRDesktopUrlRecorder desktop;
    const int windowsBefore = QApplication::topLevelWidgets().size();

    runScript(
        sso->view()->page(),
        QStringLiteral("var a = document.createElement('a'); a.href = '%1'; %2"
                       "a.textContent = 'link'; document.body.appendChild(a); a.click(); true")
            .arg(link, newWindow ? QStringLiteral("a.target = '_blank'; ") : QString()));
    if (handedOff) {
        QTRY_COMPARE_WITH_TIMEOUT(desktop.urls.size(), 1, 20000);
        QCOMPARE(desktop.urls.first(), QUrl(link));
    } else {
        QTest::qWait(1500);
        QCOMPARE(desktop.urls.size(), 0);
    }
    // The page stays where it was, and no window of the program shows the link.
    QTest::qWait(300);
    QVERIFY(showsSignOnForm(sso->view()->page()));
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QWebEngineView*>(widget) != nullptr) {
            QVERIFY(!widget->isVisible());
        }
    }
    QVERIFY(QApplication::topLevelWidgets().size() <= windowsBefore + 1);
}

void TestSingleSignOn::reauthenticationStartsASync()
{
    std::unique_ptr<ZRLoginMainView> window = openWindow();
    QVERIFY(window != nullptr);
    ZRSSOController* sso = window->ssoController();
    // A site session from an earlier sign-on on the page: reloading the page renews the
    // service cookie.
    QString site;
    liveSession(m_pServer, kName, &site);
    setWebCookie(m_pServer, signOnCookie("ZRSSOSITE", site, QStringLiteral("/sso/")));
    QTest::qWait(200);
    QSignalSpy startSync(window.get(), &ZRLoginMainView::signalStartSyncFromSSOController);
    QSignalSpy login(window.get(), &ZRLoginMainView::signalDoLoginFromSSOController);

    window->reauthSSO();
    QVERIFY(sso->isReauthenticating());
    QVERIFY(!sso->window()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(startSync.count(), 1, 20000);
    QVERIFY(!sso->isReauthenticating());
    QCOMPARE(login.count(), 0);
    QVERIFY(!sso->window()->isVisible());
    // The renewed cookie is the cloud client's.
    QCOMPARE(sso->getCookieValue().size(), 36);
    QCOMPARE(jarCookie(), sso->getCookieValue());
}

void TestSingleSignOn::signOutOffersAFreshSignOn()
{
    std::unique_ptr<ZRLoginMainView> window = openWindow();
    QVERIFY(window != nullptr);
    ZRShownMessages messages;
    messages.autoAnswer = QStringLiteral("yes");
    QSignalSpy signedIn(window.get(), &ZRLoginMainView::signalUserSignedIn);
    connect(window.get(), &ZRLoginMainView::signalUserSignedIn, window.get(),
            &ZRLoginMainView::hide);
    setWebCookie(m_pServer, signOnCookie("ZRSSO", liveSession(m_pServer, kName)));
    QTRY_COMPARE_WITH_TIMEOUT(signedIn.count(), 1, 30000);
    QVERIFY(!window->isVisible());
    QVERIFY(!jarCookie().isEmpty());
    QPointer<ZRSSOController> before = window->ssoController();

    window->doLogout();
    QVERIFY(window->isVisible());
    QVERIFY(!window->isSignedIn());
    QVERIFY(before == nullptr);
    ZRSSOController* after = window->ssoController();
    QVERIFY(after != nullptr);
    QVERIFY(!after->autologin());
    QVERIFY(!after->window()->isVisible());
    QVERIFY(window->ssoButton()->isEnabled());
    // The session no longer goes with the cloud client's requests.
    QVERIFY(jarCookie().isEmpty());
    // The new controller's page set-up installs no second interceptor.
    QCOMPARE(QWebEngineProfile::defaultProfile()->findChildren<WebUrlRequestInterceptor*>().size(),
             1);
    for (const char* name : {"comboBoxUserName", "lineEditPassword", "pushButtonLogin",
                             "pushButtonNewUser", "labelIForgotMyPassword"}) {
        QVERIFY2(!window->findChild<QWidget*>(QString::fromLatin1(name))->isVisible(), name);
    }
    QVERIFY(waitForForm(after));
}

void TestSingleSignOn::aPersistentCookieSurvivesARestart()
{
    // Both runs of the program live in a home of their own: a web profile folder is used
    // by one process at a time.
    const QString home = QDir::homePath() + QStringLiteral("/restarted");
    QVERIFY(QDir().mkpath(home));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    const QString child = QCoreApplication::applicationDirPath() + QStringLiteral("/zrloginchild");
    const auto runChild = [&](QStringList arguments, QString& out) {
        QProcess process;
        process.setProcessEnvironment(environment);
        arguments.insert(1, m_pServer->baseUrl());
        arguments.insert(2, m_pServer->caFile());
        process.start(child, arguments);
        if (!process.waitForFinished(90000)) {
            process.kill();
            process.waitForFinished();
        }
        out = QString::fromUtf8(process.readAllStandardOutput());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };

    // The first run signs on through the page with automatic login ticked.
    QString out;
    QCOMPARE(runChild({QStringLiteral("sign-on"), kName, kPassword}, out), 0);
    QVERIFY2(out.contains(QStringLiteral("signed-in")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("autologin=1 lastuser=") + kName), qPrintable(out));

    // The web profile keeps the cookie in the program's folder, readable by the learner
    // alone.
    for (const QString& name : {QStringLiteral("cookies"), QStringLiteral("cache")}) {
        const QFileInfo info(home + QStringLiteral("/.Mindorra/") + name);
        QVERIFY2(info.isDir(), qPrintable(info.filePath()));
        QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
    }
    QVERIFY(QFileInfo::exists(home + QStringLiteral("/.Mindorra/cookies/Cookies")));

    // The second run finds the stored cookie and signs in without showing the window.
    const qlonglong since = m_pServer->nextRequestSeq();
    QCOMPARE(runChild({QStringLiteral("automatic")}, out), 0);
    QVERIFY2(out.contains(QStringLiteral("signed-in")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("hidden")), qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("message")), qPrintable(out));
    // Its requests went out with the stored cookie.
    bool asked = false;
    for (const QJsonValue& entry : m_pServer->requests(since)) {
        const QJsonObject request = entry.toObject();
        if (request.value("function").toInt() == 59) {
            asked = true;
            QVERIFY(ZRCloudTestServer::header(request, "Cookie").startsWith("ZRSSO="));
        }
    }
    QVERIFY(asked);
}

QTEST_MAIN(TestSingleSignOn)
#include "tst_singlesignon.moc"
