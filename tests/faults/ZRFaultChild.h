#pragma once

#include <QString>
#include <QStringList>

// One start of the fault driver, watched until it ends. Its standard output and error go
// to a log file; the lines it writes on its acknowledgement channel (a pipe that is file
// descriptor 3 of the child, named in ZR_FAULT_ACK_FD) are collected as they come, so a
// line written just before the child died is never lost. The child can be killed with
// SIGKILL a given time after it said "begin", and is killed when it runs past the timeout.
class ZRFaultChild
{
public:
    struct Result
    {
        bool started = false;
        // Ended by itself, with that exit status.
        bool exited = false;
        int exitStatus = -1;
        // The signal that ended it (SIGKILL from itself, from the harness's delay or from
        // the timeout).
        int signal = 0;
        bool killedAfterDelay = false;
        bool timedOut = false;
        // The lines of the acknowledgement channel.
        QStringList lines;
        // From "begin" until the channel closed.
        qint64 microseconds = 0;

        // The steps of the "ack <step>" lines, in order.
        QStringList acknowledged() const;
        // The value of a "#name value" line; -1 when there is none.
        qint64 figure(const QString& name) const;
        // "end ok" said and exit status 0.
        bool endedOk() const;
        // The texts of the "fault <finding> <text>" lines.
        QStringList faults() const;
        // How it ended, in a few words.
        QString describeEnd() const;
    };

    // environment: every variable of the child, as "NAME=value".
    static Result run(const QString& program, const QStringList& arguments,
                      const QStringList& environment, const QString& logFile,
                      qint64 killAfterBeginMicroseconds, int timeoutMilliseconds);
};
