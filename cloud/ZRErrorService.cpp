#include "ZRErrorService.h"

#include "ZRCloudReply.h"
#include "ZRErrorDialog.h"
#include "ZRLogger.h"
#include "ZRServiceTypes.h"
#include "ZRTextTable.h"

#include <QMetaType>

namespace {

constexpr qint64 kTextOkButton = 16234;
constexpr qint64 kTextServerMessageTitle = 18137;
constexpr qint64 kTextErrorTitle = 32630;

struct ServerErrorRow
{
    int index;
    const char* key;
    int code;
    const char* userMessage;
};

// The user messages are fixed texts of the program, as the server's keys are.
const ServerErrorRow kServerErrorRows[] = {
    {ZRErrorService::AccountLocked, "ACCOUNT_LOCKED", ZRErrorObj::kAnyCode,
     "Your Mindorra Account is locked"},
    {ZRErrorService::DefaultMaskedErrorMessage, "DEFAULT_MASKED_ERROR_MESSAGE",
     ZRErrorObj::kAnyCode, "Unknown Server Error"},
    {ZRErrorService::DeviceTypeIncorrect, "DEVICE_TYPE_INCORRECT", 406,
     "Device Type not known by Server"},
    {ZRErrorService::HardwareIdMissing, "HARDWARE_ID_MISSING", 400, "Hardware Id is missing"},
    {ZRErrorService::DbVersionIncompatible, "DB_VERSION_INCOMPATIBLE", 406,
     "DB Version is not compatible"},
    {ZRErrorService::CreationOfObjectsFailed, "CREATION_OF_OBJECTS_FAILED", ZRErrorObj::kAnyCode,
     "Objekt can not creaeted"},
    {ZRErrorService::EncryptionFailed, "ENCRYPTION_FAILED", ZRErrorObj::kAnyCode,
     "Encryption failed"},
    {ZRErrorService::CannotAssignAlreadyAssignedLesson, "CANNOT_ASSIGN_ALREADY_ASSIGNED_LESSON",
     ZRErrorObj::kAnyCode, "Lektion kann nicht nocheinmal erzeugt werden"},
    {ZRErrorService::CannotInitializeCopyForForeignFileCard,
     "CANNOT_INITIALIZE_COPY_FOR_FOREIGN_FILE_CARD", ZRErrorObj::kAnyCode,
     "Fremde KArteikarte kann nicht kopiert werden"},
    {ZRErrorService::EntityNotValid, "ENTITY_NOT_VALID", 400, "Objekt ist nicht valide"},
    {ZRErrorService::EntityHasNoCloudId, "ENTITY_HAS_NO_CLOUD_ID", 400,
     "Objekt hat keine cloud id"},
    {ZRErrorService::EntityDoesNotExist, "ENTITY_DOES_NOT_EXIST", 404,
     "Objekt existiert auf dem Server nicht"},
    {ZRErrorService::EntityDoesNotBelongToUser, "ENTITY_DOES_NOT_BELONG_TO_USER", 401,
     "Objekt ist einem anderen Account zugeordnet!"},
    {ZRErrorService::EntityNotModifiedSince, "ENTITY_NOT_MODIFIED_SINCE", 304,
     "Objekt hat kein modified Datum"},
    {ZRErrorService::HardwareIdNotFound, "HARDWARE_ID_NOT_FOUND", 404, "Unbekannte Hardware ID"},
    {ZRErrorService::EntityIdNotFound, "ENTITY_ID_NOT_FOUND", ZRErrorObj::kAnyCode,
     "Objekt kann auf dem Server nicht gefunden werden"},
    {ZRErrorService::ErroneousToken, "ERRONEOUS_TOKEN", ZRErrorObj::kAnyCode, "Falscher Token"},
    {ZRErrorService::InvalidCard, "INVALID_CARD", 400, "Karteikarte ist nicht valide"},
    {ZRErrorService::ErroneousTokenType, "ERRONEOUS_TOKEN_TYPE", ZRErrorObj::kAnyCode,
     "Der Token Typ ist nicht bekannt"},
    {ZRErrorService::InvalidLesson, "INVALID_LESSON", ZRErrorObj::kAnyCode,
     "Lektion ist nicht valide"},
    {ZRErrorService::FilecardsExceeded, "FILECARDS_EXCEEDED", 500,
     "Maximale Anzahl Karteikarten ist erreicht"},
    {ZRErrorService::QuotaExceeded, "QUOTA_EXCEEDED", 500,
     "Maximale Anzahl an erlaubten Bytes ist erreicht"},
    {ZRErrorService::RegIdNotFound, "REGID_NOT_FOUND", 404,
     "Ihre Registrierungs ID konnte auf dem Server nicht gefunden werden!"},
    {ZRErrorService::ShareTargetCategoryDoesNotBelongToUser,
     "SHARE_TARGET_CATEGORY_DOES_NOT_BELONG_TO_USER", 500,
     "Die Kategorie, die Sie sharen wollten, haben Sie nicht erstellt!"},
    {ZRErrorService::UserIdNotFound, "USER_ID_NOT_FOUND", 404,
     "Die User ID ist dem Server nicht bekannt"},
    {ZRErrorService::UserNameNotFound, "USER_NAME_NOT_FOUND", 404,
     "Benutzername ist nicht bekannt!"},
    {ZRErrorService::UserNotOwnerOfAddress, "USER_NOT_OWNER_OF_ADDRESS", ZRErrorObj::kAnyCode,
     "Falsche Adresse!"},
    {ZRErrorService::UserDeactivated, "USER_DEACIVATED", 410, "Benutzer ist deaktiviert!"},
    {ZRErrorService::StatusMustBeActiveOrRemoved, "STATUS_MUST_BE_ACTIVE_OR_REMOVED", 400,
     "Status des Objektes ist invalide"},
    {ZRErrorService::BadCredentials, "BAD_CREDENTIALS", ZRErrorObj::kAnyCode,
     "Benutzername oder Passwort ist falsch!"},
    {ZRErrorService::UserAlreadyExists, "USER_ALREADY_EXISTS", 409,
     "Benutzername exisitert bereits"},
    {ZRErrorService::DeletedLesson, "DELETED_LESSON", 400, "Shared Leson ist gelöscht worden"},
};

struct NetworkErrorRow
{
    int code;
    const char* name;
    qint64 textId;
};

const NetworkErrorRow kNetworkErrorRows[] = {
    {ZRServiceAccessCodeConnectionPrematurelyClosed,
     "ZRServiceAccessCodeConnectionPrematurelyClosed", 23116},
    {ZRServiceAccessCodeServerTimeout, "ZRServiceAccessCodeServerTimeout", 4982},
    {ZRServiceAccessCodeSSLHandshakeFailed, "ZRServiceAccessCodeSSLHandshakeFailed", 30505},
    {ZRServiceAccessCodeTemporaryNetworkFailure, "ZRServiceAccessCodeTemporaryNetworkFailure",
     8870},
    {ZRServiceAccessCodeUnknownNetworkError, "ZRServiceAccessCodeUnknownNetworkError", 20445},
    {ZRServiceAccessCodeProxyConnectionRefused, "ZRServiceAccessCodeProxyConnectionRefused", 24287},
    {ZRServiceAccessCodeProxyConnectionClosed, "ZRServiceAccessCodeProxyConnectionClosed", 15573},
    {ZRServiceAccessCodeProxyNotFound, "ZRServiceAccessCodeProxyNotFound", 21809},
    {ZRServiceAccessCodeProxyTimeout, "ZRServiceAccessCodeProxyTimeout", 15314},
    {ZRServiceAccessCodeProxyAuthenticationRequired,
     "ZRServiceAccessCodeProxyAuthenticationRequired", 25990},
    {ZRServiceAccessCodeUnknowProxyError, "ZRServiceAccessCodeUnknowProxyError", 18840},
    {ZRServiceAccessCodeContentAccessDenied, "ZRServiceAccessCodeContentAccessDenied", 19460},
    {ZRServiceAccessCodeCredentialsIncorrect, "ZRServiceAccessCodeCredentialsIncorrect", 583},
    {ZRServiceAccessCodeContentNotFound, "ZRServiceAccessCodeContentNotFound", 2718},
    {ZRServiceAccessCodeAuthenticationRequired, "ZRServiceAccessCodeAuthenticationRequired", 1318},
    {ZRServiceAccessCodeProtocolFailure, "ZRServiceAccessCodeProtocolFailure", 16431},
    {ZRServiceAccessCodeUnknownContent, "ZRServiceAccessCodeUnknownContent", 23571},
};

} // namespace

ZRErrorService* ZRErrorService::instance()
{
    static ZRErrorService s_instance;
    return &s_instance;
}

ZRErrorService::ZRErrorService(QObject* parent)
    : QObject(parent), m_pDefaultError(std::make_unique<ZRErrorObj>())
{
    buildServerErrorTable();
    buildNetworkErrorTable();
    qRegisterMetaType<ZRErrorObj*>("ErrorObject");
    qRegisterMetaType<ZRErrorObj*>("ErrorObject*");
    m_pCurrentError = m_pDefaultError.get();
}

ZRErrorService::~ZRErrorService() = default;

void ZRErrorService::buildServerErrorTable()
{
    for (const ServerErrorRow& row : kServerErrorRows) {
        m_serverErrors.insert(row.index, ZRErrorObj(row.code, QString::fromLatin1(row.key),
                                                    ZRErrorObj::SourceServer,
                                                    QString::fromUtf8(row.userMessage)));
    }
}

void ZRErrorService::buildNetworkErrorTable()
{
    for (const NetworkErrorRow& row : kNetworkErrorRows) {
        m_networkErrors.insert(row.code, ZRErrorObj(row.code, QString::fromLatin1(row.name),
                                                    ZRErrorObj::SourceNetwork,
                                                    ZRTextTable::text(row.textId)));
    }
}

void ZRErrorService::handleError(ZRErrorObj* error)
{
    if (error == nullptr) {
        return;
    }
    // A receiver's local event loop may bring a second error in here; the first
    // becomes the current error again when the second is done.
    ZRErrorObj* const outer = m_pCurrentError;
    m_pCurrentError = error;
    ZRLogger::instance()->error(
        QStringLiteral("ZRErrorService::handleError - Start handle Error: %1")
            .arg(error->toString()));
    error->setStatus(ZRErrorObj::StatusInHandling);

    const quint64 serial = error->getRequestSerial();
    ZRCloudReply* const reply = ZRCloudReply::runningReply(serial);
    if (reply == nullptr && ZRCloudReply::isAbandoned(serial)) {
        // Its asker gave the request up: nobody hears of it any more.
        ZRCloudReply::forgetAbandoned(serial);
        error->setStatus(ZRErrorObj::StatusIdle);
        ZRLogger::instance()->info(
            QStringLiteral("ZRErrorService::handleError - Dropped, its request was abandoned: %1")
                .arg(error->toString()));
    } else if (isServerError(EntityNotModifiedSince)) {
        error->setStatus(ZRErrorObj::StatusIdle);
        ZRLogger::instance()->info(
            QStringLiteral("ZRErrorService::handleError - End handle Error: %1")
                .arg(error->toString()));
        if (reply != nullptr && reply->isObservedForResult()) {
            reply->finishNotModified();
        } else {
            ZRLogger::instance()->info(QStringLiteral("Send Signal signalContentNotModified"));
            emit signalContentNotModified();
            if (reply != nullptr) {
                reply->finishNotModified();
            }
        }
    } else {
        showServerUserMessage(error);
        const QMetaObject::Connection handled =
            connect(error, &ZRErrorObj::signalErrorHandled, this, &ZRErrorService::slotErrorHandled,
                    Qt::DirectConnection);
        if (reply != nullptr && reply->isObserved()) {
            reply->fail(error);
        } else {
            emit signalErrorOccured(error);
            if (reply != nullptr) {
                reply->fail(error);
            }
        }
        disconnect(handled);
        // A reply dispatched inside a receiver's event loop resets the current error.
        m_pCurrentError = error;
        checkLastError();
        ZRLogger::instance()->info(
            QStringLiteral("ZRErrorService::handleError - End handle Error: %1")
                .arg(error->toString()));
    }
    m_pCurrentError = outer;
    delete error;
}

bool ZRErrorService::isServerError(int index)
{
    const auto entry = m_serverErrors.constFind(index);
    return entry != m_serverErrors.constEnd() && m_pCurrentError->matches(entry.value());
}

bool ZRErrorService::isNetworkError(int code)
{
    const auto entry = m_networkErrors.constFind(code);
    return entry != m_networkErrors.constEnd() && m_pCurrentError->matches(entry.value());
}

void ZRErrorService::checkLastError()
{
    checkError(m_pCurrentError);
}

void ZRErrorService::checkError(ZRErrorObj* error)
{
    if (!error->isHandled()) {
        ZRLogger::instance()->warn(
            QStringLiteral("ZRErrorService::handleError - Unhandled Error or "
                           "Error was handled by more error handler "));
        return;
    }
    if (error->isShown() || error->getUserMessage().isEmpty()) {
        return;
    }
    ZRErrorDialog::instance()->showMessage(ZRTextTable::text(kTextErrorTitle),
                                           error->getUserMessage(),
                                           ZRTextTable::text(kTextOkButton));
    error->setStatus(ZRErrorObj::StatusHandledAndShown);
}

void ZRErrorService::showServerUserMessage(const ZRErrorObj* error)
{
    if (error->getServerUserMessage().isEmpty()) {
        return;
    }
    ZRErrorDialog::instance()->showMessage(ZRTextTable::text(kTextServerMessageTitle),
                                           error->getServerUserMessage(),
                                           ZRTextTable::text(kTextOkButton));
}

void ZRErrorService::resetCurrentError()
{
    m_pCurrentError = m_pDefaultError.get();
}

void ZRErrorService::slotErrorHandled()
{
    ZRLogger::instance()->info(
        QStringLiteral("ZRErrorService::slotErrorHandled checkLastError();"));
    // Only the error being dispatched is connected here; it is the one to check, even
    // when a nested dispatch has moved the current error meanwhile.
    auto* error = qobject_cast<ZRErrorObj*>(sender());
    checkError(error != nullptr ? error : m_pCurrentError);
}
