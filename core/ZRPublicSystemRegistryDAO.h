#pragma once

#include "ZRSystemRegistryDAO.h"

// The plain store: values are written as they are and flushed at once.
class ZRPublicSystemRegistryDAO : public ZRSystemRegistryDAO
{
    Q_OBJECT
public:
    explicit ZRPublicSystemRegistryDAO(QObject* parent = nullptr);

    bool writeToSystemRegistry(const QString& key, const QVariant& value) override;
    QVariant readFromSystemRegistry(const QString& key,
                                    const QVariant& defaultValue = QVariant()) override;
};
