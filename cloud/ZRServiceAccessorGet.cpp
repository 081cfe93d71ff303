#include "ZRServiceAccessorGet.h"

#include <QNetworkAccessManager>

ZRServiceAccessorGet::ZRServiceAccessorGet(QObject* parent) : ZRServiceAccessor(parent) {}

QNetworkReply* ZRServiceAccessorGet::sendRequest(QNetworkAccessManager* manager,
                                                 const QNetworkRequest& request, const QByteArray&,
                                                 QIODevice*)
{
    return manager->get(request);
}
