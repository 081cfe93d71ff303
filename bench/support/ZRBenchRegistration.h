#pragma once

#include "ZRException.h"
#include "ZRRegistrationIdSource.h"

#include <QString>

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

private:
    const QString m_user;
    const QString m_registration;
};
