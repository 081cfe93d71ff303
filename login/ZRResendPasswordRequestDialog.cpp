#include "ZRResendPasswordRequestDialog.h"

#include "ZRApplicationIdentity.h"
#include "ZRCommunicationUserService.h"
#include "ZRErrorService.h"
#include "ZRInputDialog.h"
#include "ZRLogger.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ui_ZRResendPasswordRequestDialog.h"

#include <QTimer>

namespace {

constexpr qint64 kTextForgotPassword = 9220;
constexpr qint64 kTextChangePassword = 20767;
// What a line edit takes beside its text: its frame and the margins inside it.
constexpr int kAddressFieldMargins = 16;
constexpr qint64 kTextRequestInfo = 18554;
constexpr qint64 kTextEmailLabel = 27111;
constexpr qint64 kTextNext = 19742;
constexpr qint64 kTextWaiting = 19066;
constexpr qint64 kTextMailSentCaption = 32293;
constexpr qint64 kTextMailSent = 29181;
constexpr qint64 kTextChangedCaption = 9023;
constexpr qint64 kTextChanged = 8030;
constexpr qint64 kTextChooseNewPassword = 29607;
constexpr qint64 kTextPasswordInfo = 3241;
constexpr qint64 kTextOldPassword = 5777;
constexpr qint64 kTextNewPassword = 23106;
constexpr qint64 kTextNewPasswordAgain = 806;
constexpr qint64 kTextCancel = 18745;
constexpr qint64 kTextOk = 16234;

constexpr qint64 kTextRecoveryFailedTitle = 9080;
constexpr qint64 kTextRecoveryFailed = 28351;
constexpr qint64 kTextChangeTitle = 10924;
constexpr qint64 kTextWrongOldPassword = 27867;
constexpr qint64 kTextTooShort = 13507;
constexpr qint64 kTextRepetitionDiffers = 25372;
constexpr qint64 kTextChangeFailed = 31934;
constexpr qint64 kTextChangeFailedButton = 18915;
constexpr qint64 kTextStoredOnlyOnline = 12201;

constexpr int kEntryPage = 0;
constexpr int kWaitingPage = 1;
constexpr int kFinishedPage = 2;

const char kClassName[] = "ZRResendPasswordRequestDialog";

QString productName()
{
    return ZRApplicationIdentity::kApplicationName;
}

QString tabText(qint64 id)
{
    return QStringLiteral("   ") + ZRTextTable::text(id) + QStringLiteral("   ");
}

} // namespace

ZRResendPasswordRequestDialog::ZRResendPasswordRequestDialog(QString email, QWidget* parent)
    : ZRResendPasswordRequestDialog(std::move(email), QString(), parent, false)
{}

ZRResendPasswordRequestDialog::ZRResendPasswordRequestDialog(QString email, QString oldPassword,
                                                             QWidget* parent)
    : ZRResendPasswordRequestDialog(std::move(email), std::move(oldPassword), parent, true)
{}

ZRResendPasswordRequestDialog::ZRResendPasswordRequestDialog(QString email, QString oldPassword,
                                                             QWidget* parent, bool changeForm)
    : ZRDialog(parent, Qt::black, Qt::FramelessWindowHint)
    , m_pUi(new Ui::ZRResendPasswordRequestDialog)
    , m_email(std::move(email))
    , m_oldPassword(std::move(oldPassword))
{
    initialise();
    // The form's size at least: a larger desktop font lets the dialog grow, so that the
    // address and the labels beside it stay whole.
    const QSize size = changeForm ? QSize(600, 580) : QSize(480, 520);
    if (changeForm) {
        m_pUi->tabWidget->removeTab(m_pUi->tabWidget->indexOf(m_pUi->tabForgotPass));
    } else {
        m_pUi->tabWidget->removeTab(m_pUi->tabWidget->indexOf(m_pUi->tabChangePass));
    }
    setWindowTitle(ZRTextTable::text(changeForm ? kTextChangePassword : kTextForgotPassword));
    setMinimumSize(size);
    resize(size.expandedTo(minimumSizeHint()));
}

ZRResendPasswordRequestDialog::~ZRResendPasswordRequestDialog() = default;

void ZRResendPasswordRequestDialog::initialise()
{
    m_pUi->setupUi(centralWidget());
    m_closable = true;

    m_pUi->lineEditAffectedMail->setText(m_email);
    m_pUi->lineEditAffectedEmail1->setText(m_email);
    m_pUi->lineEditAffectedMail->setEnabled(false);
    m_pUi->lineEditAffectedEmail1->setEnabled(false);
    // The fields only show the address: each is wide enough for it.
    for (QLineEdit* field : {m_pUi->lineEditAffectedMail, m_pUi->lineEditAffectedEmail1}) {
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(m_email) +
                               kAddressFieldMargins);
    }
    m_pUi->lineEditOldPass->setText(m_oldPassword);

    m_pUi->stackedWidget->setCurrentIndex(kEntryPage);
    m_pUi->stackedWidgetChangePassword->setCurrentIndex(kEntryPage);

    connect(m_pUi->pushButtonNext, &QPushButton::clicked, this,
            &ZRResendPasswordRequestDialog::next);
    connect(m_pUi->pushButtonBeginPasswordChange, &QPushButton::clicked, this,
            &ZRResendPasswordRequestDialog::passwordChangeNext);
    connect(m_pUi->pushButtonCancel, &QPushButton::clicked, this,
            &ZRResendPasswordRequestDialog::reject);
    connect(m_pUi->pushButtonLogout, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pUi->pushButtonOk, &QPushButton::clicked, this, &QDialog::accept);

    setTexts();
    m_pUi->lineEditOldPass->setFocus();
}

void ZRResendPasswordRequestDialog::setTexts()
{
    m_pUi->tabWidget->setTabText(m_pUi->tabWidget->indexOf(m_pUi->tabForgotPass),
                                 tabText(kTextForgotPassword));
    m_pUi->tabWidget->setTabText(m_pUi->tabWidget->indexOf(m_pUi->tabChangePass),
                                 tabText(kTextChangePassword));

    m_pUi->labelHowCanWeHelpYou->setText(ZRTextTable::text(kTextForgotPassword));
    m_pUi->labelRequestNewPassInfo->setText(ZRTextTable::text(kTextRequestInfo));
    m_pUi->labelAffectedEmail2->setText(ZRTextTable::text(kTextEmailLabel));
    m_pUi->pushButtonNext->setText(ZRTextTable::text(kTextNext));
    m_pUi->labelWaitAni->setText(ZRTextTable::text(kTextWaiting).arg(productName()));
    m_pUi->labelCaptionFinished1->setText(ZRTextTable::text(kTextMailSentCaption));
    m_pUi->labelFinishedText->setText(ZRTextTable::text(kTextMailSent).arg(productName()));
    m_pUi->pushButtonOk->setText(ZRTextTable::text(kTextOk));

    m_pUi->labelChangePassCaption->setText(ZRTextTable::text(kTextChangePassword));
    m_pUi->labelInformativeTextChoseNewPass->setText(ZRTextTable::text(kTextChooseNewPassword));
    m_pUi->labelAffectedEmail1->setText(ZRTextTable::text(kTextEmailLabel));
    m_pUi->labelPassInfo->setText(ZRTextTable::text(kTextPasswordInfo));
    m_pUi->labelOldPass->setText(ZRTextTable::text(kTextOldPassword));
    m_pUi->labelNewPass1->setText(ZRTextTable::text(kTextNewPassword));
    m_pUi->labelNewPass2->setText(ZRTextTable::text(kTextNewPasswordAgain));
    m_pUi->pushButtonBeginPasswordChange->setText(ZRTextTable::text(kTextNext));
    m_pUi->labelWaiting_changepass->setText(ZRTextTable::text(kTextWaiting).arg(productName()));
    m_pUi->labelCaptionFinished2->setText(ZRTextTable::text(kTextChangedCaption));
    m_pUi->labelFinishedChangePass->setText(ZRTextTable::text(kTextChanged).arg(productName()));
    m_pUi->pushButtonLogout->setText(ZRTextTable::text(kTextOk));

    m_pUi->pushButtonCancel->setText(ZRTextTable::text(kTextCancel));
    setWindowTitle(QString());
}

// ---- Reset -------------------------------------------------------------------------------

void ZRResendPasswordRequestDialog::next()
{
    switch (m_pUi->stackedWidget->currentIndex()) {
    case kEntryPage: {
        m_pUi->stackedWidget->setCurrentIndex(kWaitingPage);
        m_closable = false;
        watch(ZRRestfulCommunicationService::instance()->resendUserpassword(m_email),
              &ZRResendPasswordRequestDialog::slotPasswordResent,
              &ZRResendPasswordRequestDialog::slotErrorOccured);
        break;
    }
    case kWaitingPage:
        m_pUi->stackedWidget->setCurrentIndex(kFinishedPage);
        m_closable = true;
        m_pUi->pushButtonCancel->hide();
        break;
    default:
        break;
    }
}

void ZRResendPasswordRequestDialog::slotPasswordResent()
{
    m_pRequest = nullptr;
    QTimer::singleShot(m_pageDelayMs, this, &ZRResendPasswordRequestDialog::next);
}

void ZRResendPasswordRequestDialog::slotErrorOccured(ErrorObject* error_obj)
{
    m_pRequest = nullptr;
    if (error_obj == nullptr) {
        return;
    }
    error_obj->setHandledBy(QString::fromLatin1(kClassName), QStringLiteral("slotErrorOccured"),
                            true);
    showMessage(kTextRecoveryFailedTitle, kTextRecoveryFailed, kTextOk, *error_obj);
    m_closable = true;
    reject();
}

// ---- Change ------------------------------------------------------------------------------

void ZRResendPasswordRequestDialog::passwordChangeNext()
{
    switch (m_pUi->stackedWidgetChangePassword->currentIndex()) {
    case kEntryPage: {
        const QString oldPassword = m_pUi->lineEditOldPass->text();
        const QString newPassword = m_pUi->lineEditNewPass->text();
        if (!ZRUserController::instance()->getCurrentUser()->checkPassword(oldPassword)) {
            m_pUi->lineEditOldPass->clear();
            showMessage(kTextChangeTitle, kTextWrongOldPassword, kTextOk);
            return;
        }
        if (newPassword.length() < kMinimumPasswordLength) {
            showMessage(kTextChangeTitle, kTextTooShort, kTextOk);
            return;
        }
        if (newPassword != m_pUi->lineEditNewPassRetype->text()) {
            m_pUi->lineEditNewPassRetype->clear();
            showMessage(kTextChangeTitle, kTextRepetitionDiffers, kTextOk);
            return;
        }
        m_newPassword = m_pUi->lineEditNewPassRetype->text();
        m_pUi->stackedWidgetChangePassword->setCurrentIndex(kWaitingPage);
        m_closable = false;

        // The change is authorised with the old password as typed.
        ZRCommunicationUserService* account = ZRCommunicationUserService::instance();
        account->setAccountData(account->getAccountData().username(), oldPassword);
        watch(ZRRestfulCommunicationService::instance()->updateUserpassword(m_newPassword),
              &ZRResendPasswordRequestDialog::slotPasswordUpdated,
              &ZRResendPasswordRequestDialog::slotErrorOccuredDuringPasswordChange);
        break;
    }
    case kWaitingPage:
        m_pUi->stackedWidgetChangePassword->setCurrentIndex(kFinishedPage);
        m_closable = false;
        m_pUi->pushButtonCancel->hide();
        break;
    default:
        break;
    }
}

void ZRResendPasswordRequestDialog::slotPasswordUpdated()
{
    m_pRequest = nullptr;

    // The server takes only the new password from now on: later requests of this
    // session authorise with it.
    ZRCommunicationUserService* account = ZRCommunicationUserService::instance();
    account->setAccountData(account->getAccountData().username(), m_newPassword);

    if (!ZRUserController::instance()->changeLocalPassword(m_newPassword)) {
        ZRLogger::instance()->error(QStringLiteral("Error after overriding PWD"));
        // The next local sign-in with the new password fails its password check and the
        // login takes the server's password over then; the user should know why.
        ZRInputDialog::showError(this, ZRTextTable::text(kTextChangeTitle),
                                 ZRTextTable::text(kTextStoredOnlyOnline).arg(productName()),
                                 ZRTextTable::text(kTextOk));
    }
    QTimer::singleShot(m_pageDelayMs, this, &ZRResendPasswordRequestDialog::passwordChangeNext);
}

void ZRResendPasswordRequestDialog::slotErrorOccuredDuringPasswordChange(ErrorObject* error_obj)
{
    m_pRequest = nullptr;
    if (error_obj == nullptr) {
        return;
    }
    error_obj->setHandledBy(QString::fromLatin1(kClassName),
                            QStringLiteral("slotErrorOccuredDuringPasswordChange"), true);
    m_pUi->stackedWidgetChangePassword->setCurrentIndex(kEntryPage);
    m_closable = true;
    showMessage(kTextChangeTitle, kTextChangeFailed, kTextChangeFailedButton, *error_obj);
    m_pUi->lineEditNewPass->clear();
    m_pUi->lineEditNewPassRetype->clear();
    m_pUi->lineEditOldPass->setFocus();
}

// ---- Shared ------------------------------------------------------------------------------

void ZRResendPasswordRequestDialog::reject()
{
    if (m_closable) {
        QDialog::reject();
    }
}

void ZRResendPasswordRequestDialog::watch(
    ZRCloudReply* request, void (ZRResendPasswordRequestDialog::*answered)(),
    void (ZRResendPasswordRequestDialog::*failed)(ErrorObject*))
{
    disconnectRequest();
    m_pRequest = request;
    if (!m_pRequest) {
        return;
    }
    m_pRequest->setAsker(this);
    connect(m_pRequest, &ZRCloudReply::finished, this, answered);
    connect(m_pRequest, &ZRCloudReply::failed, this, failed);
}

void ZRResendPasswordRequestDialog::disconnectRequest()
{
    if (m_pRequest) {
        m_pRequest->abort();
    }
    m_pRequest = nullptr;
}

void ZRResendPasswordRequestDialog::showMessage(qint64 titleText, qint64 text, qint64 buttonText,
                                                const ZRErrorObj& error)
{
    ZRInputDialog::showError(this, ZRTextTable::text(titleText), ZRTextTable::text(text),
                             ZRTextTable::text(buttonText), error);
}
