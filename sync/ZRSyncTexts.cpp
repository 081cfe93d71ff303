#include "ZRSyncTexts.h"

#include "ZRErrorObj.h"
#include "ZRObjectType.h"
#include "ZRServiceTypes.h"
#include "ZRTextTable.h"

#include <QNetworkReply>

namespace {

constexpr qint64 kConnectionFailed = 6959;
constexpr qint64 kInterruptedAtKind = 11641;
constexpr qint64 kQuotaExceeded = 12659;
constexpr qint64 kFilecardsExceeded = 23647;
constexpr qint64 kUnreachable = 14674;
constexpr qint64 kNoAnswer = 32300;
constexpr qint64 kAnswerUnfinished = 32301;
constexpr qint64 kDownloadStep = 32302;
constexpr qint64 kUploadStep = 32303;
constexpr qint64 kCreateStep = 32304;
constexpr qint64 kReportDeletedStep = 32305;
constexpr qint64 kServerTimeStep = 32306;
constexpr qint64 kUserIdStep = 32307;
constexpr qint64 kMaintenanceStep = 32308;
constexpr qint64 kSynchronisationStep = 32310;
constexpr qint64 kUserdataName = 32311;
constexpr qint64 kNotesName = 32312;
constexpr qint64 kConnectionBroke = 32313;
constexpr qint64 kServerReported = 32314;
constexpr qint64 kUnreadableAnswer = 32315;
constexpr qint64 kLocalFailure = 32316;
constexpr qint64 kTicket = 32317;
constexpr qint64 kCancelled = 32318;
constexpr qint64 kInterrupted = 32319;

// The kind of the objects a request of the operation carries, and its direction.
enum class Direction
{
    None,
    Down,
    Up,
    Create
};

Direction directionOf(int function, int& kind)
{
    struct Entry
    {
        int function;
        int kind;
        Direction direction;
    };
    static const Entry entries[] = {
        {ZRFunctionDownloadHistory, ZRObjectTypeLearningHistory, Direction::Down},
        {ZRFunctionUpdateHistory, ZRObjectTypeLearningHistory, Direction::Up},
        {ZRFunctionDownloadCategories, ZRObjectTypeCategory, Direction::Down},
        {ZRFunctionUpdateCategories, ZRObjectTypeCategory, Direction::Up},
        {ZRFunctionCreateCategories, ZRObjectTypeCategory, Direction::Create},
        {ZRFunctionDownloadLessons, ZRObjectTypeLesson, Direction::Down},
        {ZRFunctionUpdateLessons, ZRObjectTypeLesson, Direction::Up},
        {ZRFunctionCreateLessons, ZRObjectTypeLesson, Direction::Create},
        {ZRFunctionDownloadFilecards, ZRObjectTypeFilecard, Direction::Down},
        {ZRFunctionUpdateFilecards, ZRObjectTypeFilecard, Direction::Up},
        {ZRFunctionCreateFilecards, ZRObjectTypeFilecard, Direction::Create},
        {ZRFunctionDownloadUserdata, ZRObjectTypeFilecardUserdata, Direction::Down},
        {ZRFunctionUpdateUserdata, ZRObjectTypeFilecardUserdata, Direction::Up},
        {ZRFunctionCreateUserdata, ZRObjectTypeFilecardUserdata, Direction::Create},
        {ZRFunctionDownloadNotes, ZRObjectTypeFilecardUserdataNote, Direction::Down},
        {ZRFunctionUpdateNotes, ZRObjectTypeFilecardUserdataNote, Direction::Up},
        {ZRFunctionCreateNotes, ZRObjectTypeFilecardUserdataNote, Direction::Create},
        {ZRFunctionDownloadMedia, ZRObjectTypeMedia, Direction::Down},
        {ZRFunctionUpdateMedia, ZRObjectTypeMedia, Direction::Up},
        {ZRFunctionCreateMedia, ZRObjectTypeMedia, Direction::Create},
        {ZRFunctionDownloadMediaContent, ZRObjectTypeMedia, Direction::Down},
        {ZRFunctionUploadMediaContent, ZRObjectTypeMedia, Direction::Up},
        {ZRFunctionUploadMediaFile, ZRObjectTypeMedia, Direction::Up},
        {ZRFunctionDownloadSelections, ZRObjectTypeLearnSelection, Direction::Down},
        {ZRFunctionUpdateSelections, ZRObjectTypeLearnSelection, Direction::Up},
        {ZRFunctionDownloadMethodInfo, ZRObjectTypeFilecardLearningMethod, Direction::Down},
        {ZRFunctionUpdateMethodInfo, ZRObjectTypeFilecardLearningMethod, Direction::Up},
        {ZRFunctionDownloadStatistics, ZRObjectTypeFilecardStatistics, Direction::Down},
        {ZRFunctionUpdateStatistics, ZRObjectTypeFilecardStatistics, Direction::Up},
        {ZRFunctionUpdateAnswerStatistics, ZRObjectTypeAnswerStatistics, Direction::Up},
        {ZRFunctionDownloadConfig, ZRObjectTypeOptions, Direction::Down},
        {ZRFunctionUpdateConfig, ZRObjectTypeOptions, Direction::Up},
    };
    for (const Entry& entry : entries) {
        if (entry.function == function) {
            kind = entry.kind;
            return entry.direction;
        }
    }
    kind = ZRObjectTypeNone;
    return Direction::None;
}

// The network could not reach the server at all (no answer of any kind came).
bool isUnreachable(int code)
{
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
    case ZRServiceAccessCodeNoNetwork:
        return true;
    default:
        return false;
    }
}

// A connection that was made and then broke, before the answer was complete.
bool isConnectionBroken(int code)
{
    switch (code) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::ProxyConnectionClosedError:
        return true;
    default:
        return false;
    }
}

// The HTTP status behind a network error of a reply that came with one.
int httpStatusOf(int code)
{
    switch (code) {
    case QNetworkReply::ContentAccessDenied:
        return 403;
    case QNetworkReply::ContentOperationNotPermittedError:
        return 405;
    case QNetworkReply::ContentNotFoundError:
        return 404;
    case QNetworkReply::AuthenticationRequiredError:
        return 401;
    case QNetworkReply::ContentConflictError:
        return 409;
    case QNetworkReply::ContentGoneError:
        return 410;
    case QNetworkReply::InternalServerError:
        return 500;
    case QNetworkReply::OperationNotImplementedError:
        return 501;
    case QNetworkReply::ServiceUnavailableError:
        return 503;
    default:
        return 0;
    }
}

} // namespace

QString ZRSyncTexts::productName()
{
    return QStringLiteral("Mindorra");
}

QString ZRSyncTexts::kindName(int kind)
{
    qint64 id = 0;
    switch (kind) {
    case ZRObjectTypeCategory:
        id = 23695;
        break;
    case ZRObjectTypeLesson:
        id = 14853;
        break;
    case ZRObjectTypeFilecard:
        id = 28115;
        break;
    case ZRObjectTypeMedia:
        id = 10379;
        break;
    case ZRObjectTypeLearnSelection:
        id = 1513;
        break;
    case ZRObjectTypeLearningHistory:
        id = 21869;
        break;
    case ZRObjectTypeFilecardStatistics:
        id = 16249;
        break;
    case ZRObjectTypeFilecardLearningMethod:
        id = 2362;
        break;
    case ZRObjectTypeOptions:
        id = 7990;
        break;
    case ZRObjectTypeAnswerStatistics:
        id = 8888;
        break;
    case ZRObjectTypeFilecardUserdata:
        id = kUserdataName;
        break;
    case ZRObjectTypeFilecardUserdataNote:
        id = kNotesName;
        break;
    default:
        return QString();
    }
    return ZRTextTable::text(id);
}

QString ZRSyncTexts::kindStepName(int kind, bool upload)
{
    if (kind == ZRObjectTypeNone) {
        return ZRTextTable::text(kSynchronisationStep);
    }
    return ZRTextTable::text(upload ? kUploadStep : kDownloadStep).arg(kindName(kind));
}

QString ZRSyncTexts::stepName(int function)
{
    int kind = ZRObjectTypeNone;
    switch (directionOf(function, kind)) {
    case Direction::Down:
        return ZRTextTable::text(kDownloadStep).arg(kindName(kind));
    case Direction::Up:
        return ZRTextTable::text(kUploadStep).arg(kindName(kind));
    case Direction::Create:
        return ZRTextTable::text(kCreateStep).arg(kindName(kind));
    case Direction::None:
        break;
    }
    switch (function) {
    case ZRFunctionPreDelete:
        return ZRTextTable::text(kReportDeletedStep);
    case ZRFunctionPing:
        return ZRTextTable::text(kServerTimeStep);
    case ZRFunctionUserIdByName:
        return ZRTextTable::text(kUserIdStep);
    case ZRFunctionMaintenance:
        return ZRTextTable::text(kMaintenanceStep);
    default:
        return ZRTextTable::text(kSynchronisationStep);
    }
}

QString ZRSyncTexts::failureMessage(const ZRErrorObj& error)
{
    const QString step = stepName(error.getFunctionNumber());
    if (error.getMessage() == QLatin1String("ENCRYPTION_FAILED") &&
        error.getSource() == ZRErrorObj::SourceServer && error.getTicket().isEmpty()) {
        // The reply could not be deciphered or was no list: the server answered, but
        // nothing that can be read.
        return ZRTextTable::text(kUnreadableAnswer).arg(productName(), step);
    }
    if (error.getSource() == ZRErrorObj::SourceNetwork) {
        if (isUnreachable(error.getCode())) {
            return ZRTextTable::text(kUnreachable).arg(productName());
        }
        if (isConnectionBroken(error.getCode())) {
            return ZRTextTable::text(kConnectionBroke).arg(productName(), step);
        }
        // An answer of a status that means no success: the status itself when the reply
        // handler found it unexpected, else the one behind the network error.
        const bool unexpectedStatus =
            error.getUserMessage().startsWith(QLatin1String("Unknown Network Error"));
        const int status = unexpectedStatus ? error.getCode() : httpStatusOf(error.getCode());
        return ZRTextTable::text(kServerReported)
            .arg(productName(), step,
                 status > 0 ? QStringLiteral("HTTP %1").arg(status)
                            : QStringLiteral("%1").arg(error.getCode()));
    }
    QString detail =
        error.getMessage().isEmpty() ? QString::number(error.getCode()) : error.getMessage();
    if (!error.getTicket().isEmpty()) {
        detail += QStringLiteral(", ") + ZRTextTable::text(kTicket).arg(error.getTicket());
    }
    return ZRTextTable::text(kServerReported).arg(productName(), step, detail);
}

QString ZRSyncTexts::timeoutMessage(int function, bool answerBegun, int minutes)
{
    return ZRTextTable::text(answerBegun ? kAnswerUnfinished : kNoAnswer)
        .arg(productName(), stepName(function), QString::number(minutes));
}

QString ZRSyncTexts::localFailureMessage(const QString& step)
{
    return ZRTextTable::text(kLocalFailure).arg(step);
}

QString ZRSyncTexts::cancelledMessage()
{
    return ZRTextTable::text(kCancelled);
}

QString ZRSyncTexts::kindMessage(int kind)
{
    if (kind == ZRObjectTypeNone) {
        return ZRTextTable::text(kConnectionFailed);
    }
    return interruptedMessage(kind);
}

QString ZRSyncTexts::interruptedMessage(int kind)
{
    const QString area = kindName(kind);
    if (area.isEmpty()) {
        return ZRTextTable::text(kInterrupted).arg(productName());
    }
    return ZRTextTable::text(kInterruptedAtKind).arg(area, productName());
}

QString ZRSyncTexts::quotaExceededMessage()
{
    return ZRTextTable::text(kQuotaExceeded);
}

QString ZRSyncTexts::filecardsExceededMessage()
{
    return ZRTextTable::text(kFilecardsExceeded);
}
