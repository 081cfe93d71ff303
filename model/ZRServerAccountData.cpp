#include "ZRServerAccountData.h"

#include "ZREnumMapping.h"
#include "ZRTextTable.h"

namespace {
const char* const BUILD_NUMBER = "4482";
const qint64 TEXT_DEVICE_TYPE = 30401;
} // namespace

ZRServerAccountData::ZRServerAccountData(QObject* parent)
    : ZRBusinessLogicObject(parent)
    , m_registeredBuildNumber(QString::fromLatin1(BUILD_NUMBER))
    , m_registeredDeviceType(ZRTextTable::systemText(TEXT_DEVICE_TYPE))
{}

ZRServerAccountData::ZRServerAccountData(const ZRServerAccountData& other)
    : ZRBusinessLogicObject(nullptr)
{
    copyAccountFields(other);
}

ZRServerAccountData& ZRServerAccountData::operator=(const ZRServerAccountData& other)
{
    if (this != &other) {
        copyAccountFields(other);
        m_privacyPolicyAccepted = other.m_privacyPolicyAccepted;
        m_generalTermsAccepted = other.m_generalTermsAccepted;
    }
    return *this;
}

void ZRServerAccountData::copyAccountFields(const ZRServerAccountData& other)
{
    m_username = other.m_username;
    m_password = other.m_password;
    m_userID = other.m_userID;
    m_registrationID = other.m_registrationID;
    setStatusValue(other.statusValue());
    m_firstName = other.m_firstName;
    m_lastName = other.m_lastName;
    m_address.copyFrom(other.m_address);
    m_registeredBuildNumber = other.m_registeredBuildNumber;
    m_registeredDeviceType = other.m_registeredDeviceType;
    m_belongsTo_ref = other.m_belongsTo_ref;
    m_token = other.m_token;
}

void ZRServerAccountData::clear()
{
    m_username.clear();
    m_password.clear();
    m_userID.clear();
    m_registrationID.clear();
    m_firstName.clear();
    m_lastName.clear();
    m_registeredBuildNumber.clear();
    m_registeredDeviceType.clear();
    m_belongsTo_ref.clear();
    setStatusValue(ACTIVE);
    m_address.clear();
}
