// The account, device and legal operations of ZRRestfulCommunicationService: the server
// time, registration, user id and name look-ups, the account record, the registration
// id, password change and reset, the device record, log-out, maintenance, quota and the
// legal documents.

#include "ZRRestfulCommunicationService.h"

#include "ZRCommunicationUserService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDeviceEntity.h"
#include "ZRJsonParser.h"
#include "ZRLegalDocumentService.h"
#include "ZRLogger.h"
#include "ZRServerAccountData.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"
#include "ZRUser.h"
#include "ZRUserController.h"

namespace {

constexpr qint64 kTextLoggedOut = 16555;

} // namespace

void ZRRestfulCommunicationService::registerAccountReplies()
{
    registerReply(ZRAccessorGet, ZRFunctionPing, {200}, &ZRRestfulCommunicationService::replyPing);
    registerReply(ZRAccessorPost, ZRFunctionRegisterUser, {201},
                  &ZRRestfulCommunicationService::replyRegistration);
    registerReply(ZRAccessorGet, ZRFunctionLogout, {200},
                  &ZRRestfulCommunicationService::replyLogout);
    registerReply(ZRAccessorGet, ZRFunctionUserIdByName, {200},
                  &ZRRestfulCommunicationService::replyUserId);
    registerReply(ZRAccessorGet, ZRFunctionDownloadUser, {200},
                  &ZRRestfulCommunicationService::replyUser);
    registerReply(ZRAccessorGet, ZRFunctionDownloadRegistrationId, {200},
                  &ZRRestfulCommunicationService::replyRegistrationId);
    registerReply(ZRAccessorPut, ZRFunctionUpdatePassword, {200},
                  &ZRRestfulCommunicationService::replyPasswordUpdated);
    registerReply(ZRAccessorGet, ZRFunctionResendPassword, {200},
                  &ZRRestfulCommunicationService::replyPasswordResent);
    registerReply(ZRAccessorPut, ZRFunctionCreateOrUpdateDevice, {200},
                  &ZRRestfulCommunicationService::replyDeviceStored);
    registerReply(ZRAccessorPut, ZRFunctionConfirmLegals, {200},
                  &ZRRestfulCommunicationService::replyLegalsConfirmed);
    registerReply(ZRAccessorGet, ZRFunctionCheckLegalConfirmation, {200},
                  &ZRRestfulCommunicationService::replyLegalState);
    registerReply(ZRAccessorGet, ZRFunctionLatestLegalDocuments, {200},
                  &ZRRestfulCommunicationService::replyLatestLegalDocuments);
    registerReply(ZRAccessorGet, ZRFunctionQuota, {200},
                  &ZRRestfulCommunicationService::replyQuota);
    registerReply(ZRAccessorGet, ZRFunctionConfirmUser, {200},
                  &ZRRestfulCommunicationService::replyEmailConfirmed);
    registerReply(ZRAccessorGet, ZRFunctionMaintenance, {200},
                  &ZRRestfulCommunicationService::replyMaintenance);
    registerReply(ZRAccessorGet, ZRFunctionUserNameByCookie, {200},
                  &ZRRestfulCommunicationService::replyUserName);
}

// ---- Requests ------------------------------------------------------------------------

ZRCloudReply* ZRRestfulCommunicationService::ping()
{
    return replyTo(startRequest(ZRAccessorGet, ZRServiceKindPing, ZRFunctionPing, {}, {},
                                QByteArray(), HardwareIdHeader));
}

ZRCloudReply* ZRRestfulCommunicationService::registerUser(ZRServerAccountData& userData,
                                                          QStringList ignoredProperties)
{
    const QByteArray body =
        ZRJsonParser::getInstance()->convertObjectToJson(&userData, ignoredProperties);
    return replyTo(startRequest(ZRAccessorPost, ZRServiceKindUser, ZRFunctionRegisterUser, {}, {},
                                body, HardwareIdHeader));
}

ZRCloudReply* ZRRestfulCommunicationService::logOut()
{
    return replyTo(
        startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionLogout, {}, {}, QByteArray()));
}

ZRCloudReply* ZRRestfulCommunicationService::loadUserIDByName(QString username)
{
    QMap<QString, QString> headers;
    addHardwareID(headers);
    const QMap<QString, QString> parameters{
        {QStringLiteral("username"), username},
        {QStringLiteral("hardwareID"), headers.value(QStringLiteral("hardwareID"))}};
    return replyTo(startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionUserIdByName,
                                parameters, headers, QByteArray(), NoStandardFields));
}

ZRCloudReply* ZRRestfulCommunicationService::downloadUser()
{
    return replyTo(startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionDownloadUser, {}, {},
                                QByteArray()));
}

ZRCloudReply* ZRRestfulCommunicationService::downloadUserRegistrationID()
{
    return replyTo(startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionDownloadRegistrationId,
                                {}, {}, QByteArray()));
}

ZRCloudReply* ZRRestfulCommunicationService::updateUserpassword(QString password)
{
    // The protocol's texts are UTF-8; a local 8-bit encoding would change any password
    // outside ASCII on its way.
    return replyTo(startRequest(ZRAccessorPut, ZRServiceKindUser, ZRFunctionUpdatePassword, {}, {},
                                password.toUtf8()));
}

ZRCloudReply* ZRRestfulCommunicationService::resendUserpassword(QString email)
{
    return replyTo(startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionResendPassword,
                                {{QStringLiteral("username"), email}}, {}, QByteArray()));
}

ZRCloudReply* ZRRestfulCommunicationService::createOrUpdateDevice(ZRDeviceEntity& device,
                                                                  QStringList ignoredProperties)
{
    QMap<QString, QString> headers;
    addHardwareID(headers);
    QMap<QString, QString> parameters{
        {QStringLiteral("hardwareID"), headers.value(QStringLiteral("hardwareID"))}};
    addUserID(parameters);
    const QByteArray body =
        ZRJsonParser::getInstance()->convertObjectToJson(&device, ignoredProperties);
    return replyTo(startRequest(ZRAccessorPut, ZRServiceKindUser, ZRFunctionCreateOrUpdateDevice,
                                parameters, headers, body, NoStandardFields));
}

ZRCloudReply* ZRRestfulCommunicationService::confirmUserForLegals()
{
    return replyTo(startRequest(ZRAccessorPut, ZRServiceKindUser, ZRFunctionConfirmLegals, {}, {},
                                QByteArray()));
}

ZRCloudReply* ZRRestfulCommunicationService::checkCurrentLegalConfirmation(int confirmedVersion)
{
    return replyTo(startRequest(
        ZRAccessorGet, ZRServiceKindUser, ZRFunctionCheckLegalConfirmation,
        {{QStringLiteral("legalVersion"), QString::number(confirmedVersion)}}, {}, QByteArray()));
}

ZRCloudReply* ZRRestfulCommunicationService::getLatestLegalDocuments()
{
    return replyTo(startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionLatestLegalDocuments,
                                {}, {}, QByteArray(), NoStandardFields));
}

ZRCloudReply* ZRRestfulCommunicationService::getUserQuotaStatistic()
{
    return replyTo(
        startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionQuota, {}, {}, QByteArray()));
}

ZRCloudReply* ZRRestfulCommunicationService::confirmUser(QString token)
{
    return replyTo(
        startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionConfirmUser,
                     {{QStringLiteral("token"), token},
                      {QStringLiteral("registrationType"), QStringLiteral("REGISTRATION")}},
                     {}, QByteArray()));
}

ZRCloudReply* ZRRestfulCommunicationService::isServerInMaintenanceMode()
{
    return replyTo(startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionMaintenance, {}, {},
                                QByteArray()));
}

ZRCloudReply* ZRRestfulCommunicationService::loadUserNameByCookie()
{
    QMap<QString, QString> headers;
    addHardwareID(headers);
    const QMap<QString, QString> parameters{
        {QStringLiteral("hardwareID"), headers.value(QStringLiteral("hardwareID"))}};
    return replyTo(startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionUserNameByCookie,
                                parameters, headers, QByteArray(), NoStandardFields));
}

// ---- Replies -------------------------------------------------------------------------

void ZRRestfulCommunicationService::replyPing(const Reply& reply)
{
    const qlonglong milliseconds = ZRJsonParser::getInstance()->parseServerTimeUTC(reply.bytes);
    answer(reply, &ZRRestfulCommunicationService::signalServerTimeUTCReceived,
           QDateTime::fromMSecsSinceEpoch(milliseconds).toUTC());
}

void ZRRestfulCommunicationService::replyRegistration(const Reply& reply)
{
    ZRJsonParser* parser = ZRJsonParser::getInstance();
    const QString userId = parser->parseUserID(reply.bytes);
    const QString token = parser->parseServerAuthToken(reply.bytes);
    ZRCommunicationUserService::instance()->setUserID(userId);
    ZRCommunicationUserService::instance()->setToken(token);
    ZRUserController::instance()->getCurrentUser()->setUserid(userId);
    answer(reply, &ZRRestfulCommunicationService::signalRegistrationSuccessful);
}

void ZRRestfulCommunicationService::replyLogout(const Reply& reply)
{
    ZRLogger::instance()->debug(ZRTextTable::text(kTextLoggedOut));
    answer(reply, &ZRRestfulCommunicationService::signalUserLoggedOut);
}

void ZRRestfulCommunicationService::replyUserId(const Reply& reply)
{
    const QString userId = ZRJsonParser::getInstance()->parseUserID(reply.bytes);
    ZRCommunicationUserService::instance()->setUserID(userId);
    ZRUserController::instance()->getCurrentUser()->setUserid(userId);
    answer(reply, &ZRRestfulCommunicationService::signalUserIDDownloaded);
}

void ZRRestfulCommunicationService::replyUser(const Reply& reply)
{
    ZRCommunicationUserService* holder = ZRCommunicationUserService::instance();
    const QString heldPassword = holder->getPassword();
    ZRServerAccountData account;
    ZRJsonParser::getInstance()->parseServerAccountUserEntity(account, reply.bytes);
    if (account.password().isEmpty()) {
        account.setPassword(heldPassword);
    }
    holder->setAccountData(account);
    answer(reply, &ZRRestfulCommunicationService::signalUserDownloaded);
}

void ZRRestfulCommunicationService::replyRegistrationId(const Reply& reply)
{
    ZRCommunicationUserService::instance()->setRegistrationID(
        ZRJsonParser::getInstance()->parseUserRegistrationID(reply.bytes));
    answer(reply, &ZRRestfulCommunicationService::signalUserRegistrationIDDownloaded);
}

void ZRRestfulCommunicationService::replyPasswordUpdated(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalUserpasswordSuccessfullyUpdated);
}

void ZRRestfulCommunicationService::replyPasswordResent(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalUserpasswordSuccessfullyResend);
}

void ZRRestfulCommunicationService::replyDeviceStored(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalDeviceCreatedOrUpdated);
}

void ZRRestfulCommunicationService::replyLegalsConfirmed(const Reply& reply)
{
    const int version = ZRJsonParser::getInstance()->parseCurrentLegalVersion(reply.bytes);
    if (version == -1) {
        // The reply names no confirmed version: its asker learns the request did not
        // confirm anything from the result -1.
        finishReply(reply, QVariant(version));
        emit signalLegalConfirmationFailed();
    } else {
        answer(reply, &ZRRestfulCommunicationService::signalLegalsSuccessfullyConfirmed, version);
    }
}

void ZRRestfulCommunicationService::replyLegalState(const Reply& reply)
{
    ZRJsonParser* parser = ZRJsonParser::getInstance();
    const QByteArray body = QString::fromUtf8(reply.bytes).toUtf8();
    const bool confirmed = parser->parseCurrentLegalConfirmationState(body);
    const int version = parser->parseCurrentLegalVersion(body);
    m_latestLegalVersionConfirmed = confirmed;
    m_latestLegalVersion = version;
    if (!confirmed) {
        const QList<ZRLegalDocument> documents = parser->parseLegalDocuments(body);
        // The documents to confirm replace the stored ones as a whole: a store that fails
        // half-way keeps the earlier set.
        ZRDatabase* database = getDatabase();
        ZRTransactionGuard guard;
        bool stored = database->deleteAllLegalDocuments();
        for (const ZRLegalDocument& document : documents) {
            stored = stored &&
                     database->storeLegalDocument(document.language, document.kind, document.text);
        }
        if (!stored || (guard.isActive() && !guard.commit())) {
            guard.rollback();
            ZRLogger::instance()->error(QStringLiteral(
                "ZRRestfulCommunicationService::handleGetResponse: the legal documents to "
                "confirm could not be stored; the stored ones stay"));
        }
    }
    answer(reply, &ZRRestfulCommunicationService::signalUserHasConfirmedLatestLegalVersion,
           confirmed, version);
}

void ZRRestfulCommunicationService::replyLatestLegalDocuments(const Reply& reply)
{
    ZRLegalDocumentService::instance()->setLegalDocuments(
        ZRJsonParser::getInstance()->parseLegalDocuments(reply.bytes));
    answer(reply, &ZRRestfulCommunicationService::signalLatestLegalDocumentsLoaded);
}

void ZRRestfulCommunicationService::replyQuota(const Reply& reply)
{
    QMap<ZRQuotaStatistic, qlonglong> statistic;
    ZRJsonParser::getInstance()->parseUserQuotaStatistic(reply.bytes, statistic);
    answer(reply, &ZRRestfulCommunicationService::signalQuotaStatisticReceived, statistic);
}

void ZRRestfulCommunicationService::replyEmailConfirmed(const Reply& reply)
{
    answer(reply, &ZRRestfulCommunicationService::signalEmailVerificated);
}

void ZRRestfulCommunicationService::replyMaintenance(const Reply& reply)
{
    bool inMaintenance = false;
    ZRJsonParser::getInstance()->parseServerMaintenanceState(reply.bytes, inMaintenance);
    answer(reply, &ZRRestfulCommunicationService::signalMaintenanceModeReceived, inMaintenance);
}

void ZRRestfulCommunicationService::replyUserName(const Reply& reply)
{
    ZRCommunicationUserService::instance()->setUsername(
        ZRJsonParser::getInstance()->parseUserName(reply.bytes));
    answer(reply, &ZRRestfulCommunicationService::signalUserNameDownloaded);
}
