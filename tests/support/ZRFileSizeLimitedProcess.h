#pragma once

#include <QProcess>

#include <csignal>

#include <sys/resource.h>

// A child process on a "full disk": no file of the child may grow beyond the limit
// (RLIMIT_FSIZE), and a write past it fails with EFBIG instead of ending the child
// (SIGXFSZ ignored, which the program the child runs inherits).
class ZRFileSizeLimitedProcess : public QProcess
{
public:
    explicit ZRFileSizeLimitedProcess(qint64 limitBytes) : m_limitBytes(limitBytes) {}

protected:
    void setupChildProcess() override
    {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        limit.rlim_cur = static_cast<rlim_t>(m_limitBytes);
        limit.rlim_max = static_cast<rlim_t>(m_limitBytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }

private:
    qint64 m_limitBytes;
};
