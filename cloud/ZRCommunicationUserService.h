#pragma once

#include "ZRServerAccountData.h"
#include "ZRShopAddressData.h"

#include <QObject>
#include <QString>

// The cloud account of the user who is signing in or signed in, for the whole
// process: user name, password, cloud user id, this device's registration id, the
// token of a registration and a customer address. The request accessors take the
// credentials from here; the login steps fill it and sign-out clears it. It holds
// data only and sends nothing. GUI thread only.
class ZRCommunicationUserService : public QObject
{
    Q_OBJECT
public:
    // The process-wide holder, made on first use and never deleted.
    static ZRCommunicationUserService* instance();

    // A copy: changing it leaves the held data alone.
    ZRServerAccountData getAccountData() const;
    QString getUsername() const { return m_accountData.username(); }
    QString getPassword() const { return m_accountData.password(); }
    QString getUserID() const { return m_accountData.userID(); }
    QString getRegistrationID() const { return m_accountData.registrationID(); }
    QString getToken() const { return m_accountData.token(); }
    ZRShopAddressData getCustomerAddress() const;

    void setUsername(const QString& username) { m_accountData.setUsername(username); }
    void setUserID(const QString& userID) { m_accountData.setUserID(userID); }
    void setRegistrationID(const QString& id) { m_accountData.setRegistrationID(id); }
    void setToken(const QString& token) { m_accountData.setToken(token); }
    // The password alone, for the login window after a local login.
    void setPassword(const QString& password) { m_accountData.setPassword(password); }

    // Empties the customer address and the account data; the token stays.
    void clearUserData();

signals:
    void signalAccountDataSet();

public slots:
    void setCustomerAddress(ZRShopAddressData data);
    // Takes both only when neither is empty, then emits signalAccountDataSet().
    void setAccountData(QString email, QString pwHash);
    // Replaces every field, the address and the token included; no signal.
    void setAccountData(ZRServerAccountData data);

private:
    explicit ZRCommunicationUserService(QObject* parent = nullptr);

    ZRShopAddressData m_customerAddress;
    ZRServerAccountData m_accountData;
};
