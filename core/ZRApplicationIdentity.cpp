#include "ZRApplicationIdentity.h"

#include <QCoreApplication>

const QString ZRApplicationIdentity::kOrganisationName = QStringLiteral("Halvoren");
const QString ZRApplicationIdentity::kOrganisationDomain = QStringLiteral("halvoren.example");
const QString ZRApplicationIdentity::kApplicationName = QStringLiteral("Mindorra");

void ZRApplicationIdentity::apply()
{
    QCoreApplication::setOrganizationName(kOrganisationName);
    QCoreApplication::setOrganizationDomain(kOrganisationDomain);
    QCoreApplication::setApplicationName(kApplicationName);
}
