#include "ZRStartup.h"

#include "SingleApplication.h"
#include "ZRApplicationIdentity.h"
#include "ZRCommandLine.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRException.h"
#include "ZRFileCardClipboard.h"
#include "ZRFileCardEditorPane.h"
#include "ZRHtmlProcessor.h"
#include "ZRInputDialog.h"
#include "ZRLanguageList.h"
#include "ZRLogger.h"
#include "ZRLoginMainView.h"
#include "ZRMainView.h"
#include "ZRProgramLauncher.h"
#include "ZRProxyStyle.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRSSOController.h"
#include "ZRSSOSettings.h"
#include "ZRServerUrlProvider.h"
#include "ZRSettingsService.h"
#include "ZRStyleSheets.h"
#include "ZRSystemInformation.h"
#include "ZRTextTable.h"
#include "ZRTrayIcon.h"
#include "ZRUpdaterUi.h"
#include "ZRUpwardCalls.h"
#include "ZRUser.h"
#include "ZRUserService.h"
#include "ZRWebEngineStart.h"

#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QWidget>

#include <unistd.h>

namespace {

constexpr qint64 kTextMissingFileTitle = 26300;
constexpr qint64 kTextMissingFile = 26301;
constexpr qint64 kTextAlreadyRunningTitle = 26302;
constexpr qint64 kTextAlreadyRunning = 26303;
constexpr qint64 kTextOk = 16234;
constexpr qint64 kTextConfirmDeletionTitle = 32610;
constexpr qint64 kTextConfirmDeletion = 32611;
constexpr qint64 kTextWrongPasswordTitle = 32612;
constexpr qint64 kTextWrongPassword = 32613;
constexpr qint64 kTextUserDeletedTitle = 32614;
constexpr qint64 kTextUserDeleted = 32615;
constexpr qint64 kTextUserNotDeletedTitle = 32616;
constexpr qint64 kTextUserNotDeleted = 32617;
constexpr qint64 kTextStartErrorTitle = 32618;
constexpr qint64 kTextLanguageErrorTitle = 32619;
constexpr qint64 kTextLanguageError = 32620;
constexpr qint64 kTextCannotStartTitle = 26304;
constexpr qint64 kTextCannotStart = 26305;

const QString kDefaultLanguage = QStringLiteral("DE");

ZRLogger* logger()
{
    return ZRLogger::instance();
}

void showMessage(const QString& title, const QString& text)
{
    ZRInputDialog::showError(nullptr, title, text, ZRTextTable::text(kTextOk), ZRErrorObj());
}

// Calls `painted` once, in the event loop, after the first paint of anything in the
// window has reached the screen; goes with the window.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget* window, std::function<void()> painted)
        : QObject(window), m_window(window), m_painted(std::move(painted))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == m_window) {
            QCoreApplication::instance()->removeEventFilter(this);
            // After the paint of this event and the flush of the window that follows it.
            QTimer::singleShot(0, this, [this] {
                const std::function<void()> painted = std::move(m_painted);
                deleteLater();
                painted();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
    std::function<void()> m_painted;
};

} // namespace

int ZRStartup::main(int argc, char** argv)
{
    setupHighDpiScaling(ZRCommandLine::fromArgv(argc, argv));
    // Qt WebEngine's pages need shared OpenGL contexts, set before the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The application object ends the program when it finds no window system: the reason
    // goes to the log and the terminal. Later the command line decides where messages go.
    const QtMessageHandler qtHandler = qInstallMessageHandler(zrMessageHandler);
    SingleApplication application(argc, argv, QStringLiteral(ZR_PRODUCT_NAME));
    qInstallMessageHandler(qtHandler);
    ZRStartup startup(application, ZRCommandLine::fromArgv(argc, argv));
    return startup.run();
}

void ZRStartup::setupHighDpiScaling(const QStringList& arguments)
{
    if (ZRCommandLine::contains(QStringLiteral("--disable-screen-scale"), arguments)) {
        return;
    }
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
}

ZRStartup::ZRStartup(SingleApplication& application, QStringList arguments)
    : m_application(application)
    , m_arguments(std::move(arguments))
    , m_programFolder(QCoreApplication::applicationDirPath())
{}

ZRStartup::~ZRStartup()
{
    shutDown();
}

QStringList ZRStartup::requiredFiles()
{
    return {QStringLiteral(ZR_INSTALLER_FILE_NAME)};
}

int ZRStartup::run()
{
    m_exitCode = 0;
    ZRApplicationIdentity::apply();
    // The web engine starts with the card HTML converter; what it needs is settled first.
    const QString refusal = ZRWebEngineStart::refusal(uint(::getuid()), m_arguments,
                                                      QProcessEnvironment::systemEnvironment());
    if (!refusal.isEmpty()) {
        return failStart(QStringLiteral("the web engine cannot start as root with its sandbox "
                                        "on (neither QTWEBENGINE_DISABLE_SANDBOX nor "
                                        "--no-sandbox is set)"),
                         refusal);
    }
    ZRWebEngineStart::trustCloudServers({QUrl(cloudAddress()), QUrl(ZRSSOSettings::loginUrl())});

    try {
        if (!startUp()) {
            shutDown();
            return m_exitCode;
        }
    } catch (const std::exception& exception) {
        // The program's exceptions begin with a line break.
        const QString reason = QString::fromUtf8(exception.what()).trimmed();
        return failStart(reason, reason);
    }
    // The main window is built in an event loop: in the single sign-on's or in this one.
    int result = 0;
    if (m_failedStep.isEmpty()) {
        m_eventLoopRunning = true;
        result = QApplication::exec();
        m_eventLoopRunning = false;
    }
    if (!m_failedStep.isEmpty()) {
        return failStart(m_failedStep, m_failedStep);
    }

    if (QSystemTrayIcon* icon = ZRTrayIcon::instance()->trayIcon()) {
        icon->hide();
    }
    if (result == kInstallUpdateExitCode) {
        startPendingUpdate(false);
    }
    shutDown();
    return result;
}

bool ZRStartup::startUp()
{
    ZRHtmlProcessor::instance();
    ZRFileCardClipboard::instance();
    m_pUpwardCalls = std::make_unique<ZRUpwardCalls>();

    logger()->setMinimumLevel(ZRLogger::INFO);
    QApplication::setStyle(new ZRProxyStyle());

    try {
        installTranslator();
    } catch (const ZRException& exception) {
        logger()->error(QStringLiteral("Start-up: %1").arg(QString::fromUtf8(exception.what())));
        m_exitCode = 1;
        return false;
    }

    const bool goOn = checkRequiredFiles() && processCommandLine() &&
                      (loadApplicationStyleSheet(), logProgramVersion()) && refuseSecondInstance();
    if (!goOn) {
        return false;
    }
    initLanguageSystem();
    if (startPendingUpdate(true)) {
        m_exitCode = 0;
        return false;
    }

    logger()->notice(QStringLiteral("Initializing User Interface"));
    buildLoginWindow();
    // The learner sees the login window first; the main window is built while they sign
    // in, once the login window has painted (the single sign-on may already let it paint).
    // Signed in automatically, the login window stays hidden and the main window is built
    // at once.
    QPointer<FirstPaintWatch> watch =
        new FirstPaintWatch(m_pLoginWindow.get(), [this] { mainWindowNeeded(); });
    m_pLoginWindow->createSSOController(ZRSettingsService::getAutologin());
    if (!m_pLoginWindow->isVisible()) {
        delete watch.data();
        QTimer::singleShot(0, m_pLoginWindow.get(), [this] { mainWindowNeeded(); });
    }
    // The test step runs in the event loop even when the main window was built in one
    // that the single sign-on ran before.
    if (m_pMainWindow && m_windowsBuilt) {
        QTimer::singleShot(0, m_pMainWindow.get(), [this] {
            try {
                m_windowsBuilt(*this);
            } catch (const std::exception& exception) {
                failInEventLoop(exception);
            }
        });
    }
    return true;
}

int ZRStartup::failStart(const QString& logReason, const QString& shownReason)
{
    logger()->error(QStringLiteral("Start-up: %1 cannot start: %2 (the program ends)")
                        .arg(QStringLiteral(ZR_PRODUCT_NAME), logReason));
    shutDown();
    loadApplicationStyleSheet();
    showMessage(
        ZRTextTable::text(kTextCannotStartTitle).arg(QStringLiteral(ZR_PRODUCT_NAME)),
        ZRTextTable::text(kTextCannotStart).arg(QStringLiteral(ZR_PRODUCT_NAME), shownReason));
    m_exitCode = 1;
    return m_exitCode;
}

QString ZRStartup::cloudAddress() const
{
    const int secure = ZRCommandLine::findArgument(QStringLiteral("https://"), m_arguments);
    const QString address = secure >= 0 ? m_arguments.at(secure).trimmed() : QString();
    return address.isEmpty() ? ZRServerUrlProvider::defaultBaseUrl() : address;
}

void ZRStartup::installTranslator()
{
    logger()->notice(QStringLiteral("Installing Translator on Application"));
    try {
        // Qt's own texts (file dialogs, standard buttons) speak the language of the
        // program's texts, not the system's: "de" from "de_DE".
        QString name = ZRSettingsService::localeOfLanguage(ZRSettingsService::getLanguage()).name();
        name.remove(QRegularExpression(QStringLiteral("_..")));
        auto translator = std::make_unique<QTranslator>();
        // A missing file (Debian's qttranslations5-l10n not installed) is no error: Qt's
        // dialogs then speak English.
        if (!translator->load(QStringLiteral("qt_") + name + QStringLiteral(".qm"),
                              QLibraryInfo::location(QLibraryInfo::TranslationsPath), QString(),
                              QString())) {
            logger()->warn(QStringLiteral("Start-up: Qt's translations \"qt_%1.qm\" are missing "
                                          "in %2.")
                               .arg(name, QLibraryInfo::location(QLibraryInfo::TranslationsPath)));
        }
        QCoreApplication::installTranslator(translator.get());
        m_pTranslator = std::move(translator);
    } catch (...) {
        throw ZRException(QStringLiteral("Some error occured when setting the language file"),
                          ZRException::TranslatorInstallFailed);
    }
}

bool ZRStartup::checkRequiredFiles()
{
    const QStringList entries = QDir(m_programFolder).entryList(QDir::NoFilter, QDir::Unsorted);
    for (const QString& name : requiredFiles()) {
        if (entries.contains(name, Qt::CaseSensitive)) {
            continue;
        }
        const QString text =
            ZRTextTable::text(kTextMissingFile).arg(QStringLiteral(ZR_PRODUCT_NAME), name);
        logger()->error(text);
        showMessage(ZRTextTable::text(kTextMissingFileTitle), text);
        m_exitCode = 1;
        return false;
    }
    return true;
}

bool ZRStartup::processCommandLine()
{
    if (ZRCommandLine::contains(QStringLiteral("--verbose"), m_arguments)) {
        logger()->setMinimumLevel(ZRLogger::INFO);
        logger()->notice(QStringLiteral("Log level is now set to information"));
    }
    if (!ZRCommandLine::contains(QStringLiteral("--qdebug-no-redirect"), m_arguments)) {
        m_previousMessageHandler = qInstallMessageHandler(zrMessageHandler);
        m_messageHandlerInstalled = true;
    }

    // The cloud service is only spoken to over https: an "http://" argument is refused.
    const int plain = ZRCommandLine::findArgument(QStringLiteral("http://"), m_arguments);
    if (plain >= 0) {
        logger()->error(QStringLiteral("Start-up: the argument %1 names a cloud address "
                                       "without TLS; it is ignored, the cloud address stays %2.")
                            .arg(plain)
                            .arg(ZRServerUrlProvider::defaultBaseUrl()));
    }
    ZRRestfulCommunicationService::instance()->setBaseUrl(cloudAddress());

    QString userName;
    if (ZRCommandLine::findArgument(QStringLiteral("--deleteuser"), m_arguments, &userName) >= 0) {
        return deleteUserFromCommandLine(userName);
    }
    return true;
}

bool ZRStartup::deleteUserFromCommandLine(const QString& userName)
{
    bool accepted = false;
    const QString password =
        QInputDialog::getText(nullptr, ZRTextTable::text(kTextConfirmDeletionTitle),
                              ZRTextTable::text(kTextConfirmDeletion).arg(userName),
                              QLineEdit::Password, QString(), &accepted);
    if (!accepted) {
        return true;
    }
    try {
        ZRUser user;
        ZRUserService::loginWithPassword(user, userName, password);
    } catch (...) {
        // Whatever failed (no profile, wrong password, unconfirmed account), the learner
        // hears the same; the password itself is never written anywhere.
        logger()->notice(
            QStringLiteral("Start-up: the user %1 was not deleted: the password check failed.")
                .arg(userName));
        showMessage(ZRTextTable::text(kTextWrongPasswordTitle),
                    ZRTextTable::text(kTextWrongPassword).arg(userName));
        return true;
    }
    // The check opened the profile; nothing of it is needed any more.
    getDatabase()->closeDatabaseConnection();
    bool removable = true;
    try {
        ZRSettingsService::getUserGroup(userName);
    } catch (const ZRException&) {
        removable = false;
    }
    if (removable) {
        ZRSettingsService::removeUserGroup(userName);
        logger()->notice(
            QStringLiteral("Start-up: the user %1 was removed from the settings.").arg(userName));
        showMessage(ZRTextTable::text(kTextUserDeletedTitle),
                    ZRTextTable::text(kTextUserDeleted).arg(userName));
    } else {
        showMessage(ZRTextTable::text(kTextUserNotDeletedTitle),
                    ZRTextTable::text(kTextUserNotDeleted).arg(userName));
    }
    m_exitCode = 0;
    return false;
}

void ZRStartup::loadApplicationStyleSheet()
{
    logger()->notice(QStringLiteral("Loading application Stylesheet"));
    m_application.setStyleSheet(
        ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kApplicationStyleSheet)));
}

bool ZRStartup::logProgramVersion()
{
    try {
        ZRSystemInformation* information = ZRSystemInformation::instance();
        // A NOTICE: every start writes it, nothing is amiss.
        logger()->notice(QStringLiteral("Mindorra 2 %1, %2")
                             .arg(information->getProgramVersionString())
                             .arg(information->getProgramVersion()));
    } catch (const ZRException& exception) {
        QMessageBox::critical(
            nullptr, ZRTextTable::text(kTextStartErrorTitle).arg(QStringLiteral(ZR_PRODUCT_NAME)),
            QString::fromUtf8(exception.what()), QMessageBox::Ok);
        m_exitCode = 1;
        return false;
    }
    return true;
}

bool ZRStartup::refuseSecondInstance()
{
    if (!m_application.isRunning()) {
        return true;
    }
    showMessage(ZRTextTable::text(kTextAlreadyRunningTitle),
                ZRTextTable::text(kTextAlreadyRunning).arg(QStringLiteral(ZR_PRODUCT_NAME)));
    m_exitCode = 1;
    return false;
}

void ZRStartup::initLanguageSystem()
{
    logger()->notice(QStringLiteral("Initializing Mindorra Language System"));
    try {
        const QString code = ZRSettingsService::getLanguage();
        ZRSettingsService::setLanguage(
            code.isEmpty() || !ZRLanguageList().contains(code) ? kDefaultLanguage : code);
    } catch (const ZRException&) {
        showMessage(ZRTextTable::text(kTextLanguageErrorTitle),
                    ZRTextTable::text(kTextLanguageError)
                        .arg(QStringLiteral(ZR_PRODUCT_NAME), kDefaultLanguage));
        ZRSettingsService::setLanguage(kDefaultLanguage);
    }
}

bool ZRStartup::startPendingUpdate(bool exitAfterStart)
{
    const QString package = ZRSettingsService::getProgramUpdateFilePath();
    logger()->notice(QStringLiteral("Starting Update-PKG at: ") + package);
    if (!QFileInfo::exists(package)) {
        logger()->notice(QStringLiteral("No Update found at %1").arg(package));
        return false;
    }
    const QString installer =
        m_programFolder + QLatin1Char('/') + QStringLiteral(ZR_INSTALLER_FILE_NAME);
    logger()->notice(QStringLiteral("Starting updater at: ") + installer);
    const int result = ZRProgramLauncher::startDetached(installer);
    if (ZRProgramLauncher::succeeded(result)) {
        logger()->notice(QStringLiteral("Updater started, exiting Mindorra Application."));
        return exitAfterStart;
    }
    logger()->error(
        QStringLiteral("WinAPI could not run Mindorra as well (Error Code: %1)").arg(result));
    if (exitAfterStart) {
        logger()->error(QStringLiteral("Could not start Updater. Resuming with Mindorra."));
    }
    return false;
}

void ZRStartup::buildLoginWindow()
{
    m_pLoginWindow = std::make_unique<ZRLoginMainView>();
    ZRLoginMainView* login = m_pLoginWindow.get();
    // The login window's requests of the main window, which builds it first when it does
    // not exist yet. In this order: the main window shows before the login window hides.
    // The login window connects its own single-sign-on requests
    // (signalDoLoginFromSSOController, signalDoAutoLoginFromSSOController) itself; a second
    // connection would run each login twice.
    const auto toMainWindow = [this](const char* slot) {
        return [this, slot] {
            ZRMainView* main = mainWindowNeeded();
            if (main != nullptr && !QMetaObject::invokeMethod(main, slot)) {
                logger()->error(QStringLiteral("Start-up: the main window has no slot %1.")
                                    .arg(QLatin1String(slot)));
            }
        };
    };
    QObject::connect(login, &ZRLoginMainView::signalMinimize, login, toMainWindow("showMinimized"));
    QObject::connect(login, &ZRLoginMainView::signalRestore, login, toMainWindow("showNormal"));
    QObject::connect(login, &ZRLoginMainView::signalMaximize, login, toMainWindow("showMaximized"));
    QObject::connect(login, &ZRLoginMainView::signalUserSignedIn, login, toMainWindow("show"));
    connectOrLog(login, SIGNAL(signalUserSignedIn()), login, SLOT(hide()));
    QObject::connect(login, &ZRLoginMainView::signalDoFirstimeSync, login,
                     toMainWindow("slotStartSync"));
    QObject::connect(login, &ZRLoginMainView::signalStartSyncFromSSOController, login,
                     toMainWindow("slotStartSync"));
}

ZRMainView* ZRStartup::mainWindowNeeded()
{
    if (m_pMainWindow || !m_failedStep.isEmpty()) {
        return m_pMainWindow.get();
    }
    try {
        m_pMainWindow = std::make_unique<ZRMainView>(nullptr, new ZRFileCardEditorPane());
        ZRLoginMainView* login = m_pLoginWindow.get();
        ZRMainView* main = m_pMainWindow.get();
        connectOrLog(main, SIGNAL(signalUserSignedOut()), main, SLOT(hide()));
        connectOrLog(main, SIGNAL(signalUserSignedOut()), login, SLOT(doLogout()));
        connectOrLog(main, SIGNAL(signalReAuthSSO()), login, SLOT(reauthSSO()));
        main->updater()->slotStartLoaderLater();
        if (m_windowsBuilt && m_eventLoopRunning) {
            m_windowsBuilt(*this);
        }
    } catch (const std::exception& exception) {
        failInEventLoop(exception);
    }
    return m_pMainWindow.get();
}

void ZRStartup::failInEventLoop(const std::exception& exception)
{
    // An exception must not pass through Qt's event handling: the loop ends and run()
    // fails the start with the reason. The program's exceptions begin with a line break.
    m_failedStep = QString::fromUtf8(exception.what()).trimmed();
    if (m_failedStep.isEmpty()) {
        m_failedStep = QStringLiteral("unknown error");
    }
    QCoreApplication::exit(1);
}

void ZRStartup::connectOrLog(QObject* sender, const char* signal, QObject* receiver,
                             const char* slot)
{
    if (!QObject::connect(sender, signal, receiver, slot)) {
        logger()->error(QStringLiteral("Start-up: could not connect %1 to %2.")
                            .arg(QLatin1String(signal + 1), QLatin1String(slot + 1)));
    }
}

void ZRStartup::shutDown()
{
    if (m_messageHandlerInstalled) {
        qInstallMessageHandler(m_previousMessageHandler);
        m_messageHandlerInstalled = false;
        m_previousMessageHandler = nullptr;
    }
    m_pMainWindow.reset();
    m_pLoginWindow.reset();
    m_pUpwardCalls.reset();
    ZRHtmlProcessor::deleteInstance();
    ZRFileCardClipboard::deleteInstance();
    if (m_pTranslator) {
        QCoreApplication::removeTranslator(m_pTranslator.get());
        m_pTranslator.reset();
    }
}
