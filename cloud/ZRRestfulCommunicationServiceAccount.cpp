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

quint64 ZRRestfulCommunicationService::ping()
{
    return serialOf(startRequest(ZRAccessorGet, ZRServiceKindPing, ZRFunctionPing, {}, {},
                                 QByteArray(), HardwareIdHeader));
}

quint64 ZRRestfulCommunicationService::registerUser(ZRServerAccountData& userData,
                                                    QStringList ignoredProperties)
{
    const QByteArray body =
        ZRJsonParser::getInstance()->convertObjectToJson(&userData, ignoredProperties);
    return serialOf(startRequest(ZRAccessorPost, ZRServiceKindUser, ZRFunctionRegisterUser, {}, {},
                                 body, HardwareIdHeader));
}

quint64 ZRRestfulCommunicationService::logOut()
{
    return serialOf(
        startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionLogout, {}, {}, QByteArray()));
}

quint64 ZRRestfulCommunicationService::loadUserIDByName(QString username)
{
    QMap<QString, QString> headers;
    addHardwareID(headers);
    const QMap<QString, QString> parameters{
        {QStringLiteral("username"), username},
        {QStringLiteral("hardwareID"), headers.value(QStringLiteral("hardwareID"))}};
    return serialOf(startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionUserIdByName,
                                 parameters, headers, QByteArray(), NoStandardFields));
}

quint64 ZRRestfulCommunicationService::downloadUser()
{
    return serialOf(startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionDownloadUser, {}, {},
                                 QByteArray()));
}

quint64 ZRRestfulCommunicationService::downloadUserRegistrationID()
{
    return serialOf(startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionDownloadRegistrationId,
                                 {}, {}, QByteArray()));
}

quint64 ZRRestfulCommunicationService::updateUserpassword(QString password)
{
    // The protocol's texts are UTF-8; a local 8-bit encoding would change any password
    // outside ASCII on its way.
    return serialOf(startRequest(ZRAccessorPut, ZRServiceKindUser, ZRFunctionUpdatePassword, {}, {},
                                 password.toUtf8()));
}

quint64 ZRRestfulCommunicationService::resendUserpassword(QString email)
{
    return serialOf(startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionResendPassword,
                                 {{QStringLiteral("username"), email}}, {}, QByteArray()));
}

quint64 ZRRestfulCommunicationService::createOrUpdateDevice(ZRDeviceEntity& device,
                                                            QStringList ignoredProperties)
{
    QMap<QString, QString> headers;
    addHardwareID(headers);
    QMap<QString, QString> parameters{
        {QStringLiteral("hardwareID"), headers.value(QStringLiteral("hardwareID"))}};
    addUserID(parameters);
    const QByteArray body =
        ZRJsonParser::getInstance()->convertObjectToJson(&device, ignoredProperties);
    return serialOf(startRequest(ZRAccessorPut, ZRServiceKindUser, ZRFunctionCreateOrUpdateDevice,
                                 parameters, headers, body, NoStandardFields));
}

quint64 ZRRestfulCommunicationService::confirmUserForLegals()
{
    return serialOf(startRequest(ZRAccessorPut, ZRServiceKindUser, ZRFunctionConfirmLegals, {}, {},
                                 QByteArray()));
}

quint64 ZRRestfulCommunicationService::checkCurrentLegalConfirmation(int confirmedVersion)
{
    return serialOf(startRequest(
        ZRAccessorGet, ZRServiceKindUser, ZRFunctionCheckLegalConfirmation,
        {{QStringLiteral("legalVersion"), QString::number(confirmedVersion)}}, {}, QByteArray()));
}

quint64 ZRRestfulCommunicationService::getLatestLegalDocuments()
{
    return serialOf(startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionLatestLegalDocuments,
                                 {}, {}, QByteArray(), NoStandardFields));
}

quint64 ZRRestfulCommunicationService::getUserQuotaStatistic()
{
    return serialOf(
        startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionQuota, {}, {}, QByteArray()));
}

quint64 ZRRestfulCommunicationService::confirmUser(QString token)
{
    return serialOf(
        startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionConfirmUser,
                     {{QStringLiteral("token"), token},
                      {QStringLiteral("registrationType"), QStringLiteral("REGISTRATION")}},
                     {}, QByteArray()));
}

quint64 ZRRestfulCommunicationService::isServerInMaintenanceMode()
{
    return serialOf(startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionMaintenance, {}, {},
                                 QByteArray()));
}

quint64 ZRRestfulCommunicationService::loadUserNameByCookie()
{
    QMap<QString, QString> headers;
    addHardwareID(headers);
    const QMap<QString, QString> parameters{
        {QStringLiteral("hardwareID"), headers.value(QStringLiteral("hardwareID"))}};
    return serialOf(startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionUserNameByCookie,
                                 parameters, headers, QByteArray(), NoStandardFields));
}

// ---- Replies -------------------------------------------------------------------------

void ZRRestfulCommunicationService::replyPing(const Reply& reply)
{
    const qlonglong milliseconds = ZRJsonParser::getInstance()->parseServerTimeUTC(reply.bytes);
    emit signalServerTimeUTCReceived(QDateTime::fromMSecsSinceEpoch(milliseconds).toUTC());
}

void ZRRestfulCommunicationService::replyRegistration(const Reply& reply)
{
    ZRJsonParser* parser = ZRJsonParser::getInstance();
    const QString userId = parser->parseUserID(reply.bytes);
    const QString token = parser->parseServerAuthToken(reply.bytes);
    ZRCommunicationUserService::instance()->setUserID(userId);
    ZRCommunicationUserService::instance()->setToken(token);
    ZRUserController::instance()->getCurrentUser()->setUserid(userId);
    emit signalRegistrationSuccessful();
}

void ZRRestfulCommunicationService::replyLogout(const Reply&)
{
    ZRLogger::instance()->debug(ZRTextTable::text(kTextLoggedOut));
    emit signalUserLoggedOut();
}

void ZRRestfulCommunicationService::replyUserId(const Reply& reply)
{
    const QString userId = ZRJsonParser::getInstance()->parseUserID(reply.bytes);
    ZRCommunicationUserService::instance()->setUserID(userId);
    ZRUserController::instance()->getCurrentUser()->setUserid(userId);
    emit signalUserIDDownloaded();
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
    emit signalUserDownloaded();
}

void ZRRestfulCommunicationService::replyRegistrationId(const Reply& reply)
{
    ZRCommunicationUserService::instance()->setRegistrationID(
        ZRJsonParser::getInstance()->parseUserRegistrationID(reply.bytes));
    emit signalUserRegistrationIDDownloaded();
}

void ZRRestfulCommunicationService::replyPasswordUpdated(const Reply&)
{
    emit signalUserpasswordSuccessfullyUpdated();
}

void ZRRestfulCommunicationService::replyPasswordResent(const Reply&)
{
    emit signalUserpasswordSuccessfullyResend();
}

void ZRRestfulCommunicationService::replyDeviceStored(const Reply&)
{
    emit signalDeviceCreatedOrUpdated();
}

void ZRRestfulCommunicationService::replyLegalsConfirmed(const Reply& reply)
{
    const int version = ZRJsonParser::getInstance()->parseCurrentLegalVersion(reply.bytes);
    if (version == -1) {
        emit signalLegalConfirmationFailed();
    } else {
        emit signalLegalsSuccessfullyConfirmed(version);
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
    emit signalUserHasConfirmedLatestLegalVersion(confirmed, version);
}

void ZRRestfulCommunicationService::replyLatestLegalDocuments(const Reply& reply)
{
    ZRLegalDocumentService::instance()->setLegalDocuments(
        ZRJsonParser::getInstance()->parseLegalDocuments(reply.bytes));
    emit signalLatestLegalDocumentsLoaded();
}

void ZRRestfulCommunicationService::replyQuota(const Reply& reply)
{
    QMap<ZRQuotaStatistic, qlonglong> statistic;
    ZRJsonParser::getInstance()->parseUserQuotaStatistic(reply.bytes, statistic);
    emit signalQuotaStatisticReceived(statistic);
}

void ZRRestfulCommunicationService::replyEmailConfirmed(const Reply&)
{
    emit signalEmailVerificated();
}

void ZRRestfulCommunicationService::replyMaintenance(const Reply& reply)
{
    bool inMaintenance = false;
    ZRJsonParser::getInstance()->parseServerMaintenanceState(reply.bytes, inMaintenance);
    emit signalMaintenanceModeReceived(inMaintenance);
}

void ZRRestfulCommunicationService::replyUserName(const Reply& reply)
{
    ZRCommunicationUserService::instance()->setUsername(
        ZRJsonParser::getInstance()->parseUserName(reply.bytes));
    emit signalUserNameDownloaded();
}
