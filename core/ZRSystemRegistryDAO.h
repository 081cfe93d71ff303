#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

// One registry store: the settings location of the running application (native format,
// user scope, organisation and application names of the application object).
class ZRSystemRegistryDAO : public QObject
{
    Q_OBJECT
public:
    explicit ZRSystemRegistryDAO(QObject* parent = nullptr);
    ~ZRSystemRegistryDAO() override;

    virtual void writeToSystemRegistry(const QString& key, const QVariant& value) = 0;
    virtual QVariant readFromSystemRegistry(const QString& key,
                                            const QVariant& defaultValue = QVariant()) = 0;

    // Sets the value and writes it to the file at once.
    void setValue(const QString& key, const QVariant& value);
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    // The child groups of a group ("" for the top).
    QStringList childGroups(const QString& group);
    // Removes a value, or a group with everything below it.
    void remove(const QString& key);
    // Writes pending changes to the file.
    void sync();

protected:
    QSettings m_settings;
};
