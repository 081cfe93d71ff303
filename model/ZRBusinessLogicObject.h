#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

// Base of every stored, synchronised or exchanged entity: the local database key,
// the change flag that drives the next synchronisation, the modification time in
// UTC and the record status. Subclasses carry their fields as Qt properties; the
// declaration order of those properties is the field order of the JSON mapping,
// the XML exchange and the database binding.
class ZRBusinessLogicObject : public QObject
{
    Q_OBJECT

public:
    explicit ZRBusinessLogicObject(QObject* parent = nullptr);

    virtual int id() const;
    virtual void setId(int id);
    virtual QDateTime lastModifiedDateTime() const;
    virtual void setLastModifiedDateTime(const QDateTime& time);
    // Milliseconds since 1970-01-01 00:00 UTC.
    virtual qlonglong lastModified() const;
    virtual void setLastModified(qlonglong ms);
    virtual bool isChanged() const;
    // Setting the flag re-stamps the modification time; clearing it keeps the time.
    virtual void setChanged(bool changed);
    // The status name ("CREATED", "REMOVED", "ACTIVE"); empty for an unknown value.
    virtual QString status() const;
    // The value of an exactly matching name; any other text gives CREATED (0).
    virtual void setStatus(const QString& name);
    virtual int statusValue() const;
    virtual void setStatusValue(int value);
    // Releases what the object holds (child lists, notes).
    virtual void clear() = 0;

    // Copies every Qt property of the source into this object by name; a property
    // that cannot be set is reported in the debug output and skipped. The report
    // names a secret property without its value.
    void copyProperties(const QObject& source);
    // Properties whose values never go to the log: passwords and their digests, the
    // registration id and the hardware ID.
    static bool isSecretProperty(const char* name);

    // A new QUuid as text without braces or other characters unfit for file names
    // (36 characters).
    static QString newUniqueName();

protected:
    // Copies the base's own state (key, change flag, modification time, status) as it
    // stands, without re-stamping the time; for the copy operations of subclasses.
    void copyBaseState(const ZRBusinessLogicObject& other);

private:
    int m_id = 0;
    bool m_changed = true;
    QDateTime m_lastModified;
    int m_status = 2;
};
