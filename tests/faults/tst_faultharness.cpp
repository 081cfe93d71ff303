// The fault harness: each operation of the program the fault driver covers is ended at
// random points (killed after an SQL statement, after a delay or while its database's
// journal grows, or run on a full disk), and what it left is checked: the file opens through the
// program's path and passes the integrity check, every step the program acknowledged before it died
// is there in full, no half of an operation is visible, and the next run succeeds.
//
// Environment (tests/faults/fault-harness sets these for the long form and replays):
//   ZR_FAULT_POINTS      points per operation (20)
//   ZR_FAULT_JOBS        points run at once (2)
//   ZR_FAULT_SEED        the base seed of the points (random, and printed)
//   ZR_FAULT_OPERATIONS  a comma-separated list of the operations to run (all)
//   ZR_FAULT_REPLAY      "<operation>:<seed>,..." runs just those points and keeps their
//                        folders
//   ZR_FAULT_WORK        the folder for the sandboxes (a temporary one)
//   ZR_FAULT_OWN_ENTRIES the operations CTest runs in entries of their own
//                        (tst_faultharness operation:<name>): a run of every function
//                        skips them and fails for an operation that is not among them

#include "ZRFaultHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

namespace {

int settingOr(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// The findings the summary counts, in its order.
const QStringList& findingNames()
{
    static const QStringList names{QStringLiteral("lost"), QStringLiteral("damaged"),
                                   QStringLiteral("half"), QStringLiteral("next-run"),
                                   QStringLiteral("other")};
    return names;
}

QString kindName(ZRFault::Kind kind)
{
    switch (kind) {
    case ZRFault::Kind::KillAfterStatement:
        return QStringLiteral("killed after a statement");
    case ZRFault::Kind::KillAfterDelay:
        return QStringLiteral("killed after a delay");
    case ZRFault::Kind::DiskFull:
        return QStringLiteral("on a full disk");
    case ZRFault::Kind::KillInJournal:
        return QStringLiteral("killed in the journal");
    case ZRFault::Kind::DropConnection:
        return QStringLiteral("with a dropped connection");
    case ZRFault::Kind::StallConnection:
        return QStringLiteral("with a stalled request");
    }
    return QString();
}

} // namespace

class tst_FaultHarness : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void operation_data();
    void operation();
    void brokenOperationIsCaught_data();
    void brokenOperationIsCaught();
    void seedsDrawPointsWithinTheRun_data();
    void seedsDrawPointsWithinTheRun();

private:
    QString summarize(const QString& operation, const QList<ZRFaultPointResult>& results);

    std::unique_ptr<QTemporaryDir> m_pWork;
    std::unique_ptr<ZRFaultHarness> m_pHarness;
    quint64 m_baseSeed = 0;
    int m_points = 20;
    int m_jobs = 2;
    QStringList m_only;
    QStringList m_ownEntries;
    QMultiMap<QString, quint64> m_replays;
    QStringList m_summary;
};

void tst_FaultHarness::initTestCase()
{
    const QString driver =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("faultdriver"));
    QVERIFY2(QFileInfo(driver).isExecutable(), qPrintable(driver + QStringLiteral(" is missing")));
    QString work = qEnvironmentVariable("ZR_FAULT_WORK");
    if (work.isEmpty()) {
        m_pWork = std::make_unique<QTemporaryDir>();
        QVERIFY(m_pWork->isValid());
        work = m_pWork->path();
    }
    QVERIFY(QDir().mkpath(work));
    m_pHarness = std::make_unique<ZRFaultHarness>(driver, work);

    m_points = settingOr("ZR_FAULT_POINTS", 20);
    m_jobs = settingOr("ZR_FAULT_JOBS", 2);
    m_baseSeed = ZRFaultHarness::parseSeed(qEnvironmentVariable("ZR_FAULT_SEED"));
    if (m_baseSeed == 0) {
        m_baseSeed = (quint64(std::random_device()()) << 32) | std::random_device()();
    }
    m_only =
        qEnvironmentVariable("ZR_FAULT_OPERATIONS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    // An entry that selects its operation on the command line runs it.
    if (QCoreApplication::arguments().size() <= 1) {
        m_ownEntries = qEnvironmentVariable("ZR_FAULT_OWN_ENTRIES")
                           .split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    for (const QString& point :
         qEnvironmentVariable("ZR_FAULT_REPLAY").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const quint64 seed = ZRFaultHarness::parseSeed(point.section(QLatin1Char(':'), 1));
        QVERIFY2(seed != 0, qPrintable(QStringLiteral("not <operation>:<seed>: ") + point));
        m_replays.insert(point.section(QLatin1Char(':'), 0, 0), seed);
    }
    if (m_replays.isEmpty()) {
        qInfo("fault harness: %d points per operation, %d at once, base seed %s (ZR_FAULT_SEED "
              "repeats the run)",
              m_points, m_jobs, qPrintable(ZRFaultHarness::seedText(m_baseSeed)));
    }
}

void tst_FaultHarness::cleanupTestCase()
{
    for (const QString& line : qAsConst(m_summary)) {
        qInfo("%s", qPrintable(line));
    }
}

void tst_FaultHarness::operation_data()
{
    QTest::addColumn<QString>("operation");
    const QStringList operations = m_pHarness->operations();
    QVERIFY2(!operations.isEmpty(), qPrintable(m_pHarness->error()));
    for (const QString& operation : operations) {
        QTest::newRow(qPrintable(operation)) << operation;
    }
    // The points of the harness's own checks replay as well.
    for (const QString& operation : m_pHarness->operations(true)) {
        if (m_replays.contains(operation)) {
            QTest::newRow(qPrintable(operation)) << operation;
        }
    }
}

void tst_FaultHarness::operation()
{
    QFETCH(QString, operation);
    if (!m_replays.isEmpty() && !m_replays.contains(operation)) {
        QSKIP("not replayed");
    }
    if (m_replays.isEmpty() && !m_only.isEmpty() && !m_only.contains(operation)) {
        QSKIP("not among ZR_FAULT_OPERATIONS");
    }
    if (m_replays.isEmpty() && !m_ownEntries.isEmpty()) {
        QVERIFY2(m_ownEntries.contains(operation),
                 qPrintable(operation + QStringLiteral(" has no CTest entry of its own: add it "
                                                       "to MINDORRA_FAULT_OPERATIONS in "
                                                       "tests/faults/CMakeLists.txt")));
        QSKIP("runs in the CTest entry of its own");
    }
    QVERIFY2(m_pHarness->prepare(operation), qPrintable(m_pHarness->error()));
    const ZRFaultCalibration figures = m_pHarness->calibration(operation);
    qInfo("%s: an undisturbed run takes %lld statements and %.1f ms, its largest file has %lld "
          "bytes",
          qPrintable(operation), figures.statements, double(figures.microseconds) / 1000.0,
          figures.largestFile);

    QList<ZRFaultPointResult> results;
    if (!m_replays.isEmpty()) {
        for (const quint64 seed : m_replays.values(operation)) {
            results.append(m_pHarness->runPoint(operation, seed, true));
        }
    } else {
        QList<quint64> seeds;
        for (int i = 0; i < m_points; ++i) {
            seeds.append(ZRFaultHarness::pointSeed(m_baseSeed, operation, i));
        }
        results = m_pHarness->runPoints(operation, seeds, m_jobs, [](const ZRFaultPointResult& r) {
            qInfo("%s seed %s, %s: %s; acknowledged %s; %s", qPrintable(r.operation),
                  qPrintable(ZRFaultHarness::seedText(r.seed)), qPrintable(r.fault.describe()),
                  qPrintable(r.end),
                  qPrintable(r.acknowledged.isEmpty() ? QStringLiteral("nothing")
                                                      : r.acknowledged.join(QStringLiteral(", "))),
                  r.passed() ? "ok" : "FAILED");
        });
    }

    QStringList failures;
    for (const ZRFaultPointResult& result : qAsConst(results)) {
        if (!m_replays.isEmpty()) {
            qInfo("%s seed %s, %s: %s; acknowledged %s; folder %s", qPrintable(operation),
                  qPrintable(ZRFaultHarness::seedText(result.seed)),
                  qPrintable(result.fault.describe()), qPrintable(result.end),
                  qPrintable(result.acknowledged.join(QStringLiteral(", "))),
                  qPrintable(result.folder));
        }
        if (!result.passed()) {
            failures.append(QStringLiteral("seed %1 (%2): %3\n    replay: %4%5")
                                .arg(ZRFaultHarness::seedText(result.seed), result.fault.describe(),
                                     result.problems.join(QStringLiteral("; ")),
                                     ZRFaultHarness::replayCommand(operation, result.seed),
                                     result.details.isEmpty()
                                         ? QString()
                                         : QStringLiteral("\n      ") +
                                               result.details.join(QStringLiteral("\n      "))));
        }
    }
    m_summary.append(summarize(operation, results));
    QVERIFY2(
        failures.isEmpty(),
        qPrintable(
            QStringLiteral("%1 of %2 points failed:\n").arg(failures.size()).arg(results.size()) +
            failures.join(QLatin1Char('\n'))));
}

QString tst_FaultHarness::summarize(const QString& operation,
                                    const QList<ZRFaultPointResult>& results)
{
    QMap<QString, int> kinds;
    QMap<QString, int> findings;
    int failed = 0;
    for (const ZRFaultPointResult& result : results) {
        ++kinds[kindName(result.fault.kind)];
        failed += result.passed() ? 0 : 1;
        for (const QString& finding : result.findings()) {
            ++findings[finding];
        }
    }
    QStringList kindParts;
    for (auto it = kinds.constBegin(); it != kinds.constEnd(); ++it) {
        kindParts.append(QStringLiteral("%1 %2").arg(it.value()).arg(it.key()));
    }
    QStringList findingParts;
    for (const QString& name : findingNames()) {
        findingParts.append(QStringLiteral("%1 %2").arg(findings.value(name)).arg(name));
    }
    return QStringLiteral("%1: %2 points (%3), %4 failed; findings: %5")
        .arg(operation)
        .arg(results.size())
        .arg(kindParts.join(QStringLiteral(", ")))
        .arg(failed)
        .arg(findingParts.join(QStringLiteral(", ")));
}

void tst_FaultHarness::brokenOperationIsCaught_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("finding");
    QTest::addColumn<int>("points");
    QTest::newRow("no transaction")
        << QStringLiteral("selftest-unguarded") << QStringLiteral("half") << 12;
    QTest::newRow("acknowledged before the commit")
        << QStringLiteral("selftest-early-ack") << QStringLiteral("lost") << 12;
    QTest::newRow("profile written anew around a store")
        << QStringLiteral("selftest-profile-rewritten") << QStringLiteral("lost") << 6;
    QTest::newRow("lesson tree without a transaction")
        << QStringLiteral("selftest-lesson-tree-unguarded") << QStringLiteral("half") << 4;
    QTest::newRow("repair statements in halves")
        << QStringLiteral("selftest-self-repair-split") << QStringLiteral("half") << 12;
}

// Operations broken on purpose: the harness must find their fault at some of a few
// points, and name it.
void tst_FaultHarness::brokenOperationIsCaught()
{
    QFETCH(QString, operation);
    QFETCH(QString, finding);
    QFETCH(int, points);
    if (!m_replays.isEmpty()) {
        QSKIP("replaying");
    }
    QVERIFY(m_pHarness->operations(true).contains(operation));
    QVERIFY2(m_pHarness->prepare(operation), qPrintable(m_pHarness->error()));
    // Kills after a statement land at points every run reaches again.
    m_pHarness->restrictFaults(operation, ZRFault::Kind::KillAfterStatement);
    QList<quint64> seeds;
    for (int i = 0; i < points; ++i) {
        seeds.append(ZRFaultHarness::pointSeed(1, operation, i));
    }
    int caught = 0;
    for (const ZRFaultPointResult& result : m_pHarness->runPoints(operation, seeds, m_jobs)) {
        caught += result.findings().contains(finding) ? 1 : 0;
        qInfo("%s seed %s, %s: %s; acknowledged %s; %s", qPrintable(operation),
              qPrintable(ZRFaultHarness::seedText(result.seed)),
              qPrintable(result.fault.describe()), qPrintable(result.end),
              qPrintable(result.acknowledged.isEmpty()
                             ? QStringLiteral("nothing")
                             : result.acknowledged.join(QStringLiteral(", "))),
              result.passed() ? "nothing found"
                              : qPrintable(result.problems.join(QStringLiteral("; ")).left(300)));
    }
    QVERIFY2(caught > 0, qPrintable(QStringLiteral("no point found the %1 fault").arg(finding)));
}

void tst_FaultHarness::seedsDrawPointsWithinTheRun_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("lowest");
    QTest::addColumn<qint64>("highest");
    QTest::addColumn<QString>("option");
    // The figures below: 40 statements, 5,000 microseconds, a file of 8,000 bytes and
    // 7 requests. A point past the end of the run would be an undisturbed run.
    QTest::newRow("statement") << int(ZRFault::Kind::KillAfterStatement) << qint64(1) << qint64(40)
                               << QStringLiteral("--kill-after-statement");
    QTest::newRow("delay") << int(ZRFault::Kind::KillAfterDelay) << qint64(0) << qint64(4999)
                           << QString();
    QTest::newRow("full disk") << int(ZRFault::Kind::DiskFull) << qint64(0) << qint64(9999)
                               << QStringLiteral("--file-size-limit");
    QTest::newRow("journal") << int(ZRFault::Kind::KillInJournal) << qint64(1) << qint64(8000)
                             << QStringLiteral("--kill-at-journal-size");
    QTest::newRow("dropped request") << int(ZRFault::Kind::DropConnection) << qint64(1) << qint64(7)
                                     << QStringLiteral("--drop-at-request");
    QTest::newRow("stalled request") << int(ZRFault::Kind::StallConnection) << qint64(1)
                                     << qint64(7) << QStringLiteral("--stall-at-request");
}

// Every seed gives a point inside what an undisturbed run measured, the points spread over
// all of it, and the driver is told where.
void tst_FaultHarness::seedsDrawPointsWithinTheRun()
{
    QFETCH(int, kind);
    QFETCH(qint64, lowest);
    QFETCH(qint64, highest);
    QFETCH(QString, option);
    ZRFaultCalibration figures;
    figures.kinds = {ZRFault::Kind(kind)};
    figures.statements = 40;
    figures.microseconds = 5000;
    figures.largestFile = 8000;
    figures.requests = 7;
    QSet<qint64> values;
    for (int i = 0; i < 400; ++i) {
        const ZRFault fault =
            ZRFault::fromSeed(ZRFaultHarness::pointSeed(7, QStringLiteral("any"), i), figures);
        QCOMPARE(int(fault.kind), kind);
        QVERIFY2(fault.value >= lowest && fault.value <= highest, qPrintable(fault.describe()));
        values.insert(fault.value);
        const QStringList arguments = fault.driverArguments();
        QCOMPARE(arguments.value(0), option);
        QCOMPARE(fault.killDelay(), option.isEmpty() ? fault.value : qint64(-1));
        if (!option.isEmpty()) {
            QCOMPARE(arguments.value(1).toLongLong(), fault.value);
        }
        ZRFault::Kind named;
        QVERIFY(ZRFault::kindOfName(ZRFault::kindName(fault.kind), &named));
        QCOMPARE(int(named), kind);
    }
    // Small ranges are covered whole.
    if (highest - lowest < 50) {
        QCOMPARE(values.size(), int(highest - lowest + 1));
    }
}

QTEST_GUILESS_MAIN(tst_FaultHarness)
#include "tst_faultharness.moc"
