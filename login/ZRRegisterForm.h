#pragma once

#include "ZRCloudReply.h"
#include "ZRErrorObj.h"
#include "ZRServerAccountData.h"
#include "ZRWindowDragger.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class ZRRegisterForm;
}

// The window in which a new learner creates a cloud account and, with it, a local
// profile on this computer: an e-mail address typed twice, a password typed twice, the
// general terms and the privacy policy accepted (each opens its document from its
// link), then the sign-up button or the Return key.
//
// Use (the login window): construct it once without parent when the login window is
// built and keep it hidden. When the learner asks for a new account, load the latest
// legal documents first (ZRLegalDocumentService holds them); once they are there call
// showForm() and hide the login window. Connect signalUserCreated() and
// signalBackButtonPressed() to the slot that shows the login window again and hides
// this one. The form never hides itself.
//
// A sign-up checks the input locally (an empty address, then ZRUserService::checkEmail
// and checkPassword, then a password of at least 6 characters and both boxes ticked)
// and shows the first failure only; nothing is sent then. Next it asks the server
// whether it is in maintenance, and only when it is not does it send the registration
// (busy look meanwhile: the page and both buttons disabled, the busy bar shown). After
// the server's confirmation it creates the local profile (ZRUserService::createUser:
// the profile's database is the open one afterwards), records the legal confirmation
// of version 0 for the new profile's user and the server's cloud user id in it, clears
// the form, emits signalUserCreated() and then shows the success message.
//
// The form hears the answers and errors on its own requests' replies: a maintenance answer
// or an error of any other caller's request passes it by, and the form goes on waiting.
// Of its own errors it answers USER_ALREADY_EXISTS (and clears the account data) and
// network errors with a message; any other error gives the idle look back silently
// (the error service logs it). After any error of its own nothing of the sign-up is
// still connected, so no later answer sends a registration.
//
// Failures keep what was typed; a success and Cancel clear the fields and the boxes.
// The account data keeps the last attempt's values until USER_ALREADY_EXISTS clears
// it. Messages are modal ZRInputDialog::showError boxes with the form as parent.
// GUI thread only.
class ZRRegisterForm : public QWidget
{
    Q_OBJECT
public:
    // The codes of the local account check, in the order they are collected.
    enum AccountCheck
    {
        PasswordTooShort = 9,
        PrivacyPolicyNotAccepted = 16,
        TermsNotAccepted = 17
    };
    static constexpr int kMinimumPasswordLength = 6;

    explicit ZRRegisterForm(QWidget* parent = nullptr);
    ~ZRRegisterForm() override;

    // Applies the texts of the current language again and shows the window.
    void showForm();
    // Every text of the form from the text table, the private-usage row hidden (and
    // its flag set) and the window title.
    void setTexts();

    // The account being registered (user name, password as typed, the two flags).
    const ZRServerAccountData& accountData() const { return m_accountData; }
    // Waiting for the maintenance answer of a sign-up (the form stays editable).
    bool isWaitingForMaintenance() const { return !m_pMaintenanceQuery.isNull(); }
    // A registration request is under way (busy look).
    bool isRegistering() const { return !m_pRegistration.isNull(); }

signals:
    void signalBackButtonPressed();
    void signalUserCreated();

public slots:
    void on_pushButtonCancel_clicked();
    void slotGeneralTermsAndConditionsRequested(QString link);
    void slotPrivacyPolicyRequested(QString link);
    void slotWithdrawalPolicyRequested(QString link);
    void slotPrivacyPolicyToggled(bool checked);
    void slotCheckEmailRepetition();
    void slotCheckPasswordRepetition();
    void slotOnPushButtonSignUpClicked();
    void slotCreateUser(QString name, QString password);
    void slotServerMaintenanceModeReceived(bool isInMaintenanceMode);
    void slotOnlineRegistrationSuccessful();
    void slotHandleError(ErrorObject* error_obj);
    void slotTabChanged();
    void slotPrivateUsageToggled(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<AccountCheck> validateAccountData() const;
    void startRegistration();
    void createLocalUser();
    void resetForm();
    void setBusy();
    void setIdle();
    void showMessage(qint64 titleText, const QString& text,
                     const ZRErrorObj& error = ZRErrorObj()) const;
    void showLegalDocument(int kind, qint64 titleText);
    // Drops every connection a sign-up made and forgets its requests.
    void disconnectSignUp();
    static void markRepetition(QWidget* field, bool differs);

    std::unique_ptr<Ui::ZRRegisterForm> m_pUi;
    ZRWindowDragger m_dragger;
    ZRServerAccountData m_accountData;
    bool m_privateUsage = false;

    // The sign-up's requests under way (null: none).
    QPointer<ZRCloudReply> m_pMaintenanceQuery;
    QPointer<ZRCloudReply> m_pRegistration;
};
