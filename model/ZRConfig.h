#pragma once

#include "ZRBusinessLogicObject.h"

// One option row of a user's database: a key and its value as text. Option rows
// travel without a status.
class ZRConfig : public ZRBusinessLogicObject
{
    Q_OBJECT
    Q_PROPERTY(QString key READ key WRITE setKey)
    Q_PROPERTY(QString value READ value WRITE setValue)
    Q_PROPERTY(qlonglong lastModified READ lastModified WRITE setLastModified)

public:
    explicit ZRConfig(QObject* parent = nullptr);
    // A parentless copy of local key, time, change flag, status, value and key.
    ZRConfig(const ZRConfig& other);
    ~ZRConfig() override;

    QString key() const { return m_key; }
    void setKey(const QString& key) { m_key = key; }
    QString value() const { return m_value; }
    void setValue(const QString& value) { m_value = value; }

    // Empties key and value and clears the change flag.
    void clear() override;

private:
    QString m_key;
    QString m_value;
};
