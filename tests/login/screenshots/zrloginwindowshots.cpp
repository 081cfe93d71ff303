// Shows the login window or the single-sign-on window for tests/login/window-screenshots.sh:
//   zrloginwindowshots NAME READY_FILE [COMPOSITED_PNG]
// NAME is one of: login (the window as the program shows it at start-up), logout (the
// window after a sign-in through single sign-on and the sign-out that follows) and sso (the
// single-sign-on window opened by the window's button, showing the sign-on page of the
// local cloud test server). READY_FILE is created once the window shows what it should;
// COMPOSITED_PNG gets the window drawn over the backdrop, as a compositing desktop shows
// its translucent background.
#include "ZRCloudTestServer.h"
#include "ZRLoginMainView.h"
#include "ZRLoginWindowTestSupport.h"
#include "ZRSSOController.h"
#include "ZRScreenshotShot.h"
#include "ZRStyleSheets.h"
#include "ZRTestUsers.h"
#include "ZRUser.h"
#include "ZRUserService.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

void whenReady(std::function<bool()> test, std::function<void()> done)
{
    ZRScreenshotShot::whenReady(std::move(test), std::move(done), 200);
}

void markReady(QWidget* backdrop, QWidget* window, const QString& readyFile,
               const QString& composited)
{
    ZRScreenshotShot::markReady(backdrop, window, readyFile, composited, 1500);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ZRScreenshotShot::Arguments arguments;
    if (!arguments.read(argc, argv, "zrloginwindowshots NAME READY_FILE [COMPOSITED_PNG]")) {
        return 2;
    }
    const QString& name = arguments.name;
    const QString& readyFile = arguments.readyFile;
    const QString& composited = arguments.extra;
    app.setStyleSheet(
        ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kApplicationStyleSheet)));

    // A stand-in for the desktop behind the window.
    QWidget backdrop;
    ZRScreenshotShot::showDesktopBackdrop(&backdrop);

    ZRTestUsers::installValues();
    ZRUser::setPasswordIterations(1000);
    ZRUserService::installRegistrationIdSource();
    ZRCloudTestServer* server = ZRCloudTestServer::instance();
    if (!server->isRunning()) {
        std::fprintf(stderr, "%s\n", qPrintable(server->errorString()));
        return 1;
    }
    server->useForClient();
    if (!ZRLoginWindowTest::prepareWindowTests(server)) {
        std::fprintf(stderr, "the web engine did not come up\n");
        return 1;
    }

    ZRLoginMainView window;
    QObject::connect(&window, &ZRLoginMainView::signalUserSignedIn, &window,
                     &ZRLoginMainView::hide);
    window.createSSOController(false);
    ZRScreenshotShot::centre(&window);

    if (name == QLatin1String("login")) {
        markReady(&backdrop, &window, readyFile, composited);
    } else if (name == QLatin1String("logout")) {
        ZRLoginWindowTest::setWebCookie(
            server, ZRLoginWindowTest::signOnCookie(
                        "ZRSSO",
                        ZRLoginWindowTest::liveSession(server, QStringLiteral("ann@example.org"))));
        whenReady([&window]() { return window.isSignedIn(); },
                  [&]() {
                      window.doLogout();
                      ZRScreenshotShot::centre(&window);
                      markReady(&backdrop, &window, readyFile, composited);
                  });
    } else if (name == QLatin1String("sso")) {
        window.ssoButton()->click();
        QWidget* ssoWindow = window.ssoController()->window();
        QWebEnginePage* page = window.ssoController()->view()->page();
        whenReady([page]() { return ZRLoginWindowTest::showsSignOnForm(page); },
                  [&, ssoWindow]() {
                      ZRLoginWindowTest::runScript(
                          page, QStringLiteral("document.querySelector('input[name=email]')"
                                               ".value = 'ann@example.org'; true"));
                      markReady(&backdrop, ssoWindow, readyFile, composited);
                  });
    } else {
        std::fprintf(stderr, "unknown picture %s\n", qPrintable(name));
        return 2;
    }
    return app.exec();
}
