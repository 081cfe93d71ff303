#include "ZRWrongPasswordController.h"

#include "ZRCommunicationUserService.h"
#include "ZRErrorService.h"
#include "ZRLogger.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRTextTable.h"
#include "ZRUserController.h"

namespace {

constexpr qint64 kTextOk = 16234;
constexpr qint64 kTextNotChangedTitle = 32645;
constexpr qint64 kTextNotChanged = 32646;
constexpr qint64 kTextNetworkTitle = 18679;
constexpr qint64 kTextNetworkBody = 6959;
constexpr qint64 kTextBadCredentialsTitle = 26197;
constexpr qint64 kTextBadCredentialsBody = 13680;

} // namespace

ZRWrongPasswordController::ZRWrongPasswordController(QObject* parent)
    : ZRLoginBaseController(parent)
{}

void ZRWrongPasswordController::connectSignals()
{
    connectStandardSignals(connect(this, &ZRLoginBaseController::signalOwnRequestError, this,
                                   &ZRWrongPasswordController::slotHandleError,
                                   Qt::UniqueConnection));
}

void ZRWrongPasswordController::disconnectSignals()
{
    disconnectStandardSignals();
}

bool ZRWrongPasswordController::run()
{
    if (!openOperation()) {
        return false;
    }
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    awaitReply(rest->logOut(), waitTimes().logoutMs, WaitKind::Short);
    if (hasFailed()) {
        disconnectSignals();
        return false;
    }
    ZRCommunicationUserService* holder = ZRCommunicationUserService::instance();
    holder->setAccountData(m_accountData);
    if (!ask(rest->loadUserIDByName(m_accountData.username()))) {
        disconnectSignals();
        return false;
    }
    ZRLogger* log = ZRLogger::instance();
    log->notice(QStringLiteral("Password for Cloud Account seems to be correct. Attempting "
                               "to override Local DB Login PW."));
    if (ZRUserController::instance()->changeLocalPassword(holder->getPassword())) {
        log->info(QStringLiteral("New password set, resuming local login process."));
        disconnectSignals();
        emit signalLoginControllerFinished();
        return true;
    }
    log->error(QStringLiteral("Could not change the database's passwort locally."));
    emit signalLoginControllerFailed(ZRTextTable::text(kTextNotChangedTitle),
                                     ZRTextTable::text(kTextNotChanged), ZRTextTable::text(kTextOk),
                                     ZRErrorObj());
    disconnectSignals();
    return false;
}

void ZRWrongPasswordController::slotHandleError(ErrorObject* error_obj)
{
    static const ErrorTable table = {
        badCredentialsRow("ZRWrongPasswordController::slotAuthenticationError: Could not log in "
                          "to cloud due to bad credentials.",
                          true),
        accountLockedRow("ZRWrongPasswordController::slotHandleError: Could not log in to cloud "
                         "due to account locked."),
        databaseVersionRow(),
        ErrorRow{nullptr, ZRLogger::ERROR, false, Reaction::FailWithError, kTextNetworkTitle,
                 kTextNetworkBody},
        ErrorRow{"ZRWrongPasswordController::slotHandleError - Error is not handled - show bad "
                 "credentials!",
                 ZRLogger::ERROR, false, Reaction::Fail, kTextBadCredentialsTitle,
                 kTextBadCredentialsBody}};
    handleStepError(error_obj, QStringLiteral("ZRWrongPasswordController"), table);
}
