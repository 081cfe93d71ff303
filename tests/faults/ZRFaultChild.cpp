#include "ZRFaultChild.h"

#include <QFile>

#include <chrono>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const int kChannelDescriptor = 3;

using Clock = std::chrono::steady_clock;

qint64 microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

// Owns the C strings of an argument or environment list for posix_spawn.
class CStrings
{
public:
    explicit CStrings(const QStringList& texts)
    {
        for (const QString& text : texts) {
            m_bytes.push_back(text.toLocal8Bit());
        }
        for (QByteArray& bytes : m_bytes) {
            m_pointers.push_back(bytes.data());
        }
        m_pointers.push_back(nullptr);
    }
    char** data() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_bytes;
    std::vector<char*> m_pointers;
};

} // namespace

QStringList ZRFaultChild::Result::acknowledged() const
{
    QStringList steps;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("ack "))) {
            steps.append(line.mid(4));
        }
    }
    return steps;
}

qint64 ZRFaultChild::Result::figure(const QString& name) const
{
    const QString prefix = QLatin1Char('#') + name + QLatin1Char(' ');
    for (const QString& line : lines) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).toLongLong();
        }
    }
    return -1;
}

bool ZRFaultChild::Result::endedOk() const
{
    return exited && exitStatus == 0 && lines.contains(QStringLiteral("end ok"));
}

QStringList ZRFaultChild::Result::faults() const
{
    QStringList texts;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("fault "))) {
            texts.append(line.mid(6));
        }
    }
    return texts;
}

QString ZRFaultChild::Result::describeEnd() const
{
    if (!started) {
        return QStringLiteral("did not start");
    }
    if (timedOut) {
        return QStringLiteral("ran past its time and was killed");
    }
    if (exited) {
        return QStringLiteral("exited with status %1").arg(exitStatus);
    }
    return QStringLiteral("ended by signal %1%2")
        .arg(signal)
        .arg(killedAfterDelay ? QStringLiteral(" (the harness's delay)") : QString());
}

ZRFaultChild::Result ZRFaultChild::run(const QString& program, const QStringList& arguments,
                                       const QStringList& environment, const QString& logFile,
                                       qint64 killAfterBeginMicroseconds, int timeoutMilliseconds)
{
    Result result;
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        return result;
    }
    const QByteArray logPath = QFile::encodeName(logFile);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.constData(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The duplicate is not closed at exec, unlike both ends of the pipe.
    posix_spawn_file_actions_adddup2(&actions, channel[1], kChannelDescriptor);
    CStrings argv(QStringList{program} + arguments);
    CStrings envp(environment +
                  QStringList{QStringLiteral("ZR_FAULT_ACK_FD=%1").arg(kChannelDescriptor)});
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, QFile::encodeName(program).constData(), &actions,
                                      nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(channel[1]);
    if (spawned != 0) {
        ::close(channel[0]);
        return result;
    }
    result.started = true;

    const Clock::time_point start = Clock::now();
    Clock::time_point begin = start;
    bool begun = false;
    bool killed = false;
    QByteArray pending;
    for (;;) {
        qint64 waitMicroseconds = qint64(timeoutMilliseconds) * 1000 - microsecondsSince(start);
        const bool delayArmed = begun && !killed && killAfterBeginMicroseconds >= 0;
        if (delayArmed) {
            waitMicroseconds =
                qMin(waitMicroseconds, killAfterBeginMicroseconds - microsecondsSince(begin));
        }
        if (waitMicroseconds <= 0) {
            if (delayArmed) {
                ::kill(pid, SIGKILL);
                killed = true;
                result.killedAfterDelay = true;
                continue;
            }
            ::kill(pid, SIGKILL);
            result.timedOut = true;
            break;
        }
        struct pollfd watched = {channel[0], POLLIN, 0};
        const int ready =
            ::poll(&watched, 1, int(qMax<qint64>(1, (waitMicroseconds + 999) / 1000)));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        pending.append(buffer, int(got));
        int newline = 0;
        while ((newline = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(newline));
            pending.remove(0, newline + 1);
            result.lines.append(line);
            if (!begun && line == QLatin1String("begin")) {
                begun = true;
                begin = Clock::now();
            }
        }
    }
    if (!pending.isEmpty()) {
        // A line the child did not finish is no acknowledgement.
        pending.clear();
    }
    result.microseconds = begun ? microsecondsSince(begin) : 0;
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}
