#pragma once

#include "ZRCloudReply.h"
#include "ZRDialog.h"
#include "ZRErrorObj.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace Ui {
class ZRResendPasswordRequestDialog;
}

// The modal, frameless dialog that either asks the cloud service to mail a new password
// to the account's address (the reset form) or changes the password of the signed-in
// account (the change form). One form holds both as tabs of a tab widget, each with an
// entry, a waiting and a finished page; the constructor removes the other form's tab.
//
// Use: the login window builds the reset form with the lower-cased user name and itself
// as parent; the options page builds the change form with the account holder's user
// name, an empty old password and no parent. Both ask the server about maintenance
// first, run exec() and delete the dialog; neither needs its result.
//
// Reset: the next button sends the recovery request for the address (shown, not
// editable); success shows the finished page after the page delay, whose OK button
// accepts; a failure of the request shows its message and rejects.
//
// Change: the old password must match the signed-in user's local record, the new one
// must have at least kMinimumPasswordLength characters and its repetition must be equal;
// the first check that fails shows its message. Then the request goes out authorised
// with the old password; on success the local record takes the new password
// (ZRUserController::changeLocalPassword), the account holder sends the new password
// from then on, and the success page follows after the page delay; only its button
// closes the dialog, accepted. A failed request gives the entry page back with empty
// new-password fields and the old one focused.
//
// While a request is pending Cancel, Escape and closing the window do nothing. The
// dialog hears the answer and the errors on its own request's reply alone; an error of
// any other request passes it by and the dialog goes on waiting, and a dialog destroyed
// first leaves its request unheard. No password
// is logged or shown. GUI thread only.
class ZRResendPasswordRequestDialog : public ZRDialog
{
    Q_OBJECT
public:
    static constexpr int kMinimumPasswordLength = 6;
    static constexpr int kDefaultPageDelayMs = 1000;

    // The reset form: 480 x 520, only the forgot-password tab.
    ZRResendPasswordRequestDialog(QString email, QWidget* parent);
    // The change form: 600 x 580, only the change-password tab.
    ZRResendPasswordRequestDialog(QString email, QString oldPassword, QWidget* parent);
    ~ZRResendPasswordRequestDialog() override;

    // The wait between a request's success and its finished page (tests shorten it).
    void setPageDelay(int milliseconds) { m_pageDelayMs = milliseconds; }
    // A request of this dialog is under way.
    bool isWaiting() const { return !m_pRequest.isNull(); }

public slots:
    void next();
    void passwordChangeNext();
    void slotPasswordResent();
    void slotErrorOccured(ErrorObject* error_obj);
    void slotErrorOccuredDuringPasswordChange(ErrorObject* error_obj);
    void slotPasswordUpdated();
    void reject() override;

private:
    ZRResendPasswordRequestDialog(QString email, QString oldPassword, QWidget* parent,
                                  bool changeForm);
    void initialise();
    void setTexts();
    // Whether the reply being handled answers this dialog's request of that function.
    // Waits for the request: its answer goes to answered, its error to failed. A request
    // waited for before is given up.
    void watch(ZRCloudReply* request, void (ZRResendPasswordRequestDialog::*answered)(),
               void (ZRResendPasswordRequestDialog::*failed)(ErrorObject*));
    // Gives up the request waited for.
    void disconnectRequest();
    void showMessage(qint64 titleText, qint64 text, qint64 buttonText,
                     const ZRErrorObj& error = ZRErrorObj());

    std::unique_ptr<Ui::ZRResendPasswordRequestDialog> m_pUi;
    QString m_email;
    QString m_oldPassword;
    QString m_newPassword;
    bool m_closable = true;

    int m_pageDelayMs = kDefaultPageDelayMs;
    QPointer<ZRCloudReply> m_pRequest;
};
