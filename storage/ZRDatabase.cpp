#include "ZRDatabase.h"

#include "ZRConfig.h"
#include "ZRGenericDao.h"
#include "ZRInternalDatabaseController.h"
#include "ZRLocalUserInformationDao.h"
#include "ZROptionDao.h"
#include "ZRSelfRepairDao.h"
#include "ZRServerURLDao.h"
#include "ZRTestDao.h"

ZRDatabase::ZRDatabase(QObject* parent)
    : QObject(parent), m_connectionName(ZRGenericDao::defaultConnectionName())
{
    // The DAOs, in the order of the member list; each is a child of the facade.
    m_pLookupDao = new ZRGenericDao(m_connectionName, this);
    m_pOptionDao = new ZROptionDao(m_connectionName, this);
    m_pInternalDatabaseController = new ZRInternalDatabaseController(m_connectionName, this);
    m_pServerURLDao = new ZRServerURLDao(m_connectionName, this);
    m_pTestDao = new ZRTestDao(m_connectionName, this);
    createMaintenanceDaos();

    // Cross-wiring of the DAOs that call each other.

    ZREntityStore::install(this);
}

ZRDatabase::~ZRDatabase()
{
    if (ZREntityStore::instance() == this) {
        ZREntityStore::install(nullptr);
    }
    closeDatabaseConnection();
}

bool ZRDatabase::storeRegistrationID(const QString& keyMaterial)
{
    return m_pInternalDatabaseController->storeRegistrationID(keyMaterial);
}

bool ZRDatabase::storeServerURL(const QString& url)
{
    return m_pServerURLDao->storeServerURL(url);
}

bool ZRDatabase::loadServerURL(QString& url)
{
    return m_pServerURLDao->loadServerURL(url);
}

bool ZRDatabase::executeTestStatement(const QString& statement)
{
    return m_pTestDao->executeStatement(statement);
}

// Options.

bool ZRDatabase::storeOption(ZRConfig* config)
{
    return m_pOptionDao->storeOption(config->key(), config->value(), config->lastModifiedDateTime(),
                                     config->isChanged(), true);
}

bool ZRDatabase::storeOption(QList<ZRConfig*> config)
{
    return m_pOptionDao->storeOption(config);
}

bool ZRDatabase::storeOption(QString option, QString value, QDateTime time, bool changed,
                             bool useTransaction)
{
    return m_pOptionDao->storeOption(option, value, time, changed, useTransaction);
}

bool ZRDatabase::storeOption(QString option, QString value, QDateTime time, bool changed)
{
    return m_pOptionDao->storeOption(option, value, time, changed, true);
}

bool ZRDatabase::loadOption(QString optionkey, QString& value)
{
    return m_pOptionDao->loadOption(optionkey, value);
}

bool ZRDatabase::loadOption(ZRConfig* option, QString optionKey)
{
    return m_pOptionDao->loadOption(option, optionKey);
}

// Cloud id look-ups.

QString ZRDatabase::getUserCloudIDForLocalID(int id)
{
    return m_pLookupDao->getUserCloudIDForLocalID(static_cast<qlonglong>(id));
}

qlonglong ZRDatabase::getCloudIDForLocalID(int id, QString tableName)
{
    return m_pLookupDao->getCloudIDForLocalID(id, tableName);
}

int ZRDatabase::getLocalIDForCloudID(qlonglong id, QString tableName)
{
    return m_pLookupDao->getLocalIDForCloudID(id, tableName);
}

// Connection and schema.

void ZRDatabase::setOptimizationsEnabled(bool enabled)
{
    m_pInternalDatabaseController->setOptimizationsEnabled(enabled);
}

void ZRDatabase::initDatabaseConnection(QString userName)
{
    m_pInternalDatabaseController->initDatabaseConnection(userName);
}

void ZRDatabase::initDatabaseConnectionPrivate(QString filePath, QString databaseEncryptionKey)
{
    m_pInternalDatabaseController->initDatabaseConnectionPrivate(filePath, databaseEncryptionKey,
                                                                 QString());
}

void ZRDatabase::updateDatabase()
{
    m_pInternalDatabaseController->updateDatabase();
}

bool ZRDatabase::createTables()
{
    return m_pInternalDatabaseController->createTables();
}

bool ZRDatabase::closeDatabaseConnection()
{
    return m_pInternalDatabaseController->closeDatabaseConnection();
}

// ---- Self-repair and local user-information events -------------------------------

void ZRDatabase::createMaintenanceDaos()
{
    m_pLocalUserInformationDao = new ZRLocalUserInformationDao(m_connectionName, this);
    m_pSelfRepairDao = new ZRSelfRepairDao(m_connectionName, this);
}

bool ZRDatabase::loadAllNonProcessedUserInformationEvents(QList<ZRLocalUserInformation>& events)
{
    return m_pLocalUserInformationDao->loadAllNonProcessedUserInformationEvents(events);
}

bool ZRDatabase::setUserInformationEventsProcessed(ZRLocalUserInformation& event)
{
    return m_pLocalUserInformationDao->setUserInformationEventsProcessed(event);
}

bool ZRDatabase::repairDatabase()
{
    return m_pSelfRepairDao->repairDatabase();
}

bool ZRDatabase::loadAllUserInformationEvents(QList<ZRLocalUserInformation>& events)
{
    return m_pLocalUserInformationDao->loadAllUserInformationEvents(events);
}

bool ZRDatabase::storeUserInformationEvent(ZRLocalUserInformation& event)
{
    return m_pLocalUserInformationDao->storeUserInformationEvent(event);
}

bool ZRDatabase::isUserInformationEventProcessed(QString name)
{
    return m_pLocalUserInformationDao->isUserInformationEventProcessed(name);
}

void ZRDatabase::storeUserInformationEvents(QMap<int, QString> events, bool processed)
{
    m_pLocalUserInformationDao->storeUserInformationEvents(events, processed);
}

// ---- End of self-repair and local user-information events ------------------------
