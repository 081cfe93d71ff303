#include "ZRProgramLauncher.h"
#include "ZRTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_ProgramLauncher : public QObject
{
    Q_OBJECT

private slots:
    void results_data();
    void results();
    void startsWithArgumentsAndFolder();
};

void tst_ProgramLauncher::results_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<int>("result");

    QTest::newRow("missing file") << "program" << QByteArray() << false
                                  << int(ZRProgramLauncher::FileNotFound);
    QTest::newRow("missing folder")
        << "no folder/program" << QByteArray() << false << int(ZRProgramLauncher::PathNotFound);
    QTest::newRow("a folder") << "folder/" << QByteArray() << false
                              << int(ZRProgramLauncher::AccessDenied);
    QTest::newRow("not executable")
        << "program" << QByteArray("#!/bin/sh\n") << false << int(ZRProgramLauncher::AccessDenied);
    QTest::newRow("no program inside")
        << "program" << QByteArray("plain text") << true << int(ZRProgramLauncher::BadFormat);
    QTest::newRow("script") << "program" << QByteArray("#!/bin/sh\n") << true
                            << int(ZRProgramLauncher::Started);
}

void tst_ProgramLauncher::results()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(bool, executable);
    QFETCH(int, result);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (name.endsWith(QLatin1Char('/'))) {
        QVERIFY(QDir().mkpath(path));
    } else if (!contents.isEmpty()) {
        QVERIFY(ZRTestSupport::writeFile(path, contents));
        if (executable) {
            QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner));
        }
    }
    const int started = ZRProgramLauncher::startDetached(path);
    QCOMPARE(started, result);
    QCOMPARE(ZRProgramLauncher::succeeded(started), result == ZRProgramLauncher::Started);
}

void tst_ProgramLauncher::startsWithArgumentsAndFolder()
{
    // Blanks and shell characters reach the program unchanged: no shell comes between.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a folder"));
    const QString program = folder + QStringLiteral("/write args");
    QVERIFY(ZRTestSupport::writeFile(program, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$PWD/args\"\n"));
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));

    qint64 processId = 0;
    const int result = ZRProgramLauncher::startDetached(
        program, {QStringLiteral("one two"), QStringLiteral("$HOME;rm")}, folder, &processId);
    QCOMPARE(result, int(ZRProgramLauncher::Started));
    QVERIFY(processId > 0);
    const QString argsPath = folder + QStringLiteral("/args");
    QTRY_VERIFY(QFileInfo(argsPath).size() > 0);
    QFile args(argsPath);
    QVERIFY(args.open(QIODevice::ReadOnly));
    QCOMPARE(args.readAll(), QByteArray("one two|$HOME;rm|"));
}

QTEST_GUILESS_MAIN(tst_ProgramLauncher)
#include "tst_programlauncher.moc"
