#include "UpdateInstallController.h"

#include "ZRLogger.h"
#include "ZRProgramLauncher.h"
#include "ZRTextTable.h"
#include "ZRUpdatePackageDigest.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

const QString ZR_MAIN_EXECUTABLE = QStringLiteral("mindorra");
const QString ZR_SETUP_UPDATE_EXECUTABLE = QStringLiteral(ZR_SETUP_UPDATE_EXECUTABLE_NAME);

namespace {

const QString kProductName = QStringLiteral("Mindorra");
const QString kWindowsScriptName = QStringLiteral("postflight.bat");
const QString kShellScriptName = QStringLiteral("postflight.sh");

constexpr qint64 kExecutableBusyText = 9090;
constexpr qint64 kUnpackingFailedText = 13466;
constexpr qint64 kPackageNotDeletedText = 5674;
constexpr qint64 kNoInterpreterText = 15714;
constexpr qint64 kScriptFailedText = 19402;
constexpr qint64 kSetupNotStartedText = 3585;
constexpr qint64 kSetupNotStartedLogText = 24199;

ZRLogger* logger()
{
    return ZRLogger::instance();
}

} // namespace

UpdateInstallController::UpdateInstallController(const QString& updatePackagePath,
                                                 const QString& destinationDirectory,
                                                 const QString& language, QObject* parent)
    : QObject(parent)
    , m_updatePackagePath(updatePackagePath)
    , m_destinationDirectory(destinationDirectory)
    , m_language(language)
    , m_applicationDirectory(QCoreApplication::applicationDirPath())
    , m_setupUpdateFileName(ZR_SETUP_UPDATE_EXECUTABLE)
    , m_scriptInterpreter(QStringLiteral("/bin/sh"))
{}

UpdateInstallController::~UpdateInstallController() = default;

const QString& UpdateInstallController::errorString() const
{
    return m_errorString;
}

QString UpdateInstallController::text(qint64 id) const
{
    return ZRTextTable::textForLanguage(id, m_language);
}

bool UpdateInstallController::install()
{
    logger()->info(QStringLiteral("[:update"));
    logger()->info(QStringLiteral("Update Package: '%1' Destination Directory: %2")
                       .arg(m_updatePackagePath, m_destinationDirectory));
    bool installed = false;
    if (!QFileInfo::exists(m_updatePackagePath)) {
        logger()->info(QStringLiteral("Could not find Update Package. Nothing to install."));
        if (!runPostflightScripts()) {
            return false;
        }
        installed = true;
    } else {
        logger()->debug(QStringLiteral("Waiting for Mindorra Executable to finish..."));
        if (!waitForExecutable(kExecutableTries)) {
            m_errorString = text(kExecutableBusyText).arg(kProductName);
            logger()->error(m_errorString);
        } else if (!extractPackage(&installed)) {
            m_errorString = text(kUnpackingFailedText).arg(kProductName);
            logger()->error(m_errorString);
        } else {
            logger()->debug(
                QStringLiteral("Decompressing data into destination directory succeeded."));
            if (!deletePackage()) {
                m_errorString = text(kPackageNotDeletedText);
                logger()->error(QStringLiteral("Could not delete %1").arg(m_updatePackagePath));
                installed = false;
            } else {
                if (!runPostflightScripts()) {
                    return false;
                }
                startSetupUpdate();
            }
        }
    }
    if (!installed && QFileInfo::exists(m_updatePackagePath)) {
        logger()->notice(QStringLiteral("The update package %1 is removed after the failed run, "
                                        "so that Mindorra does not start the same installation "
                                        "again at its next start.")
                             .arg(m_updatePackagePath));
    }
    deletePackage();
    logger()->info(QStringLiteral("update:]"));
    return installed;
}

bool UpdateInstallController::extractPackage(bool* ok)
{
    logger()->debug(QStringLiteral("Beginning extraction..."));
    QByteArray digest;
    const ZRUpdatePackageDigest::Verdict verdict =
        ZRUpdatePackageDigest::check(m_updatePackagePath, &digest);
    bool extracted = false;
    if (verdict != ZRUpdatePackageDigest::Matches) {
        logger()->error(QStringLiteral("Refusing the update package %1: %2")
                            .arg(m_updatePackagePath, ZRUpdatePackageDigest::describe(verdict)));
    } else {
        extracted = m_folderCompressor.decompressFolder(m_updatePackagePath, m_destinationDirectory,
                                                        digest);
    }
    if (ok) {
        *ok = extracted;
    }
    return extracted;
}

bool UpdateInstallController::canBeWritten(const QString& path) const
{
    // Opened for writing without truncating, which changes nothing: Linux refuses a
    // program that is running ("text file busy") although the permissions allow it.
    QFile file(path);
    const bool writable =
        file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly);
    file.close();
    return writable;
}

bool UpdateInstallController::waitForExecutable(int tries)
{
    const QString path = mainExecutablePath();
    if (!QFileInfo::exists(path)) {
        return true;
    }
    for (;;) {
        if (!QFileInfo::exists(path) || canBeWritten(path)) {
            return true;
        }
        logger()->notice(QStringLiteral("MINDORRA Executable still not writable"));
        if (tries <= 0) {
            return false;
        }
        QThread::msleep(static_cast<unsigned long>(m_waitInterval));
        --tries;
    }
}

bool UpdateInstallController::deletePackage()
{
    const bool removed = QFile::remove(m_updatePackagePath);
    logger()->notice(
        (removed ? QStringLiteral("Deleting %1 succeded") : QStringLiteral("Delete %1 failed!"))
            .arg(m_updatePackagePath));
    // The digest file goes with its package; while the package stays, so does its digest.
    const QString digestPath = ZRUpdatePackageDigest::digestFilePath(m_updatePackagePath);
    if (!QFileInfo::exists(m_updatePackagePath) && QFileInfo::exists(digestPath) &&
        !QFile::remove(digestPath)) {
        logger()->notice(QStringLiteral("Delete %1 failed!").arg(digestPath));
    }
    return removed;
}

bool UpdateInstallController::runPostflightScripts()
{
    if (!runShellPostflightScript()) {
        return false;
    }
    logger()->notice(QStringLiteral("Running Postflight Scripts successful."));
    return true;
}

bool UpdateInstallController::runShellPostflightScript()
{
    const QString script = m_applicationDirectory + QLatin1Char('/') + kShellScriptName;
    if (!QFileInfo::exists(script)) {
        logger()->notice(QStringLiteral("No postflight script found."));
        return true;
    }
    const QFileInfo interpreter(m_scriptInterpreter);
    if (!interpreter.isFile() || !interpreter.isExecutable()) {
        logger()->error(
            QStringLiteral("No shell %1 to run the postflight script. It is not run. Aborting.")
                .arg(m_scriptInterpreter));
        m_errorString = text(kNoInterpreterText);
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(m_applicationDirectory);
    process.start(m_scriptInterpreter, {script}, QIODevice::ReadWrite);
    const bool started = process.waitForStarted(m_scriptStartTimeout);
    const bool finished = process.waitForFinished(m_scriptFinishTimeout);
    bool ran = false;
    if (started && finished) {
        logger()->notice(QStringLiteral("Postflight script executed."));
        logger()->debug(QStringLiteral("Postflight script ended with exit code %1: %2")
                            .arg(process.exitCode())
                            .arg(QString::fromLocal8Bit(process.readAll()).trimmed()));
        ran = true;
    } else {
        logger()->error(
            QStringLiteral("Could not run the postflight script: %1").arg(process.errorString()));
        m_errorString = text(kScriptFailedText);
        process.kill();
        process.waitForFinished(m_scriptFinishTimeout);
    }
    // A script belongs to the installation that brought it; a later run must not repeat it.
    if (started) {
        removePostflightScripts();
    }
    return ran;
}

bool UpdateInstallController::removePostflightScripts()
{
    // A package may bring the Windows script too; neither may run again.
    for (const QString& name : {kWindowsScriptName, kShellScriptName}) {
        const QString script = m_applicationDirectory + QLatin1Char('/') + name;
        if (!QFileInfo::exists(script)) {
            continue;
        }
        if (!QFile::remove(script)) {
            logger()->error(
                QStringLiteral("Removing the postflight script %1 failed. Aborting.").arg(name));
            return false;
        }
        logger()->notice(QStringLiteral("Removing the postflight script %1 successful.").arg(name));
    }
    return true;
}

bool UpdateInstallController::startSetupUpdate()
{
    const int result =
        ZRProgramLauncher::startDetached(setupUpdatePath(), {}, m_applicationDirectory);
    if (ZRProgramLauncher::succeeded(result)) {
        return true;
    }
    logger()->error(text(kSetupNotStartedLogText).arg(QString::number(result), kProductName));
    m_errorString = text(kSetupNotStartedText).arg(kProductName);
    logger()->error(m_errorString);
    return false;
}

QString UpdateInstallController::mainExecutablePath() const
{
    return m_applicationDirectory + QLatin1Char('/') + ZR_MAIN_EXECUTABLE;
}

QString UpdateInstallController::setupUpdatePath() const
{
    return m_applicationDirectory + QLatin1Char('/') + m_setupUpdateFileName;
}

void UpdateInstallController::setApplicationDirectory(const QString& folder)
{
    m_applicationDirectory = folder;
}

void UpdateInstallController::setSetupUpdateFileName(const QString& name)
{
    m_setupUpdateFileName = name;
}

void UpdateInstallController::setWaitInterval(int milliseconds)
{
    m_waitInterval = milliseconds;
}

void UpdateInstallController::setScriptInterpreter(const QString& path)
{
    m_scriptInterpreter = path;
}

void UpdateInstallController::setScriptTimeouts(int startMilliseconds, int finishMilliseconds)
{
    m_scriptStartTimeout = startMilliseconds;
    m_scriptFinishTimeout = finishMilliseconds;
}
