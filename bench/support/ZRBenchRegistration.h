#pragma once

#include "ZRBenchSandbox.h"
#include "ZRException.h"
#include "ZRRegistrationIdSource.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

// The registration a benchmark's single user logs in with: one fixed id for one user,
// no profile for anyone else, and nothing ever stored.
class ZRBenchRegistration : public ZRRegistrationIdSource
{
public:
    ZRBenchRegistration(const QString& user, const QString& registration)
        : m_user(user), m_registration(registration)
    {}

    QString getRegistrationID(const QString& userName) override
    {
        if (userName != m_user) {
            throw ZRException(QStringLiteral("no profile"), ZRException::UserNotFound);
        }
        return m_registration;
    }
    bool setRegistrationID(const QString&, const QString&) override { return false; }
    QString getPreviousRegistrationID(const QString&) override { return QString(); }
    bool setPreviousRegistrationID(const QString&, const QString&) override { return false; }

    // The main of a benchmark whose single user logs in: the sandbox first, then the
    // application and the user's registration, then `prepare(sandbox)` (a failure printed)
    // and `run()`, whose result main returns.
    template <typename Prepare, typename Run>
    static int runAs(int& argc, char** argv, const QString& user, const QString& registration,
                     Prepare prepare, Run run)
    {
        ZRBenchSandbox sandbox;
        QCoreApplication application(argc, argv);
        ZRBenchRegistration registrations(user, registration);
        ZRRegistrationIdSource::install(&registrations);
        if (!prepare(sandbox)) {
            std::fprintf(stderr, "the benchmark could not be prepared\n");
            return 1;
        }
        return run();
    }

private:
    const QString m_user;
    const QString m_registration;
};
