#pragma once

#include "ZRTranslucentDialog.h"

#include <memory>

namespace Ui {
class ZRReauthenticationDialog;
}

// Asks again for the account's e-mail address and password. A caller runs it
// modally and reads the two fields when it was accepted.
class ZRReauthenticationDialog : public ZRTranslucentDialog
{
    Q_OBJECT
public:
    ZRReauthenticationDialog(QWidget* parent, const QString& email, const QString& password);
    ~ZRReauthenticationDialog() override;

    QString email() const;
    QString password() const;
    void setEmailLabelText(const QString& text);
    void setPasswordLabelText(const QString& text);
    void setMessageText(const QString& text);

private:
    std::unique_ptr<Ui::ZRReauthenticationDialog> m_pForm;
};
