#pragma once

#include "SingleApplication.h"
#include "ZRCloudTestServer.h"
#include "ZRLoginWindowTestSupport.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSSOController.h"
#include "ZRStartup.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

// What the start-up tests share: a program folder with a stand-in Patchwell, and one run
// of the real start-up path (ZRStartup::run on the test's application object) whose event
// loop does the test's work and then ends with the code given.
namespace ZRStartupTest {

// A program folder holding a "patchwell" that records each start in "started.txt" beside
// it; without `runnable` the file cannot be run, so starting it fails.
class ProgramFolder
{
public:
    explicit ProgramFolder(bool withInstaller = true, bool runnable = true)
    {
        if (!withInstaller) {
            return;
        }
        QFile installer(installerPath());
        installer.open(QIODevice::WriteOnly);
        installer.write("#!/bin/sh\necho started >> \"$(dirname \"$0\")/started.txt\"\n");
        installer.close();
        installer.setPermissions(runnable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          : QFile::ReadOwner | QFile::WriteOwner);
    }

    QString path() const { return m_dir.path(); }
    QString installerPath() const
    {
        return m_dir.path() + QStringLiteral("/") + QStringLiteral(ZR_INSTALLER_FILE_NAME);
    }
    // How often the stand-in was started.
    int starts() const
    {
        QFile record(m_dir.path() + QStringLiteral("/started.txt"));
        if (!record.open(QIODevice::ReadOnly)) {
            return 0;
        }
        return record.readAll().count('\n');
    }

private:
    QTemporaryDir m_dir;
};

// What a run saw.
struct Run
{
    int exitCode = -1;
    // Both windows were built and wired (in the event loop).
    bool windowsBuilt = false;
};

// Runs the start-up with the program's own path as argv[0] followed by `arguments`. Once
// both windows are built, `work` (when given) runs in the event loop, then the loop ends
// with `loopResult`.
inline Run runStartup(const QStringList& arguments, const QString& programFolder,
                      const std::function<void(ZRStartup&)>& work = {}, int loopResult = 0,
                      const QString& argv0 = QCoreApplication::applicationFilePath())
{
    Run run;
    auto* application = static_cast<SingleApplication*>(QCoreApplication::instance());
    ZRStartup startup(*application, QStringList{argv0} + arguments);
    startup.setProgramFolder(programFolder);
    startup.setWindowsBuilt([&run, &work, loopResult](ZRStartup& started) {
        run.windowsBuilt = started.loginWindow() != nullptr && started.mainWindow() != nullptr;
        ZRStartup* running = &started;
        QTimer::singleShot(0, [running, &work, loopResult]() {
            if (work) {
                work(*running);
            }
            QCoreApplication::exit(loopResult);
        });
    });
    run.exitCode = startup.run();
    return run;
}

// The local cloud test server as every run meets it: running, the client pointed at it, the
// login window's tests prepared, and the update check of every run asking it (it has no
// feed). Fails the test function when the server or the web engine is not up.
inline void useTestServer(ZRCloudTestServer* server)
{
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
    server->useForClient();
    QVERIFY(ZRLoginWindowTest::prepareWindowTests(server));
    ZRRegistryDAOAccessor::instance()
        ->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO)
        ->writeToSystemRegistry(ZRRegistryKeys::kUpdateFeedUrl,
                                server->baseUrl() + QStringLiteral("files/updates/feed.xml"));
}

// Removes the waiting update package (and its digest) from the shared folder.
inline void removeUpdatePackage(const QString& packagePath)
{
    QFile::remove(packagePath);
    QFile::remove(packagePath + QStringLiteral(".sha256"));
}

} // namespace ZRStartupTest
