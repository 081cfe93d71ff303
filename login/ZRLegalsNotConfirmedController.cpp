#include "ZRLegalsNotConfirmedController.h"

#include "ZRAccountCommands.h"
#include "ZRLogger.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRUser.h"
#include "ZRUserController.h"

ZRLegalsNotConfirmedController::ZRLegalsNotConfirmedController(QObject* parent)
    : ZRLoginBaseController(parent)
{}

void ZRLegalsNotConfirmedController::connectSignals()
{
    m_state = RUNNING;
    m_offline = false;
}

void ZRLegalsNotConfirmedController::disconnectSignals()
{
    m_state = IDLE;
    m_extraSignals.clear();
}

void ZRLegalsNotConfirmedController::resetAccount()
{
    ZRLoginBaseController::resetAccount();
    ZRUserController::instance()->getCurrentUser()->clear();
}

bool ZRLegalsNotConfirmedController::run()
{
    m_needsConfirmation = false;
    if (!openOperation()) {
        return false;
    }
    int confirmedVersion = 0;
    if (!ZRAccountCommands::confirmedLegalVersion(confirmedVersion)) {
        confirmedVersion = 0;
    }

    // The answer of this query alone: a late answer of an earlier one (possibly of another
    // learner) says nothing about this one.
    QVariant answer;
    const bool answered = awaitReply(
        ZRRestfulCommunicationService::instance()->checkCurrentLegalConfirmation(confirmedVersion),
        waitTimes().legalQueryMs, WaitKind::WithoutFurtherSignals, &answer);
    const QVariantList values = answer.toList();
    const bool confirmed = values.value(0).toBool();
    const int latestVersion = values.value(1, -1).toInt();

    if (answered && confirmed) {
        recordConfirmation(latestVersion);
        disconnectSignals();
        return true;
    }
    m_needsConfirmation = answered;
    disconnectSignals();
    return false;
}

bool ZRLegalsNotConfirmedController::confirmLegals(bool accepted)
{
    if (!accepted) {
        ZRLogger::instance()->notice(
            QStringLiteral("User did not confirm the latest legal version."));
        resetAccount();
        return false;
    }
    ZRCloudReply* reply = ZRRestfulCommunicationService::instance()->confirmUserForLegals();
    if (reply == nullptr) {
        return false;
    }
    reply->setAsker(this);
    connect(reply, &ZRCloudReply::finished, this, [this](const QVariant& version) {
        // -1: the server named no confirmed version.
        if (version.toInt() >= 0) {
            slotUserSucessfullyOnlineConfirmed(version.toInt());
        }
    });
    m_confirmations.append(reply);
    return true;
}

void ZRLegalsNotConfirmedController::slotUserSucessfullyOnlineConfirmed(int latestLegalVersion)
{
    // The first confirmation recorded ends the others.
    for (const QPointer<ZRCloudReply>& confirmation : qAsConst(m_confirmations)) {
        if (confirmation) {
            confirmation->abort();
        }
    }
    m_confirmations.clear();
    recordConfirmation(latestLegalVersion);
}

void ZRLegalsNotConfirmedController::recordConfirmation(int legalVersion)
{
    const QString uuid = ZRUserController::instance()->getCurrentUser()->getUserid().toString();
    const ZRCommandResult recorded = ZRAccountCommands::recordLegalConfirmation(legalVersion, uuid);
    if (!recorded.isDone()) {
        // The server holds the confirmation; the next sign-in reads it from there again.
        ZRLogger::instance()->error(
            QStringLiteral("ZRLegalsNotConfirmedController: %1").arg(recorded.message()));
    }
}
