#pragma once

#include "ZRCloudReply.h"
#include "ZRDialog.h"
#include "ZRErrorObj.h"
#include "ZRServiceAccessError.h"

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

class QCloseEvent;
class QKeyEvent;
class QPushButton;
class ZRLegalsNotConfirmedController;
class ZRLoginUtilsController;
class ZRRegisterForm;
class ZRSSOController;
class ZRUpdaterUi;
class ZRUserNotConfirmedController;
class ZRUserNotFoundController;
class ZRWrongPasswordController;
namespace Ui {
class ZRLoginMainView;
}

// The login window: the first window a learner sees and the one the program returns to
// at sign-out. This edition signs learners in through single sign-on: the credential
// fields are hidden, the single-sign-on button opens the sign-on window of the
// ZRSSOController, and the controller's signalDoLoginFromSSOController starts the login
// run once the sign-on page has set its cookie.
//
// Start-up (the program's main):
//  1. build the window (it stays hidden) and the main window;
//  2. connect signalUserSignedIn() to the main window's show() and to this window's
//     hide(), signalDoFirstimeSync() and signalStartSyncFromSSOController() to the main
//     window's slotStartSync(), signalMinimize/Restore/Maximize() to its showMinimized(),
//     showNormal() and showMaximized(), the main window's signalUserSignedOut() to its own
//     hide() and to doLogout(), and its signalReAuthSSO() to reauthSSO(). The window
//     connects its own signalDoLoginFromSSOController() and
//     signalDoAutoLoginFromSSOController() itself;
//  3. call createSSOController(ZRSettingsService::getAutologin()): it shows the window
//     unless automatic login is on and starts the single sign-on, which with automatic
//     login on may already sign the learner in (signalUserSignedIn).
//
// The login run (doLogin), on the GUI thread, waiting for the server in local event
// loops:
//  - unless the run is an automatic login whose cookie was checked already, the user name
//    is the one the server names for the sign-on cookie (operation 59, waited for
//    setUserNameWait ms); without one the learner sees the "Single Sign-On" message and
//    the sign-on window again, and the run ends;
//  - the password is the placeholder of ZRSSOSettings, whatever the caller passed;
//  - the local sign-in (ZRUserController::login); its failures go to the login steps
//    (30 wrong password, 15 and 2 no local profile, 17 not confirmed: the step signs the
//    learner in again when it succeeds), or to a message (6, 18, 21, any other), or end
//    the process with exit code 1 after the message (19: the profile is newer than this
//    program), or end the run silently (36). Every failed local sign-in switches
//    automatic login off;
//  - the cloud user id, the legal documents (a refusal ends the run and closes the
//    profile), and the sign-in: signalUserSignedIn() once, and on a first sign-in of the
//    profile signalDoFirstimeSync() once, with a full synchronisation requested.
//
// Automatic login (doAutologin, runAutologin): the server is asked whose sign-on cookie is
// stored; only when it names the last user ("Lastuser") is that profile opened. Otherwise
// automatic login is switched off and the window is shown.
//
// The window's own requests (the maintenance check before the forgotten-password page,
// the legal documents before the registration form) hear their answers and errors on
// their own replies; a new one gives up the one under way. While busy, the controls are disabled
// and Return does nothing; the keypad's Enter and Escape never do anything.
class ZRLoginMainView : public ZRDialog
{
    Q_OBJECT
public:
    // The local sign-in: user name, password, remember flag (may be changed); throws
    // ZRException. ZRUserController::login by default.
    using LocalLogin = std::function<void(const QString&, const QString&, bool&)>;

    static constexpr int kDefaultUserNameWaitMs = 6000;
    static constexpr int kWindowWidth = 590;
    static constexpr int kWindowHeight = 460;

    explicit ZRLoginMainView(QWidget* parent = nullptr);
    ~ZRLoginMainView() override;

    // The login run; true when this run signed the learner in.
    bool doLogin(QString userName, QString password, bool remember);
    // The automatic login: true when it signed the learner in.
    bool runAutologin();
    // The last login run (or a run a login step started from inside it) signed the
    // learner in; cleared by doLogout.
    bool isSignedIn() const { return m_signedIn; }

    void createSSOController(bool autoLogin);
    void createLoginControllers();
    void setBusy(bool busy, bool progress);
    bool isBusy() const { return m_busy; }

    ZRSSOController* ssoController() const { return m_pSSOController; }
    QPushButton* ssoButton() const { return m_pSSOButton; }
    ZRRegisterForm* registerForm() const { return m_pRegisterForm.get(); }
    ZRUpdaterUi* updater() const { return m_pUpdater.get(); }
    // The menu the tray icon shows (the latest one built).
    QMenu* trayMenu() const { return m_pTrayMenu; }

    ZRUserNotFoundController* userNotFoundController() const { return m_pUserNotFound; }
    ZRUserNotConfirmedController* userNotConfirmedController() const { return m_pUserNotConfirmed; }
    ZRWrongPasswordController* wrongPasswordController() const { return m_pWrongPassword; }
    ZRLegalsNotConfirmedController* legalsController() const { return m_pLegals; }
    ZRLoginUtilsController* loginUtilsController() const { return m_pLoginUtils; }

    // Seams for the tests.
    void setLocalLogin(LocalLogin login) { m_localLogin = std::move(login); }
    void setUserNameWait(int milliseconds) { m_userNameWaitMs = milliseconds; }

    static QString productName();

signals:
    void signalUserSignedIn();
    void signalDoFirstimeSync();
    void signalMinimize();
    void signalRestore();
    void signalMaximize();
    void signalStartSyncFromSSOController();
    void signalDoLoginFromSSOController();
    void signalDoAutoLoginFromSSOController();

public slots:
    void slotOnPushButtonLoginClicked();
    void slotOnStartAtSystemBootChecked();
    void slotAddNewUser();
    void slotShowLogin();
    void slotUserSelected(QString currentUser);
    void slotIconActivated(QSystemTrayIcon::ActivationReason reason);
    void slotEmitMinimize();
    void slotEmitRestore();
    void slotEmitMaximize();
    void slotUnknownErrorOccured(ZRServiceAccessCode code, QString message);
    void slotClosebuttonClicked();
    void slotShowProxyConfig();
    void slotRequestNewPasswordForm();
    void slotDatabaseVersionInvalid();
    void slotUserNotFoundCtrlFinished();
    void slotUserNotConfirmedCtrlFinished();
    void slotWrongPasswordCtrlFinished();
    void slotLegalsNotConfirmedCtrlFinished();
    void slotLoginUtilsCtrlFinished();
    // The message of a login step that failed, whichever step it was.
    void slotStepFailed(QString title, QString body, QString buttonText = QString(),
                        ZRErrorObj obj = ZRErrorObj());
    void slotServerMaintenanceReceived(bool is);
    void slotNetworkErrorOccured(ZRServiceAccessCode code, QString message);
    void doAutologin();
    void slotLegalDocumentsLoaded();
    void slotLoadingLegalDocumentsFailed(ErrorObject* error_obj);
    void slotHandleError(ErrorObject* error_obj);
    void update();
    void clear();
    void show();
    void doLogout();
    void reauthSSO();
    void hide();
    void retranslateUi();
    void retranslateUi(QString language);
    void slotSSLError(ZRServiceAccessCode c, QString m);
    void slotButtonSSOLoginClicked();
    void slotEnableButtonSSOLogin();
    void slotDisableButtonSSOLogin();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The login run; nameChecked: the user name is the one the server gave for the
    // sign-on cookie already (automatic login).
    bool loginRun(QString userName, QString password, bool remember, bool nameChecked);
    // Algorithm of a failed local sign-in; answers false.
    bool handleLoginException(int code, const QString& what, const QString& userName,
                              const QString& password, bool remember);
    // The user name the server gives for the held sign-on cookie; empty when none came.
    QString userNameOfCookie();
    void showMessage(QWidget* parent, qint64 titleId, const QString& text,
                     const ZRErrorObj& error = ZRErrorObj());
    void showStepFailure(const QString& title, const QString& body, const QString& buttonText,
                         const ZRErrorObj& error);
    // The TLS failure message (the learner's window stays usable).
    void showTlsFailure(const ZRErrorObj& error);
    void disconnectMaintenancePair();
    void disconnectLegalDocumentsPair();
    void hideCredentialFields();
    void placeOnPrimaryScreen();
    void rebuildTrayMenu();
    void deleteSSOController();
    QString lowerUserName() const;

    std::unique_ptr<ZRUpdaterUi> m_pUpdater;
    QPushButton* m_pSSOButton = nullptr;
    std::unique_ptr<Ui::ZRLoginMainView> m_pUi;
    ZRUserNotFoundController* m_pUserNotFound = nullptr;
    ZRUserNotConfirmedController* m_pUserNotConfirmed = nullptr;
    ZRWrongPasswordController* m_pWrongPassword = nullptr;
    ZRLegalsNotConfirmedController* m_pLegals = nullptr;
    ZRLoginUtilsController* m_pLoginUtils = nullptr;
    QPointer<ZRSSOController> m_pSSOController;
    std::unique_ptr<ZRRegisterForm> m_pRegisterForm;
    bool m_busy = false;
    bool m_signedIn = false;
    // The remember flag of the run whose failed local sign-in started a login step: the
    // step's new login keeps it.
    bool m_stepRemember = false;
    QPointer<QMenu> m_pTrayMenu;

    // The window's own requests under way (null when none).
    QPointer<ZRCloudReply> m_pMaintenanceQuery;
    QPointer<ZRCloudReply> m_pLegalDocumentsQuery;

    LocalLogin m_localLogin;
    int m_userNameWaitMs = kDefaultUserNameWaitMs;
};
