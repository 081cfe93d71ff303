#include "FolderCompressor.h"
#include "UpdateInstallController.h"
#include "ZRLogger.h"
#include "ZRPackageTestSupport.h"
#include "ZRSettingsService.h"
#include "ZRTestSupport.h"
#include "ZRTextTable.h"
#include "ZRUpdatePackageDigest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ZRPackageTestSupport;
using ZRTestSupport::readFile;
using ZRTestSupport::writeFile;

namespace {

const QString kNextStage = QStringLiteral("next-stage");

QString englishText(qint64 id)
{
    return ZRTextTable::textForLanguage(id, QStringLiteral("EN"));
}

// A script that appends the path it was started as to a file beside it.
QByteArray markingScript(const QString& markerName)
{
    return QStringLiteral("#!/bin/sh\necho \"$0\" >> \"$(dirname \"$0\")/%1\"\n")
        .arg(markerName)
        .toUtf8();
}

// A copy of `sleep` named as the main executable and running, so that Linux refuses to
// open it for writing while it runs.
class BusyExecutable
{
public:
    bool start(const QString& path, const QString& seconds)
    {
        if (!QFile::copy(QStringLiteral("/bin/sleep"), path)) {
            return false;
        }
        m_process.start(path, {seconds});
        return m_process.waitForStarted(5000);
    }
    ~BusyExecutable()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

} // namespace

class tst_InstallController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void installsPackage();
    void withoutPackage();
    void refusals_data();
    void refusals();
    void waitForExecutable_data();
    void waitForExecutable();
    void busyExecutableKeepsInstallation();
    void missingNextStage();
    void postInstallStep_data();
    void postInstallStep();

private:
    std::unique_ptr<UpdateInstallController> controller() const;
    QString installed(const QString& name) const
    {
        return m_installation + QLatin1Char('/') + name;
    }
    QString logSinceStart() const { return logText().mid(m_logStart); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_installation;
    QString m_package;
    int m_logStart = 0;
};

void tst_InstallController::initTestCase()
{
    ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
}

void tst_InstallController::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A blank in the folder's path, which the script and the next stage must survive.
    m_installation = m_dir->filePath(QStringLiteral("Program Files/Mindorra"));
    QVERIFY(QDir().mkpath(m_installation));
    QVERIFY(writeFile(installed(ZR_MAIN_EXECUTABLE), "old main program"));
    QVERIFY(writeFile(installed(QStringLiteral("lib/old.so")), "old library"));
    m_package = ZRSettingsService::getProgramUpdateFilePath();
    m_logStart = logText().size();
}

void tst_InstallController::cleanup()
{
    QFile::remove(m_package);
    QFile::remove(ZRSettingsService::getProgramUpdateDigestFilePath());
}

std::unique_ptr<UpdateInstallController> tst_InstallController::controller() const
{
    auto made =
        std::make_unique<UpdateInstallController>(m_package, m_installation, QStringLiteral("EN"));
    made->setApplicationDirectory(m_installation);
    made->setSetupUpdateFileName(kNextStage);
    made->setWaitInterval(2);
    made->setScriptTimeouts(5000, 10000);
    return made;
}

void tst_InstallController::installsPackage()
{
    const QString source = m_dir->filePath(QStringLiteral("new version"));
    QVERIFY(writeFile(source + QLatin1Char('/') + ZR_MAIN_EXECUTABLE, "new main program"));
    QVERIFY(writeFile(source + QStringLiteral("/lib/new.so"), "new library"));
    QVERIFY(writeFile(source + QStringLiteral("/postflight.sh"), markingScript("script-ran")));
    QVERIFY(writeFile(source + QLatin1Char('/') + kNextStage, markingScript("stage-ran")));
    QVERIFY(FolderCompressor().compressFolder(source, m_package));
    QVERIFY(writePackage(m_package, readFile(m_package)));

    auto run = controller();
    QVERIFY(run->install());
    QCOMPARE(run->errorString(), QString());

    QCOMPARE(readFile(installed(ZR_MAIN_EXECUTABLE)), QByteArray("new main program"));
    QCOMPARE(readFile(installed(QStringLiteral("lib/new.so"))), QByteArray("new library"));
    QCOMPARE(readFile(installed(QStringLiteral("lib/old.so"))), QByteArray("old library"));
    // The script got its whole path as one argument, ran once and is gone.
    const QString script = installed(QStringLiteral("postflight.sh"));
    QCOMPARE(readFile(installed(QStringLiteral("script-ran"))), script.toUtf8() + '\n');
    QVERIFY(!QFileInfo::exists(script));
    QTRY_COMPARE(readFile(installed(QStringLiteral("stage-ran"))),
                 installed(kNextStage).toUtf8() + '\n');
    QVERIFY(!QFileInfo::exists(m_package));
    QVERIFY(!QFileInfo::exists(ZRSettingsService::getProgramUpdateDigestFilePath()));

    QString missing;
    QVERIFY2(
        hasLinesInOrder(
            logSinceStart(),
            {infoLine(QStringLiteral("[:update")),
             infoLine(QStringLiteral("Update Package: '%1' Destination Directory: %2")
                          .arg(m_package, m_installation)),
             debugLine(QStringLiteral("Waiting for Mindorra Executable to finish...")),
             debugLine(QStringLiteral("Beginning extraction...")),
             infoLine(QStringLiteral("in FolderCompressor::decompressFolder.. srcFile=%1 "
                                     "destinationFolder=%2")
                          .arg(m_package, m_installation)),
             infoLine(QStringLiteral("extract file /lib/new.so")),
             debugLine(QStringLiteral("Decompressing data into destination directory succeeded.")),
             noticeLine(QStringLiteral("Deleting %1 succeded").arg(m_package)),
             noticeLine(QStringLiteral("Postflight script executed.")),
             noticeLine(QStringLiteral("Removing the postflight script postflight.sh successful.")),
             noticeLine(QStringLiteral("Running Postflight Scripts successful.")),
             noticeLine(QStringLiteral("Delete %1 failed!").arg(m_package)),
             infoLine(QStringLiteral("update:]"))},
            &missing),
        qPrintable(missing));
    QVERIFY(!logSinceStart().contains(QStringLiteral("MINDORRA Executable still not writable")));

    // A later run finds no script to repeat.
    m_logStart = logText().size();
    QVERIFY(controller()->install());
    QVERIFY(logSinceStart().contains(noticeLine(QStringLiteral("No postflight script found."))));
    QCOMPARE(readFile(installed(QStringLiteral("script-ran"))), script.toUtf8() + '\n');
}

void tst_InstallController::withoutPackage()
{
    // A digest file left from an earlier download goes too.
    QVERIFY(writeFile(ZRSettingsService::getProgramUpdateDigestFilePath(), "stale"));
    const QMap<QString, QString> before = snapshot(m_installation);

    auto run = controller();
    QVERIFY(run->install());
    QCOMPARE(run->errorString(), QString());
    QCOMPARE(snapshot(m_installation), before);
    QVERIFY(!QFileInfo::exists(ZRSettingsService::getProgramUpdateDigestFilePath()));
    QString missing;
    QVERIFY2(hasLinesInOrder(
                 logSinceStart(),
                 {infoLine(QStringLiteral("[:update")),
                  infoLine(QStringLiteral("Update Package: '%1' Destination Directory: %2")
                               .arg(m_package, m_installation)),
                  infoLine(QStringLiteral("Could not find Update Package. Nothing to install.")),
                  noticeLine(QStringLiteral("No postflight script found.")),
                  noticeLine(QStringLiteral("Running Postflight Scripts successful.")),
                  noticeLine(QStringLiteral("Delete %1 failed!").arg(m_package)),
                  infoLine(QStringLiteral("update:]"))},
                 &missing),
             qPrintable(missing));
}

void tst_InstallController::refusals_data()
{
    QTest::addColumn<QByteArray>("package");
    // 0 a digest of the package as written, 1 a digest of other bytes, 2 no digest file,
    // 3 the digest file's own contents.
    QTest::addColumn<int>("digestKind");
    QTest::addColumn<QByteArray>("digestFile");
    QTest::addColumn<QString>("reason");

    const QByteArray good = record(QStringLiteral("/mindorra"), "new main program") +
                            record(QStringLiteral("/lib/new.so"), QByteArray(500, 'n'));
    const QByteArray uppercase =
        QCryptographicHash::hash(good, QCryptographicHash::Sha256).toHex().toUpper();
    QTest::newRow("cut off") << good.chopped(3) << 0 << QByteArray()
                             << "is damaged (the data of /lib/new.so is cut off or damaged)";
    QTest::newRow("tampered") << good << 1 << QByteArray()
                              << "The package does not match its SHA-256 digest.";
    QTest::newRow("no digest file")
        << good << 2 << QByteArray() << "The package has no digest file.";
    QTest::newRow("malformed digest file")
        << good << 3 << uppercase << "The package's digest file does not hold one SHA-256 digest";
    QTest::newRow("parent path") << good + record(QStringLiteral("/../escaped.txt"), "x") << 0
                                 << QByteArray()
                                 << "the path /../escaped.txt leads outside the destination folder";
    QTest::newRow("absolute path")
        << record(QStringLiteral("//tmp/escaped.txt"), "x") + good << 0 << QByteArray()
        << "the path //tmp/escaped.txt leads outside the destination folder";
    QTest::newRow("drive letter")
        << good + record(QStringLiteral("C:\\escaped.txt"), "x") << 0 << QByteArray()
        << "the path C:\\escaped.txt leads outside the destination folder";
}

void tst_InstallController::refusals()
{
    QFETCH(QByteArray, package);
    QFETCH(int, digestKind);
    QFETCH(QByteArray, digestFile);
    QFETCH(QString, reason);

    // A script in the folder shows that a refused run does not reach the post-install step.
    QVERIFY(writeFile(installed(QStringLiteral("postflight.sh")), markingScript("script-ran")));
    const QMap<QString, QString> before = snapshot(m_installation);
    const QMap<QString, QString> outsideBefore = snapshot(m_dir->path());
    QVERIFY(writePackage(m_package, package, digestKind == 0));
    const QString digestPath = ZRSettingsService::getProgramUpdateDigestFilePath();
    if (digestKind == 1) {
        QVERIFY(ZRUpdatePackageDigest::writeDigestFile(
            m_package, QCryptographicHash::hash("other bytes", QCryptographicHash::Sha256)));
    } else if (digestKind == 3) {
        QVERIFY(writeFile(digestPath, digestFile));
    }

    auto run = controller();
    QVERIFY(!run->install());
    QCOMPARE(run->errorString(), englishText(13466).arg(QStringLiteral("Mindorra")));
    QCOMPARE(snapshot(m_installation), before);
    QCOMPARE(snapshot(m_dir->path()), outsideBefore);
    QVERIFY(!QFileInfo::exists(m_package));
    QVERIFY(!QFileInfo::exists(digestPath));

    const QString log = logSinceStart();
    QVERIFY2(log.contains(reason), qPrintable(log));
    QString missing;
    QVERIFY2(hasLinesInOrder(
                 log,
                 {errorLine(run->errorString()),
                  noticeLine(QStringLiteral("The update package %1 is removed after the failed "
                                            "run")
                                 .arg(m_package)),
                  noticeLine(QStringLiteral("Deleting %1 succeded").arg(m_package)),
                  infoLine(QStringLiteral("update:]"))},
                 &missing),
             qPrintable(missing));
}

void tst_InstallController::waitForExecutable_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("tries");
    QTest::addColumn<bool>("writable");
    // -1: at least one.
    QTest::addColumn<int>("notices");

    QTest::newRow("absent") << "absent" << 0 << true << 0;
    QTest::newRow("idle") << "idle" << 0 << true << 0;
    QTest::newRow("running throughout") << "running" << 3 << false << 4;
    QTest::newRow("running, no tries left") << "running" << 0 << false << 1;
    QTest::newRow("ends during the wait") << "ending" << 10000 << true << -1;
}

void tst_InstallController::waitForExecutable()
{
    QFETCH(QString, state);
    QFETCH(int, tries);
    QFETCH(bool, writable);
    QFETCH(int, notices);

    const QString executable = installed(ZR_MAIN_EXECUTABLE);
    QVERIFY(QFile::remove(executable));
    BusyExecutable busy;
    if (state == QLatin1String("idle")) {
        QVERIFY(writeFile(executable, "idle"));
    } else if (state != QLatin1String("absent")) {
        QVERIFY(busy.start(executable, state == QLatin1String("ending") ? "0.2" : "60"));
    }

    auto run = controller();
    QCOMPARE(run->waitForExecutable(tries), writable);
    const int counted =
        logSinceStart().count(noticeLine(QStringLiteral("MINDORRA Executable still not writable")));
    if (notices < 0) {
        QVERIFY(counted >= 1);
    } else {
        QCOMPARE(counted, notices);
    }
}

void tst_InstallController::busyExecutableKeepsInstallation()
{
    QVERIFY(QFile::remove(installed(ZR_MAIN_EXECUTABLE)));
    BusyExecutable busy;
    QVERIFY(busy.start(installed(ZR_MAIN_EXECUTABLE), QStringLiteral("60")));
    QVERIFY(writeFile(installed(QStringLiteral("postflight.sh")), markingScript("script-ran")));
    const QMap<QString, QString> before = snapshot(m_installation);
    QVERIFY(writePackage(m_package, record(QStringLiteral("/mindorra"), "new main program")));

    auto run = controller();
    QVERIFY(!run->install());
    QCOMPARE(run->errorString(), englishText(9090).arg(QStringLiteral("Mindorra")));
    QCOMPARE(snapshot(m_installation), before);
    QVERIFY(!QFileInfo::exists(m_package));
    const QString log = logSinceStart();
    QCOMPARE(log.count(noticeLine(QStringLiteral("MINDORRA Executable still not writable"))),
             UpdateInstallController::kExecutableTries + 1);
    QVERIFY(log.contains(errorLine(run->errorString())));
    QVERIFY(log.contains(infoLine(QStringLiteral("update:]"))));
}

void tst_InstallController::missingNextStage()
{
    QVERIFY(writePackage(m_package, record(QStringLiteral("/mindorra"), "new main program")));

    auto run = controller();
    QVERIFY(run->install());
    QCOMPARE(run->errorString(), englishText(3585).arg(QStringLiteral("Mindorra")));
    QCOMPARE(readFile(installed(ZR_MAIN_EXECUTABLE)), QByteArray("new main program"));
    QString missing;
    QVERIFY2(hasLinesInOrder(logSinceStart(),
                             {errorLine(englishText(24199).arg(QStringLiteral("2"),
                                                               QStringLiteral("Mindorra"))),
                              errorLine(run->errorString()), infoLine(QStringLiteral("update:]"))},
                             &missing),
             qPrintable(missing));
}

void tst_InstallController::postInstallStep_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("interpreter");
    QTest::addColumn<int>("finishTimeout");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<qint64>("errorText");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("scriptKept");

    QTest::newRow("exit code 3") << QByteArray("exit 3\n") << "/bin/sh" << 10000 << true
                                 << qint64(0) << "Postflight script executed." << false;
    QTest::newRow("too slow") << QByteArray("sleep 30\n") << "/bin/sh" << 200 << false
                              << qint64(19402) << "Could not run the postflight script: " << false;
    QTest::newRow("no interpreter")
        << QByteArray("exit 0\n") << "/no/such/sh" << 10000 << false << qint64(15714)
        << "No shell /no/such/sh to run the postflight script. It is not run. Aborting." << true;
}

void tst_InstallController::postInstallStep()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, interpreter);
    QFETCH(int, finishTimeout);
    QFETCH(bool, passes);
    QFETCH(qint64, errorText);
    QFETCH(QString, logged);
    QFETCH(bool, scriptKept);

    const QString scriptPath = installed(QStringLiteral("postflight.sh"));
    QVERIFY(writeFile(scriptPath, script));
    auto run = controller();
    run->setScriptInterpreter(interpreter);
    run->setScriptTimeouts(5000, finishTimeout);

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(run->install(), passes);
    QVERIFY(timer.elapsed() < 5000);
    QCOMPARE(run->errorString(), errorText ? englishText(errorText) : QString());
    QCOMPARE(QFileInfo::exists(scriptPath), scriptKept);
    const QString log = logSinceStart();
    QVERIFY2(log.contains(logged), qPrintable(log));
    // A failed post-install step ends the run at once, without its closing line.
    QCOMPARE(log.contains(infoLine(QStringLiteral("update:]"))), passes);
}

QTEST_GUILESS_MAIN(tst_InstallController)
#include "tst_installcontroller.moc"
