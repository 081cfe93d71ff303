#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <exception>
#include <functional>
#include <memory>

class QObject;
class QTranslator;
class SingleApplication;
class ZRLoginMainView;
class ZRMainView;
class ZRUpwardCalls;

#define ZR_PRODUCT_NAME "Mindorra"
#define ZR_INSTALLER_FILE_NAME "patchwell"

// Mindorra's start-up and shut-down, the whole path of `main`: the program's main()
// only calls ZRStartup::main, and the tests run the same steps on their own
// application object.
//
// main(): the high-DPI set-up, the application object (which tells whether another
// instance runs; Qt's messages go to the log while it is made, so a missing window system
// is logged as well as shown on the terminal), then run().
//
// run(), in this order: whether the web engine can start (ZRWebEngineStart: run by root
// it needs its sandbox off) and the keys of the cloud servers it trusts; the card HTML
// converter (whose pages start the web engine), the card clipboard and the upward calls
// (ZRUpwardCalls); the logger at INFO; the proxy style; the translator of Qt's own texts
// (in the program language, from Qt's translations folder);
// the required files beside the program ("patchwell"); the command line; the
// application style sheet; the version line; the refusal of a second instance; the
// program language; the hand-over of a waiting update package to Patchwell; the login
// window with its connections; the single sign-on, which shows the login window unless
// the learner signs in automatically; the event loop. The main window, its connections
// and the update check follow in the event loop, once the login window's first paint is
// on screen (at once when the login window stays hidden), so the learner sees the login
// window without waiting for the main window; a request of the login window to the main
// window before then builds it first. Shut-down: the tray icon hidden, Patchwell started
// when the loop ended with kInstallUpdateExitCode, Qt's messages back to their earlier
// handler, the windows, the upward calls, the converter and the clipboard destroyed.
//
// A start that fails (the web engine refuses, or a step throws, also the building of the
// main window in the event loop) logs the reason at ERROR, undoes what was made and shows
// the reason before run() returns 1.
//
// Exit codes: 0 after a normal end, after Patchwell was started at start-up and after
// the command-line user deletion; 1 when the web engine cannot start, a start-up step
// throws, a required file is missing, another instance runs, the version step or the
// translator fails; 998 when the loop ended with 998
// (Patchwell is started, whether or not that works); any other result of the loop as it
// is. Steps that end the program return their code from run() without building a window.
//
// Command line (switches anywhere inside an argument, see ZRCommandLine):
//  --verbose               a NOTICE line; every level is logged anyway;
//  --qdebug-no-redirect    Qt's messages keep Qt's own output instead of the log;
//  https://...             the whole argument, trimmed, is the cloud address; an
//                          argument with "http://" is refused with a log line (the
//                          service is only spoken to over https);
//  --deleteuser=<name>     asks for the user's password, checks it as the local sign-in
//                          does and removes the user's settings group (exit 0); a
//                          cancelled prompt or a wrong password starts normally. The
//                          password is never logged.
//  --disable-screen-scale  no automatic high-DPI scaling.
class ZRStartup
{
public:
    // Called once both windows are built and wired, in the event loop.
    using WindowsBuilt = std::function<void(ZRStartup& startup)>;

    static constexpr int kInstallUpdateExitCode = 998;

    // The program: set-up, application object, run().
    static int main(int argc, char** argv);
    // Before the application object exists: unless an argument contains
    // "--disable-screen-scale", QT_AUTO_SCREEN_SCALE_FACTOR=1 and Qt's high-DPI scaling
    // and pixmaps.
    static void setupHighDpiScaling(const QStringList& arguments);

    // `arguments` as main received them (after the application object took Qt's own).
    ZRStartup(SingleApplication& application, QStringList arguments);
    ~ZRStartup();

    int run();

    // Seams for the tests: the folder that must hold the required files and Patchwell
    // (the program's own by default), and a step once both windows are built.
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    QString programFolder() const { return m_programFolder; }
    void setWindowsBuilt(WindowsBuilt step) { m_windowsBuilt = std::move(step); }

    // The windows, from their building until shut-down; nullptr otherwise (the main
    // window also before it is built).
    ZRLoginMainView* loginWindow() const { return m_pLoginWindow.get(); }
    ZRMainView* mainWindow() const { return m_pMainWindow.get(); }

    // The files that must lie in the program's folder.
    static QStringList requiredFiles();

private:
    // The steps from the converter up to the one right before the event loop; false when
    // the program must end with m_exitCode.
    bool startUp();
    // Logs the reason (for the log) and shows the reason (for the learner) after
    // shutDown(); answers 1.
    int failStart(const QString& logReason, const QString& shownReason);
    // The cloud address: the first argument with "https://", trimmed, else the built-in one.
    QString cloudAddress() const;
    // Each answers false when the program must end with m_exitCode.
    void installTranslator();
    bool checkRequiredFiles();
    bool processCommandLine();
    bool deleteUserFromCommandLine(const QString& userName);
    void loadApplicationStyleSheet();
    bool logProgramVersion();
    bool refuseSecondInstance();
    void initLanguageSystem();
    // True when Patchwell was started.
    bool startPendingUpdate(bool exitAfterStart);
    void buildLoginWindow();
    // The main window, built and wired on first use; nullptr when building it failed.
    ZRMainView* mainWindowNeeded();
    // Notes the reason of a step in the event loop that threw and ends the loop.
    void failInEventLoop(const std::exception& exception);
    void connectOrLog(QObject* sender, const char* signal, QObject* receiver, const char* slot);
    // Everything run() made, in reverse order; the windows go before the services they use.
    void shutDown();

    SingleApplication& m_application;
    QStringList m_arguments;
    QString m_programFolder;
    WindowsBuilt m_windowsBuilt;
    bool m_eventLoopRunning = false;
    // Why a step in the event loop failed; empty while none did.
    QString m_failedStep;
    int m_exitCode = 0;
    bool m_messageHandlerInstalled = false;
    QtMessageHandler m_previousMessageHandler = nullptr;
    std::unique_ptr<ZRUpwardCalls> m_pUpwardCalls;
    std::unique_ptr<QTranslator> m_pTranslator;
    std::unique_ptr<ZRLoginMainView> m_pLoginWindow;
    std::unique_ptr<ZRMainView> m_pMainWindow;
};
