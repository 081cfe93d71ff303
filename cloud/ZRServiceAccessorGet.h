#pragma once

#include "ZRServiceAccessor.h"

// A request of the cloud service sent with GET. While the security flag is set it
// streams the media content in block form and the exported packages: every arrival
// is reported as a block (function 33 or 63) before the normal completion.
class ZRServiceAccessorGet : public ZRServiceAccessor
{
    Q_OBJECT
public:
    explicit ZRServiceAccessorGet(QObject* parent = nullptr);

    int getAccessorType() const override { return ZRAccessorGet; }

protected:
    QNetworkReply* sendRequest(QNetworkAccessManager* manager, const QNetworkRequest& request,
                               const QByteArray& body, QIODevice* device) override;
};
