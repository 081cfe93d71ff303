#include "ZRServiceAccessorPost.h"

#include <QNetworkAccessManager>

ZRServiceAccessorPost::ZRServiceAccessorPost(QObject* parent) : ZRServiceAccessor(parent) {}

void ZRServiceAccessorPost::access(int serviceKind, int function,
                                   const QMap<QString, QString>& parameters,
                                   const QMap<QString, QString>& headers, QIODevice* body)
{
    m_uploadsDevice = true;
    accessWithDevice(serviceKind, function, parameters, headers, body);
}

QNetworkReply* ZRServiceAccessorPost::sendRequest(QNetworkAccessManager* manager,
                                                  const QNetworkRequest& request,
                                                  const QByteArray& body, QIODevice* device)
{
    return device != nullptr ? manager->post(request, device) : manager->post(request, body);
}
