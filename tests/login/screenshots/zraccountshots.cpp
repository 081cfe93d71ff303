// Shows one window of the registration and password kit for tests/login/account-screenshots.sh:
//   zraccountshots NAME READY_FILE [COMPOSITED_PNG]
// NAME is one of: register (the filled form), register-busy (the form while the local
// cloud test server holds the registration back), reset, reset-waiting, reset-finished,
// change, change-waiting, change-finished (the two password dialogs on each page; the
// waiting pages wait for a request the test server holds back), change-failed (the
// message of a change whose request could not be enciphered: no registration id). READY_FILE is
// created once the window shows what it should; COMPOSITED_PNG gets the window drawn over the
// backdrop, as a compositing desktop shows its translucent background.
#include "ZRCloudTestServer.h"
#include "ZRCommunicationUserService.h"
#include "ZRRegisterForm.h"
#include "ZRRegistrationIdSource.h"
#include "ZRResendPasswordRequestDialog.h"
#include "ZRScreenshotShot.h"
#include "ZRStyleSheets.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The device's registration id for every user, so that requests carry a body key.
class FixedRegistrationIdSource : public ZRRegistrationIdSource
{
public:
    QString getRegistrationID(const QString&) override
    {
        return QStringLiteral("3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77");
    }
    bool setRegistrationID(const QString&, const QString&) override { return true; }
    QString getPreviousRegistrationID(const QString&) override { return QString(); }
    bool setPreviousRegistrationID(const QString&, const QString&) override { return true; }
};

void whenReady(std::function<bool()> test, std::function<void()> done)
{
    ZRScreenshotShot::whenReady(std::move(test), std::move(done), 100);
}

void markReady(QWidget* backdrop, QWidget* window, const QString& readyFile,
               const QString& composited)
{
    ZRScreenshotShot::markReady(backdrop, window, readyFile, composited, 800);
}

template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

void fillRegistration(QWidget* form)
{
    child<QLineEdit>(form, "lineEditEmail")->setText(QStringLiteral("bea@example.org"));
    child<QLineEdit>(form, "lineEditEmailConfirm")->setText(QStringLiteral("bea@example.or"));
    child<QLineEdit>(form, "lineEditPass")->setText(QStringLiteral("sicher123"));
    child<QLineEdit>(form, "lineEditPass2")->setText(QStringLiteral("sicher123"));
    child<QCheckBox>(form, "checkboxGeneralTermsAndConditions")->setChecked(true);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ZRScreenshotShot::Arguments arguments;
    if (!arguments.read(argc, argv, "zraccountshots NAME READY_FILE [COMPOSITED_PNG]")) {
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

    const bool needsServer = name == QLatin1String("register-busy") ||
                             name.endsWith(QLatin1String("-waiting")) ||
                             name == QLatin1String("change-failed");
    FixedRegistrationIdSource registrations;
    if (name != QLatin1String("change-failed")) {
        ZRRegistrationIdSource::install(&registrations);
    }
    ZRCommunicationUserService::instance()->setAccountData(QStringLiteral("ann@example.org"),
                                                           QStringLiteral("geheim42"));
    ZRCloudTestServer* server = nullptr;
    if (needsServer) {
        server = ZRCloudTestServer::instance();
        if (!server->isRunning()) {
            std::fprintf(stderr, "%s\n", qPrintable(server->errorString()));
            return 1;
        }
        server->useForClient();
        for (int function : {1, 8, 9}) {
            server->addFault({{"kind", "delay"}, {"function", function}, {"ms", 60000}});
        }
    }

    std::unique_ptr<QWidget> window;
    if (name.startsWith(QLatin1String("register"))) {
        auto* form = new ZRRegisterForm;
        window.reset(form);
        form->showForm();
        ZRScreenshotShot::centre(form);
        fillRegistration(form);
        if (name == QLatin1String("register-busy")) {
            child<QLineEdit>(form, "lineEditEmailConfirm")
                ->setText(QStringLiteral("bea@example.org"));
            child<QCheckBox>(form, "checkboxPrivacyPolicy")->setChecked(true);
            child<QPushButton>(form, "pushButtonSignUp")->click();
            whenReady([form]() { return form->isRegistering(); },
                      [&]() { markReady(&backdrop, form, readyFile, composited); });
        } else {
            markReady(&backdrop, form, readyFile, composited);
        }
    } else {
        const bool change = name.startsWith(QLatin1String("change"));
        const QString email = QStringLiteral("ann@example.org");
        auto* dialog = change ? new ZRResendPasswordRequestDialog(email, QString(), &backdrop)
                              : new ZRResendPasswordRequestDialog(email, &backdrop);
        window.reset(dialog);
        dialog->show();
        ZRScreenshotShot::centre(dialog);
        ZRUserController::instance()->getCurrentUser()->setPassword(
            ZRUser::passwordDigest(QStringLiteral("geheim42")));
        auto* pages =
            child<QStackedWidget>(dialog, change ? "stackedWidgetChangePassword" : "stackedWidget");
        if (change) {
            child<QLineEdit>(dialog, "lineEditOldPass")->setText(QStringLiteral("geheim42"));
            child<QLineEdit>(dialog, "lineEditNewPass")->setText(QStringLiteral("neues-pw"));
            child<QLineEdit>(dialog, "lineEditNewPassRetype")->setText(QStringLiteral("neues-p"));
        }
        if (name.endsWith(QLatin1String("-waiting")) || name == QLatin1String("change-failed")) {
            if (change) {
                child<QLineEdit>(dialog, "lineEditNewPassRetype")
                    ->setText(QStringLiteral("neues-pw"));
            }
            child<QPushButton>(dialog, change ? "pushButtonBeginPasswordChange" : "pushButtonNext")
                ->click();
        } else if (name.endsWith(QLatin1String("-finished"))) {
            // The page a successful request ends on, as the dialog shows it.
            pages->setCurrentIndex(2);
            child<QPushButton>(dialog, "pushButtonCancel")->hide();
        }
        markReady(&backdrop, dialog, readyFile, composited);
    }
    return app.exec();
}
