#pragma once

#include "ZRGenericDao.h"

// One server address kept in the user database (row key 1). Nothing in the
// program reads it; the address in use comes from the command line and the REST
// service.
class ZRServerURLDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRServerURLDao(const QString& connectionName, QObject* parent);
    ~ZRServerURLDao() override;

    bool storeServerURL(const QString& url);
    bool loadServerURL(QString& url);
};
