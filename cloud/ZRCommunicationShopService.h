#pragma once

#include "ZRCommunicationAccessorService.h"
#include "ZREntityLists.h"

#include <QString>

// The two requests of the web shop: the customer addresses of the account (function 40,
// which the home view asks for) and a shop session for an e-mail address (function 41).
// Both are GET requests with "userID" and "hardwareID"; each starts the request and
// answers its serial (0 when nothing could be sent).
//
// A reply of status 200 to function 40 emits signalAddressListDownloaded (an empty list
// for a body that is no address list); another status reaches the caller as an error of
// the error service with the status as code, source 2 and the request's identity, as the
// REST service reports unexpected statuses. Failures of the exchange itself reach the
// caller through the error service. Function 41 has no caller: its reply emits
// signalSessionRetrieved, and its failures end without signal and without error.
//
// GUI thread only.
class ZRCommunicationShopService : public ZRCommunicationAccessorService
{
    Q_OBJECT
public:
    // The process-wide service, built on first use.
    static ZRCommunicationShopService* instance();

    explicit ZRCommunicationShopService(QObject* parent = nullptr);
    ~ZRCommunicationShopService() override;

    quint64 requestAddressList();
    quint64 requestShopSession(const QString& email);

    void handleGetResponse(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode, QByteArray bytes,
                           ZRFunctionType functionType,
                           QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) override;
    void handlePostResponse(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode, QByteArray bytes,
                            ZRFunctionType functionType,
                            QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) override;
    void handlePutResponse(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode, QByteArray bytes,
                           ZRFunctionType functionType,
                           QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) override;

signals:
    void signalAddressListDownloaded(ZRAddressList address);
    void signalSessionRetrieved(QString sessionID);

public slots:
    void slotNetworkAccessCompleted(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode,
                                    QByteArray bytes, ZRFunctionType functionType,
                                    QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) override;
};
