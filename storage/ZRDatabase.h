#pragma once

#include "ZREntityStore.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class ZRConfig;
class ZRGenericDao;
class ZRInternalDatabaseController;
class ZRLocalUserInformation;
class ZRLocalUserInformationDao;
class ZROptionDao;
class ZRSelfRepairDao;
class ZRServerURLDao;
class ZRTestDao;

// The storage facade: every subsystem reaches the user database only through its
// slots, which forward to one DAO operation each and return its result
// unchanged. It owns one instance of each DAO, all on the same named connection,
// and installs itself as the model layer's entity store while it lives.
//
// The DAOs of content and progress storage are added here with their slots, each
// in a section of its own: a member created in the constructor in the order of
// the member list, the cross-wiring after all are created, and the slots.
class ZRDatabase : public QObject, public ZREntityStore
{
    Q_OBJECT
public:
    explicit ZRDatabase(QObject* parent = nullptr);
    ~ZRDatabase() override;

    const QString& connectionName() const { return m_connectionName; }

    // Re-keys the open file with the key material rebuilt from the user's new
    // registration value; false when the file keeps its old key.
    bool storeRegistrationID(const QString& keyMaterial);

    bool storeServerURL(const QString& url);
    bool loadServerURL(QString& url);
    bool executeTestStatement(const QString& statement);

    ZRInternalDatabaseController* internalDatabaseController() const
    {
        return m_pInternalDatabaseController;
    }

public slots:
    // Options.
    bool storeOption(ZRConfig* config);
    bool storeOption(QList<ZRConfig*> config);
    bool storeOption(QString option, QString value, QDateTime time, bool changed,
                     bool useTransaction);
    bool storeOption(QString option, QString value, QDateTime time, bool changed);
    bool loadOption(QString optionkey, QString& value);
    bool loadOption(ZRConfig* option, QString optionKey);

    // Cloud id look-ups.
    QString getUserCloudIDForLocalID(int id);
    qlonglong getCloudIDForLocalID(int id, QString tableName);
    int getLocalIDForCloudID(qlonglong id, QString tableName);

    // Connection and schema.
    void setOptimizationsEnabled(bool enabled);
    void initDatabaseConnection(QString userName);
    void initDatabaseConnectionPrivate(QString filePath, QString databaseEncryptionKey);
    void updateDatabase();
    bool createTables();
    bool closeDatabaseConnection();

private:
    QString m_connectionName;
    // Runs the generic id look-ups until the business-object DAO takes them over.
    ZRGenericDao* m_pLookupDao;
    ZROptionDao* m_pOptionDao;
    ZRInternalDatabaseController* m_pInternalDatabaseController;
    ZRServerURLDao* m_pServerURLDao;
    ZRTestDao* m_pTestDao;

    // ---- Self-repair and local user-information events ---------------------------
public slots:
    bool loadAllNonProcessedUserInformationEvents(QList<ZRLocalUserInformation>& events);
    bool setUserInformationEventsProcessed(ZRLocalUserInformation& event);
    // Runs the self-repairs in their fixed order; false when any of them failed.
    bool repairDatabase();

public:
    bool loadAllUserInformationEvents(QList<ZRLocalUserInformation>& events);
    bool storeUserInformationEvent(ZRLocalUserInformation& event);
    bool isUserInformationEventProcessed(QString name);
    // Records each named event (kind to name) with the flag; reports nothing.
    void storeUserInformationEvents(QMap<int, QString> events, bool processed);
    ZRSelfRepairDao* selfRepairDao() const { return m_pSelfRepairDao; }

private:
    void createMaintenanceDaos();
    ZRLocalUserInformationDao* m_pLocalUserInformationDao = nullptr;
    ZRSelfRepairDao* m_pSelfRepairDao = nullptr;
    // ---- End of self-repair and local user-information events -------------------
};
