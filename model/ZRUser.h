#pragma once

#include "ZRBusinessLogicObject.h"
#include "ZRBusinessLogicObjectList.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

class ZRCategory;

// A local user with the categories it owns. A new user starts unchanged.
class ZRUser : public ZRBusinessLogicObject
{
    Q_OBJECT
    Q_PROPERTY(QString username READ username WRITE setUsername)
    Q_PROPERTY(QString password READ password WRITE setPassword)
    Q_PROPERTY(QString userid READ userid WRITE setUserid)
    Q_PROPERTY(QString status READ status WRITE setStatus)

public:
    explicit ZRUser(QObject* parent = nullptr);
    ~ZRUser() override;

    QString username() const { return m_username; }
    void setUsername(const QString& name) { m_username = name; }
    // The stored password record (passwordDigest), never the password itself.
    QString password() const { return m_password; }
    void setPassword(const QString& digest) { m_password = digest; }
    // The user's id at the cloud service; empty without a cloud account.
    QString userid() const { return m_cloudUserId; }
    void setUserid(const QString& id) { m_cloudUserId = id; }
    // The local identifier naming the registry group and profile file; null until set.
    QUuid getUserid() const { return m_localId; }
    void setUserUuid(const QUuid& id) { m_localId = id; }
    bool isConfirmed() const { return m_confirmed; }
    void setConfirmed(bool confirmed) { m_confirmed = confirmed; }
    void getFirstAndLastName(QString& firstName, QString& lastName) const;
    void setFirstAndLastName(const QString& firstName, const QString& lastName);
    // The time of the last sync start or sync reminder.
    QDateTime lastSyncReminder() const { return m_lastSyncReminder; }
    void setLastSyncReminder(const QDateTime& time) { m_lastSyncReminder = time; }
    void setSyncReminderTime(const QDateTime& time) { m_lastSyncReminder = time; }

    // A new category of the user with a title unique among the user's categories.
    ZRCategory* createCategory(const QString& title, int categoryKind);
    // Takes the category out and clears it; deleting it is the caller's task.
    void removeCategory(ZRCategory* category);
    ZRCategory* categoryById(int id) const;
    // The first category of that exact title, else the first category, else none.
    ZRCategory* categoryByTitle(const QString& title) const;
    QList<ZRCategory*> categories() const { return m_categories; }
    ZRBusinessLogicObjectList<ZRCategory>& categoryList() { return m_categories; }
    bool hasNoCategories() const { return m_categories.isEmpty(); }

    // Local password records. A record is the text
    //   "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>"
    // with PBKDF2-HMAC-SHA-256 over the password's UTF-8 bytes, a random salt of 16 bytes
    // and a key of 32 bytes; it lives only inside the user's enciphered database. Two
    // records of one password differ (each has its own salt), so a record is compared
    // with checkPassword, never as text.
    //
    // Profiles made by earlier versions hold the legacy record: the MD5 digest of the
    // password's Latin-1 bytes ("?" for other characters), its 16 bytes taken as Latin-1
    // characters. checkPassword still accepts it, and hasLegacyPassword tells the login
    // to store a new record once the password has been checked.

    // Whether the password matches the stored record (compared in constant time).
    bool checkPassword(const QString& password) const;
    // Whether the stored record is the legacy digest.
    bool hasLegacyPassword() const;
    // A new record of the password, with a fresh salt.
    static QString passwordDigest(const QString& password);
    // The legacy record of the password.
    static QString legacyPasswordDigest(const QString& password);
    // The iterations new records use; tests lower them. Records keep their own count.
    static int passwordIterations();
    static void setPasswordIterations(int iterations);
    static constexpr int kDefaultPasswordIterations = 310000;

    // Deletes the categories and clears the change flag.
    void clear() override;
    void clearLoadedData() { clear(); }

private:
    QString m_username;
    QString m_password;
    QUuid m_localId;
    ZRBusinessLogicObjectList<ZRCategory> m_categories;
    QString m_cloudUserId;
    bool m_confirmed = false;
    QString m_firstName;
    QString m_lastName;
    QDateTime m_lastSyncReminder;
};
