// A program of the login window's tests that runs one login in a process of its own,
// in the home the test gives it (the test's own):
//   zrloginchild too-new BASE_URL CA_FILE SESSION
//       a login whose profile is newer than the program (the process must end with exit
//       code 1)
//   zrloginchild sign-on BASE_URL CA_FILE EMAIL PASSWORD
//       the learner signs on through the sign-on page with automatic login ticked
//   zrloginchild automatic BASE_URL CA_FILE
//       a start with the stored automatic-login setting
// BASE_URL is the local cloud test server's (its sign-on page is BASE_URL + "sso/"),
// CA_FILE its authority. It prints "message<TAB>title<TAB>text" for every message (each
// is answered with its button), "signed-in" when the learner is signed in, then
// "autologin=<0|1> lastuser=<name>" and "hidden" or "shown" for the login window.
#include "ZRInputDialog.h"
#include "ZRLoginMainView.h"
#include "ZRLoginWindowTestSupport.h"
#include "ZRSSOController.h"
#include "ZRServerUrlProvider.h"
#include "ZRSettingsService.h"
#include "ZRTestUsers.h"
#include "ZRUser.h"
#include "ZRUserService.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// Prints and answers every message the program shows.
class MessagePrinter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<ZRInputDialog*>(watched);
        if (dialog != nullptr && event->type() == QEvent::Show) {
            const auto* title = dialog->findChild<QLabel*>(QStringLiteral("title"));
            const auto* label = dialog->findChild<QLabel*>(QStringLiteral("label"));
            std::printf("message\t%s\t%s\n", title ? qPrintable(title->text()) : "",
                        label ? qPrintable(label->text()) : "");
            std::fflush(stdout);
            QPointer<ZRInputDialog> shown(dialog);
            QTimer::singleShot(0, [shown]() {
                if (shown != nullptr) {
                    if (auto* yes = shown->findChild<QPushButton*>(QStringLiteral("yes"))) {
                        yes->click();
                    }
                }
            });
        }
        return false;
    }
};

void print(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Runs the event loop until the test answers true or the time is up.
bool waitFor(const std::function<bool()>& test, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!test()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4) {
        print("usage: zrloginchild MODE BASE_URL CA_FILE ...");
        return 2;
    }
    ZRTestUsers::installValues();
    ZRUser::setPasswordIterations(1000);
    ZRUserService::installRegistrationIdSource();
    ZRServerUrlProvider::instance()->setBaseUrl(arguments.at(2));
    ZRNetworkManager::setTrustedCaFile(arguments.at(3));
    ZRSSOSettings::setLoginUrl(arguments.at(2) + QStringLiteral("sso/"));
    ZRSSOController::Waits waits;
    waits.cookieMs = 5000;
    waits.autoStartPageMs = 5000;
    waits.pageMs = 5000;
    ZRSSOController::setDefaultWaits(waits);

    MessagePrinter printer;
    application.installEventFilter(&printer);
    ZRLoginMainView window;
    QObject::connect(&window, &ZRLoginMainView::signalUserSignedIn, [&window]() {
        print("signed-in");
        window.hide();
    });

    const QString mode = arguments.at(1);
    if (mode == QLatin1String("too-new") && arguments.size() == 5) {
        ZRLoginWindowTest::setJarCookie(arguments.at(4));
        window.doLogin(QString(), QString(), false);
        print("returned");
    } else if (mode == QLatin1String("sign-on") && arguments.size() == 6) {
        window.createSSOController(false);
        window.findChild<QCheckBox*>(QStringLiteral("autologinCheck"))->setChecked(true);
        window.ssoButton()->click();
        QWebEnginePage* page = window.ssoController()->view()->page();
        if (!waitFor([page]() { return ZRLoginWindowTest::showsSignOnForm(page); }, 20000)) {
            print("no sign-on form");
            return 3;
        }
        ZRLoginWindowTest::submitSignOnForm(page, arguments.at(4), arguments.at(5));
        if (!waitFor([&window]() { return window.isSignedIn(); }, 30000)) {
            print("not signed in");
            return 3;
        }
    } else if (mode == QLatin1String("automatic")) {
        window.createSSOController(ZRSettingsService::getAutologin());
    } else {
        print("unknown mode");
        return 2;
    }
    std::printf("autologin=%d lastuser=%s\n", ZRSettingsService::getAutologin() ? 1 : 0,
                qPrintable(ZRSettingsService::getLastUser()));
    print(window.isVisible() ? "shown" : "hidden");
    return 0;
}
