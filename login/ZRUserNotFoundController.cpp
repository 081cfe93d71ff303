#include "ZRUserNotFoundController.h"

#include "ZRCommunicationUserService.h"
#include "ZRErrorService.h"
#include "ZRException.h"
#include "ZRLogger.h"
#include "ZRServerAccountData.h"
#include "ZRSettingsService.h"
#include "ZRUserService.h"

namespace {

constexpr qint64 kTextProfileNotCreatedTitle = 11503;
constexpr qint64 kTextProfileNotCreatedBody = 11504;

} // namespace

ZRUserNotFoundController::ZRUserNotFoundController(QObject* parent) : ZRLoginBaseController(parent)
{}

void ZRUserNotFoundController::connectSignals()
{
    connectStandardSignals(connect(this, &ZRLoginBaseController::signalOwnRequestError, this,
                                   &ZRUserNotFoundController::slotHandleError,
                                   Qt::UniqueConnection));
}

void ZRUserNotFoundController::disconnectSignals()
{
    disconnectStandardSignals();
}

bool ZRUserNotFoundController::run()
{
    if (!openOperation() || !registerThisDevice(false)) {
        return false;
    }
    const ZRServerAccountData account = ZRCommunicationUserService::instance()->getAccountData();
    const QString userName = account.username();
    ZRLogger* log = ZRLogger::instance();

    if (ZRSettingsService::getUsers().contains(userName)) {
        try {
            ZRSettingsService::removeUser(userName);
        } catch (const ZRException&) {
            log->error(
                QStringLiteral("ZRUserNotFoundController: Could not delete user with email ") +
                userName);
        }
    }
    try {
        ZRUserService::createUser(userName, account.password(), account.userID());
    } catch (const ZRException& exception) {
        log->error(QStringLiteral("ZRUserNotFoundController: the local profile could not be "
                                  "created: %1")
                       .arg(QString::fromUtf8(exception.what())));
        fail(kTextProfileNotCreatedTitle, kTextProfileNotCreatedBody);
        disconnectSignals();
        return false;
    }
    if (!takeRegistrationID(userName,
                            ZRCommunicationUserService::instance()->getRegistrationID())) {
        disconnectSignals();
        return false;
    }
    return finishActivation(m_accountData.username());
}

void ZRUserNotFoundController::slotHandleError(ErrorObject* error_obj)
{
    static const ErrorTable table = {
        badCredentialsRow("ZRUserNotFoundController::slotAuthenticationError: Could not log in to "
                          "cloud due to bad credentials.",
                          true),
        accountLockedRow("ZRUserNotFoundController::slotHandleError: Could not log in to cloud "
                         "due to account locked."),
        databaseVersionRow(), ErrorRow{nullptr, ZRLogger::ERROR, false, Reaction::Network, 0, 0},
        ErrorRow{"ZRUserNotFoundController::slotHandleError - Error is not handled!",
                 ZRLogger::ERROR, false, Reaction::None, 0, 0}};
    handleStepError(error_obj, QStringLiteral("ZRUserNotFoundController"), table);
}
