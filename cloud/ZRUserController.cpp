#include "ZRUserController.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRException.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRUserService.h"

ZRUserController* ZRUserController::instance()
{
    static ZRUserController s_instance;
    return &s_instance;
}

ZRUserController::ZRUserController(QObject* parent) : QObject(parent)
{
    ZRMediaKeyUser::install(this);
}

ZRUserController::~ZRUserController()
{
    if (ZRMediaKeyUser::installed() == this) {
        ZRMediaKeyUser::install(nullptr);
    }
}

QString ZRUserController::mediaKeyUserName() const
{
    return m_currentUser.username();
}

ZRUser* ZRUserController::getCurrentUser()
{
    return &m_currentUser;
}

ZRUser* ZRUserController::login(const QString& userName, const QString& password, bool& autoLogin)
{
    m_currentUser.clear();
    try {
        if (!ZRSettingsService::getAutologin() && autoLogin) {
            rememberPassword(password);
        }
        ZRUserService::loginWithPassword(m_currentUser, userName, password);
        ZRSettingsService::setLastUser(userName);
        ZRSettingsService::setAutologin(autoLogin);
    } catch (const ZRException& exception) {
        throw ZRException(exception);
    }
    return &m_currentUser;
}

void ZRUserController::rememberPassword(const QString& password)
{
    ZRSettingsService::setPassword(QString());
    ZRRegistryDAOAccessor::instance()
        ->getDAO(ZRRegistryDAOAccessor::PRIVATE_DAO)
        ->writeToSystemRegistry(ZRRegistryKeys::kLoginMask, password.toUtf8());
}

void ZRUserController::forgetRememberedLogin()
{
    ZRSettingsService::setAutologin(false);
    ZRSettingsService::setPassword(QString());
    ZRRegistryDAOAccessor::instance()
        ->getDAO(ZRRegistryDAOAccessor::PRIVATE_DAO)
        ->remove(ZRRegistryKeys::kLoginMask);
}

bool ZRUserController::changeLocalPassword(const QString& newPassword)
{
    ZRDatabase* database = getDatabase();
    ZRUser stored;
    if (!database->loadUser(1, stored)) {
        return false;
    }
    const QString record = ZRUser::passwordDigest(newPassword);
    stored.setPassword(record);
    if (!database->storeUser(&stored)) {
        return false;
    }
    m_currentUser.setPassword(record);
    if (ZRSettingsService::getAutologin()) {
        rememberPassword(newPassword);
    }
    return true;
}
