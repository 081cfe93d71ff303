#pragma once

#include "FolderCompressor.h"

#include <QObject>
#include <QString>

// The main program's executable, waited for until it can be written.
extern const QString ZR_MAIN_EXECUTABLE;
// The next setup stage, started after a successful installation (a build setting).
extern const QString ZR_SETUP_UPDATE_EXECUTABLE;

// One installation of an update package: waits until the main program's executable
// can be written, checks the package against its digest file, unpacks it into the
// destination folder, deletes it, runs the post-install script "postflight.sh" and
// starts the next setup stage. Every step writes to the shared log; a failed step
// leaves a text for the user in errorString(), in the language given. The main
// executable, the script and the next stage lie in the application folder (Patchwell's
// own folder unless set otherwise), which the window also passes as the destination.
class UpdateInstallController : public QObject
{
    Q_OBJECT
public:
    UpdateInstallController(const QString& updatePackagePath, const QString& destinationDirectory,
                            const QString& language, QObject* parent = nullptr);
    ~UpdateInstallController() override;

    // Runs the installation once; true when it went through. Without a package only
    // the post-install step runs. After every outcome but a failed post-install step
    // the package is gone, so the main program does not start the installation again.
    bool install();
    const QString& errorString() const;

    // The steps of install().
    // Checks the package against its digest file and unpacks it; the result also goes
    // through `ok` when given.
    bool extractPackage(bool* ok);
    // True at once when the main executable is absent; else tests whether it can be
    // written, afresh on every try, up to `tries` + 1 times with a pause between.
    bool waitForExecutable(int tries);
    // Removes the package and, once the package is gone, its digest file.
    bool deletePackage();
    bool runPostflightScripts();
    // Runs "postflight.sh" from the application folder with the interpreter, the
    // script's path as its one argument; removes the script once it was started. True
    // when there is none or it finished in time, whatever its exit code.
    bool runShellPostflightScript();
    // Removes "postflight.bat" and "postflight.sh" from the application folder; true
    // when both are gone.
    bool removePostflightScripts();
    // Starts the next setup stage detached; true when it was started.
    bool startSetupUpdate();
    QString mainExecutablePath() const;
    QString setupUpdatePath() const;

    // What a run uses; the defaults are the program's, tests shorten the waits.
    void setApplicationDirectory(const QString& folder);
    void setSetupUpdateFileName(const QString& name);
    void setWaitInterval(int milliseconds);
    void setScriptInterpreter(const QString& path);
    void setScriptTimeouts(int startMilliseconds, int finishMilliseconds);

    static constexpr int kExecutableTries = 100;
    static constexpr int kDefaultWaitInterval = 500;
    static constexpr int kDefaultScriptStartTimeout = 3000;
    static constexpr int kDefaultScriptFinishTimeout = 4000;

private:
    QString text(qint64 id) const;
    bool canBeWritten(const QString& path) const;

    QString m_updatePackagePath;
    QString m_destinationDirectory;
    FolderCompressor m_folderCompressor;
    QString m_errorString;
    QString m_language;

    QString m_applicationDirectory;
    QString m_setupUpdateFileName;
    QString m_scriptInterpreter;
    int m_waitInterval = kDefaultWaitInterval;
    int m_scriptStartTimeout = kDefaultScriptStartTimeout;
    int m_scriptFinishTimeout = kDefaultScriptFinishTimeout;
};
