#pragma once

#include "ZRServiceAccessor.h"

// A request of the cloud service sent with PUT.
class ZRServiceAccessorPut : public ZRServiceAccessor
{
    Q_OBJECT
public:
    explicit ZRServiceAccessorPut(QObject* parent = nullptr);

    int getAccessorType() const override { return ZRAccessorPut; }

    using ZRServiceAccessor::access;
    // Sends the device's content, read from its start, as the body; the caller keeps
    // owning the device.
    void access(int serviceKind, int function, const QMap<QString, QString>& parameters,
                const QMap<QString, QString>& headers, QIODevice* body);

protected:
    QNetworkReply* sendRequest(QNetworkAccessManager* manager, const QNetworkRequest& request,
                               const QByteArray& body, QIODevice* device) override;
};
