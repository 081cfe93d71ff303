#include "ZRCommunicationShopService.h"

#include "ZRErrorService.h"
#include "ZRJsonParser.h"
#include "ZRLogger.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceAccessor.h"

ZRCommunicationShopService* ZRCommunicationShopService::instance()
{
    static ZRCommunicationShopService s_instance;
    return &s_instance;
}

ZRCommunicationShopService::ZRCommunicationShopService(QObject* parent)
    : ZRCommunicationAccessorService(parent)
{}

ZRCommunicationShopService::~ZRCommunicationShopService() = default;

quint64 ZRCommunicationShopService::requestAddressList()
{
    return serialOf(
        startRequest(ZRAccessorGet, ZRServiceKindUser, ZRFunctionAddresses, {}, {}, QByteArray()));
}

quint64 ZRCommunicationShopService::requestShopSession(const QString& email)
{
    return serialOf(startRequest(ZRAccessorGet, ZRServiceKindShop, ZRFunctionShopSession,
                                 {{QStringLiteral("email"), email}}, {}, QByteArray()));
}

void ZRCommunicationShopService::slotNetworkAccessCompleted(
    ZRServiceAccessor* accessor, ZRHttpAttribute httpCode, QByteArray bytes,
    ZRFunctionType functionType, QList<QNetworkReply::RawHeaderPair> rawHeaderPairs)
{
    ZRErrorService::instance()->resetCurrentError();
    dispatchReply(accessor, httpCode, bytes, functionType, rawHeaderPairs);
    if (accessor != nullptr) {
        accessor->deleteLater();
    }
}

void ZRCommunicationShopService::handleGetResponse(ZRServiceAccessor* accessor,
                                                   ZRHttpAttribute httpCode, QByteArray bytes,
                                                   ZRFunctionType functionType,
                                                   QList<QNetworkReply::RawHeaderPair>)
{
    switch (functionType) {
    case ZRFunctionAddresses:
        if (httpCode != 200) {
            auto* error = new ZRErrorObj(
                httpCode, QString(), ZRErrorObj::SourceNetwork,
                ZRRestfulCommunicationService::unexpectedStatusMessage(ZRAccessorGet, {200}));
            error->setRequest(functionType, accessor != nullptr ? accessor->getRequestSerial() : 0);
            ZRErrorService::instance()->handleError(error);
            return;
        }
        emit signalAddressListDownloaded(
            ZRJsonParser::getInstance()->parseShopAddressDataList(bytes));
        break;
    case ZRFunctionShopSession:
        if (httpCode != 200) {
            ZRLogger::instance()->warn(
                QStringLiteral("ZRCommunicationShopService::handleGetResponse: no shop session, "
                               "status %1")
                    .arg(httpCode));
            return;
        }
        emit signalSessionRetrieved(QString::fromUtf8(bytes));
        break;
    default:
        break;
    }
}

void ZRCommunicationShopService::handlePostResponse(ZRServiceAccessor*, ZRHttpAttribute, QByteArray,
                                                    ZRFunctionType,
                                                    QList<QNetworkReply::RawHeaderPair>)
{}

void ZRCommunicationShopService::handlePutResponse(ZRServiceAccessor*, ZRHttpAttribute, QByteArray,
                                                   ZRFunctionType,
                                                   QList<QNetworkReply::RawHeaderPair>)
{}
