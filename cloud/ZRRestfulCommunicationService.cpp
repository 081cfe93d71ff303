#include "ZRRestfulCommunicationService.h"

#include "ZRErrorService.h"
#include "ZRLogger.h"
#include "ZRServerUrlProvider.h"
#include "ZRServiceAccessor.h"
#include "ZRServiceAccessorPost.h"
#include "ZRServiceAccessorPut.h"
#include "ZRTextTable.h"

#include <QEventLoop>
#include <QIODevice>
#include <QMetaType>
#include <QTimer>
#include <QtDebug>

namespace {

constexpr qint64 kTextUnknownFunction = 10398;

const char* handlerName(int method)
{
    switch (method) {
    case ZRAccessorGet:
        return "handleGetResponse";
    case ZRAccessorPost:
        return "handlePostResponse";
    case ZRAccessorPut:
        return "handlePutResponse";
    default:
        return "handleResponse";
    }
}

} // namespace

ZRRestfulCommunicationService* ZRRestfulCommunicationService::instance()
{
    static ZRRestfulCommunicationService s_instance;
    return &s_instance;
}

ZRRestfulCommunicationService::ZRRestfulCommunicationService(QObject* parent)
    : ZRCommunicationAccessorService(parent)
{
    qRegisterMetaType<QMap<ZRQuotaStatistic, qlonglong>>("QMap<ZRQuotaStatistic,qlonglong>");
    qRegisterMetaType<ZRServiceAuthenticationCode>("ZRServiceAuthenticationCode");
    qDebug() << "Restful communication service instantiated.";

    // Each family of operations registers its reply handlers here.
    registerAccountReplies();
    registerDownloadReplies();
    registerUpdateReplies();
    registerMediaReplies();
    registerPackageReplies();
}

ZRRestfulCommunicationService::~ZRRestfulCommunicationService() = default;

void ZRRestfulCommunicationService::registerReply(ZRAccessorType method, ZRFunctionType function,
                                                  std::initializer_list<int> statuses,
                                                  ReplyHandler handler)
{
    Route route;
    route.statuses = QList<int>(statuses);
    route.handler = handler;
    m_routes.insert(routeKey(method, function), route);
}

quint64 ZRRestfulCommunicationService::replyRequestSerial() const
{
    return m_pCurrentReply != nullptr ? m_pCurrentReply->requestSerial : 0;
}

int ZRRestfulCommunicationService::replyFunction() const
{
    return m_pCurrentReply != nullptr ? m_pCurrentReply->requestFunction : -1;
}

QStringList ZRRestfulCommunicationService::parseIdListParts(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.remove(QLatin1Char('['));
    text.remove(QLatin1Char(']'));
    return text.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

QList<qlonglong> ZRRestfulCommunicationService::parseIdList(const QByteArray& bytes)
{
    QList<qlonglong> ids;
    const QStringList parts = parseIdListParts(bytes);
    ids.reserve(parts.size());
    for (const QString& part : parts) {
        bool ok = false;
        const qlonglong id = part.toLongLong(&ok, 10);
        ids.append(ok ? id : 0);
    }
    return ids;
}

bool ZRRestfulCommunicationService::waitForSignal(QObject* sender, const char* signal,
                                                  int timeoutMs)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(sender, signal, &loop, SLOT(quit()));
    timer.start(timeoutMs);
    loop.exec();
    return timer.isActive();
}

QString ZRRestfulCommunicationService::unexpectedStatusMessage(int method,
                                                               const QList<int>& statuses)
{
    const QString expected =
        statuses.value(0) == 201 ? QStringLiteral("HttpCreated") : QStringLiteral("HttpOK");
    return QStringLiteral("Unknown Network Error - %1: Expected %2")
        .arg(QLatin1String(handlerName(method)), expected);
}

void ZRRestfulCommunicationService::setBaseUrl(QString url)
{
    ZRServerUrlProvider::instance()->setBaseUrl(url);
}

QString ZRRestfulCommunicationService::getBaseUrl()
{
    return ZRServerUrlProvider::instance()->getBaseUrl();
}

void ZRRestfulCommunicationService::clearAllLists()
{
    m_categoriesToCreate.clear();
    m_categoriesToUpdate.clear();
    m_lessonsToCreate.clear();
    m_lessonsToUpdate.clear();
    m_filecardsToCreate.clear();
    m_filecardsToUpdate.clear();
    m_mediaToCreate.clear();
    m_mediaToUpdate.clear();
    m_filecardUserdataToCreate.clear();
    m_filecardUserdataToUpdate.clear();
    m_filecardUserdataNotesToCreate.clear();
    m_filecardUserdataNotesToUpdate.clear();
    m_learnSelectionsToUpdate.clear();
    m_filecardLearningMethodsToUpdate.clear();
    m_learningHistoriesToUpdate.clear();
    m_filecardStatisticsToUpdate.clear();
    m_configsToUpdate.clear();
}

int ZRRestfulCommunicationService::getSizeOfAccessoren()
{
    return pendingAccessors().size();
}

int ZRRestfulCommunicationService::getServiceState()
{
    return m_serviceState;
}

void ZRRestfulCommunicationService::setServiceState(int state)
{
    m_serviceState = state;
}

void ZRRestfulCommunicationService::slotNetworkAccessCompleted(
    ZRServiceAccessor* accessor, ZRHttpAttribute httpCode, QByteArray bytes,
    ZRFunctionType functionType, QList<QNetworkReply::RawHeaderPair> rawHeaderPairs)
{
    ZRErrorService::instance()->resetCurrentError();
    dispatchReply(accessor, httpCode, bytes, functionType, rawHeaderPairs);
    const bool block =
        functionType == ZRFunctionMediaContentBlock || functionType == ZRFunctionExportBlock;
    if (accessor != nullptr && !block) {
        // The accessor finishes its own work after this slot returns; it goes from the
        // event loop.
        accessor->deleteLater();
    }
}

void ZRRestfulCommunicationService::handleGetResponse(
    ZRServiceAccessor* accessor, ZRHttpAttribute httpCode, QByteArray bytes,
    ZRFunctionType functionType, QList<QNetworkReply::RawHeaderPair> rawHeaderPairs)
{
    handleReply(ZRAccessorGet, accessor, httpCode, bytes, functionType, rawHeaderPairs);
}

void ZRRestfulCommunicationService::handlePostResponse(
    ZRServiceAccessor* accessor, ZRHttpAttribute httpCode, QByteArray bytes,
    ZRFunctionType functionType, QList<QNetworkReply::RawHeaderPair> rawHeaderPairs)
{
    handleReply(ZRAccessorPost, accessor, httpCode, bytes, functionType, rawHeaderPairs);
}

void ZRRestfulCommunicationService::handlePutResponse(
    ZRServiceAccessor* accessor, ZRHttpAttribute httpCode, QByteArray bytes,
    ZRFunctionType functionType, QList<QNetworkReply::RawHeaderPair> rawHeaderPairs)
{
    handleReply(ZRAccessorPut, accessor, httpCode, bytes, functionType, rawHeaderPairs);
}

void ZRRestfulCommunicationService::handleReply(
    int method, ZRServiceAccessor* accessor, ZRHttpAttribute httpCode, const QByteArray& bytes,
    ZRFunctionType functionType, const QList<QNetworkReply::RawHeaderPair>& rawHeaderPairs)
{
    Reply reply;
    reply.accessor = accessor;
    reply.method = method;
    reply.httpCode = httpCode;
    reply.bytes = bytes;
    reply.function = functionType;
    reply.headers = rawHeaderPairs;
    reply.requestSerial = serialOf(accessor);
    reply.requestFunction =
        accessor != nullptr ? accessor->getRequestFunction() : int(functionType);

    const bool block =
        functionType == ZRFunctionMediaContentBlock || functionType == ZRFunctionExportBlock;
    if (ZRCloudReply::runningReply(reply.requestSerial) == nullptr &&
        ZRCloudReply::isAbandoned(reply.requestSerial)) {
        // Its asker gave the request up: the answer changes nothing and reaches nobody.
        if (!block) {
            ZRCloudReply::forgetAbandoned(reply.requestSerial);
        }
        ZRLogger::instance()->info(
            QStringLiteral("ZRRestfulCommunicationService: dropped the answer of abandoned "
                           "request %1 of function %2")
                .arg(reply.requestSerial)
                .arg(reply.requestFunction));
        return;
    }
    const auto route = m_routes.constFind(routeKey(method, functionType));
    if (route == m_routes.constEnd() || route->handler == nullptr) {
        ZRLogger::instance()->error(ZRTextTable::text(kTextUnknownFunction).arg(int(functionType)));
        // A request someone waits for on its reply does not wait for ever.
        if (!block && ZRCloudReply::runningReply(reply.requestSerial) != nullptr) {
            reportReplyError(reply, new ZRErrorObj(httpCode, QStringLiteral("UNKNOWN_FUNCTION"),
                                                   ZRErrorObj::SourceNetwork, QString()));
        }
        return;
    }
    if (!route->statuses.isEmpty() && !route->statuses.contains(httpCode)) {
        // No reply of an unexpected status passes for a success, nor goes unreported.
        reportReplyError(reply, new ZRErrorObj(httpCode, QString(), ZRErrorObj::SourceNetwork,
                                               unexpectedStatusMessage(method, route->statuses)));
        return;
    }
    const Reply* outer = m_pCurrentReply;
    m_pCurrentReply = &reply;
    (this->*(route->handler))(reply);
    m_pCurrentReply = outer;
    if (!block) {
        settleReply(reply);
    }
}

void ZRRestfulCommunicationService::settleReply(const Reply& reply)
{
    ZRCloudReply* const cloudReply = ZRCloudReply::runningReply(reply.requestSerial);
    if (cloudReply == nullptr) {
        return;
    }
    for (ZRServiceAccessor* pending : pendingAccessors()) {
        if (pending != reply.accessor && pending->getRequestSerial() == reply.requestSerial) {
            // A further exchange continues the request (a creation's update).
            return;
        }
    }
    // A handler that neither answered nor failed its request leaves no asker waiting.
    ZRLogger::instance()->error(
        QStringLiteral("ZRRestfulCommunicationService: function %1 ended without an answer")
            .arg(reply.requestFunction));
    reportReplyError(reply, new ZRErrorObj(reply.httpCode, QStringLiteral("NO_ANSWER"),
                                           ZRErrorObj::SourceNetwork, QString()));
}

ZRCloudReply* ZRRestfulCommunicationService::replyTo(ZRServiceAccessor* accessor)
{
    if (accessor == nullptr) {
        return nullptr;
    }
    ZRCloudReply* reply = ZRCloudReply::runningReply(accessor->getRequestSerial());
    if (reply == nullptr) {
        reply =
            new ZRCloudReply(accessor->getRequestFunction(), accessor->getRequestSerial(), this);
    }
    reply->setExchange(accessor);
    // The network layer reports 0 of 0 bytes once an exchange is over; that says nothing.
    connect(accessor, &ZRServiceAccessor::signalDownloadProgress, reply,
            [reply](qlonglong done, qlonglong total) {
                if (done != 0 || total != 0) {
                    emit reply->progress(done, total);
                }
            });
    return reply;
}

void ZRRestfulCommunicationService::finishReply(const Reply& reply, const QVariant& result)
{
    if (ZRCloudReply* cloudReply = ZRCloudReply::runningReply(reply.requestSerial)) {
        cloudReply->finish(result);
    }
}

void ZRRestfulCommunicationService::relayBlock(
    const Reply& reply, void (ZRRestfulCommunicationService::*signal)(QByteArray),
    const QByteArray& bytes)
{
    if (ZRCloudReply* cloudReply = ZRCloudReply::runningReply(reply.requestSerial)) {
        emit cloudReply->blockReceived(bytes);
    }
    (this->*signal)(bytes);
}

void ZRRestfulCommunicationService::reportReplyError(const Reply& reply, ZRErrorObj* error)
{
    error->setRequest(reply.requestFunction, reply.requestSerial);
    ZRLogger::instance()->error(
        QStringLiteral("ZRRestfulCommunicationService::%1: function %2 answered status %3")
            .arg(QLatin1String(handlerName(reply.method)))
            .arg(reply.requestFunction)
            .arg(reply.httpCode));
    ZRErrorService::instance()->handleError(error);
}

ZRServiceAccessor* ZRRestfulCommunicationService::startDeviceRequest(
    ZRAccessorType method, ZRServiceKind serviceKind, ZRFunctionType function,
    QMap<QString, QString> parameters, QMap<QString, QString> headers, QIODevice* body, int fields)
{
    if (method != ZRAccessorPost && method != ZRAccessorPut) {
        delete body;
        return nullptr;
    }
    ZRServiceAccessor* accessor = createAccessor(method, this);
    if (accessor == nullptr) {
        delete body;
        return nullptr;
    }
    addStandardFields(fields, parameters, headers);
    if (body != nullptr) {
        body->setParent(accessor);
    }
    if (method == ZRAccessorPost) {
        static_cast<ZRServiceAccessorPost*>(accessor)->access(serviceKind, function, parameters,
                                                              headers, body);
    } else {
        static_cast<ZRServiceAccessorPut*>(accessor)->access(serviceKind, function, parameters,
                                                             headers, body);
    }
    return accessor;
}
