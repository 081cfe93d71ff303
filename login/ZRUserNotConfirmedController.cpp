#include "ZRUserNotConfirmedController.h"

#include "ZRCommunicationUserService.h"
#include "ZRErrorService.h"
#include "ZRLogger.h"

ZRUserNotConfirmedController::ZRUserNotConfirmedController(QObject* parent)
    : ZRLoginBaseController(parent)
{}

void ZRUserNotConfirmedController::connectSignals()
{
    connectStandardSignals(connect(this, &ZRLoginBaseController::signalOwnRequestError, this,
                                   &ZRUserNotConfirmedController::slotHandleError,
                                   Qt::UniqueConnection));
}

void ZRUserNotConfirmedController::disconnectSignals()
{
    disconnectStandardSignals();
}

bool ZRUserNotConfirmedController::run()
{
    if (!openOperation() || !registerThisDevice(true)) {
        return false;
    }
    const QString holderName = ZRCommunicationUserService::instance()->getUsername();
    if (!takeRegistrationID(holderName,
                            ZRCommunicationUserService::instance()->getRegistrationID())) {
        disconnectSignals();
        return false;
    }
    return finishActivation(m_accountData.username());
}

void ZRUserNotConfirmedController::slotHandleError(ErrorObject* error_obj)
{
    static const ErrorTable table = {
        badCredentialsRow(nullptr, false),
        accountLockedRow("ZRUserNotConfirmedController::slotHandleError: Could not log in to "
                         "cloud due to account locked."),
        databaseVersionRow(),
        ErrorRow{"ZRUserNotConfirmedController::slotNetworkError: Network error.", ZRLogger::ERROR,
                 false, Reaction::Network, 0, 0},
        ErrorRow{"ZRUserNotConfirmedController::slotHandleError - Error is not handled!",
                 ZRLogger::ERROR, false, Reaction::None, 0, 0}};
    handleStepError(error_obj, QStringLiteral("ZRUserNotConfirmedController"), table);
}
