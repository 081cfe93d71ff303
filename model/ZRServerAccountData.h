#pragma once

#include "ZRBusinessLogicObject.h"
#include "ZRShopAddressData.h"

// The account record exchanged with the cloud service at login and registration.
class ZRServerAccountData : public ZRBusinessLogicObject
{
    Q_OBJECT
    Q_PROPERTY(QString username READ username WRITE setUsername)
    Q_PROPERTY(QString password READ password WRITE setPassword)
    Q_PROPERTY(QString userID READ userID WRITE setUserID)
    Q_PROPERTY(QString registrationID READ registrationID WRITE setRegistrationID)
    Q_PROPERTY(QString status READ status WRITE setStatus)
    Q_PROPERTY(
        QString registeredBuildNumber READ registeredBuildNumber WRITE setRegisteredBuildNumber)
    Q_PROPERTY(QString registeredDeviceType READ registeredDeviceType WRITE setRegisteredDeviceType)
    Q_PROPERTY(QString belongsTo_ref READ belongsTo_ref WRITE setBelongsTo_ref)

public:
    explicit ZRServerAccountData(QObject* parent = nullptr);
    // Takes the account fields, the address and the token; not the base fields or the
    // two acceptance flags.
    ZRServerAccountData(const ZRServerAccountData& other);
    // Takes every field of the account: the properties, names, acceptance flags,
    // address and token; the base fields stay.
    ZRServerAccountData& operator=(const ZRServerAccountData& other);

    QString username() const { return m_username; }
    void setUsername(const QString& v) { m_username = v; }
    QString password() const { return m_password; }
    void setPassword(const QString& v) { m_password = v; }
    QString userID() const { return m_userID; }
    void setUserID(const QString& v) { m_userID = v; }
    QString registrationID() const { return m_registrationID; }
    void setRegistrationID(const QString& v) { m_registrationID = v; }
    QString registeredBuildNumber() const { return m_registeredBuildNumber; }
    void setRegisteredBuildNumber(const QString& v) { m_registeredBuildNumber = v; }
    QString registeredDeviceType() const { return m_registeredDeviceType; }
    void setRegisteredDeviceType(const QString& v) { m_registeredDeviceType = v; }
    QString belongsTo_ref() const { return m_belongsTo_ref; }
    void setBelongsTo_ref(const QString& v) { m_belongsTo_ref = v; }

    QString firstName() const { return m_firstName; }
    void setFirstName(const QString& v) { m_firstName = v; }
    QString lastName() const { return m_lastName; }
    void setLastName(const QString& v) { m_lastName = v; }
    bool isPrivacyPolicyAccepted() const { return m_privacyPolicyAccepted; }
    void setPrivacyPolicyAccepted(bool accepted) { m_privacyPolicyAccepted = accepted; }
    bool isGeneralTermsAccepted() const { return m_generalTermsAccepted; }
    void setGeneralTermsAccepted(bool accepted) { m_generalTermsAccepted = accepted; }
    bool isTermsAndConditionsAccepted() const { return m_generalTermsAccepted; }
    void setTermsAndConditionsAccepted(bool accepted) { m_generalTermsAccepted = accepted; }
    // The token of a registration; no property, so it never travels in JSON.
    QString token() const { return m_token; }
    void setToken(const QString& token) { m_token = token; }
    ZRShopAddressData& address() { return m_address; }
    const ZRShopAddressData& address() const { return m_address; }

    // Empties the account texts, sets ACTIVE and clears the address; the token stays.
    void clear() override;

private:
    // The fields both the copy and the assignment take: all but the acceptance flags.
    void copyAccountFields(const ZRServerAccountData& other);

    QString m_username;
    QString m_password;
    QString m_userID;
    QString m_registrationID;
    QString m_firstName;
    QString m_lastName;
    bool m_privacyPolicyAccepted = false;
    bool m_generalTermsAccepted = false;
    ZRShopAddressData m_address;
    QString m_registeredBuildNumber;
    QString m_registeredDeviceType;
    QString m_belongsTo_ref;
    QString m_token;
};
