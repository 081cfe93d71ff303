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
#include "ZRLoginShotSupport.h"
#include "ZRLoginWindowTestSupport.h"
#include "ZRSSOController.h"
#include "ZRStyleSheets.h"
#include "ZRTestUsers.h"
#include "ZRUser.h"
#include "ZRUserService.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

void whenReady(std::function<bool()> test, std::function<void()> done)
{
    ZRLoginShot::whenReady(std::move(test), std::move(done), 200);
}

void markReady(QWidget* backdrop, QWidget* window, const QString& readyFile,
               const QString& composited)
{
    ZRLoginShot::markReady(backdrop, window, readyFile, composited, 1500);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: zrloginwindowshots NAME READY_FILE [COMPOSITED_PNG]\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QString readyFile = QString::fromLocal8Bit(argv[2]);
    const QString composited = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    app.setStyleSheet(
        ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kApplicationStyleSheet)));

    // A stand-in for the desktop behind the window.
    QWidget backdrop;
    backdrop.setObjectName(QStringLiteral("backdrop"));
    backdrop.setAttribute(Qt::WA_StyledBackground);
    backdrop.setStyleSheet(
        QStringLiteral("QWidget#backdrop { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                       "stop:0 #5d7f9e, stop:1 #a9c2d6); }"));
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop.show();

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
    const auto centre = [](QWidget* widget) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        widget->move(screen.center() - widget->rect().center());
    };
    centre(&window);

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
                      centre(&window);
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
