#include "ZRCommunicationUserService.h"

ZRCommunicationUserService::ZRCommunicationUserService(QObject* parent) : QObject(parent) {}

ZRCommunicationUserService* ZRCommunicationUserService::instance()
{
    // Kept until the process ends: requests may still read it while statics go.
    static ZRCommunicationUserService* s_instance = new ZRCommunicationUserService();
    return s_instance;
}

ZRServerAccountData ZRCommunicationUserService::getAccountData() const
{
    return ZRServerAccountData(m_accountData);
}

ZRShopAddressData ZRCommunicationUserService::getCustomerAddress() const
{
    return ZRShopAddressData(m_customerAddress);
}

void ZRCommunicationUserService::clearUserData()
{
    m_customerAddress.clear();
    m_accountData.clear();
}

void ZRCommunicationUserService::setCustomerAddress(ZRShopAddressData data)
{
    m_customerAddress.clear();
    m_customerAddress = data;
}

void ZRCommunicationUserService::setAccountData(QString email, QString pwHash)
{
    if (email.isEmpty() || pwHash.isEmpty()) {
        return;
    }
    m_accountData.setUsername(email);
    m_accountData.setPassword(pwHash);
    emit signalAccountDataSet();
}

void ZRCommunicationUserService::setAccountData(ZRServerAccountData data)
{
    m_accountData = data;
}
