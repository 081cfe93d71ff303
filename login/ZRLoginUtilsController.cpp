#include "ZRLoginUtilsController.h"

#include "ZRAccountCommands.h"
#include "ZRCommunicationUserService.h"
#include "ZRErrorService.h"
#include "ZRException.h"
#include "ZRLogger.h"
#include "ZRRegistrationIdSource.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRUserService.h"

namespace {

constexpr qint64 kTextRegistrationMismatchTitle = 23697;
constexpr qint64 kTextRegistrationMismatchBody = 25060;

} // namespace

ZRLoginUtilsController::ZRLoginUtilsController(QObject* parent) : ZRLoginBaseController(parent) {}

bool ZRLoginUtilsController::run()
{
    return true;
}

void ZRLoginUtilsController::connectSignals()
{
    connectStandardSignals(connect(this, &ZRLoginBaseController::signalOwnRequestError, this,
                                   &ZRLoginUtilsController::slotHandleError, Qt::UniqueConnection));
}

void ZRLoginUtilsController::disconnectSignals()
{
    disconnectStandardSignals();
}

bool ZRLoginUtilsController::ensureUserCloudID(const QString& userName)
{
    if (!ZRAccountCommands::storedCloudUserId().isEmpty()) {
        return true;
    }
    connectSignals();
    if (!ask(ZRRestfulCommunicationService::instance()->loadUserIDByName(userName))) {
        disconnectSignals();
        return false;
    }
    // The next sign-in asks the server for it again when it was not stored.
    storeCloudUserId(ZRCommunicationUserService::instance()->getUserID());
    disconnectSignals();
    return true;
}

void ZRLoginUtilsController::storeCloudUserId(const QString& cloudUserId)
{
    const ZRCommandResult stored = ZRAccountCommands::storeCloudUserId(cloudUserId);
    if (!stored.isDone()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRLoginUtilsController: %1").arg(stored.message()));
    }
}

bool ZRLoginUtilsController::downloadUserID(const QString& userName)
{
    if (!openOperation()) {
        return false;
    }
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    ZRCommunicationUserService* holder = ZRCommunicationUserService::instance();
    if (!ask(rest->loadUserIDByName(userName))) {
        disconnectSignals();
        return false;
    }
    storeCloudUserId(holder->getUserID());
    if (!ask(rest->downloadUserRegistrationID())) {
        disconnectSignals();
        return false;
    }

    const QString placeholder = ZRRegistrationIdSource::placeholderRegistrationID();
    const QString server = holder->getRegistrationID();
    const QString owner = ZRUserController::instance()->getCurrentUser()->username();
    QString local;
    try {
        local = ZRUserService::getRegistrationID(owner);
    } catch (const ZRException& exception) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRLoginUtilsController::downloadUserID: the signed-in user has no "
                           "local profile: %1")
                .arg(QString::fromUtf8(exception.what())));
        disconnectSignals();
        return false;
    }

    bool result = false;
    if (local == placeholder) {
        // The first registration of this computer for the profile.
        result = takeRegistrationID(owner, server);
    } else if (server == placeholder || server == local) {
        result = true;
    } else if (takeRegistrationID(owner, server)) {
        fail(kTextRegistrationMismatchTitle, kTextRegistrationMismatchBody);
    }
    disconnectSignals();
    return result;
}

void ZRLoginUtilsController::slotHandleError(ErrorObject* error_obj)
{
    static const ErrorRow other = {
        "ZRLoginUtilsController::slotHandleError - Error is not handled!",
        ZRLogger::ERROR,
        false,
        Reaction::None,
        0,
        0};
    static const ErrorTable table = {
        badCredentialsRow("ZRLoginUtilsController::slotAuthenticationError: Could not log in to "
                          "cloud due to bad credentials.",
                          true),
        other, other,
        ErrorRow{"ZRLoginUtilsController::slotNetworkError: Network error.", ZRLogger::ERROR, false,
                 Reaction::Network, 0, 0},
        other};
    handleStepError(error_obj, QStringLiteral("ZRLoginUtilsController"), table);
}
