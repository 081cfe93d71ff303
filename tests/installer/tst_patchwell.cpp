#include "FolderCompressor.h"
#include "UpdateInstallController.h"
#include "ZRApplicationIdentity.h"
#include "ZRPackageTestSupport.h"
#include "ZRPublicSystemRegistryDAO.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRTestSupport.h"
#include "ZRTextTable.h"
#include "ZRUpdatePackageDigest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace ZRPackageTestSupport;
using ZRTestSupport::readFile;
using ZRTestSupport::writeFile;

// The real `patchwell` program, copied into an installation folder of its own.
class tst_Patchwell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installsPackage_data();
    void installsPackage();
};

void tst_Patchwell::initTestCase()
{
    ZRApplicationIdentity::apply();
}

void tst_Patchwell::installsPackage_data()
{
    QTest::addColumn<bool>("withNextStage");
    QTest::newRow("with the next setup stage") << true;
    // The failed start is logged in Mindorra's stored language, so the settings are shared.
    QTest::newRow("without it") << false;
}

void tst_Patchwell::installsPackage()
{
    QFETCH(bool, withNextStage);
    QTemporaryDir dir;
    const QString installation = dir.filePath(QStringLiteral("installed program"));
    const QString program = installation + QStringLiteral("/patchwell");
    QVERIFY(QDir().mkpath(installation));
    QVERIFY(QFile::copy(ZRTestSupport::binaryDir() + QStringLiteral("/patchwell"), program));
    QVERIFY(writeFile(installation + QLatin1Char('/') + ZR_MAIN_EXECUTABLE, "old main program"));
    QVERIFY(writeFile(installation + QStringLiteral("/kept.txt"), "kept"));
    // Patchwell's texts follow Mindorra's stored language.
    ZRPublicSystemRegistryDAO().writeToSystemRegistry(ZRRegistryKeys::kLanguage,
                                                      QStringLiteral("DE"));

    const QString source = dir.filePath(QStringLiteral("new version"));
    QVERIFY(writeFile(source + QLatin1Char('/') + ZR_MAIN_EXECUTABLE, "new main program"));
    QVERIFY(writeFile(source + QStringLiteral("/resources/latex/a.js"), "formula script"));
    if (withNextStage) {
        QVERIFY(writeFile(source + QLatin1Char('/') + ZR_SETUP_UPDATE_EXECUTABLE,
                          "#!/bin/sh\necho \"$PWD\" > \"$(dirname \"$0\")/next stage ran\"\n"));
    }
    const QString package = ZRSettingsService::getProgramUpdateFilePath();
    QVERIFY(FolderCompressor().compressFolder(source, package));
    QVERIFY(ZRUpdatePackageDigest::writeDigestFile(package,
                                                   ZRUpdatePackageDigest::fileDigest(package)));

    const int logStart = logText().size();
    QProcess patchwell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATCHWELL_START_DELAY_MS"), QStringLiteral("0"));
    patchwell.setProcessEnvironment(environment);
    patchwell.setProcessChannelMode(QProcess::ForwardedChannels);
    // Arguments of its own are ignored.
    patchwell.start(program, {QStringLiteral("--install"), QStringLiteral("elsewhere")});
    QVERIFY(patchwell.waitForFinished(60000));
    QCOMPARE(patchwell.exitStatus(), QProcess::NormalExit);
    QCOMPARE(patchwell.exitCode(), 0);

    QCOMPARE(readFile(installation + QLatin1Char('/') + ZR_MAIN_EXECUTABLE),
             QByteArray("new main program"));
    QCOMPARE(readFile(installation + QStringLiteral("/resources/latex/a.js")),
             QByteArray("formula script"));
    QCOMPARE(readFile(installation + QStringLiteral("/kept.txt")), QByteArray("kept"));
    QVERIFY(!QFileInfo::exists(package));
    QVERIFY(!QFileInfo::exists(ZRSettingsService::getProgramUpdateDigestFilePath()));
    const QString log = logText().mid(logStart);
    const QString notStarted = errorLine(ZRTextTable::textForLanguage(24199, QStringLiteral("DE"))
                                             .arg(QStringLiteral("2"), QStringLiteral("Mindorra")));
    if (withNextStage) {
        // It came with the package and starts in the installation folder.
        QTRY_COMPARE(readFile(installation + QStringLiteral("/next stage ran")),
                     installation.toUtf8() + '\n');
        QVERIFY(!log.contains(QStringLiteral("[ERROR ]")));
    } else {
        QVERIFY2(log.contains(notStarted), qPrintable(log));
    }
    QString missing;
    QVERIFY2(hasLinesInOrder(log,
                             {infoLine(QStringLiteral("[:update")),
                              infoLine(QStringLiteral("Update Package: '%1' Destination "
                                                      "Directory: %2")
                                           .arg(package, installation)),
                              noticeLine(QStringLiteral("Deleting %1 succeded").arg(package)),
                              noticeLine(QStringLiteral("Running Postflight Scripts successful.")),
                              infoLine(QStringLiteral("update:]"))},
                             &missing),
             qPrintable(missing));
}

QTEST_GUILESS_MAIN(tst_Patchwell)
#include "tst_patchwell.moc"
