#include "ZRSingleInstanceGuard.h"
#include "ZRTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString kKey = QStringLiteral("Mindorra");

QString helperPath()
{
    return ZRTestSupport::binaryDir() + QStringLiteral("/tests/zrsingleinstancehelper");
}

// One instance in a process of its own; reads what it reports.
class Instance
{
public:
    explicit Instance(const QStringList& arguments, const QProcessEnvironment& environment =
                                                        QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(helperPath(), arguments);
    }
    ~Instance()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Waits until a line equal to `line` (or, with `prefix`, starting with it) came.
    bool waitForLine(const QByteArray& line, int milliseconds = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            readLines();
            if (m_lines.contains(line)) {
                return true;
            }
            if (m_process.state() == QProcess::NotRunning) {
                readLines();
                return m_lines.contains(line);
            }
            m_process.waitForReadyRead(100);
        }
        return false;
    }

    bool finish()
    {
        const bool finished = m_process.waitForFinished(10000);
        readLines();
        return finished && m_process.exitStatus() == QProcess::NormalExit;
    }

    // The messages reported so far, decoded.
    QStringList messages()
    {
        readLines();
        QStringList messages;
        for (const QByteArray& line : qAsConst(m_lines)) {
            if (line.startsWith("message=")) {
                messages.append(QString::fromUtf8(QByteArray::fromHex(line.mid(8))));
            }
        }
        return messages;
    }

    QList<QByteArray> lines()
    {
        readLines();
        return m_lines;
    }
    QByteArray errorOutput() { return m_process.readAllStandardError(); }
    QProcess& process() { return m_process; }

private:
    void readLines()
    {
        m_buffer += m_process.readAllStandardOutput();
        int end = -1;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            m_lines.append(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
    QList<QByteArray> m_lines;
};

// Sends from a later instance; answers the lines it printed.
QList<QByteArray> sendFromLaterInstance(const QString& message)
{
    Instance later({QStringLiteral("send"), kKey, message});
    if (!later.finish()) {
        return {};
    }
    return later.lines();
}

} // namespace

class tst_SingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void laterInstanceSeesTheFirstAndMessagesArriveOnce_data();
    void laterInstanceSeesTheFirstAndMessagesArriveOnce();
    void killedFirstInstanceFreesTheGuard();
    void endedFirstInstanceFreesTheGuard();
    void unwritableFolderRunsUnguarded();

    void guardRolesInOneProcess();
    void lockLeftUnderThisProcessNumberIsTakenOver();
    void cutOffMessageIsDropped();
};

void tst_SingleInstance::initTestCase()
{
    QVERIFY2(QFile::exists(helperPath()), qPrintable(helperPath()));
    // The sandbox's runtime folder, so no test meets a running program of the user.
    QVERIFY(!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"));
    QVERIFY(ZRSingleInstanceGuard::folder() == qEnvironmentVariable("XDG_RUNTIME_DIR"));
}

void tst_SingleInstance::laterInstanceSeesTheFirstAndMessagesArriveOnce_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("one text") << QStringList{QStringLiteral("open lesson 12")};
    QTest::newRow("non-ASCII") << QStringList{
        QStringLiteral("Grüße, olá, \u4f60\u597d \U0001F600")};
    QTest::newRow("empty text") << QStringList{QString()};
    QTest::newRow("several starts in a row")
        << QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
    QTest::newRow("long text") << QStringList{QString(100000, QLatin1Char('x'))};
}

void tst_SingleInstance::laterInstanceSeesTheFirstAndMessagesArriveOnce()
{
    QFETCH(QStringList, messages);

    Instance first({QStringLiteral("first"), kKey});
    QVERIFY(first.waitForLine("ready"));
    QVERIFY(first.lines().contains("running=0"));

    for (const QString& message : qAsConst(messages)) {
        const QList<QByteArray> later = sendFromLaterInstance(message);
        QCOMPARE(later, (QList<QByteArray>{"running=1", "sent=1"}));
    }
    QTRY_COMPARE_WITH_TIMEOUT(first.messages().size(), messages.size(), 10000);
    // Nothing arrives twice, even when the first instance has time to look again.
    QTest::qWait(200);
    QCOMPARE(first.messages(), messages);
}

void tst_SingleInstance::killedFirstInstanceFreesTheGuard()
{
    {
        Instance first({QStringLiteral("first"), kKey});
        QVERIFY(first.waitForLine("ready"));
        QCOMPARE(sendFromLaterInstance(QStringLiteral("x")).value(0), QByteArray("running=1"));
        first.process().kill(); // SIGKILL: no destructor, the lock file and socket stay
        QVERIFY(first.process().waitForFinished(5000));
        QCOMPARE(first.process().exitStatus(), QProcess::CrashExit);
    }
    QVERIFY(QFile::exists(ZRSingleInstanceGuard::lockFilePath(kKey)));

    // A later start finds no running instance...
    QCOMPARE(sendFromLaterInstance(QStringLiteral("y")),
             (QList<QByteArray>{"running=0", "sent=0"}));

    // ...and a new first instance takes over the mailbox of the crashed one.
    Instance next({QStringLiteral("first"), kKey});
    QVERIFY(next.waitForLine("ready"));
    QVERIFY(next.lines().contains("running=0"));
    QCOMPARE(sendFromLaterInstance(QStringLiteral("z")),
             (QList<QByteArray>{"running=1", "sent=1"}));
    QTRY_COMPARE_WITH_TIMEOUT(next.messages(), QStringList{QStringLiteral("z")}, 10000);
}

void tst_SingleInstance::endedFirstInstanceFreesTheGuard()
{
    {
        Instance first({QStringLiteral("first"), kKey});
        QVERIFY(first.waitForLine("ready"));
        // The helper leaves its event loop on this message, as the program ends.
        QCOMPARE(sendFromLaterInstance(QStringLiteral("quit")).value(1), QByteArray("sent=1"));
        QVERIFY(first.finish());
        QCOMPARE(first.process().exitCode(), 0);
    }
    // An instance that ended normally leaves nothing behind.
    QVERIFY(!QFile::exists(ZRSingleInstanceGuard::lockFilePath(kKey)));
    QVERIFY(!QFile::exists(ZRSingleInstanceGuard::socketPath(kKey)));
    QCOMPARE(sendFromLaterInstance(QString()), (QList<QByteArray>{"running=0", "sent=0"}));
}

void tst_SingleInstance::unwritableFolderRunsUnguarded()
{
    // A runtime folder in which nobody can make a file, not even root.
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("/proc"));
    // Where Qt's own parts make their runtime folder instead.
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());

    Instance first({QStringLiteral("first"), kKey}, environment);
    QVERIFY(first.waitForLine("ready"));
    QVERIFY(first.lines().contains("running=0"));

    // It does not count as running for a later start, and nothing reaches it.
    Instance later({QStringLiteral("send"), kKey, QStringLiteral("x")}, environment);
    QVERIFY(later.finish());
    QCOMPARE(later.lines(), (QList<QByteArray>{"running=0", "sent=0"}));
    QVERIFY(later.errorOutput().contains("Unable to create single instance."));
}

void tst_SingleInstance::guardRolesInOneProcess()
{
    const QString key = QStringLiteral("Mindorra guard");
    auto first = std::make_unique<ZRSingleInstanceGuard>(key);
    QCOMPARE(first->role(), ZRSingleInstanceGuard::FirstInstance);
    QVERIFY(!first->isAnotherInstanceRunning());
    QVERIFY(!first->sendMessage(QStringLiteral("to myself")));

    ZRSingleInstanceGuard later(key);
    QCOMPARE(later.role(), ZRSingleInstanceGuard::LaterInstance);
    QVERIFY(later.isAnotherInstanceRunning());

    // Another key is another program.
    ZRSingleInstanceGuard other(QStringLiteral("Mindorra-guard"));
    QCOMPARE(other.role(), ZRSingleInstanceGuard::FirstInstance);

    QStringList received;
    connect(first.get(), &ZRSingleInstanceGuard::signalMessagesWaiting, this,
            [&]() { received += first->takeMessages(); });
    QVERIFY(later.sendMessage(QStringLiteral("one")));
    QVERIFY(later.sendMessage(QStringLiteral("two")));
    QTRY_COMPARE(received, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    QVERIFY(first->takeMessages().isEmpty());
    QVERIFY(other.takeMessages().isEmpty());

    // Once the first guard is gone, the next one to start is the first instance.
    first.reset();
    ZRSingleInstanceGuard next(key);
    QCOMPARE(next.role(), ZRSingleInstanceGuard::FirstInstance);
}

// A container started anew runs the program under the number its previous run had; the
// lock file that run left names a running "mindorra" then, this very process.
void tst_SingleInstance::lockLeftUnderThisProcessNumberIsTakenOver()
{
    const QString key = QStringLiteral("Mindorra restarted");
    const QString path = ZRSingleInstanceGuard::lockFilePath(key);
    QFile left(path);
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
               QCoreApplication::applicationName().toUtf8() + '\n' +
               QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
               QSysInfo::bootUniqueId() + '\n');
    left.close();
    {
        // As the lock file reads to Qt: held by a running process of this program.
        QLockFile plain(path);
        plain.setStaleLockTime(0);
        QVERIFY(!plain.tryLock(0));
        QCOMPARE(plain.error(), QLockFile::LockFailedError);
    }

    auto first = std::make_unique<ZRSingleInstanceGuard>(key);
    QCOMPARE(first->role(), ZRSingleInstanceGuard::FirstInstance);
    QVERIFY(QFileInfo::exists(ZRSingleInstanceGuard::socketPath(key)));
    // The lock this process holds now is held: a second guard is a later instance.
    ZRSingleInstanceGuard later(key);
    QCOMPARE(later.role(), ZRSingleInstanceGuard::LaterInstance);
    first.reset();
    QVERIFY(!QFileInfo::exists(path));
}

void tst_SingleInstance::cutOffMessageIsDropped()
{
    const QString key = QStringLiteral("Mindorra cut");
    ZRSingleInstanceGuard first(key);
    QCOMPARE(first.role(), ZRSingleInstanceGuard::FirstInstance);

    QLocalSocket socket;
    socket.connectToServer(ZRSingleInstanceGuard::socketPath(key));
    QVERIFY(socket.waitForConnected(3000));
    socket.write(QByteArray("whole") + '\0' + QByteArray("cut off"));
    QVERIFY(socket.waitForBytesWritten(3000));
    socket.disconnectFromServer();

    QStringList received;
    connect(&first, &ZRSingleInstanceGuard::signalMessagesWaiting, this,
            [&]() { received += first.takeMessages(); });
    QTRY_COMPARE(received, QStringList{QStringLiteral("whole")});
    QTest::qWait(100);
    QCOMPARE(received, QStringList{QStringLiteral("whole")});
}

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_singleinstance.moc"
