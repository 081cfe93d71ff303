// The fault driver: the program the fault harness starts for each part of a point, in a
// sandbox of its own.
//
//   faultdriver list | list-selftests
//   faultdriver prepare <operation>
//   faultdriver run <operation> <round> [--kill-after-statement N] [--file-size-limit BYTES]
//                   [--kill-at-journal-size BYTES] [--drop-at-request N]
//                   [--stall-at-request N]
//   faultdriver check <operation> <round> --acknowledged FILE --before FOLDER
//                     [--disturbance none|killed|disk-full|connection-lost]
//
// "prepare" says "faults <names>" (the disturbances that fit the operation) and "end ok".
// "run" says "begin" on the acknowledgement channel once its fault is armed, "ack <step>"
// for each step the program reported done, figures as "#name value", and "end ok" or
// "end failed". "check" says "fault <finding> <text>" for each problem and "checked" at
// its end. The exit status is 0 when everything went well.

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDefaultOptionsWriter.h"
#include "ZRException.h"
#include "ZRFaultEnvironment.h"
#include "ZRFaultOperation.h"
#include "ZRInternalDatabaseController.h"
#include "ZRLearningOptions.h"
#include "ZRLogger.h"
#include "ZRModelClock.h"
#include "ZRRegistrationIdSource.h"
#include "ZRSettingsService.h"
#include "ZRSqlCipherDriver.h"
#include "ZRTestUsers.h"
#include "ZRUpgradeNotice.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program's upgrade notice has no window here.
class SilentNotice : public ZRUpgradeNotice
{
public:
    void show(const QString&) override {}
    void close() override {}
};

int usage()
{
    std::fputs("usage: faultdriver list | list-selftests | prepare <operation> | "
               "run <operation> <round> [--kill-after-statement N] [--file-size-limit BYTES] "
               "[--kill-at-journal-size BYTES] [--drop-at-request N] [--stall-at-request N] | "
               "check <operation> <round> --acknowledged FILE --before FOLDER "
               "[--disturbance none|killed|disk-full|connection-lost]\n",
               stderr);
    return 2;
}

QString option(const QStringList& arguments, const QString& name)
{
    const int at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

// The largest file below the learner's profile folder, for the range of the disk limits.
qint64 largestProfileFile()
{
    qint64 largest = 0;
    QDirIterator it(QFileInfo(ZRFaultEnvironment::databasePath()).path(), QDir::Files);
    while (it.hasNext()) {
        it.next();
        largest = qMax(largest, it.fileInfo().size());
    }
    return largest;
}

// Every file the process writes from now on ends at that size, as on a full disk: a
// write past it fails with EFBIG instead of ending the process.
bool limitFileSize(qint64 bytes)
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return false;
    }
    limit.rlim_cur = rlim_t(bytes);
    return ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// Whether a journal has reached the point: it holds that many bytes and its header counts
// its pages, which SQLite writes once the journal is on disk, just before it writes the
// transaction's pages into the database file itself.
bool journalReached(const char* pPath, qint64 bytes)
{
    struct stat info;
    if (::stat(pPath, &info) != 0 || info.st_size < bytes) {
        return false;
    }
    const int descriptor = ::open(pPath, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    unsigned char header[12] = {};
    const bool counted = ::pread(descriptor, header, sizeof header, 0) == ssize_t(sizeof header) &&
                         (header[8] | header[9] | header[10] | header[11]) != 0;
    ::close(descriptor);
    return counted;
}

// Kills the process while a transaction whose journal holds at least that many bytes
// writes into a database of the learner's profile folder (any "-journal" file there,
// also that of a copy a step works on): a thread looks every 100 microseconds.
void killInJournal(qint64 bytes)
{
    const QByteArray folder =
        QFile::encodeName(QFileInfo(ZRFaultEnvironment::databasePath()).path());
    std::thread([folder, bytes] {
        for (;;) {
            if (DIR* pDir = ::opendir(folder.constData())) {
                while (const dirent* pEntry = ::readdir(pDir)) {
                    const QByteArray name(pEntry->d_name);
                    if (name.endsWith("-journal") &&
                        journalReached((folder + '/' + name).constData(), bytes)) {
                        ::kill(::getpid(), SIGKILL);
                    }
                }
                ::closedir(pDir);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }).detach();
}

int runOperation(ZRFaultOperation& operation, ZRFaultEnvironment& env, int round,
                 const QStringList& arguments)
{
    if (!operation.setUpRun(env, round)) {
        env.send(QStringLiteral("end failed: the run could not be set up"));
        return 1;
    }
    const qint64 sizeBefore = largestProfileFile();
    const QString limit = option(arguments, QStringLiteral("--file-size-limit"));
    if (!limit.isEmpty() && !limitFileSize(limit.toLongLong())) {
        env.send(QStringLiteral("end failed: no file size limit"));
        return 1;
    }
    const quint64 statementsBefore = ZRSqlCipherDriver::statementsRun();
    const QString killAfter = option(arguments, QStringLiteral("--kill-after-statement"));
    if (!killAfter.isEmpty()) {
        ZRSqlCipherDriver::setKillAfterStatement(statementsBefore + killAfter.toULongLong());
    }
    const QString journalSize = option(arguments, QStringLiteral("--kill-at-journal-size"));
    if (!journalSize.isEmpty()) {
        killInJournal(journalSize.toLongLong());
    }
    // The operation arms a connection fault on its local test server itself.
    for (const auto& [name, kind] : {std::pair{QStringLiteral("--drop-at-request"),
                                               ZRFaultEnvironment::ConnectionFault::Kind::Drop},
                                     std::pair{QStringLiteral("--stall-at-request"),
                                               ZRFaultEnvironment::ConnectionFault::Kind::Stall}}) {
        const QString request = option(arguments, name);
        if (!request.isEmpty()) {
            env.setConnectionFault({kind, request.toInt()});
        }
    }
    env.send(QStringLiteral("begin"));
    QElapsedTimer timer;
    timer.start();
    const bool done = operation.run(env, round);
    const qint64 elapsed = timer.nsecsElapsed() / 1000;
    env.report(QStringLiteral("statements"),
               qint64(ZRSqlCipherDriver::statementsRun() - statementsBefore));
    env.report(QStringLiteral("microseconds"), elapsed);
    env.report(QStringLiteral("largest-file"), qMax(sizeBefore, largestProfileFile()));
    env.send(done ? QStringLiteral("end ok") : QStringLiteral("end failed"));
    return done ? 0 : 1;
}

// Whether the settings still hold the learner's profile: the path of the database
// (Users/<id>/Path) and the registration id behind its key (Users/<id>/RegId). Without
// either the program cannot reach the learner's data at all, which loses every step
// acknowledged before; a Lost finding names what is missing.
bool profileIsThere(ZRFaultEnvironment& env)
{
    QString missing;
    try {
        if (ZRSettingsService::getUserProfilePath(env.userName()).isEmpty()) {
            missing = QStringLiteral("the path of its database");
        } else if (ZRRegistrationIdSource::instance()
                       ->getRegistrationID(env.userName())
                       .isEmpty()) {
            missing = QStringLiteral("its registration id");
        }
    } catch (const ZRException& e) {
        missing = QString::fromUtf8(e.what()).trimmed();
    }
    if (!missing.isEmpty()) {
        env.fail(ZRFaultEnvironment::Finding::Lost,
                 QStringLiteral("the settings lost the learner's profile: %1").arg(missing));
    }
    return missing.isEmpty();
}

int checkOperation(ZRFaultOperation& operation, ZRFaultEnvironment& env, int round,
                   const QStringList& arguments)
{
    QStringList acknowledged;
    QFile file(option(arguments, QStringLiteral("--acknowledged")));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        acknowledged =
            QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    env.setBeforeFolder(option(arguments, QStringLiteral("--before")));
    const QString disturbance = option(arguments, QStringLiteral("--disturbance"));
    env.setDisturbance(
        disturbance == QLatin1String("killed")      ? ZRFaultEnvironment::Disturbance::Killed
        : disturbance == QLatin1String("disk-full") ? ZRFaultEnvironment::Disturbance::DiskFull
        : disturbance == QLatin1String("connection-lost")
            ? ZRFaultEnvironment::Disturbance::ConnectionLost
            : ZRFaultEnvironment::Disturbance::None);
    if (profileIsThere(env)) {
        // A check reads the profile again (the database path, the key material); what the
        // program throws there is a finding, not a crash of the check.
        try {
            operation.check(env, round, acknowledged);
        } catch (const ZRException& e) {
            const bool profile = e.errorCode() == ZRException::UserNotFound ||
                                 e.errorCode() == ZRException::EmptyUserGroup ||
                                 e.errorCode() == ZRException::ProfileDatabaseMissing;
            env.fail(profile ? ZRFaultEnvironment::Finding::Lost
                             : ZRFaultEnvironment::Finding::Other,
                     QStringLiteral("the check stopped at an exception of the program: ") +
                         QString::fromUtf8(e.what()).trimmed());
        }
    }
    env.send(QStringLiteral("checked"));
    return env.hasFailed() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The operation chooses the kind of application, so it is known before there is one.
    std::unique_ptr<ZRFaultOperation> operation =
        argc > 2 ? ZRFaultOperation::create(QString::fromLocal8Bit(argv[2])) : nullptr;
    std::unique_ptr<QCoreApplication> pApp;
    const bool offscreen = operation && (operation->needsGui() || operation->needsWebEngine());
    if (offscreen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (operation && operation->needsWebEngine()) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        pApp = std::make_unique<QApplication>(argc, argv);
    } else if (operation && operation->needsGui()) {
        pApp = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        pApp = std::make_unique<QCoreApplication>(argc, argv);
    }
    const QStringList arguments = pApp->arguments().mid(1);
    const QString mode = arguments.value(0);
    if (mode == QLatin1String("list") || mode == QLatin1String("list-selftests")) {
        const auto& names = mode == QLatin1String("list") ? ZRFaultOperation::names()
                                                          : ZRFaultOperation::selfTestNames();
        for (const QString& name : names) {
            std::printf("%s\n", qPrintable(name));
        }
        return 0;
    }
    if (!operation) {
        return usage();
    }

    // As the program sets itself up, with the test doubles every test of the storage uses:
    // injected installation values, a fixed clock and no waiting notice.
    ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
    ZRTestUsers::installValues();
    ZRModelClock::setFixedUtc(ZRFaultEnvironment::clockTime());
    SilentNotice notice;
    ZRUpgradeNotice::install(&notice);
    ZRInternalDatabaseController::setMigrationWaitMilliseconds(0);
    ZRLearningDefaultOptionsWriter defaultOptions;
    ZRDefaultOptionsWriter::install(&defaultOptions);

    ZRFaultEnvironment env;
    const int round = arguments.value(2).toInt();
    int status = 0;
    if (mode == QLatin1String("prepare")) {
        const bool prepared = operation->prepare(env);
        env.send(QStringLiteral("faults ") + operation->faults().join(QLatin1Char(' ')));
        env.send(prepared ? QStringLiteral("end ok") : QStringLiteral("end failed"));
        status = prepared ? 0 : 1;
    } else if (mode == QLatin1String("run") && round > 0) {
        status = runOperation(*operation, env, round, arguments);
    } else if (mode == QLatin1String("check") && round > 0) {
        status = checkOperation(*operation, env, round, arguments);
    } else {
        status = usage();
    }
    getDatabase()->closeDatabaseConnection();
    ZRDefaultOptionsWriter::install(nullptr);
    ZRUpgradeNotice::install(nullptr);
    return status;
}
