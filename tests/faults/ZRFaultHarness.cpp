#include "ZRFaultHarness.h"

#include "ZRFaultChild.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <atomic>
#include <csignal>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

// A child that runs longer than this hangs.
const int kTimeoutMilliseconds = 180000;

// The variables the sandbox sets; every other one the children inherit.
const char* const kSandboxVariables[] = {
    "HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",
    "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "MINDORRA_SHARED_DATA",
    "TMPDIR",         "ZR_FAULT_SANDBOX"};

quint64 splitMix(quint64 value)
{
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// FNV-1a, the same in every process (unlike qHash).
quint64 nameHash(const QString& name)
{
    quint64 hash = 0xCBF29CE484222325ull;
    for (const char byte : name.toUtf8()) {
        hash = (hash ^ quint8(byte)) * 0x100000001B3ull;
    }
    return hash;
}

// The last `count` lines of a text file that `keep` accepts.
QStringList lastLines(const QString& path, int count,
                      const std::function<bool(const QString&)>& keep = {})
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty() && (!keep || keep(line))) {
            lines.append(line.left(300));
        }
    }
    return lines.mid(qMax(0, lines.size() - count));
}

// What a failed point's logs end with: the output of each child and the errors the
// program wrote into its own log.
QStringList logTails(const QDir& folder)
{
    QStringList details;
    for (const QString& log :
         folder.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
        // The logger's own farewell says nothing.
        for (const QString& line : lastLines(folder.filePath(log), 3, [](const QString& line) {
                 return line != QLatin1String("Closing log file...") &&
                        line != QLatin1String("Log file closed.");
             })) {
            details.append(log + QStringLiteral(": ") + line);
        }
    }
    const QString programLog =
        folder.filePath(QStringLiteral("sandbox/home/.Mindorra/Mindorra.log"));
    for (const QString& line : lastLines(programLog, 6, [](const QString& line) {
             return line.contains(QLatin1String("[ERROR")) &&
                    !line.contains(QLatin1String("ENTITY_NOT_MODIFIED_SINCE"));
         })) {
        details.append(QStringLiteral("Mindorra.log: ") + line);
    }
    return details;
}

bool writeLines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    for (const QString& line : lines) {
        file.write(line.toUtf8() + '\n');
    }
    return true;
}

} // namespace

QString ZRFault::kindName(Kind kind)
{
    switch (kind) {
    case Kind::KillAfterStatement:
        return QStringLiteral("kill-after-statement");
    case Kind::KillAfterDelay:
        return QStringLiteral("kill-after-delay");
    case Kind::DiskFull:
        return QStringLiteral("disk-full");
    case Kind::KillInJournal:
        return QStringLiteral("kill-in-journal");
    case Kind::DropConnection:
        return QStringLiteral("drop-connection");
    case Kind::StallConnection:
        return QStringLiteral("stall-connection");
    }
    return QString();
}

bool ZRFault::kindOfName(const QString& name, Kind* pKind)
{
    for (const Kind kind : {Kind::KillAfterStatement, Kind::KillAfterDelay, Kind::DiskFull,
                            Kind::KillInJournal, Kind::DropConnection, Kind::StallConnection}) {
        if (kindName(kind) == name) {
            *pKind = kind;
            return true;
        }
    }
    return false;
}

ZRFault ZRFault::fromSeed(quint64 seed, const ZRFaultCalibration& figures)
{
    std::mt19937_64 random(seed);
    ZRFault fault;
    if (figures.kinds.isEmpty()) {
        return fault;
    }
    fault.kind = figures.kinds.at(int(random() % quint64(figures.kinds.size())));
    switch (fault.kind) {
    case Kind::KillAfterStatement:
        fault.value = 1 + qint64(random() % quint64(qMax<qint64>(1, figures.statements)));
        break;
    case Kind::KillAfterDelay:
        fault.value = qint64(random() % quint64(qMax<qint64>(1, figures.microseconds)));
        break;
    case Kind::DiskFull: {
        // Up to a quarter beyond the largest file, where the journal may grow.
        const qint64 largest = figures.largestFile;
        fault.value = qint64(random() % quint64(qMax<qint64>(1, largest + largest / 4)));
        break;
    }
    case Kind::KillInJournal:
        fault.value = 1 + qint64(random() % quint64(qMax<qint64>(1, figures.largestFile)));
        break;
    case Kind::DropConnection:
    case Kind::StallConnection:
        fault.value = 1 + qint64(random() % quint64(qMax<qint64>(1, figures.requests)));
        break;
    }
    return fault;
}

QString ZRFault::describe() const
{
    switch (kind) {
    case Kind::KillAfterStatement:
        return QStringLiteral("killed after SQL statement %1").arg(value);
    case Kind::KillAfterDelay:
        return QStringLiteral("killed %1 ms after the start")
            .arg(double(value) / 1000.0, 0, 'f', 3);
    case Kind::DiskFull:
        return QStringLiteral("disk full at %1 bytes").arg(value);
    case Kind::KillInJournal:
        return QStringLiteral("killed while a commit of a journal of %1 bytes or more wrote")
            .arg(value);
    case Kind::DropConnection:
        return QStringLiteral("connection dropped at request %1").arg(value);
    case Kind::StallConnection:
        return QStringLiteral("request %1 stalled").arg(value);
    }
    return QString();
}

QStringList ZRFault::driverArguments() const
{
    switch (kind) {
    case Kind::KillAfterStatement:
        return {QStringLiteral("--kill-after-statement"), QString::number(value)};
    case Kind::DiskFull:
        return {QStringLiteral("--file-size-limit"), QString::number(value)};
    case Kind::KillInJournal:
        return {QStringLiteral("--kill-at-journal-size"), QString::number(value)};
    case Kind::DropConnection:
        return {QStringLiteral("--drop-at-request"), QString::number(value)};
    case Kind::StallConnection:
        return {QStringLiteral("--stall-at-request"), QString::number(value)};
    case Kind::KillAfterDelay:
        break;
    }
    return {};
}

qint64 ZRFault::killDelay() const
{
    return kind == Kind::KillAfterDelay ? value : -1;
}

QString ZRFault::disturbance() const
{
    switch (kind) {
    case Kind::DiskFull:
        return QStringLiteral("disk-full");
    case Kind::DropConnection:
    case Kind::StallConnection:
        return QStringLiteral("connection-lost");
    case Kind::KillAfterStatement:
    case Kind::KillAfterDelay:
    case Kind::KillInJournal:
        break;
    }
    return QStringLiteral("killed");
}

QStringList ZRFaultPointResult::findings() const
{
    QStringList list;
    for (const QString& problem : problems) {
        list.append(problem.section(QLatin1Char(' '), 0, 0));
    }
    return list;
}

ZRFaultHarness::ZRFaultHarness(const QString& driver, const QString& workFolder)
    : m_driver(driver), m_workFolder(workFolder)
{}

QStringList ZRFaultHarness::operations(bool selfTests)
{
    const QString folder = QDir(m_workFolder).filePath(QStringLiteral("list"));
    if (!makeSandbox(folder)) {
        m_error = QStringLiteral("no folder for the list of operations");
        return {};
    }
    const QString log = QDir(folder).filePath(QStringLiteral("list.log"));
    // The driver's output is appended to its log.
    QFile::remove(log);
    const ZRFaultChild::Result result = ZRFaultChild::run(
        m_driver, {selfTests ? QStringLiteral("list-selftests") : QStringLiteral("list")},
        environmentFor(folder), log, -1, kTimeoutMilliseconds);
    QFile file(log);
    if (!result.exited || result.exitStatus != 0 || !file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("the fault driver does not list its operations (%1)")
                      .arg(result.describeEnd());
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString ZRFaultHarness::templateFolder(const QString& operation) const
{
    return QDir(m_workFolder).filePath(QStringLiteral("template-") + operation);
}

bool ZRFaultHarness::makeSandbox(const QString& sandbox)
{
    QDir dir;
    for (const char* folder : {"home", "config", "data", "cache", "runtime", "shared", "tmp"}) {
        if (!dir.mkpath(QDir(sandbox).filePath(QLatin1String(folder)))) {
            return false;
        }
    }
    return QFile::setPermissions(QDir(sandbox).filePath(QStringLiteral("runtime")),
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList ZRFaultHarness::environmentFor(const QString& sandbox, const QString& operation) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : kSandboxVariables) {
        environment.remove(QLatin1String(name));
    }
    const QDir dir(sandbox);
    environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("MINDORRA_SHARED_DATA"),
                       dir.filePath(QStringLiteral("shared")));
    environment.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("ZR_FAULT_SANDBOX"), sandbox);
    environment.remove(QStringLiteral("ZR_FAULT_PREPARED"));
    if (!operation.isEmpty()) {
        environment.insert(QStringLiteral("ZR_FAULT_PREPARED"),
                           QDir(templateFolder(operation)).filePath(QStringLiteral("prepared")));
    }
    return environment.toStringList();
}

bool ZRFaultHarness::copyFolder(const QString& from, const QString& to)
{
    QDir target(to);
    if (target.exists() && !target.removeRecursively()) {
        return false;
    }
    if (!QDir().mkpath(to)) {
        return false;
    }
    const QDir source(from);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString path = target.filePath(source.relativeFilePath(it.filePath()));
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(path) || !QFile::setPermissions(path, it.fileInfo().permissions())) {
                return false;
            }
        } else if (!QFile::copy(it.filePath(), path)) {
            return false;
        }
    }
    return true;
}

bool ZRFaultHarness::copySandbox(const QString& from, const QString& to)
{
    if (!copyFolder(from, to)) {
        return false;
    }
    const QByteArray oldPath = QFile::encodeName(QDir::cleanPath(from));
    const QByteArray newPath = QFile::encodeName(QDir::cleanPath(to));
    QDirIterator it(QDir(to).filePath(QStringLiteral("config")), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        QByteArray content = file.readAll();
        file.close();
        if (content.contains(oldPath)) {
            content.replace(oldPath, newPath);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                file.write(content) != content.size()) {
                return false;
            }
        }
    }
    return true;
}

bool ZRFaultHarness::prepare(const QString& operation)
{
    const QString folder = templateFolder(operation);
    const QString sandbox = QDir(folder).filePath(QStringLiteral("sandbox"));
    QDir(folder).removeRecursively();
    if (!makeSandbox(sandbox) ||
        !QDir().mkpath(QDir(folder).filePath(QStringLiteral("prepared")))) {
        m_error = QStringLiteral("no folder for the sandbox of %1").arg(operation);
        return false;
    }
    const ZRFaultChild::Result prepared = ZRFaultChild::run(
        m_driver, {QStringLiteral("prepare"), operation}, environmentFor(sandbox, operation),
        QDir(folder).filePath(QStringLiteral("prepare.log")), -1, kTimeoutMilliseconds);
    if (!prepared.endedOk()) {
        m_error = QStringLiteral("preparing %1 failed: the driver %2 (see %3)")
                      .arg(operation, prepared.describeEnd(), folder);
        return false;
    }
    QList<ZRFault::Kind> kinds;
    for (const QString& line : prepared.lines) {
        if (!line.startsWith(QLatin1String("faults "))) {
            continue;
        }
        for (const QString& name : line.mid(7).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            ZRFault::Kind kind;
            if (!ZRFault::kindOfName(name, &kind)) {
                m_error = QStringLiteral("%1 asks for the fault \"%2\", which the harness does "
                                         "not know")
                              .arg(operation, name);
                return false;
            }
            kinds.append(kind);
        }
    }
    if (kinds.isEmpty()) {
        m_error = QStringLiteral("%1 names no fault that fits it").arg(operation);
        return false;
    }

    // One undisturbed point measures the operation, and its checks must pass.
    const ZRFaultPointResult undisturbed = runPoint(operation, 0, false);
    if (!undisturbed.passed()) {
        m_error = QStringLiteral("an undisturbed run of %1 does not pass: %2 (see %3)")
                      .arg(operation, undisturbed.problems.join(QStringLiteral("; ")),
                           undisturbed.folder);
        return false;
    }
    if (!m_calibrations.contains(operation)) {
        m_error = QStringLiteral("an undisturbed run of %1 reported no figures").arg(operation);
        return false;
    }
    if ((kinds.contains(ZRFault::Kind::DropConnection) ||
         kinds.contains(ZRFault::Kind::StallConnection)) &&
        m_calibrations.value(operation).requests <= 0) {
        m_error = QStringLiteral("%1 asks for connection faults, but its undisturbed run "
                                 "reported no requests (#requests)")
                      .arg(operation);
        return false;
    }
    m_calibrations[operation].kinds = kinds;
    return true;
}

ZRFaultCalibration ZRFaultHarness::calibration(const QString& operation) const
{
    return m_calibrations.value(operation);
}

void ZRFaultHarness::restrictFaults(const QString& operation, ZRFault::Kind kind)
{
    if (m_calibrations.contains(operation)) {
        m_calibrations[operation].kinds = {kind};
    }
}

quint64 ZRFaultHarness::pointSeed(quint64 baseSeed, const QString& operation, int index)
{
    const quint64 seed = splitMix(splitMix(baseSeed ^ nameHash(operation)) + quint64(index));
    // 0 stands for the undisturbed run.
    return seed == 0 ? 1 : seed;
}

ZRFault ZRFaultHarness::faultFor(const QString& operation, quint64 seed) const
{
    const ZRFaultCalibration figures = calibration(operation);
    return ZRFault::fromSeed(seed, figures);
}

ZRFaultPointResult ZRFaultHarness::runPoint(const QString& operation, quint64 seed, bool keepFolder)
{
    ZRFaultPointResult result;
    result.operation = operation;
    result.seed = seed;
    const bool undisturbed = seed == 0;
    if (!undisturbed) {
        result.fault = faultFor(operation, seed);
    }
    const QDir folder(
        QDir(m_workFolder).filePath(QStringLiteral("%1-%2").arg(operation, seedText(seed))));
    result.folder = folder.path();
    const QString sandbox = folder.filePath(QStringLiteral("sandbox"));
    if (!copySandbox(QDir(templateFolder(operation)).filePath(QStringLiteral("sandbox")),
                     sandbox)) {
        result.problems.append(QStringLiteral("other the sandbox could not be copied"));
        return result;
    }
    const QStringList environment = environmentFor(sandbox, operation);
    // A kept point also keeps the states its checks compared.
    const QStringList checkEnvironment =
        keepFolder ? environment + QStringList{QStringLiteral("ZR_FAULT_KEEP_STATES=1")}
                   : environment;

    for (int round = 1; round <= 2; ++round) {
        const bool disturbed = round == 1 && !undisturbed;
        const QString before = folder.filePath(QStringLiteral("before-%1").arg(round));
        if (!copyFolder(sandbox, before)) {
            result.problems.append(QStringLiteral("other the sandbox could not be copied"));
            break;
        }
        QStringList arguments{QStringLiteral("run"), operation, QString::number(round)};
        if (disturbed) {
            arguments += result.fault.driverArguments();
        }
        const ZRFaultChild::Result run =
            ZRFaultChild::run(m_driver, arguments, environment,
                              folder.filePath(QStringLiteral("run-%1.log").arg(round)),
                              disturbed ? result.fault.killDelay() : -1, kTimeoutMilliseconds);
        const QStringList acknowledged = run.acknowledged();
        const QString acknowledgedFile =
            folder.filePath(QStringLiteral("acknowledged-%1.txt").arg(round));
        writeLines(acknowledgedFile, acknowledged);
        if (round == 1) {
            result.acknowledged = acknowledged;
            result.end = run.describeEnd();
            if (undisturbed && run.endedOk()) {
                ZRFaultCalibration figures;
                figures.statements = run.figure(QStringLiteral("statements"));
                figures.microseconds = run.figure(QStringLiteral("microseconds"));
                figures.largestFile = run.figure(QStringLiteral("largest-file"));
                figures.requests = qMax<qint64>(0, run.figure(QStringLiteral("requests")));
                m_calibrations.insert(operation, figures);
            }
        }
        if (run.timedOut) {
            result.problems.append(QStringLiteral("other round %1 hung").arg(round));
        } else if (!run.exited && run.signal != SIGKILL) {
            // A kill is the disturbance; any other signal is the program crashing.
            result.problems.append(
                QStringLiteral("other round %1 crashed: %2").arg(round).arg(run.describeEnd()));
        } else if (!disturbed && !run.endedOk()) {
            result.problems.append(
                QStringLiteral("%1 the %2 run failed: it %3 after acknowledging %4")
                    .arg(round == 1 ? QStringLiteral("other") : QStringLiteral("next-run"),
                         round == 1 ? QStringLiteral("undisturbed") : QStringLiteral("next"),
                         run.describeEnd(),
                         acknowledged.isEmpty() ? QStringLiteral("nothing")
                                                : acknowledged.join(QStringLiteral(", "))));
        }

        const ZRFaultChild::Result check = ZRFaultChild::run(
            m_driver,
            {QStringLiteral("check"), operation, QString::number(round),
             QStringLiteral("--acknowledged"), acknowledgedFile, QStringLiteral("--before"), before,
             QStringLiteral("--disturbance"),
             disturbed ? result.fault.disturbance() : QStringLiteral("none")},
            checkEnvironment, folder.filePath(QStringLiteral("check-%1.log").arg(round)), -1,
            kTimeoutMilliseconds);
        for (const QString& fault : check.faults()) {
            result.problems.append(fault.section(QLatin1Char(' '), 0, 0) +
                                   QStringLiteral(" round %1: ").arg(round) +
                                   fault.section(QLatin1Char(' '), 1));
        }
        if (!check.exited || !check.lines.contains(QStringLiteral("checked"))) {
            result.problems.append(QStringLiteral("other the check of round %1 did not finish: %2")
                                       .arg(round)
                                       .arg(check.describeEnd()));
        }
    }
    if (!result.passed()) {
        result.details = logTails(folder);
    } else if (!keepFolder) {
        QDir(result.folder).removeRecursively();
    }
    return result;
}

QList<ZRFaultPointResult>
ZRFaultHarness::runPoints(const QString& operation, const QList<quint64>& seeds, int jobs,
                          const std::function<void(const ZRFaultPointResult&)>& progress)
{
    QVector<ZRFaultPointResult> results(seeds.size());
    std::atomic<int> next{0};
    std::mutex reporting;
    const auto work = [&] {
        for (int i = next++; i < seeds.size(); i = next++) {
            results[i] = runPoint(operation, seeds.at(i));
            if (progress) {
                const std::lock_guard<std::mutex> lock(reporting);
                progress(results.at(i));
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < qMax(1, jobs); ++t) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    return results.toList();
}

QString ZRFaultHarness::seedText(quint64 seed)
{
    return QStringLiteral("0x%1").arg(seed, 16, 16, QLatin1Char('0'));
}

quint64 ZRFaultHarness::parseSeed(const QString& text)
{
    bool ok = false;
    const quint64 seed = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                             ? text.mid(2).toULongLong(&ok, 16)
                             : text.toULongLong(&ok, 10);
    return ok ? seed : 0;
}

QString ZRFaultHarness::replayCommand(const QString& operation, quint64 seed)
{
    return QStringLiteral("tests/faults/fault-harness replay %1 %2").arg(operation, seedText(seed));
}
