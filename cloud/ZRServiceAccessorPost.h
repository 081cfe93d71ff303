#pragma once

#include "ZRServiceAccessor.h"

// A request of the cloud service sent with POST.
class ZRServiceAccessorPost : public ZRServiceAccessor
{
    Q_OBJECT
public:
    explicit ZRServiceAccessorPost(QObject* parent = nullptr);

    int getAccessorType() const override { return ZRAccessorPost; }

    using ZRServiceAccessor::access;
    // Sends the device's content, read from its start, as the body and reports the
    // upload progress; the caller keeps owning the device.
    void access(int serviceKind, int function, const QMap<QString, QString>& parameters,
                const QMap<QString, QString>& headers, QIODevice* body);

protected:
    QNetworkReply* sendRequest(QNetworkAccessManager* manager, const QNetworkRequest& request,
                               const QByteArray& body, QIODevice* device) override;
    bool reportsUploadProgress() const override { return m_uploadsDevice; }

private:
    bool m_uploadsDevice = false;
};
