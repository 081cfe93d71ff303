#include "ZRLoginBaseController.h"

#include "ZRAccountCommands.h"
#include "ZRCommunicationUserService.h"
#include "ZRDeviceEntity.h"
#include "ZRErrorService.h"
#include "ZRException.h"
#include "ZRLogger.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRSystemInformation.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTextTable.h"
#include "ZRUserService.h"

#include <QEventLoop>
#include <QTimer>

namespace {

constexpr qint64 kTextOk = 16234;
constexpr qint64 kTextMaintenanceTitle = 223;
constexpr qint64 kTextMaintenanceBody = 28594;
constexpr qint64 kTextBadCredentialsTitle = 26197;
constexpr qint64 kTextBadCredentialsBody = 13680;
constexpr qint64 kTextNoConnectionTitle = 30990;
constexpr qint64 kTextNoConnectionBody = 12557;
constexpr qint64 kTextNetworkTitle = 18679;
constexpr qint64 kTextNetworkBody = 6959;
// The device type of this program's computers (DESKTOP_WIN).
constexpr int kDeviceTypeDesktop = 1;
constexpr qint64 kTextAccountLockedTitle = 402;
constexpr qint64 kTextAccountLockedBody = 4908;
constexpr qint64 kTextRegistrationNotTakenTitle = 11501;
constexpr qint64 kTextRegistrationNotTakenBody = 11502;

// The signature of signalOwnRequestFailed() as a further signal of a wait.
QByteArray ownRequestFailed()
{
    return QByteArray(SIGNAL(signalOwnRequestFailed()));
}

} // namespace

ZRLoginBaseController::ZRLoginBaseController(QObject* parent) : QObject(parent) {}

ZRLoginBaseController::~ZRLoginBaseController() = default;

QString ZRLoginBaseController::productName()
{
    return QStringLiteral("Mindorra");
}

void ZRLoginBaseController::setCredentials(const QString& userName, const QString& password,
                                           bool fromRememberedPassword)
{
    m_accountData.clear();
    QString secret = password;
    if (fromRememberedPassword) {
        secret =
            QString::fromUtf8(ZRRegistryDAOAccessor::instance()
                                  ->getDAO(ZRRegistryDAOAccessor::PRIVATE_DAO)
                                  ->readFromSystemRegistry(ZRRegistryKeys::kLoginMask, QByteArray())
                                  .toByteArray());
    }
    m_accountData.setPassword(secret);
    m_accountData.setUsername(userName);
    m_accountData.setUserID(ZRAccountCommands::storedCloudUserId());
    ZRCommunicationUserService::instance()->setAccountData(m_accountData);
}

void ZRLoginBaseController::resetAccount()
{
    m_accountData.clear();
    ZRCommunicationUserService::instance()->clearUserData();
}

bool ZRLoginBaseController::waitForSignal(QObject* sender, const char* signal, int timeoutMs,
                                          QObject* timeoutReceiver, const char* timeoutSlot,
                                          QMap<QByteArray, QObject*> furtherSignals)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(timeoutMs);
    connect(sender, signal, &loop, SLOT(quit()));
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (timeoutReceiver != nullptr && timeoutSlot != nullptr && *timeoutSlot != '\0') {
        connect(&timer, SIGNAL(timeout()), timeoutReceiver, timeoutSlot);
    }
    for (auto it = furtherSignals.constBegin(); it != furtherSignals.constEnd(); ++it) {
        if (it.value() != nullptr) {
            connect(it.value(), it.key().constData(), &loop, SLOT(quit()));
        }
    }
    timer.start();
    loop.exec();
    return timer.isActive();
}

bool ZRLoginBaseController::waitForSignal(QObject* sender, const char* signal, int timeoutMs)
{
    return waitForSignal(sender, signal, timeoutMs, nullptr, "", {});
}

void ZRLoginBaseController::slotTimertimeout()
{
    m_state = FAILED;
    m_offline = true;
}

void ZRLoginBaseController::checkMaintenanceMode()
{
    const QMap<QByteArray, QObject*> further{{ownRequestFailed(), this}};
    m_pAnsweredByStep = nullptr;
    ZRCloudReply* reply = ZRRestfulCommunicationService::instance()->isServerInMaintenanceMode();
    if (reply == nullptr) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZRLoginBaseController::checkMaintenanceMode: the maintenance query could not be "
            "sent."));
        slotMaintenanceCallFailed();
        return;
    }
    // The step's own handler answers the query's errors first, then the base.
    connect(reply, &ZRCloudReply::failed, this, [this](ErrorObject* error) {
        emit signalOwnRequestError(error);
        slotBaseHandleError(error);
    });
    QVariant inMaintenance;
    if (awaitAnswer(reply, m_waitTimes.requestMs, WaitKind::Short, &inMaintenance, further)) {
        slotMaintenanceModeReceived(inMaintenance.toBool());
    }
}

void ZRLoginBaseController::slotMaintenanceModeReceived(bool isInMaintenance)
{
    if (isInMaintenance) {
        m_state = MAINTENANCE;
        m_offline = true;
    }
}

void ZRLoginBaseController::slotMaintenanceCallFailed()
{
    m_state = FAILED;
}

void ZRLoginBaseController::slotBaseHandleError(ErrorObject* error_obj)
{
    if (error_obj == nullptr) {
        return;
    }
    const ErrorKind kind = classify(error_obj);
    if (error_obj == m_pAnsweredByStep) {
        // The step's own handler has told the learner; only the offline flag is the
        // base's to add.
        if (kind == ErrorKind::Network) {
            m_offline = true;
        }
        return;
    }
    m_state = FAILED;
    error_obj->setHandledBy(QStringLiteral("ZRLoginBaseController"),
                            QStringLiteral("slotHandleError"), true);
    ZRLogger* log = ZRLogger::instance();
    switch (kind) {
    case ErrorKind::BadCredentials:
        log->error(QStringLiteral("ZRWrongPasswordController::slotAuthenticationError: Could not "
                                  "log in to cloud due to bad credentials."));
        ZRCommunicationUserService::instance()->clearUserData();
        fail(kTextBadCredentialsTitle, kTextBadCredentialsBody);
        break;
    case ErrorKind::Network:
        m_offline = true;
        log->debug(QStringLiteral("ZRLoginBaseController::slotHandleError: Network error - we "
                                  "are offline!"));
        break;
    case ErrorKind::AccountLocked:
    case ErrorKind::DatabaseVersion:
    case ErrorKind::Other:
        log->error(QStringLiteral("ZRLoginBaseController::slotHandleError: No Error Handling!"));
        break;
    }
    finishOwnError();
}

void ZRLoginBaseController::connectStandardSignals(const QMetaObject::Connection& errorHandler)
{
    m_offline = false;
    m_state = RUNNING;
    if (errorHandler) {
        // Started again while an operation waits: the handler stays connected once.
        disconnect(m_errorHandler);
        m_errorHandler = errorHandler;
    }
    m_extraSignals.insert(ownRequestFailed(), this);
}

void ZRLoginBaseController::disconnectStandardSignals()
{
    m_state = IDLE;
    m_extraSignals.clear();
    disconnect(m_errorHandler);
}

bool ZRLoginBaseController::openOperation()
{
    connectSignals();
    checkMaintenanceMode();
    if (isInMaintenance()) {
        disconnectSignals();
        fail(kTextMaintenanceTitle, kTextMaintenanceBody);
        return false;
    }
    if (hasFailed()) {
        disconnectSignals();
        return false;
    }
    return true;
}

bool ZRLoginBaseController::awaitReply(ZRCloudReply* reply, int timeoutMs, WaitKind kind,
                                       QVariant* result)
{
    if (reply != nullptr) {
        connect(reply, &ZRCloudReply::failed, this, &ZRLoginBaseController::signalOwnRequestError);
    }
    return awaitAnswer(reply, timeoutMs, kind, result, {});
}

bool ZRLoginBaseController::awaitAnswer(ZRCloudReply* reply, int timeoutMs, WaitKind kind,
                                        QVariant* result, QMap<QByteArray, QObject*> further)
{
    if (reply == nullptr) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRLoginBaseController: a request could not be sent."));
        m_state = FAILED;
        return false;
    }
    const QPointer<ZRCloudReply> request = reply;
    reply->setAsker(this);
    bool arrived = false;
    connect(reply, &ZRCloudReply::finished, this, [&arrived, result](const QVariant& value) {
        arrived = true;
        if (result != nullptr) {
            *result = value;
        }
    });
    const char* finished = SIGNAL(finished(QVariant));
    bool signalled = false;
    switch (kind) {
    case WaitKind::Standard:
        further.insert(m_extraSignals);
        signalled =
            waitForSignal(reply, finished, timeoutMs, this, SLOT(slotTimertimeout()), further);
        break;
    case WaitKind::WithoutFurtherSignals:
        signalled =
            waitForSignal(reply, finished, timeoutMs, this, SLOT(slotTimertimeout()), further);
        break;
    case WaitKind::Short:
        signalled = waitForSignal(reply, finished, timeoutMs, nullptr, "", further);
        break;
    }
    // A wait that ended without the answer gives its request up: nothing of it arrives
    // later.
    if (request && request->isRunning()) {
        request->abort();
    }
    return signalled && arrived;
}

bool ZRLoginBaseController::ask(ZRCloudReply* reply)
{
    awaitReply(reply, m_waitTimes.requestMs);
    return !hasFailed();
}

bool ZRLoginBaseController::takeOwnError(ErrorObject* error, const QString& className)
{
    if (error == nullptr) {
        return false;
    }
    m_state = FAILED;
    disconnect(m_errorHandler);
    error->setHandledBy(className, QStringLiteral("slotHandleError"), true);
    m_pAnsweredByStep = error;
    return true;
}

void ZRLoginBaseController::finishOwnError()
{
    emit signalOwnRequestFailed();
}

ZRLoginBaseController::ErrorKind ZRLoginBaseController::classify(const ErrorObject* error) const
{
    ZRErrorService* errors = ZRErrorService::instance();
    if (errors->isServerError(ZRErrorService::BadCredentials) ||
        errors->isNetworkError(ZRServiceAccessCodeAuthenticationRequired)) {
        return ErrorKind::BadCredentials;
    }
    if (errors->isServerError(ZRErrorService::AccountLocked)) {
        return ErrorKind::AccountLocked;
    }
    if (errors->isServerError(ZRErrorService::DbVersionIncompatible)) {
        return ErrorKind::DatabaseVersion;
    }
    if (error->isNetworkError()) {
        return ErrorKind::Network;
    }
    return ErrorKind::Other;
}

void ZRLoginBaseController::handleStepError(ErrorObject* error, const QString& className,
                                            const ErrorTable& table)
{
    if (!takeOwnError(error, className)) {
        return;
    }
    const ErrorRow& row = table.at(static_cast<std::size_t>(classify(error)));
    if (row.logLine != nullptr) {
        ZRLogger::instance()->log(row.logLevel, QString::fromLatin1(row.logLine));
    }
    if (row.clearAccount) {
        ZRCommunicationUserService::instance()->clearUserData();
    }
    switch (row.reaction) {
    case Reaction::None:
        break;
    case Reaction::Fail:
        fail(row.titleId, row.bodyId);
        break;
    case Reaction::FailWithError:
        fail(row.titleId, row.bodyId, ZRErrorObj(*error));
        break;
    case Reaction::Network:
        failNetwork(error);
        break;
    case Reaction::DatabaseVersion:
        emit signalDatabaseVersionInvalid();
        break;
    }
    finishOwnError();
}

ZRLoginBaseController::ErrorRow ZRLoginBaseController::badCredentialsRow(const char* logLine,
                                                                         bool clearAccount)
{
    return {logLine,        ZRLogger::ERROR,          clearAccount,
            Reaction::Fail, kTextBadCredentialsTitle, kTextBadCredentialsBody};
}

ZRLoginBaseController::ErrorRow ZRLoginBaseController::accountLockedRow(const char* logLine)
{
    return {logLine,        ZRLogger::ERROR,         false,
            Reaction::Fail, kTextAccountLockedTitle, kTextAccountLockedBody};
}

ZRLoginBaseController::ErrorRow ZRLoginBaseController::databaseVersionRow()
{
    return {nullptr, ZRLogger::ERROR, false, Reaction::DatabaseVersion, 0, 0};
}

void ZRLoginBaseController::fail(qint64 titleId, qint64 bodyId, const ZRErrorObj& error)
{
    QString body = ZRTextTable::text(bodyId);
    if (body.contains(QLatin1String("%1"))) {
        body = body.arg(productName());
    }
    emit signalLoginControllerFailed(ZRTextTable::text(titleId), body, ZRTextTable::text(kTextOk),
                                     error);
}

void ZRLoginBaseController::failNetwork(const ErrorObject* error)
{
    const ZRErrorObj copy(*error);
    if (ZRCommunicationUserService::instance()->getUserID().isEmpty()) {
        fail(kTextNoConnectionTitle, kTextNoConnectionBody, copy);
    } else {
        fail(kTextNetworkTitle, kTextNetworkBody, copy);
    }
}

bool ZRLoginBaseController::takeRegistrationID(const QString& userName,
                                               const QString& registrationId)
{
    bool taken = false;
    try {
        taken = ZRUserService::setRegistrationID(userName, registrationId);
    } catch (const ZRException& exception) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRLoginBaseController: no local profile takes the registration of "
                           "this computer: %1")
                .arg(QString::fromUtf8(exception.what())));
    }
    if (!taken) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZRLoginBaseController: the registration of this computer could not be taken over; "
            "the profile keeps the registration it had."));
        fail(kTextRegistrationNotTakenTitle, kTextRegistrationNotTakenBody);
    }
    return taken;
}

bool ZRLoginBaseController::registerThisDevice(bool deviceNameFromAccountHolder)
{
    ZRCommunicationUserService* holder = ZRCommunicationUserService::instance();
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    holder->setAccountData(m_accountData);
    if (!ask(rest->loadUserIDByName(m_accountData.username()))) {
        disconnectSignals();
        return false;
    }
    ZRDeviceEntity device;
    device.setHardwareID(ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString());
    device.setTypeValue(kDeviceTypeDesktop);
    device.setName(
        productName() + QStringLiteral(" von ") +
        (deviceNameFromAccountHolder ? holder->getUsername() : m_accountData.username()));
    device.setEnabled(true);
    if (!ask(rest->createOrUpdateDevice(device, {QStringLiteral("objectName")}))) {
        disconnectSignals();
        return false;
    }
    if (!ask(rest->downloadUserRegistrationID())) {
        disconnectSignals();
        return false;
    }
    return true;
}

bool ZRLoginBaseController::finishActivation(const QString& userName)
{
    const ZRCommandResult confirmed = ZRAccountCommands::markUserConfirmed();
    if (!confirmed.isDone()) {
        // The account is active at the service, which is what the sign-in asks for.
        ZRLogger::instance()->error(
            QStringLiteral("ZRLoginBaseController: %1").arg(confirmed.message()));
    }
    try {
        ZRUserService::setFirstTime(userName, true);
    } catch (const ZRException& exception) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRLoginBaseController: the first synchronisation could not be asked "
                           "for: %1")
                .arg(QString::fromUtf8(exception.what())));
    }
    disconnectSignals();
    emit signalLoginControllerFinished();
    return true;
}
