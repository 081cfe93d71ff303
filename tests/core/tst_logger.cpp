#include "ZRLogger.h"

#include <QtConcurrent>
#include <QtTest>

namespace {
QString logPath()
{
    return ZRLogger::getLogDirectory() + QStringLiteral("Mindorra.log");
}

QStringList logLines()
{
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

QStringList rotatedFiles()
{
    return QDir(ZRLogger::getLogDirectory())
        .entryList({QStringLiteral("log_*.log")}, QDir::Files, QDir::Name);
}

const QRegularExpression kLine(QStringLiteral(
    R"(^\[\d{2}/\d{2}/\d{4} @ \d{2}:\d{2}:\d{2}\.\d{3}\]\[(INFO  |NOTICE|DEBUG |WARN  |ERROR |UNDEF )\]: (.*)$)"));

// Runs this test program again as a child with a mode and its own home.
struct Child
{
    QProcess process;
    QTemporaryDir home;
    QByteArray out;
    void run(const QString& mode)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("ZR_LOGGER_CHILD"), mode);
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(process.waitForFinished(30000));
        out = process.readAllStandardOutput();
    }
    QString log() const
    {
        QFile file(home.path() + QStringLiteral("/.Mindorra/Mindorra.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }
};
} // namespace

class tst_Logger : public QObject
{
    Q_OBJECT
private slots:
    // Runs first, while the logger still has its constructed minimum.
    void defaultMinimumDropsInfoAndNotice()
    {
        ZRLogger* logger = ZRLogger::instance();
        QCOMPARE(logger->minimumLevel(), 2);
        QVERIFY(!logger->log(ZRLogger::INFO, QStringLiteral("dropped info")));
        QVERIFY(!logger->log(ZRLogger::NOTICE, QStringLiteral("dropped notice")));
        QVERIFY(logger->log(ZRLogger::DEBUG, QStringLiteral("kept debug")));
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().endsWith(QStringLiteral("[DEBUG ]: kept debug")));
        logger->setMinimumLevel(0);
        QVERIFY(logger->log(ZRLogger::INFO, QStringLiteral("now info")));
        QVERIFY(logLines().last().endsWith(QStringLiteral("[INFO  ]: now info")));
    }

    void levels_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("tag");
        QTest::newRow("info") << 0 << true << "INFO  ";
        QTest::newRow("notice") << 1 << true << "NOTICE";
        QTest::newRow("debug") << 2 << true << "DEBUG ";
        QTest::newRow("warn") << 3 << true << "WARN  ";
        QTest::newRow("error") << 4 << true << "ERROR ";
        QTest::newRow("seven") << 7 << true << "UNDEF ";
        QTest::newRow("negative") << -1 << false << "UNDEF ";
    }
    void levels()
    {
        QFETCH(int, level);
        QFETCH(bool, written);
        QFETCH(QString, tag);
        ZRLogger* logger = ZRLogger::instance();
        logger->setMinimumLevel(0);
        QCOMPARE(ZRLogger::levelName(level), tag);
        const QString text = QStringLiteral("level line %1").arg(level);
        QCOMPARE(logger->log(level, text), written);
        const QString last = logLines().last();
        QCOMPARE(last.endsWith(text), written);
        if (written) {
            const QRegularExpressionMatch match = kLine.match(last);
            QVERIFY2(match.hasMatch(), qPrintable(last));
            QCOMPARE(match.captured(1), tag);
        }
    }

    void lineEndsWithCrLf()
    {
        ZRLogger::instance()->warn(QStringLiteral("crlf check"));
        QFile file(logPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().endsWith("[WARN  ]: crlf check\r\n"));
    }

    void rotatesAtOneMebibyte()
    {
        ZRLogger* logger = ZRLogger::instance();
        logger->setMinimumLevel(0);
        logger->debug(QStringLiteral("open"));
        QVERIFY(rotatedFiles().isEmpty());

        QVERIFY(QFile::resize(logPath(), ZRLogger::kRotationSize - 1));
        logger->debug(QStringLiteral("still the same file"));
        QVERIFY(rotatedFiles().isEmpty());
        QVERIFY(QFileInfo(logPath()).size() > ZRLogger::kRotationSize - 1);

        QVERIFY(QFile::resize(logPath(), ZRLogger::kRotationSize));
        logger->debug(QStringLiteral("first line of the new file"));
        const QStringList rotated = rotatedFiles();
        QCOMPARE(rotated.size(), 1);
        QVERIFY2(
            QRegularExpression(
                QStringLiteral(
                    R"(^log_([1-9]|[12]\d|3[01])-([1-9]|1[0-2])-\d{2}_\d{2}-\d{2}-\d{2}-([1-9]\d{0,2}|0)\.log$)"))
                .match(rotated.first())
                .hasMatch(),
            qPrintable(rotated.first()));
        QCOMPARE(QFileInfo(ZRLogger::getLogDirectory() + rotated.first()).size(),
                 ZRLogger::kRotationSize);
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().endsWith(QStringLiteral("first line of the new file")));
    }

    void qtMessagesReachTheLog()
    {
        ZRLogger::instance()->setMinimumLevel(0);
        qInstallMessageHandler(zrMessageHandler);
        qDebug("handler debug %d", 1);
        qInfo("handler info never written");
        qWarning("handler warning");
        qCritical("handler critical");
        qInstallMessageHandler(nullptr);
        const QString all = logLines().join(QLatin1Char('\n'));
        QVERIFY(!all.contains(QStringLiteral("handler info")));
        const QStringList lines = logLines().mid(logLines().size() - 3);
        QVERIFY2(QRegularExpression(
                     QStringLiteral(
                         R"(\[DEBUG \]: Debug \[.*tst_logger\.cpp line \d+\]: handler debug 1$)"))
                     .match(lines.at(0))
                     .hasMatch(),
                 qPrintable(lines.at(0)));
        QVERIFY(lines.at(1).contains(QStringLiteral("[WARN  ]: Warning [")));
        QVERIFY(lines.at(1).endsWith(QStringLiteral("]: handler warning")));
        QVERIFY(lines.at(2).contains(QStringLiteral("[ERROR ]: Critical [")));
    }

    void linesFromManyThreadsStayWhole()
    {
        ZRLogger* logger = ZRLogger::instance();
        QVector<int> workers(8);
        std::iota(workers.begin(), workers.end(), 0);
        QtConcurrent::blockingMap(workers, [logger](int worker) {
            for (int i = 0; i < 300; ++i) {
                logger->debug(QStringLiteral("worker %1 line %2 %3")
                                  .arg(worker)
                                  .arg(i)
                                  .arg(QString(40, QLatin1Char('x'))));
            }
        });
        int count = 0;
        for (const QString& line : logLines()) {
            QVERIFY2(kLine.match(line).hasMatch(), qPrintable(line));
            if (line.contains(QStringLiteral("worker "))) {
                ++count;
            }
        }
        QCOMPARE(count, 8 * 300);
    }

    void fatalIsLoggedBeforeAbort()
    {
        Child child;
        child.run(QStringLiteral("fatal"));
        QCOMPARE(child.process.exitStatus(), QProcess::CrashExit);
        QVERIFY2(child.log().contains(QStringLiteral("[ERROR ]: Fatal Error [")),
                 qPrintable(child.log()));
        QVERIFY(child.log().contains(QStringLiteral("]: fatal in child\r\n")));
    }

    void unopenableFileSendsLinesToStdout()
    {
        Child child;
        QVERIFY(QDir(child.home.path()).mkpath(QStringLiteral(".Mindorra/Mindorra.log")));
        child.run(QStringLiteral("stdout"));
        QCOMPARE(child.process.exitCode(), 0);
        QVERIFY2(child.out.contains("[DEBUG ]: to stdout\r\n"), child.out.constData());
        QVERIFY(child.out.contains("Logging disabled due to an error"));
        QVERIFY(child.out.contains("Could not open Log File \\\"") ||
                child.out.contains("Could not open Log File \""));
    }
};

int main(int argc, char** argv)
{
    const QByteArray mode = qgetenv("ZR_LOGGER_CHILD");
    if (!mode.isEmpty()) {
        QCoreApplication app(argc, argv);
        qInstallMessageHandler(zrMessageHandler);
        if (mode == "fatal") {
            qFatal("fatal in child");
        }
        ZRLogger::instance()->debug(QStringLiteral("to stdout"));
        qInstallMessageHandler(nullptr);
        return 0;
    }
    QCoreApplication app(argc, argv);
    tst_Logger test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logger.moc"
