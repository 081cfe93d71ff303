#include "ZRServiceAccessorPut.h"

#include <QNetworkAccessManager>

ZRServiceAccessorPut::ZRServiceAccessorPut(QObject* parent) : ZRServiceAccessor(parent) {}

void ZRServiceAccessorPut::access(int serviceKind, int function,
                                  const QMap<QString, QString>& parameters,
                                  const QMap<QString, QString>& headers, QIODevice* body)
{
    accessWithDevice(serviceKind, function, parameters, headers, body);
}

QNetworkReply* ZRServiceAccessorPut::sendRequest(QNetworkAccessManager* manager,
                                                 const QNetworkRequest& request,
                                                 const QByteArray& body, QIODevice* device)
{
    return device != nullptr ? manager->put(request, device) : manager->put(request, body);
}
