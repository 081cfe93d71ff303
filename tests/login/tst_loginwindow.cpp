#include "ZRBuildStamp.h"
#include "ZRDesktopUrlRecorder.h"
#include "ZRLoginMainView.h"
#include "ZRLoginStepFixture.h"
#include "ZRLoginWindowTestSupport.h"
#include "ZRProgramVersion.h"
#include "ZRRegisterForm.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRResendPasswordRequestDialog.h"
#include "ZRServerUrlProvider.h"
#include "ZRSetUpProxy.h"
#include "ZRSetUpProxyRunner.h"
#include "ZRShownMessages.h"
#include "ZRSystemInformation.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRSystemRegistryService.h"
#include "ZRTrayIcon.h"
#include "ZRUpdaterUi.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

using namespace ZRLoginStepTest;

namespace {

enum ForgotCase
{
    Maintenance,
    EmptyName,
    NetworkError,
    MaskedError,
    OtherError,
    UntrustedCertificate,
    Opens
};

template <typename T>
T* child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        qWarning("no widget %s", name);
    }
    return found;
}

QString storedLanguage()
{
    return ZRTestUsers::store(ZRRegistryDAOAccessor::PUBLIC_DAO)
        ->readFromSystemRegistry(ZRRegistryKeys::kLanguage, QString())
        .toString();
}

} // namespace

Q_DECLARE_METATYPE(ForgotCase)

// The login window's form, settings, tray menu and server requests on its real widgets
// (QTest events where a learner acts), against the local cloud test server: the texts
// replace every placeholder, the language, the start with the system, the keys, the user
// list, the tray menu, the maintenance check before the forgotten-password page, the
// legal documents before the registration form and a rejected database version.
class TestLoginWindow : public ZRLoginStepFixture
{
    Q_OBJECT
private slots:
    void formReplacesEveryPlaceholder();
    void choosingALanguageWritesItsCode_data();
    void choosingALanguageWritesItsCode();
    void startWithTheSystemIsWrittenAtOnce();
    void keypadEnterAndEscapeDoNothing();
    void userListAndItsSelection();
    void trayMenuHoldsTheEntries_data();
    void trayMenuHoldsTheEntries();
    void forgottenPasswordAfterTheMaintenanceCheck_data();
    void forgottenPasswordAfterTheMaintenanceCheck();
    void registrationAfterTheLegalDocuments_data();
    void registrationAfterTheLegalDocuments();
    void databaseVersionRejected_data();
    void databaseVersionRejected();
    void everyStepsFailureIsShown_data();
    void everyStepsFailureIsShown();
    void proxyAndCloseButtons();
    void signOnSettings_data();
    void signOnSettings();

private:
    std::unique_ptr<ZRLoginMainView> makeWindow();
};

std::unique_ptr<ZRLoginMainView> TestLoginWindow::makeWindow()
{
    ZRLoginWindowTest::prepareWindowTests(m_pServer);
    auto window = std::make_unique<ZRLoginMainView>();
    return window;
}

void TestLoginWindow::formReplacesEveryPlaceholder()
{
    std::unique_ptr<ZRLoginMainView> window = makeWindow();
    ZRLoginMainView* w = window.get();
    for (const QLabel* label : w->findChildren<QLabel*>()) {
        const QString shown = label->text();
        QVERIFY2(shown != QLatin1String("TextLabel") || label->isHidden(),
                 qPrintable(label->objectName()));
        QVERIFY2(!shown.contains(QLatin1String("123456")), qPrintable(label->objectName()));
        QVERIFY2(!shown.startsWith(QLatin1String("I18N")), qPrintable(label->objectName()));
    }
    for (const QAbstractButton* button : w->findChildren<QAbstractButton*>()) {
        QVERIFY2(!button->text().startsWith(QLatin1String("I18N")),
                 qPrintable(button->objectName()));
    }
    QVERIFY(child<QLabel>(w, "labelServerURL")->isHidden());
    QCOMPARE(w->windowTitle(), QStringLiteral("Mindorra - ") + text(16290));
    QCOMPARE(child<QLabel>(w, "labelUserName")->text(), text(17948));
    QCOMPARE(child<QLabel>(w, "labelPassWord")->text(), text(10403));
    QCOMPARE(child<QPushButton>(w, "pushButtonLogin")->text(), text(7889));
    QCOMPARE(w->ssoButton()->text(), text(7889));
    QCOMPARE(w->ssoButton()->objectName(), QStringLiteral("pushButtonSSOLogin"));
    QCOMPARE(child<QPushButton>(w, "pushButtonNewUser")->text(), text(30184));
    QCOMPARE(child<QCheckBox>(w, "autologinCheck")->text(),
             text(4341).arg(QStringLiteral("Mindorra")));
    QCOMPARE(child<QCheckBox>(w, "startAtSystemBootCheck")->text(),
             text(24507).arg(QStringLiteral("Mindorra")));
    QCOMPARE(child<QLabel>(w, "labelVersionNumberProgram")->text(),
             text(5112) + QStringLiteral(": ") +
                 ZRSystemInformation::instance()->getProgramVersionString());
    QCOMPARE(child<QLabel>(w, "labelVersionNumber")->text(),
             text(30316) + QStringLiteral(": 4482 ") + ZRBuildStamp::text());
    const QString link = child<QLabel>(w, "labelIForgotMyPassword")->text();
    QVERIFY2(link.contains(QStringLiteral("href = \"signalRequestNewPassword\"")) &&
                 link.contains(QStringLiteral("style = \"color: #6892c0;\"")) &&
                 link.contains(text(20508).toHtmlEscaped()),
             qPrintable(link));

    // This edition signs in through single sign-on.
    for (const char* name : {"labelPassWord", "labelUserName", "comboBoxUserName",
                             "lineEditPassword", "labelIForgotMyPassword", "pushButtonNewUser",
                             "pushButtonLogin", "progressBarInfiniteProgress"}) {
        QVERIFY2(child<QWidget>(w, name)->isHidden(), name);
    }
    QVERIFY(!w->ssoButton()->isHidden());
    QCOMPARE(w->size(), QSize(590, 460));
    QCOMPARE(child<QLineEdit>(w, "lineEditPassword")->echoMode(), QLineEdit::Password);
    auto* users = child<QComboBox>(w, "comboBoxUserName");
    QVERIFY(users->isEditable());
    QCOMPARE(users->completer()->caseSensitivity(), Qt::CaseInsensitive);
    users->setEditText(QStringLiteral("new@example.org"));
    QCOMPARE(users->currentText(), QStringLiteral("new@example.org"));
    auto* close = child<QPushButton>(w, "close");
    QCOMPARE(close->minimumSize(), QSize(20, 20));
    QCOMPARE(close->maximumSize(), QSize(20, 20));
    QVERIFY(close->text().isEmpty());
    QVERIFY(close->property("overrideGlobalButtonStyle").toBool());
    QVERIFY(child<QPushButton>(w, "pushButtonProxyConfig")
                ->property("overrideGlobalButtonStyle")
                .toBool());
    QVERIFY(child<QPushButton>(w, "pushButtonLogin")->isDefault());
    // The language choice waits until a busy state has ended once.
    auto* languages = child<QComboBox>(w, "comboBoxUILanguage");
    QVERIFY(!languages->isEnabled());
    QCOMPARE(languages->currentIndex(), 0);
    w->setBusy(false, false);
    QVERIFY(languages->isEnabled());
    QVERIFY(!child<QLabel>(w, "labelIcon")->pixmap(Qt::ReturnByValue).isNull());
}

void TestLoginWindow::choosingALanguageWritesItsCode_data()
{
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("code");
    QTest::newRow("English") << 1 << QStringLiteral("EN");
    QTest::newRow("Portuguese") << 2 << QStringLiteral("PT");
}

void TestLoginWindow::choosingALanguageWritesItsCode()
{
    QFETCH(int, downs);
    QFETCH(QString, code);
    std::unique_ptr<ZRLoginMainView> window = makeWindow();
    window->show();
    window->setBusy(false, false);
    auto* languages = child<QComboBox>(window.get(), "comboBoxUILanguage");
    languages->setFocus();
    for (int i = 0; i < downs; ++i) {
        QTest::keyClick(languages, Qt::Key_Down);
    }
    QCOMPARE(storedLanguage(), code);
    // The web pages ask for the program language, which this edition keeps German.
    QCOMPARE(QWebEngineProfile::defaultProfile()->httpAcceptLanguage(),
             ZRSettingsService::getLanguage().toLower());
    QCOMPARE(window->windowTitle(), QStringLiteral("Mindorra - ") + text(16290));
    QTest::keyClick(languages, Qt::Key_Up);
    QCOMPARE(storedLanguage(), downs == 1 ? QStringLiteral("DE") : QStringLiteral("EN"));
}

void TestLoginWindow::startWithTheSystemIsWrittenAtOnce()
{
    std::unique_ptr<ZRLoginMainView> window = makeWindow();
    ZRSystemRegistryService* system = ZRSystemRegistryService::instance();
    system->setAutostartEnabled(false);
    window->show();
    auto* check = child<QCheckBox>(window.get(), "startAtSystemBootCheck");
    QVERIFY(!check->isChecked());
    const QString entry = QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) +
                          "/autostart/mindorra.desktop";
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    QVERIFY(check->isChecked());
    QVERIFY(system->isAutostartEnabled());
    QVERIFY(QFileInfo::exists(entry));
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    QVERIFY(!system->isAutostartEnabled());
    QVERIFY(!QFileInfo::exists(entry));
    // Showing the window again reads it back.
    system->setAutostartEnabled(true);
    window->show();
    QVERIFY(check->isChecked());
    system->setAutostartEnabled(false);
}

void TestLoginWindow::keypadEnterAndEscapeDoNothing()
{
    std::unique_ptr<ZRLoginMainView> window = makeWindow();
    ZRShownMessages messages;
    messages.autoAnswer = QStringLiteral("yes");
    window->show();
    const qlonglong since = m_pServer->nextRequestSeq();
    QWidget* languages = child<QWidget>(window.get(), "comboBoxUILanguage");
    for (QWidget* target : {static_cast<QWidget*>(window.get()), languages}) {
        QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(target, Qt::Key_Escape);
    }
    window->setBusy(true, false);
    QTest::keyClick(window.get(), Qt::Key_Return);
    QTest::qWait(200);
    QVERIFY(window->isVisible());
    QCOMPARE(ZRLoginStepTest::functionsSince(m_pServer, since).size(), 0);
    QCOMPARE(messages.messages.size(), 0);

    // Return starts the login run when the window is idle: it asks whose sign-on it is.
    window->setBusy(false, false);
    QTest::keyClick(window.get(), Qt::Key_Return);
    QVERIFY(ZRLoginStepTest::functionsSince(m_pServer, since).contains(59));
    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(messages.messages.first().title, QStringLiteral("Single Sign-On"));
    QVERIFY(window->isVisible());
}

void TestLoginWindow::userListAndItsSelection()
{
    makeProfile(kName, kPassword, true, kCloudId);
    makeProfile(QStringLiteral("bob@example.org"), kPassword, true, QString());
    ZRSettingsService::setLastUser(QStringLiteral("bob@example.org"));
    ZRSettingsService::setAutologin(true);
    std::unique_ptr<ZRLoginMainView> window = makeWindow();
    auto* users = child<QComboBox>(window.get(), "comboBoxUserName");
    auto* autologin = child<QCheckBox>(window.get(), "autologinCheck");
    auto* password = child<QLineEdit>(window.get(), "lineEditPassword");
    QCOMPARE(users->count(), 2);
    QCOMPARE(users->currentText(), QStringLiteral("bob@example.org"));
    QVERIFY(autologin->isChecked());

    password->setText(QStringLiteral("typed"));
    users->setCurrentIndex(users->findText(kName));
    QCOMPARE(users->currentText(), kName);
    QVERIFY(password->text().isEmpty());
    QVERIFY(!autologin->isChecked());
    QVERIFY(!child<QCheckBox>(window.get(), "startAtSystemBootCheck")->isChecked());

    // A last user that differs only in letter case selects nothing.
    ZRTestUsers::store(ZRRegistryDAOAccessor::PUBLIC_DAO)
        ->writeToSystemRegistry(ZRRegistryKeys::kLastUser, QStringLiteral("Bob@Example.org"));
    window->update();
    QCOMPARE(users->count(), 2);
    QCOMPARE(users->currentIndex(), -1);
}

void TestLoginWindow::trayMenuHoldsTheEntries_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("login window shown")
        << true << QStringList{"Maximize", "Minimize", "Restore", "Quit"};
    QTest::newRow("main window in use")
        << false << QStringList{"Minimize", "Maximize", "Restore", "Quit"};
}

void TestLoginWindow::trayMenuHoldsTheEntries()
{
    QFETCH(bool, visible);
    QFETCH(QStringList, entries);
    std::unique_ptr<ZRLoginMainView> window = makeWindow();
    if (visible) {
        window->show();
    } else {
        window->hide();
    }
    QPointer<QMenu> before = window->trayMenu();
    window->slotIconActivated(QSystemTrayIcon::Trigger);
    QCOMPARE(window->trayMenu(), before.data());
    window->slotIconActivated(QSystemTrayIcon::Context);
    QMenu* menu = window->trayMenu();
    QVERIFY(menu != nullptr);
    QVERIFY(menu != before.data());
    QCOMPARE(menu->parent(), window.get());
    QStringList shown;
    for (QAction* action : menu->actions()) {
        shown << action->text();
        QVERIFY(action->shortcut().isEmpty());
    }
    QCOMPARE(shown, entries);
    QSystemTrayIcon* tray = ZRTrayIcon::instance()->trayIcon();
    // On the virtual X screen with a tray host, the tray icon shows the menu.
    QCOMPARE(tray != nullptr, qEnvironmentVariableIsSet("MINDORRA_TRAY_HOST"));
    if (tray != nullptr) {
        QCOMPARE(tray->contextMenu(), menu);
    }
    // The replaced menu goes.
    QTRY_VERIFY(before == nullptr);

    if (visible) {
        menu->actions().at(1)->trigger();
        QTRY_VERIFY(window->windowState() & Qt::WindowMinimized);
        menu->actions().at(2)->trigger();
        QTRY_VERIFY(!(window->windowState() & Qt::WindowMinimized));
    } else {
        QSignalSpy minimize(window.get(), &ZRLoginMainView::signalMinimize);
        QSignalSpy maximize(window.get(), &ZRLoginMainView::signalMaximize);
        QSignalSpy restore(window.get(), &ZRLoginMainView::signalRestore);
        for (QAction* action : menu->actions().mid(0, 3)) {
            action->trigger();
        }
        QCOMPARE(minimize.count(), 1);
        QCOMPARE(maximize.count(), 1);
        QCOMPARE(restore.count(), 1);
    }
}

void TestLoginWindow::forgottenPasswordAfterTheMaintenanceCheck_data()
{
    QTest::addColumn<ForgotCase>("kind");
    QTest::addColumn<qint64>("title");
    QTest::addColumn<qint64>("body");
    QTest::addColumn<bool>("windowParent");

    QTest::newRow("maintenance") << Maintenance << 223LL << 28594LL << false;
    QTest::newRow("empty user name") << EmptyName << 6354LL << 3169LL << true;
    QTest::newRow("network error") << NetworkError << 24482LL << 6959LL << false;
    QTest::newRow("masked error") << MaskedError << 0LL << 0LL << false;
    QTest::newRow("unclassified error") << OtherError << 0LL << 0LL << false;
    QTest::newRow("untrusted certificate") << UntrustedCertificate << 11574LL << 18015LL << false;
    QTest::newRow("the page opens") << Opens << 0LL << 0LL << true;
}

void TestLoginWindow::forgottenPasswordAfterTheMaintenanceCheck()
{
    QFETCH(ForgotCase, kind);
    QFETCH(qint64, title);
    QFETCH(qint64, body);
    QFETCH(bool, windowParent);

    std::unique_ptr<ZRCloudTestServer> stranger;
    switch (kind) {
    case Maintenance:
        m_pServer->control("POST", QStringLiteral("/_control/maintenance"), {{"on", true}});
        break;
    case NetworkError:
        m_pServer->addFault({{"kind", "drop"}, {"function", 51}, {"count", 6}});
        break;
    case MaskedError:
        m_pServer->addFault({{"kind", "error"},
                             {"function", 51},
                             {"key", "DEFAULT_MASKED_ERROR_MESSAGE"},
                             {"status", 500}});
        break;
    case OtherError:
        m_pServer->addFault({{"kind", "error"}, {"function", 51}, {"key", "ENTITY_NOT_VALID"}});
        break;
    case UntrustedCertificate:
        // A server whose certificate no authority of the program vouches for.
        stranger = ZRCloudTestServer::startExtra({});
        QVERIFY(stranger->isRunning());
        ZRServerUrlProvider::instance()->setBaseUrl(stranger->baseUrl());
        break;
    case EmptyName:
    case Opens:
        break;
    }
    std::unique_ptr<ZRLoginMainView> window = makeWindow();
    window->show();
    if (kind != EmptyName) {
        child<QComboBox>(window.get(), "comboBoxUserName")
            ->setEditText(QStringLiteral("Ann@Example.org"));
    }
    ZRShownMessages messages;
    messages.autoAnswer = QStringLiteral("yes");
    QObject* openedWith = nullptr;
    bool resetOpened = false;
    ZRModalResponder resetPage(
        [&](QWidget* dialog) {
            if (auto* reset = qobject_cast<ZRResendPasswordRequestDialog*>(dialog)) {
                resetOpened = true;
                openedWith = reset->parent();
                reset->reject();
            }
        },
        ZRShownMessages::kTurnsForAServerReply);

    QMetaObject::invokeMethod(child<QLabel>(window.get(), "labelIForgotMyPassword"),
                              "linkActivated", Q_ARG(QString, QStringLiteral("anything")));
    QVERIFY(window->isBusy());
    QVERIFY(child<QProgressBar>(window.get(), "progressBarInfiniteProgress")->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!window->isBusy(), 20000);
    QTest::qWait(200);

    QVERIFY(!child<QProgressBar>(window.get(), "progressBarInfiniteProgress")->isVisible());
    QVERIFY(child<QComboBox>(window.get(), "comboBoxUILanguage")->isEnabled());
    if (kind == Opens) {
        QTRY_VERIFY_WITH_TIMEOUT(resetOpened, 10000);
        QCOMPARE(openedWith, window.get());
        QCOMPARE(messages.messages.size(), 0);
    } else if (title == 0) {
        QCOMPARE(messages.messages.size(), 0);
        QVERIFY(!resetOpened);
    } else {
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages.first().title, text(title));
        QVERIFY(messages.messages.first().text.startsWith(bodyText(body)));
        QCOMPARE(messages.messages.first().parent, windowParent ? window.get() : nullptr);
        QVERIFY(!resetOpened);
    }
    if (kind == UntrustedCertificate) {
        // The error's details are shown, and the program goes on: a later wait still waits.
        QVERIFY(messages.messages.first().text.length() > bodyText(body).length());
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(300);
        QVERIFY(clock.elapsed() >= 250);
        QVERIFY(window->isVisible());
    }
    if (kind == Maintenance) {
        m_pServer->control("POST", QStringLiteral("/_control/maintenance"), {{"on", false}});
    }
}

void TestLoginWindow::registrationAfterTheLegalDocuments_data()
{
    QTest::addColumn<bool>("failing");
    QTest::addColumn<bool>("otherRequestFails");
    QTest::newRow("documents arrive") << false << false;
    QTest::newRow("another request's error passes by") << false << true;
    QTest::newRow("network error") << true << false;
}

void TestLoginWindow::registrationAfterTheLegalDocuments()
{
    QFETCH(bool, failing);
    QFETCH(bool, otherRequestFails);
    if (failing) {
        m_pServer->addFault({{"kind", "drop"}, {"function", 36}, {"count", 6}});
    } else if (otherRequestFails) {
        m_pServer->addFault({{"kind", "delay"}, {"function", 36}, {"ms", 800}});
        m_pServer->addFault({{"kind", "error"}, {"function", 0}, {"key", "ENTITY_NOT_VALID"}});
    }
    std::unique_ptr<ZRLoginMainView> window = makeWindow();
    window->show();
    ZRShownMessages messages;
    messages.autoAnswer = QStringLiteral("yes");

    QTest::mouseClick(child<QPushButton>(window.get(), "pushButtonNewUser"), Qt::LeftButton);
    QVERIFY(window->isBusy());
    if (otherRequestFails) {
        QSignalSpy otherError(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured);
        ZRCloudReply::serialOf(ZRRestfulCommunicationService::instance()->ping());
        QVERIFY(otherError.wait(5000));
        QVERIFY(window->isBusy());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!window->isBusy(), 20000);
    if (failing) {
        QTRY_COMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages.first().title, text(24482));
        // The message gets a default error object: no details of the received one.
        QCOMPARE(messages.messages.first().text, text(6959));
        QCOMPARE(messages.messages.first().parent, window.get());
        QVERIFY(window->isVisible());
        QVERIFY(!window->registerForm()->isVisible());
    } else {
        QCOMPARE(messages.messages.size(), 0);
        QVERIFY(window->registerForm()->isVisible());
        QVERIFY(!window->isVisible());
        // Going back shows the login window and hides the form.
        emit window->registerForm()->signalBackButtonPressed();
        QVERIFY(window->isVisible());
        QVERIFY(!window->registerForm()->isVisible());
    }
}

void TestLoginWindow::databaseVersionRejected_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("serviceState");
    QTest::newRow("yes: the update dialog") << int(ZRInputDialog::Yes) << 0;
    QTest::newRow("no: the web site") << int(ZRInputDialog::No) << 0;
    QTest::newRow("cancel") << int(ZRInputDialog::Cancel) << 0;
    QTest::newRow("busy service asks nothing") << int(ZRInputDialog::Yes) << 2;
}

void TestLoginWindow::databaseVersionRejected()
{
    QFETCH(int, answer);
    QFETCH(int, serviceState);
    ZRTestUsers::store(ZRRegistryDAOAccessor::PUBLIC_DAO)
        ->writeToSystemRegistry(ZRRegistryKeys::kUpdateFeedUrl,
                                m_pServer->baseUrl() + QStringLiteral("files/updates/feed.xml"));
    std::unique_ptr<ZRLoginMainView> window = makeWindow();
    window->show();
    window->setBusy(true, true);
    auto* password = child<QLineEdit>(window.get(), "lineEditPassword");
    password->setText(QStringLiteral("typed"));
    ZRRestfulCommunicationService::instance()->setServiceState(serviceState);
    ZRDesktopUrlRecorder desktop;
    ZRShownMessages messages;
    messages.autoAnswer =
        answer == ZRInputDialog::Yes
            ? QStringLiteral("yes")
            : (answer == ZRInputDialog::No ? QStringLiteral("no") : QStringLiteral("cancel"));

    // Only the steps that can meet a rejected version are connected.
    emit window->legalsController()->signalDatabaseVersionInvalid();
    emit window->loginUtilsController()->signalDatabaseVersionInvalid();
    QCOMPARE(messages.messages.size(), 0);
    QVERIFY(window->isBusy());
    emit window->wrongPasswordController()->signalDatabaseVersionInvalid();
    ZRRestfulCommunicationService::instance()->setServiceState(0);

    QVERIFY(!window->isBusy());
    QVERIFY(password->text().isEmpty());
    if (serviceState == 2) {
        QCOMPARE(messages.messages.size(), 0);
        QVERIFY(!window->updater()->isVisible());
        return;
    }
    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(messages.messages.first().title, text(27804));
    QVERIFY(messages.messages.first().text.contains(text(9377)));
    QCOMPARE(window->updater()->isVisible(), answer == ZRInputDialog::Yes);
    if (answer == ZRInputDialog::No) {
        QCOMPARE(desktop.urls, QList<QUrl>{QUrl(text(9377))});
    } else {
        QCOMPARE(desktop.urls.size(), 0);
    }
    window->updater()->hide();
}

void TestLoginWindow::everyStepsFailureIsShown_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("user not found") << 0;
    QTest::newRow("user not confirmed") << 1;
    QTest::newRow("wrong password") << 2;
    QTest::newRow("legals not confirmed") << 3;
    QTest::newRow("login utilities") << 4;
}

void TestLoginWindow::everyStepsFailureIsShown()
{
    QFETCH(int, step);
    std::unique_ptr<ZRLoginMainView> window = makeWindow();
    window->show();
    window->setBusy(true, true);
    auto* password = child<QLineEdit>(window.get(), "lineEditPassword");
    password->setText(QStringLiteral("typed"));
    const QList<ZRLoginBaseController*> steps{
        window->userNotFoundController(), window->userNotConfirmedController(),
        window->wrongPasswordController(), window->legalsController(),
        window->loginUtilsController()};
    ZRShownMessages messages;
    messages.autoAnswer = QStringLiteral("yes");

    emit steps.at(step)->signalLoginControllerFailed(QStringLiteral("Anmeldung fehlgeschlagen"),
                                                     QStringLiteral("Der Server antwortet nicht."),
                                                     QStringLiteral("Schließen"));

    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(messages.messages.at(0).title, QStringLiteral("Anmeldung fehlgeschlagen"));
    QCOMPARE(messages.messages.at(0).text, QStringLiteral("Der Server antwortet nicht."));
    QCOMPARE(messages.messages.at(0).button, QStringLiteral("Schließen"));
    QVERIFY(!window->isBusy());
    QVERIFY(password->text().isEmpty());
}

void TestLoginWindow::proxyAndCloseButtons()
{
    ZRSetUpProxyRunner::installForLogin();
    std::unique_ptr<ZRLoginMainView> window = makeWindow();
    window->show();
    QObject* proxyParent = nullptr;
    ZRModalResponder proxy([&](QWidget* dialog) {
        if (qobject_cast<ZRSetUpProxy*>(dialog) != nullptr) {
            proxyParent = dialog->parent();
        }
        qobject_cast<QDialog*>(dialog)->reject();
    });
    QTest::mouseClick(child<QPushButton>(window.get(), "pushButtonProxyConfig"), Qt::LeftButton);
    QVERIFY(proxy.answered());
    QCOMPARE(proxyParent, window.get());
    QVERIFY(window->isVisible());

    QTest::mouseClick(child<QPushButton>(window.get(), "close"), Qt::LeftButton);
    QVERIFY(!window->isVisible());
}

void TestLoginWindow::signOnSettings_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("used");
    const QString builtIn = QStringLiteral("https://127.0.0.1:47443/sso/");
    QTest::newRow("none") << QString() << builtIn;
    QTest::newRow("https") << QStringLiteral("https://sso.example.org/sso/")
                           << QStringLiteral("https://sso.example.org/sso/");
    QTest::newRow("without the last slash") << QStringLiteral("https://sso.example.org/login")
                                            << QStringLiteral("https://sso.example.org/login/");
    // The sign-on page is never loaded in the clear, nor from anywhere but the web.
    QTest::newRow("http") << QStringLiteral("http://sso.example.org/sso/") << builtIn;
    QTest::newRow("file") << QStringLiteral("file:///tmp/sso.html") << builtIn;
    QTest::newRow("no address") << QStringLiteral("sso page") << builtIn;
}

void TestLoginWindow::signOnSettings()
{
    QFETCH(QString, stored);
    QFETCH(QString, used);
    ZRSSOSettings::setLoginUrl(stored);
    QCOMPARE(ZRSSOSettings::loginUrl(), used);
    ZRSSOSettings::setLoginUrl(QString());

    QCOMPARE(ZRSSOSettings::placeholderPassword(), QStringLiteral("stub-pass"));
    ZRSSOSettings::setPlaceholderPassword(QStringLiteral("other-placeholder"));
    QCOMPARE(ZRSSOSettings::placeholderPassword(), QStringLiteral("other-placeholder"));
    ZRSSOSettings::setPlaceholderPassword(QString());
    QCOMPARE(ZRSSOSettings::placeholderPassword(), QStringLiteral("stub-pass"));
}

QTEST_MAIN(TestLoginWindow)
#include "tst_loginwindow.moc"
