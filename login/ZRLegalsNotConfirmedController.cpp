#include "ZRLegalsNotConfirmedController.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRLogger.h"
#include "ZRLoginReplyFilter.h"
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
    if (!getDatabase()->loadLegalVersion(confirmedVersion)) {
        confirmedVersion = 0;
    }

    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    const quint64 serial =
        ZRCloudReply::serialOf(rest->checkCurrentLegalConfirmation(confirmedVersion));
    // The answer of this query alone: a late answer of an earlier one (possibly of another
    // learner) says nothing about this one.
    bool answered = false;
    bool confirmed = false;
    int latestVersion = -1;
    const QMetaObject::Connection answer =
        connect(rest, &ZRRestfulCommunicationService::signalUserHasConfirmedLatestLegalVersion,
                this, [&](bool isConfirmed, int version) {
                    if (ZRLoginReplyFilter::isReplyTo(ZRFunctionCheckLegalConfirmation, serial)) {
                        answered = true;
                        confirmed = isConfirmed;
                        latestVersion = version;
                    }
                });
    awaitReply(ZRFunctionCheckLegalConfirmation, serial,
               SIGNAL(signalUserHasConfirmedLatestLegalVersion(bool, int)),
               waitTimes().legalQueryMs, WaitKind::WithoutFurtherSignals);
    disconnect(answer);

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
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    connect(rest, &ZRRestfulCommunicationService::signalLegalsSuccessfullyConfirmed, this,
            &ZRLegalsNotConfirmedController::slotUserSucessfullyOnlineConfirmed,
            Qt::UniqueConnection);
    const quint64 serial = ZRCloudReply::serialOf(rest->confirmUserForLegals());
    if (serial == 0) {
        return false;
    }
    m_confirmations.append(serial);
    return true;
}

void ZRLegalsNotConfirmedController::slotUserSucessfullyOnlineConfirmed(int latestLegalVersion)
{
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    if (sender() == rest) {
        bool own = false;
        for (const quint64 serial : qAsConst(m_confirmations)) {
            own = own || ZRLoginReplyFilter::isReplyTo(ZRFunctionConfirmLegals, serial);
        }
        if (!own) {
            return;
        }
    }
    disconnect(rest, &ZRRestfulCommunicationService::signalLegalsSuccessfullyConfirmed, this,
               &ZRLegalsNotConfirmedController::slotUserSucessfullyOnlineConfirmed);
    m_confirmations.clear();
    recordConfirmation(latestLegalVersion);
}

void ZRLegalsNotConfirmedController::recordConfirmation(int legalVersion)
{
    const QString uuid = ZRUserController::instance()->getCurrentUser()->getUserid().toString();
    if (!getDatabase()->storeLegalConfirmation(legalVersion, uuid, true)) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZRLegalsNotConfirmedController: the confirmation of the legal documents could not "
            "be recorded locally."));
    }
}
