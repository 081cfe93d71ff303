#include "ZRLoginMainView.h"

#include "ZRAccountCommands.h"
#include "ZRBuildStamp.h"
#include "ZRCommunicationUserService.h"
#include "ZRErrorService.h"
#include "ZRException.h"
#include "ZRExternalLink.h"
#include "ZRInputDialog.h"
#include "ZRLanguageList.h"
#include "ZRLegalsChangedDialog.h"
#include "ZRLegalsNotConfirmedController.h"
#include "ZRLogger.h"
#include "ZRLoginUtilsController.h"
#include "ZRProgramLanguagesModel.h"
#include "ZRProgramVersion.h"
#include "ZRProxyDialogRunner.h"
#include "ZRRegisterForm.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRResendPasswordRequestDialog.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRSSOController.h"
#include "ZRSSOSettings.h"
#include "ZRSettingsService.h"
#include "ZRSyncService.h"
#include "ZRSystemInformation.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRSystemRegistryService.h"
#include "ZRTextTable.h"
#include "ZRTranslucentMenu.h"
#include "ZRTrayIcon.h"
#include "ZRUpdaterUi.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRUserNotConfirmedController.h"
#include "ZRUserNotFoundController.h"
#include "ZRUserService.h"
#include "ZRWrongPasswordController.h"
#include "ui_ZRLoginMainView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QWebEngineProfile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr qint64 kTextOk = 16234;
// What a row of the language list takes beside the name and the flag.
constexpr int kLanguageListRowMargins = 48;
constexpr qint64 kTextSSOErrorTitle = 32640;
constexpr qint64 kTextSSOError = 32641;
constexpr qint64 kTextWindowTitle = 16290;
constexpr qint64 kTextPassword = 10403;
constexpr qint64 kTextUserName = 17948;
constexpr qint64 kTextLogin = 7889;
constexpr qint64 kTextForgotPassword = 20508;
constexpr qint64 kTextNewUser = 30184;
constexpr qint64 kTextAutologin = 4341;
constexpr qint64 kTextStartWithSystem = 24507;
constexpr qint64 kTextBuild = 30316;
constexpr qint64 kTextProgramVersion = 5112;
constexpr qint64 kTextCheckDetailsTitle = 26197;
constexpr qint64 kTextNoUserName = 30339;
constexpr qint64 kTextErrorTitle = 18679;
constexpr qint64 kTextGeneralError = 29250;
constexpr qint64 kTextSchemaError = 23097;
constexpr qint64 kTextDatabaseTooNew = 29459;
constexpr qint64 kTextServerTimeout = 25550;
constexpr qint64 kTextFirstSyncTitle = 19119;
constexpr qint64 kTextFirstSync = 21915;
constexpr qint64 kTextMaintenanceTitle = 223;
constexpr qint64 kTextMaintenance = 28594;
constexpr qint64 kTextNoResetNameTitle = 6354;
constexpr qint64 kTextNoResetName = 3169;
constexpr qint64 kTextTlsTitle = 11574;
constexpr qint64 kTextTls = 18015;
constexpr qint64 kTextTlsLog = 28949;
constexpr qint64 kTextNetworkTitle = 24482;
constexpr qint64 kTextNetwork = 6959;
constexpr qint64 kTextVersionTitle = 27804;
constexpr qint64 kTextVersion = 10827;
constexpr qint64 kTextVersionAddress = 9377;
constexpr qint64 kTextUpdateNow = 1708;
constexpr qint64 kTextWebsite = 13030;
constexpr qint64 kTextCancel = 7044;

const QString kLinkColour = QStringLiteral("#6892c0");
const QString kStyleSheet = QStringLiteral(":/qss/recources/qss/general/loginview.qss");
const QString kLogo = QStringLiteral(":/images/recources/img/assets/LoginScreenLogo.png");
constexpr int kLogoWidth = 181;
constexpr int kLogoHeight = 116;
// The REST service's state while it is busy: no question is asked then.
constexpr int kServiceStateBusy = 2;

// Closes the profile and ends the process at once: the learner has been told.
void endProcess(int code)
{
    ZRAccountCommands::closeProfile();
    std::fflush(nullptr);
    std::_Exit(code);
}

QString text(qint64 id)
{
    return ZRTextTable::text(id);
}

} // namespace

ZRLoginMainView::ZRLoginMainView(QWidget* parent)
    : ZRDialog(parent, Qt::black, Qt::FramelessWindowHint)
    , m_pUpdater(std::make_unique<ZRUpdaterUi>())
    , m_pUi(std::make_unique<Ui::ZRLoginMainView>())
    , m_localLogin([](const QString& userName, const QString& password, bool& remember) {
        ZRUserController::instance()->login(userName, password, remember);
    })
{
    m_pUi->setupUi(centralWidget());
    setWindowIcon(QIcon(QStringLiteral(":/images/Mindorra_Icon")));

    m_pSSOButton = new QPushButton(centralWidget());
    m_pSSOButton->setObjectName(QStringLiteral("pushButtonSSOLogin"));
    m_pSSOButton->setMinimumSize(0, 30);
    m_pSSOButton->setAutoDefault(true);
    m_pSSOButton->setFlat(true);
    m_pUi->verticalLayoutLoginInformation->addItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_pUi->verticalLayoutLoginInformation->addWidget(m_pSSOButton);
    m_pUi->verticalLayoutLoginInformation->addItem(
        new QSpacerItem(20, 80, QSizePolicy::Minimum, QSizePolicy::Expanding));
    connect(m_pSSOButton, &QPushButton::clicked, this, &ZRLoginMainView::slotButtonSSOLoginClicked);

    m_pUi->progressBarInfiniteProgress->hide();

    auto* languages = new ZRProgramLanguagesModel(m_pUi->comboBoxUILanguage);
    m_pUi->comboBoxUILanguage->setModel(languages);
    m_pUi->comboBoxUILanguage->setCurrentIndex(
        languages->stringList().indexOf(ZRSettingsService::getLanguage()));
    m_pUi->comboBoxUILanguage->setEnabled(false);
    // The open list is as wide as its longest name beside its flag needs ("Português"),
    // not only as wide as the box: a narrower row shortens the name.
    QComboBox* languageBox = m_pUi->comboBoxUILanguage;
    int widestName = 0;
    for (int row = 0; row < languageBox->count(); ++row) {
        widestName = std::max(
            widestName, languageBox->fontMetrics().horizontalAdvance(languageBox->itemText(row)));
    }
    languageBox->view()->setMinimumWidth(widestName + languageBox->iconSize().width() +
                                         kLanguageListRowMargins);

    m_pRegisterForm = std::make_unique<ZRRegisterForm>();
    m_pRegisterForm->hide();

    ZRTranslucentMenu::installOnChildren(this);

    QFile style(kStyleSheet);
    if (style.open(QIODevice::ReadOnly)) {
        setStyleSheet(QString::fromUtf8(style.readAll()));
    }

    QPixmap logo(kLogo);
    const qreal ratio =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1;
    logo = logo.scaled(int(kLogoWidth * ratio), int(kLogoHeight * ratio), Qt::KeepAspectRatio,
                       Qt::SmoothTransformation);
    logo.setDevicePixelRatio(ratio);
    m_pUi->labelIcon->setPixmap(logo);

    if (QCompleter* completer = m_pUi->comboBoxUserName->completer()) {
        completer->setCaseSensitivity(Qt::CaseInsensitive);
    }
    retranslateUi();
    setFixedSize(kWindowWidth, kWindowHeight);
    placeOnPrimaryScreen();
    hideCredentialFields();
    createLoginControllers();
    update();

    connect(m_pUi->pushButtonNewUser, &QPushButton::clicked, this,
            &ZRLoginMainView::slotAddNewUser);
    QWebEngineProfile::defaultProfile()->setHttpAcceptLanguage(
        ZRSettingsService::getLanguage().toLower());
    connect(m_pUi->labelIForgotMyPassword, &QLabel::linkActivated, this,
            &ZRLoginMainView::slotRequestNewPasswordForm);
    connect(m_pRegisterForm.get(), &ZRRegisterForm::signalUserCreated, this,
            &ZRLoginMainView::slotShowLogin);
    connect(m_pRegisterForm.get(), &ZRRegisterForm::signalBackButtonPressed, this,
            &ZRLoginMainView::slotShowLogin);
    connect(m_pUi->startAtSystemBootCheck, &QCheckBox::clicked, this,
            &ZRLoginMainView::slotOnStartAtSystemBootChecked);
    connect(m_pUi->comboBoxUserName, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { slotUserSelected(m_pUi->comboBoxUserName->itemText(index)); });
    connect(m_pUi->close, &QPushButton::released, this, &ZRLoginMainView::slotClosebuttonClicked);
    if (QSystemTrayIcon* tray = ZRTrayIcon::instance()->trayIcon()) {
        connect(tray, &QSystemTrayIcon::activated, this, &ZRLoginMainView::slotIconActivated);
    }
    connect(m_pUi->pushButtonProxyConfig, &QPushButton::clicked, this,
            &ZRLoginMainView::slotShowProxyConfig);
    connect(m_pUi->comboBoxUILanguage, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { retranslateUi(m_pUi->comboBoxUILanguage->itemText(index)); });

    // The window's own entry points of the single sign-on. The login from the sign-on
    // page runs from the event loop, not inside the web engine's cookie notification.
    connect(this, &ZRLoginMainView::signalDoLoginFromSSOController, this,
            &ZRLoginMainView::slotOnPushButtonLoginClicked, Qt::QueuedConnection);
    connect(this, &ZRLoginMainView::signalDoAutoLoginFromSSOController, this,
            &ZRLoginMainView::doAutologin);

    rebuildTrayMenu();
    m_busy = false;
}

ZRLoginMainView::~ZRLoginMainView()
{
    m_pRegisterForm.reset();
    deleteSSOController();
}

QString ZRLoginMainView::productName()
{
    return QStringLiteral("Mindorra");
}

// ---- The login run --------------------------------------------------------------------

bool ZRLoginMainView::doLogin(QString userName, QString password, bool remember)
{
    return loginRun(userName, password, remember, false);
}

bool ZRLoginMainView::loginRun(QString userName, QString password, bool remember, bool nameChecked)
{
    ZRSystemInformation::instance()->overrideUniqueSystemIdentifier(QString());
    ZRRegistryDAOAccessor::instance()->reinitPrivateSystemRegistry();
    setBusy(false, false);
    m_signedIn = false;
    try {
        if (!nameChecked) {
            userName = userNameOfCookie();
            if (userName.isEmpty()) {
                if (m_pSSOController != nullptr) {
                    m_pSSOController->hideSSOWindow();
                }
                ZRInputDialog::showError(this, text(kTextSSOErrorTitle), text(kTextSSOError),
                                         text(kTextOk));
                if (m_pSSOController != nullptr) {
                    slotDisableButtonSSOLogin();
                    m_pSSOController->showSSOWindow();
                }
                return false;
            }
            m_pUi->comboBoxUserName->setCurrentText(userName);
        }

        password = ZRSSOSettings::placeholderPassword();
        m_pUi->lineEditPassword->setText(password);
        m_pUserNotFound->setCredentials(userName, password, remember);

        m_localLogin(userName, password, remember);

        m_pLoginUtils->setCredentials(userName, password, remember);
        m_pLoginUtils->ensureUserCloudID(userName);

        if (!m_pLegals->run() && !m_pLegals->isOffline()) {
            // Only documents the server says are not confirmed can be confirmed; a failed
            // check (its handler has spoken) counts as a refusal.
            const bool accepted =
                m_pLegals->needsConfirmation() && ZRLegalsChangedDialog::askForConfirmation();
            if (!m_pLegals->confirmLegals(accepted)) {
                ZRAccountCommands::closeProfile();
                setBusy(false, false);
                return false;
            }
        }

        ZRUser* user = ZRUserController::instance()->getCurrentUser();
        bool firstSync = false;
        if (user->userid().isEmpty()) {
            if (!m_pLoginUtils->downloadUserID(userName)) {
                setBusy(false, false);
                return false;
            }
            showMessage(nullptr, kTextFirstSyncTitle, text(kTextFirstSync).arg(productName()));
            firstSync = true;
        } else if (remember) {
            ZRCommunicationUserService::instance()->setPassword(QString::fromUtf8(
                ZRRegistryDAOAccessor::instance()
                    ->getDAO(ZRRegistryDAOAccessor::PRIVATE_DAO)
                    ->readFromSystemRegistry(ZRRegistryKeys::kLoginMask, QByteArray())
                    .toByteArray()));
        } else {
            ZRCommunicationUserService::instance()->setPassword(password);
        }

        bool firstTime = true;
        try {
            firstTime = ZRUserService::isFirstTime(user->username());
        } catch (const ZRException& exception) {
            ZRLogger::instance()->error(
                QStringLiteral(
                    "ZRLoginMainView::doLogin: the first-time flag could not be read: %1")
                    .arg(QString::fromUtf8(exception.what())));
        }
        m_signedIn = true;
        emit signalUserSignedIn();
        if (firstTime || firstSync) {
            if (firstTime) {
                try {
                    ZRUserService::setFirstTime(user->username(), false);
                } catch (const ZRException& exception) {
                    ZRLogger::instance()->error(
                        QStringLiteral("ZRLoginMainView::doLogin: the first-time flag could not be "
                                       "cleared: %1")
                            .arg(QString::fromUtf8(exception.what())));
                }
            }
            ZRSyncService::instance()->requestFullSync();
            ZRSyncService::instance()->setInitialSyncPending();
            emit signalDoFirstimeSync();
        }
    } catch (const ZRException& exception) {
        return handleLoginException(exception.errorCode(), QString::fromUtf8(exception.what()),
                                    userName, password, remember);
    }
    setBusy(false, false);
    return true;
}

bool ZRLoginMainView::handleLoginException(int code, const QString& what, const QString& userName,
                                           const QString& password, bool remember)
{
    ZRLogger* log = ZRLogger::instance();
    if (m_pUi->comboBoxUserName->currentText().isEmpty()) {
        showMessage(nullptr, kTextCheckDetailsTitle, text(kTextNoUserName));
    }
    ZRSettingsService::setAutologin(false);

    ZRLoginBaseController* step = nullptr;
    switch (code) {
    case ZRException::WrongPassword:
        step = m_pWrongPassword;
        break;
    case ZRException::UserNotFound:
    case ZRException::ProfileDatabaseMissing:
        step = m_pUserNotFound;
        break;
    case ZRException::AccountNotConfirmed:
        step = m_pUserNotConfirmed;
        break;
    case ZRException::DatabaseQueryFailed:
        log->error(QStringLiteral("DB Query Failed: ") + what);
        showMessage(nullptr, kTextErrorTitle, text(kTextGeneralError));
        break;
    case ZRException::DatabaseSchemaFailed:
        showMessage(nullptr, kTextErrorTitle, text(kTextSchemaError).arg(what));
        break;
    case ZRException::LocalDBGreaterThanAllowed:
        log->error(
            QStringLiteral("ZRException::LocalDBGreaterThanAllowed ----- CLOSING APPLICATION"));
        showMessage(nullptr, kTextErrorTitle, text(kTextDatabaseTooNew).arg(productName()));
        endProcess(1);
        break;
    case ZRException::SilentLoginEnd:
        break;
    case ZRException::ServerTimeout:
        log->error(QStringLiteral("ZRException::ServerTimeout"));
        showMessage(nullptr, kTextCheckDetailsTitle, text(kTextServerTimeout));
        break;
    default:
        log->error(QStringLiteral("A general error during login has happened: ") + what);
        showMessage(nullptr, kTextErrorTitle, text(kTextGeneralError));
        break;
    }
    if (step != nullptr) {
        // The step reports through its signals before run() returns; a step that
        // succeeded has signed the learner in again meanwhile.
        setBusy(true, true);
        m_stepRemember = remember;
        step->setCredentials(userName, password, remember);
        step->run();
    }
    setBusy(false, false);
    return false;
}

QString ZRLoginMainView::userNameOfCookie()
{
    QPointer<ZRCloudReply> reply =
        ZRRestfulCommunicationService::instance()->loadUserNameByCookie();
    if (!reply) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZRLoginMainView: the user name of the sign-on could not be asked for."));
        return QString();
    }
    reply->setAsker(this);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool arrived = false;
    connect(reply, &ZRCloudReply::finished, &loop, [&loop, &arrived]() {
        arrived = true;
        loop.quit();
    });
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // An error of this request ends the wait at once: the learner hears of it below.
    connect(reply, &ZRCloudReply::failed, &loop, [&loop](ErrorObject* error) {
        error->setHandledBy(QStringLiteral("ZRLoginMainView"), QStringLiteral("userNameOfCookie"),
                            true);
        loop.quit();
    });
    timer.start(m_userNameWaitMs);
    loop.exec();
    if (reply) {
        reply->abort();
    }
    // Only the answer of this request names the learner, never a name held before.
    return arrived ? ZRCommunicationUserService::instance()->getUsername() : QString();
}

bool ZRLoginMainView::runAutologin()
{
    const QString lastUser = ZRSettingsService::getLastUser();
    const QString cookieUser = lastUser.isEmpty() ? QString() : userNameOfCookie();
    if (lastUser.isEmpty() || cookieUser.compare(lastUser, Qt::CaseInsensitive) != 0) {
        ZRLogger::instance()->notice(QStringLiteral(
            "ZRLoginMainView::doAutologin: the stored sign-on is not the last user's; automatic "
            "login is switched off."));
        ZRSettingsService::setAutologin(false);
        show();
        return false;
    }
    const bool signedIn =
        loginRun(lastUser, ZRSettingsService::getPassword(), true, true) || m_signedIn;
    if (!signedIn && !isVisible()) {
        show();
    }
    return signedIn;
}

void ZRLoginMainView::doAutologin()
{
    runAutologin();
}

// ---- Messages ---------------------------------------------------------------------------

void ZRLoginMainView::showMessage(QWidget* parent, qint64 titleId, const QString& body,
                                  const ZRErrorObj& error)
{
    ZRInputDialog::showError(parent, text(titleId), body, text(kTextOk), error);
}

void ZRLoginMainView::showStepFailure(const QString& title, const QString& body,
                                      const QString& buttonText, const ZRErrorObj& error)
{
    ZRInputDialog::showError(nullptr, title, body, buttonText, error);
    m_pUi->lineEditPassword->clear();
    setBusy(false, false);
}

void ZRLoginMainView::showTlsFailure(const ZRErrorObj& error)
{
    showMessage(nullptr, kTextTlsTitle, text(kTextTls), error);
    ZRLogger::instance()->error(text(kTextTlsLog));
    setBusy(false, false);
}

// ---- Login steps ------------------------------------------------------------------------

void ZRLoginMainView::createLoginControllers()
{
    if (m_pUserNotFound != nullptr) {
        return;
    }
    m_pUserNotFound = new ZRUserNotFoundController(this);
    m_pUserNotConfirmed = new ZRUserNotConfirmedController(this);
    m_pWrongPassword = new ZRWrongPasswordController(this);
    m_pLegals = new ZRLegalsNotConfirmedController(this);
    m_pLoginUtils = new ZRLoginUtilsController(this);

    using Base = ZRLoginBaseController;
    connect(m_pUserNotFound, &Base::signalLoginControllerFinished, this,
            &ZRLoginMainView::slotUserNotFoundCtrlFinished);
    connect(m_pUserNotConfirmed, &Base::signalLoginControllerFinished, this,
            &ZRLoginMainView::slotUserNotConfirmedCtrlFinished);
    connect(m_pWrongPassword, &Base::signalLoginControllerFinished, this,
            &ZRLoginMainView::slotWrongPasswordCtrlFinished);
    connect(m_pLegals, &Base::signalLoginControllerFinished, this,
            &ZRLoginMainView::slotLegalsNotConfirmedCtrlFinished);
    connect(m_pLoginUtils, &Base::signalLoginControllerFinished, this,
            &ZRLoginMainView::slotLoginUtilsCtrlFinished);

    for (Base* step : {static_cast<Base*>(m_pUserNotFound), static_cast<Base*>(m_pUserNotConfirmed),
                       static_cast<Base*>(m_pWrongPassword), static_cast<Base*>(m_pLegals),
                       static_cast<Base*>(m_pLoginUtils)}) {
        connect(step, &Base::signalLoginControllerFailed, this, &ZRLoginMainView::slotStepFailed);
    }
    for (Base* step : {static_cast<Base*>(m_pUserNotFound), static_cast<Base*>(m_pUserNotConfirmed),
                       static_cast<Base*>(m_pWrongPassword)}) {
        connect(step, &Base::signalDatabaseVersionInvalid, this,
                &ZRLoginMainView::slotDatabaseVersionInvalid);
    }
}

void ZRLoginMainView::slotUserNotFoundCtrlFinished()
{
    doLogin(lowerUserName(), m_pUi->lineEditPassword->text(), m_stepRemember);
}

void ZRLoginMainView::slotUserNotConfirmedCtrlFinished()
{
    doLogin(lowerUserName(), m_pUi->lineEditPassword->text(), m_stepRemember);
}

void ZRLoginMainView::slotWrongPasswordCtrlFinished()
{
    const ZRServerAccountData account = ZRCommunicationUserService::instance()->getAccountData();
    doLogin(account.username(), account.password(), m_stepRemember);
}

void ZRLoginMainView::slotLegalsNotConfirmedCtrlFinished() {}

void ZRLoginMainView::slotLoginUtilsCtrlFinished() {}

void ZRLoginMainView::slotStepFailed(QString title, QString body, QString buttonText,
                                     ZRErrorObj obj)
{
    showStepFailure(title, body, buttonText, obj);
}

void ZRLoginMainView::setBusy(bool busy, bool progress)
{
    m_pUi->progressBarInfiniteProgress->setVisible(progress);
    m_busy = busy;
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_pUi->close, m_pUi->comboBoxUserName, m_pUi->lineEditPassword, m_pUi->pushButtonLogin,
             m_pUi->pushButtonNewUser, m_pUi->pushButtonProxyConfig, m_pUi->comboBoxUILanguage,
             m_pUi->autologinCheck, m_pUi->startAtSystemBootCheck, m_pUi->labelIForgotMyPassword}) {
        control->setEnabled(!busy);
    }
}

// ---- Single sign-on ---------------------------------------------------------------------

void ZRLoginMainView::createSSOController(bool autoLogin)
{
    if (!autoLogin) {
        show();
    }
    if (m_pSSOController != nullptr) {
        return;
    }
    m_pSSOController = new ZRSSOController(this);
    m_pSSOController->setAutologin(autoLogin);
    connect(m_pSSOController, &ZRSSOController::signalEnableButtonSSOLogin, this,
            &ZRLoginMainView::slotEnableButtonSSOLogin, Qt::DirectConnection);
    connect(m_pSSOController, &ZRSSOController::signalDisableButtonSSOLogin, this,
            &ZRLoginMainView::slotDisableButtonSSOLogin, Qt::DirectConnection);
    m_pSSOController->connectSignals();
    m_pSSOController->run();
}

void ZRLoginMainView::slotButtonSSOLoginClicked()
{
    if (m_pSSOController == nullptr) {
        return;
    }
    m_pSSOButton->setEnabled(false);
    m_pSSOController->showSSOWindow();
}

void ZRLoginMainView::slotEnableButtonSSOLogin()
{
    m_pSSOButton->setEnabled(true);
}

void ZRLoginMainView::slotDisableButtonSSOLogin()
{
    m_pSSOButton->setEnabled(false);
}

void ZRLoginMainView::deleteSSOController()
{
    if (m_pSSOController != nullptr) {
        disconnect(m_pSSOController, nullptr, this, nullptr);
        delete m_pSSOController;
    }
}

void ZRLoginMainView::doLogout()
{
    m_signedIn = false;
    show();
    if (m_pSSOController != nullptr) {
        slotEnableButtonSSOLogin();
        hideCredentialFields();
        m_pSSOController->logout();
        deleteSSOController();
        createSSOController(false);
    }
}

void ZRLoginMainView::reauthSSO()
{
    if (m_pSSOController != nullptr) {
        m_pSSOController->reauthenticate();
    }
}

void ZRLoginMainView::closeEvent(QCloseEvent* event)
{
    deleteSSOController();
    event->accept();
    ZRDialog::closeEvent(event);
}

// ---- Server states and failures ---------------------------------------------------------

void ZRLoginMainView::disconnectMaintenancePair()
{
    if (m_pMaintenanceQuery) {
        m_pMaintenanceQuery->abort();
    }
    m_pMaintenanceQuery = nullptr;
}

void ZRLoginMainView::disconnectLegalDocumentsPair()
{
    if (m_pLegalDocumentsQuery) {
        m_pLegalDocumentsQuery->abort();
    }
    m_pLegalDocumentsQuery = nullptr;
}

void ZRLoginMainView::slotServerMaintenanceReceived(bool is)
{
    setBusy(false, false);
    const QString userName = lowerUserName();
    disconnectMaintenancePair();
    if (is) {
        showMessage(nullptr, kTextMaintenanceTitle, text(kTextMaintenance).arg(productName()));
    } else if (userName.isEmpty()) {
        showMessage(this, kTextNoResetNameTitle, text(kTextNoResetName));
    } else {
        ZRResendPasswordRequestDialog dialog(userName, this);
        dialog.exec();
    }
}

void ZRLoginMainView::slotHandleError(ErrorObject* error_obj)
{
    if (error_obj == nullptr) {
        return;
    }
    error_obj->setHandledBy(QStringLiteral("ZRLoginMainView"), QStringLiteral("slotHandleError"),
                            true);
    disconnectMaintenancePair();
    ZRErrorService* errors = ZRErrorService::instance();
    if (errors->isServerError(ZRErrorService::DefaultMaskedErrorMessage)) {
        setBusy(false, false);
    } else if (errors->isNetworkError(ZRServiceAccessCodeSSLHandshakeFailed)) {
        showTlsFailure(ZRErrorObj(*error_obj));
    } else if (error_obj->isNetworkError()) {
        setBusy(false, false);
        showMessage(nullptr, kTextNetworkTitle, text(kTextNetwork));
    } else {
        // No message belongs to it, but the window must not stay busy.
        setBusy(false, false);
    }
}

void ZRLoginMainView::slotLegalDocumentsLoaded()
{
    disconnectLegalDocumentsPair();
    setBusy(false, false);
    m_pRegisterForm->showForm();
    hide();
}

void ZRLoginMainView::slotLoadingLegalDocumentsFailed(ErrorObject* error_obj)
{
    if (error_obj == nullptr) {
        return;
    }
    error_obj->setHandledBy(QStringLiteral("ZRLoginMainView"),
                            QStringLiteral("slotLoadingLegalDocumentsFailed"), true);
    disconnectLegalDocumentsPair();
    setBusy(false, false);
    showMessage(this, kTextNetworkTitle, text(kTextNetwork));
}

void ZRLoginMainView::slotDatabaseVersionInvalid()
{
    int answer = ZRInputDialog::Cancel;
    const QString address = text(kTextVersionAddress);
    if (ZRRestfulCommunicationService::instance()->getServiceState() != kServiceStateBusy) {
        answer = ZRInputDialog::questionYesNoCancel(
            this, text(kTextVersionTitle),
            text(kTextVersion).arg(productName(), kLinkColour, address), text(kTextUpdateNow),
            text(kTextWebsite), text(kTextCancel));
    }
    if (answer == ZRInputDialog::Yes) {
        m_pUpdater->show();
        m_pUpdater->slotStartLoaderLater();
    } else if (answer == ZRInputDialog::No) {
        ZRExternalLink::open(QUrl(address, QUrl::TolerantMode));
    }
    m_pUi->lineEditPassword->clear();
    setBusy(false, false);
}

void ZRLoginMainView::slotNetworkErrorOccured(ZRServiceAccessCode code, QString message)
{
    Q_UNUSED(code);
    Q_UNUSED(message);
    setBusy(false, false);
    disconnectMaintenancePair();
    showMessage(nullptr, kTextNetworkTitle, text(kTextNetwork));
}

void ZRLoginMainView::slotSSLError(ZRServiceAccessCode c, QString m)
{
    Q_UNUSED(c);
    Q_UNUSED(m);
    const ZRErrorObj* current = ZRErrorService::instance()->currentError();
    showTlsFailure(current != nullptr ? ZRErrorObj(*current) : ZRErrorObj());
}

void ZRLoginMainView::slotUnknownErrorOccured(ZRServiceAccessCode code, QString message)
{
    Q_UNUSED(code);
    Q_UNUSED(message);
    setBusy(false, false);
}

// ---- Form, settings and tray ------------------------------------------------------------

QString ZRLoginMainView::lowerUserName() const
{
    return m_pUi->comboBoxUserName->currentText().toLower();
}

void ZRLoginMainView::hideCredentialFields()
{
    for (QWidget* field : std::initializer_list<QWidget*>{
             m_pUi->labelPassWord, m_pUi->labelUserName, m_pUi->comboBoxUserName,
             m_pUi->lineEditPassword, m_pUi->labelIForgotMyPassword, m_pUi->pushButtonNewUser,
             m_pUi->pushButtonLogin}) {
        field->hide();
    }
}

void ZRLoginMainView::placeOnPrimaryScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || screen->virtualSiblings().size() < 2) {
        return;
    }
    const QRect geometry = screen->geometry();
    move(geometry.width() / 2 - width() / 2, geometry.height() / 2 - height() / 2);
}

void ZRLoginMainView::retranslateUi()
{
    setWindowTitle(QStringLiteral("Mindorra - %1").arg(text(kTextWindowTitle)));
    m_pUi->labelPassWord->setText(text(kTextPassword));
    m_pUi->labelUserName->setText(text(kTextUserName));
    m_pUi->pushButtonLogin->setText(text(kTextLogin));
    m_pSSOButton->setText(text(kTextLogin));
    m_pUi->labelIForgotMyPassword->setText(
        QStringLiteral("<a href = \"signalRequestNewPassword\" style = \"color: %1;\">%2</a>")
            .arg(QColor(kLinkColour).name(), text(kTextForgotPassword).toHtmlEscaped()));
    m_pUi->pushButtonNewUser->setText(text(kTextNewUser));
    m_pUi->autologinCheck->setText(text(kTextAutologin).arg(productName()));
    m_pUi->startAtSystemBootCheck->setText(text(kTextStartWithSystem).arg(productName()));
    m_pUi->labelVersionNumber->setText(
        text(kTextBuild) +
        QStringLiteral(": %1 %2").arg(ZRProgramVersion::kInternalBuild).arg(ZRBuildStamp::text()));
    m_pUi->labelVersionNumberProgram->setText(
        text(kTextProgramVersion) +
        QStringLiteral(": %1").arg(ZRSystemInformation::instance()->getProgramVersionString()));
    m_pUi->labelServerURL->hide();
}

void ZRLoginMainView::retranslateUi(QString language)
{
    QString code;
    const ZRLanguageList languages;
    for (auto it = languages.constBegin(); it != languages.constEnd(); ++it) {
        if (it.value() == language) {
            code = it.key();
            break;
        }
    }
    ZRSettingsService::setLanguage(code);
    QWebEngineProfile::defaultProfile()->setHttpAcceptLanguage(
        ZRSettingsService::getLanguage().toLower());
    retranslateUi();
}

void ZRLoginMainView::update()
{
    clear();
    QComboBox* users = m_pUi->comboBoxUserName;
    users->addItems(ZRSettingsService::getUsers());
    users->setCurrentIndex(users->findText(ZRSettingsService::getLastUser(),
                                           Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_pUi->autologinCheck->setChecked(ZRSettingsService::getAutologin());
    m_pUi->startAtSystemBootCheck->setChecked(
        ZRSystemRegistryService::instance()->isAutostartEnabled());
}

void ZRLoginMainView::clear()
{
    m_pUi->comboBoxUserName->clear();
    m_pUi->lineEditPassword->clear();
}

void ZRLoginMainView::show()
{
    placeOnPrimaryScreen();
    ZRDialog::show();
    update();
    rebuildTrayMenu();
}

void ZRLoginMainView::hide()
{
    ZRDialog::hide();
    rebuildTrayMenu();
}

void ZRLoginMainView::slotUserSelected(QString currentUser)
{
    m_pUi->lineEditPassword->clear();
    QComboBox* users = m_pUi->comboBoxUserName;
    const int index = users->findText(currentUser, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index != users->currentIndex()) {
        users->setCurrentIndex(index);
    }
    m_pUi->autologinCheck->setChecked(false);
    m_pUi->startAtSystemBootCheck->setChecked(false);
}

void ZRLoginMainView::slotOnStartAtSystemBootChecked()
{
    ZRSystemRegistryService::instance()->setAutostartEnabled(
        m_pUi->startAtSystemBootCheck->isChecked());
}

void ZRLoginMainView::slotOnPushButtonLoginClicked()
{
    if (doLogin(lowerUserName(), m_pUi->lineEditPassword->text(),
                m_pUi->autologinCheck->isChecked())) {
        ZRSystemRegistryService::instance()->setAutostartEnabled(
            m_pUi->startAtSystemBootCheck->isChecked());
    }
}

void ZRLoginMainView::slotAddNewUser()
{
    setBusy(true, true);
    disconnectLegalDocumentsPair();
    m_pLegalDocumentsQuery = ZRRestfulCommunicationService::instance()->getLatestLegalDocuments();
    if (!m_pLegalDocumentsQuery) {
        setBusy(false, false);
        showMessage(this, kTextNetworkTitle, text(kTextNetwork));
        return;
    }
    m_pLegalDocumentsQuery->setAsker(this);
    connect(m_pLegalDocumentsQuery, &ZRCloudReply::finished, this,
            &ZRLoginMainView::slotLegalDocumentsLoaded);
    connect(m_pLegalDocumentsQuery, &ZRCloudReply::failed, this,
            &ZRLoginMainView::slotLoadingLegalDocumentsFailed);
}

void ZRLoginMainView::slotShowLogin()
{
    update();
    show();
    m_pRegisterForm->hide();
}

void ZRLoginMainView::slotRequestNewPasswordForm()
{
    setBusy(true, true);
    disconnectMaintenancePair();
    m_pMaintenanceQuery = ZRRestfulCommunicationService::instance()->isServerInMaintenanceMode();
    if (!m_pMaintenanceQuery) {
        setBusy(false, false);
        showMessage(nullptr, kTextNetworkTitle, text(kTextNetwork));
        return;
    }
    m_pMaintenanceQuery->setAsker(this);
    connect(m_pMaintenanceQuery, &ZRCloudReply::finished, this,
            [this](const QVariant& inMaintenance) {
                slotServerMaintenanceReceived(inMaintenance.toBool());
            });
    connect(m_pMaintenanceQuery, &ZRCloudReply::failed, this, &ZRLoginMainView::slotHandleError);
}

void ZRLoginMainView::slotShowProxyConfig()
{
    if (ZRProxyDialogRunner* runner = ZRProxyDialogRunner::installed()) {
        runner->runProxyDialog(this);
    } else {
        ZRLogger::instance()->error(
            QStringLiteral("ZRLoginMainView: no proxy dialog is installed."));
    }
    retranslateUi();
}

void ZRLoginMainView::slotClosebuttonClicked()
{
    close();
}

void ZRLoginMainView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return && !m_busy) {
        doLogin(lowerUserName(), m_pUi->lineEditPassword->text(),
                m_pUi->autologinCheck->isChecked());
    }
    event->accept();
}

void ZRLoginMainView::slotIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::Context) {
        return;
    }
    rebuildTrayMenu();
}

void ZRLoginMainView::rebuildTrayMenu()
{
    QPointer<QMenu> previous = m_pTrayMenu;
    auto* menu = new QMenu(this);
    const auto addEntry = [menu](const QString& label, const std::function<void()>& action) {
        QAction* entry = menu->addAction(label);
        entry->setShortcut(QKeySequence());
        QObject::connect(entry, &QAction::triggered, menu, action);
    };
    if (isVisible()) {
        addEntry(QStringLiteral("Maximize"), [this]() { showMaximized(); });
        addEntry(QStringLiteral("Minimize"), [this]() { showMinimized(); });
        addEntry(QStringLiteral("Restore"), [this]() { showNormal(); });
    } else {
        addEntry(QStringLiteral("Minimize"), [this]() { slotEmitMinimize(); });
        addEntry(QStringLiteral("Maximize"), [this]() { slotEmitMaximize(); });
        addEntry(QStringLiteral("Restore"), [this]() { slotEmitRestore(); });
    }
    addEntry(QStringLiteral("Quit"), []() { QCoreApplication::quit(); });
    ZRTranslucentMenu::makeTranslucent(menu);
    m_pTrayMenu = menu;
    if (QSystemTrayIcon* tray = ZRTrayIcon::instance()->trayIcon()) {
        tray->setContextMenu(menu);
    }
    if (previous != nullptr) {
        previous->deleteLater();
    }
}

void ZRLoginMainView::slotEmitMinimize()
{
    emit signalMinimize();
}

void ZRLoginMainView::slotEmitRestore()
{
    emit signalRestore();
}

void ZRLoginMainView::slotEmitMaximize()
{
    emit signalMaximize();
}
