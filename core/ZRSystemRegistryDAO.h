#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// One registry store: the settings location of the running application (native format,
// user scope, organisation and application names of the application object).
//
// Every write reaches the file before it returns: the store writes the file at once and
// reads the settings object's status afterwards, and reads the written file back, since Qt
// takes a write the disk cut short (a full disk) for a whole one. The file before the write
// stays under a second name meanwhile (a hard link) and comes back when the new one is
// short. A write the file did not take is logged
// at ERROR (the key and the file, never the value) and answers false; the value then
// lives in this process's memory, reaches the file with the next write the file takes,
// and is lost if the process ends before.
class ZRSystemRegistryDAO : public QObject
{
    Q_OBJECT
public:
    explicit ZRSystemRegistryDAO(QObject* parent = nullptr);
    ~ZRSystemRegistryDAO() override;

    // Writes the value in the store's own encoding; false when it was refused or did not
    // reach the file.
    virtual bool writeToSystemRegistry(const QString& key, const QVariant& value) = 0;
    virtual QVariant readFromSystemRegistry(const QString& key,
                                            const QVariant& defaultValue = QVariant()) = 0;

    // Sets the value and writes it to the file at once; false when the file did not take it.
    bool setValue(const QString& key, const QVariant& value);
    // Sets several values and writes them to the file in one go, so the file holds either
    // all of them or none; false when the file did not take them.
    bool setValues(const QVariantMap& values);
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    // The child groups of a group ("" for the top).
    QStringList childGroups(const QString& group);
    // Removes a value, or a group with everything below it, and writes the file at once;
    // false when the file did not take the removal.
    bool remove(const QString& key);
    // Writes pending changes to the file; false when the file did not take them.
    bool sync();

private:
    // Writes the file and reads its status; a failure is logged with the operation and
    // key, never with a value.
    bool flush(const char* operation, const QString& key);
    // A settings object keeps the first error it met for good: a fresh one on the same file
    // takes its place before the next change, so that the old one goes without pending
    // changes (its destructor would write them unchecked).
    void renewAfterError();

    std::unique_ptr<QSettings> m_pSettings;
    // The file holds less than the settings object: Qt took a short write for whole. The
    // next write sets every value again, so that the file takes them all.
    bool m_fileBehind = false;
};
