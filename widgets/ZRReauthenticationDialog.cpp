#include "ZRReauthenticationDialog.h"

#include "ZRTextTable.h"
#include "ui_ZRReauthenticationDialog.h"

namespace {
constexpr qint64 kTextTitle = 7523;
constexpr qint64 kTextEmail = 25696;
constexpr qint64 kTextPassword = 10122;
constexpr qint64 kTextMessage = 4891;

// The dialog style sheet gives every line edit one light look whatever its state, so a
// locked address would look editable; this greys it out while it is disabled.
const char* const kLockedLineStyle =
    "QLineEdit:disabled { color: #5c5c5c; background-color: #b9b9b9; border-color: #b9b9b9; }";
// What a line edit takes beside its text: its frame and the margins inside it.
constexpr int kAddressFieldMargins = 16;
} // namespace

ZRReauthenticationDialog::ZRReauthenticationDialog(QWidget* parent, const QString& email,
                                                   const QString& password)
    : ZRTranslucentDialog(parent), m_pForm(new Ui::ZRReauthenticationDialog)
{
    setWindowTitle(ZRTextTable::text(kTextTitle));
    // At least the form's size; a larger desktop font makes it grow.
    contentPlaceholder()->setMinimumSize(400, 200);
    m_pForm->setupUi(contentPlaceholder());
    m_pForm->lineEditEmail->setStyleSheet(QString::fromLatin1(kLockedLineStyle));
    if (!email.isEmpty()) {
        m_pForm->lineEditEmail->setEnabled(false);
    }
    m_pForm->lineEditEmail->setText(email);
    // The address is shown whole.
    m_pForm->lineEditEmail->setMinimumWidth(
        m_pForm->lineEditEmail->fontMetrics().horizontalAdvance(email) + kAddressFieldMargins);
    m_pForm->lineEditPassword->setText(password);
    m_pForm->lineEditPassword->setFocus();
    m_pForm->lineEditPassword->selectAll();
    m_pForm->labelReMail->setText(ZRTextTable::text(kTextEmail));
    m_pForm->labelRePass->setText(ZRTextTable::text(kTextPassword));
    m_pForm->label_3->setText(ZRTextTable::text(kTextMessage));
}

ZRReauthenticationDialog::~ZRReauthenticationDialog() = default;

QString ZRReauthenticationDialog::email() const
{
    return m_pForm->lineEditEmail->text();
}

QString ZRReauthenticationDialog::password() const
{
    return m_pForm->lineEditPassword->text();
}

void ZRReauthenticationDialog::setEmailLabelText(const QString& text)
{
    m_pForm->labelReMail->setText(text);
}

void ZRReauthenticationDialog::setPasswordLabelText(const QString& text)
{
    m_pForm->labelRePass->setText(text);
}

void ZRReauthenticationDialog::setMessageText(const QString& text)
{
    m_pForm->label_3->setText(text);
}
