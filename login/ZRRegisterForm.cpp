#include "ZRRegisterForm.h"

#include "ZRAccountCommands.h"
#include "ZRApplicationIdentity.h"
#include "ZRCommunicationUserService.h"
#include "ZREnumMapping.h"
#include "ZRErrorService.h"
#include "ZRException.h"
#include "ZRExternalLink.h"
#include "ZRInputDialog.h"
#include "ZRLawProtectionDialog.h"
#include "ZRLegalDocumentService.h"
#include "ZRLogger.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRStyleSheets.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRUserService.h"
#include "ui_ZRRegisterForm.h"

#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QUrl>

namespace {

constexpr qint64 kTextSignUp = 1138;
constexpr qint64 kTextDescription = 27001;
constexpr qint64 kTextDescriptionLink = 7421;
constexpr qint64 kTextAccountTitle = 28329;
constexpr qint64 kTextEmailLabel = 4274;
constexpr qint64 kTextEmailPlaceholder = 25887;
constexpr qint64 kTextEmailRepeated = 19096;
constexpr qint64 kTextPassword = 28647;
constexpr qint64 kTextPasswordRepeatedLabel = 25654;
constexpr qint64 kTextPasswordRepeatedPlaceholder = 9133;
constexpr qint64 kTextTermsSentence = 32230;
constexpr qint64 kTextPrivacySentence = 24731;
constexpr qint64 kTextWithdrawalPolicy = 5116;
constexpr qint64 kTextBack = 25163;
constexpr qint64 kTextButtonOk = 16234;

constexpr qint64 kTextInputTitle = 26197;
constexpr qint64 kTextEmailEmpty = 26332;
constexpr qint64 kTextEmailInvalid = 4959;
constexpr qint64 kTextPasswordsDiffer = 24976;
constexpr qint64 kTextProfileExists = 6957;
constexpr qint64 kTextShortPasswordTitle = 8591;
constexpr qint64 kTextShortPassword = 13236;
constexpr qint64 kTextPrivacyTitle = 7964;
constexpr qint64 kTextPrivacy = 30798;
constexpr qint64 kTextTermsTitle = 15410;
constexpr qint64 kTextTerms = 1880;
constexpr qint64 kTextMaintenanceTitle = 223;
constexpr qint64 kTextMaintenance = 28594;
constexpr qint64 kTextAlreadyRegisteredTitle = 21564;
constexpr qint64 kTextNetworkTitle = 24482;
constexpr qint64 kTextNetwork = 6959;
constexpr qint64 kTextRegisteredTitle = 16691;
constexpr qint64 kTextRegistered = 2944;
constexpr qint64 kTextProfileNotCreated = 12200;

constexpr qint64 kTextTermsTitleOfDocument = 9127;
constexpr qint64 kTextPrivacyTitleOfDocument = 19778;

const char kStyleSheet[] = ":/qss/recources/qss/general/registerform.qss";
const char kModeProperty[] = "mode";
const char kModeNormal[] = "normal";
const char kModeError[] = "error";
const char kClassName[] = "ZRRegisterForm";

QString productName()
{
    return ZRApplicationIdentity::kApplicationName;
}

// The properties a registration leaves out of its request body.
QStringList ignoredRegistrationProperties()
{
    return {QStringLiteral("objectName"), QStringLiteral("registrationID"),
            QStringLiteral("belongsTo_ref")};
}

} // namespace

ZRRegisterForm::ZRRegisterForm(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), m_pUi(new Ui::ZRRegisterForm)
{
    m_pUi->setupUi(this);

    QFile styleSheet(QString::fromLatin1(kStyleSheet));
    if (styleSheet.open(QIODevice::ReadOnly)) {
        setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
    } else {
        ZRLogger::instance()->warn(
            QStringLiteral("ZRRegisterForm::ZRRegisterForm: the style sheet %1 is missing")
                .arg(QString::fromLatin1(kStyleSheet)));
    }

    setTexts();

    setAttribute(Qt::WA_TranslucentBackground);
    auto* shadow = new QGraphicsDropShadowEffect(m_pUi->widgetContainer);
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 0);
    m_pUi->widgetContainer->setGraphicsEffect(shadow);
    m_pUi->accountPage->layout()->setAlignment(Qt::AlignTop);

    // Links of the introduction leave the program only as web or mail addresses.
    m_pUi->descriptionLabel->setOpenExternalLinks(false);
    connect(m_pUi->descriptionLabel, &QLabel::linkActivated, this,
            [](const QString& link) { ZRExternalLink::open(QUrl(link)); });

    connect(m_pUi->labelGeneralTermsAndConditions, &QLabel::linkActivated, this,
            &ZRRegisterForm::slotGeneralTermsAndConditionsRequested, Qt::UniqueConnection);
    connect(m_pUi->labelPrivacyPolicy, &QLabel::linkActivated, this,
            &ZRRegisterForm::slotPrivacyPolicyRequested, Qt::UniqueConnection);
    connect(m_pUi->labelWithdrawalPolicy, &QLabel::linkActivated, this,
            &ZRRegisterForm::slotWithdrawalPolicyRequested, Qt::UniqueConnection);
    connect(m_pUi->checkboxPrivacyPolicy, &QCheckBox::toggled, this,
            &ZRRegisterForm::slotPrivacyPolicyToggled, Qt::UniqueConnection);
    connect(m_pUi->lineEditEmailConfirm, &QLineEdit::textChanged, this,
            &ZRRegisterForm::slotCheckEmailRepetition, Qt::UniqueConnection);
    connect(m_pUi->lineEditPass2, &QLineEdit::textChanged, this,
            &ZRRegisterForm::slotCheckPasswordRepetition, Qt::UniqueConnection);
    connect(m_pUi->pushButtonSignUp, &QPushButton::clicked, this,
            &ZRRegisterForm::slotOnPushButtonSignUpClicked, Qt::UniqueConnection);
    connect(m_pUi->stackedWidget, &QStackedWidget::currentChanged, this,
            &ZRRegisterForm::slotTabChanged, Qt::UniqueConnection);
    connect(m_pUi->checkboxPrivateUsage, &QCheckBox::toggled, this,
            &ZRRegisterForm::slotPrivateUsageToggled, Qt::UniqueConnection);
    m_pUi->progressBar->hide();
}

ZRRegisterForm::~ZRRegisterForm() = default;

void ZRRegisterForm::showForm()
{
    setTexts();
    show();
}

void ZRRegisterForm::setTexts()
{
    m_pUi->title->setText(ZRTextTable::text(kTextSignUp));
    m_pUi->descriptionLabel->setText(
        ZRTextTable::text(kTextDescription).arg(ZRTextTable::text(kTextDescriptionLink)));
    m_pUi->accountInformationTitle->setText(ZRTextTable::text(kTextAccountTitle));
    m_pUi->emailLabel->setText(ZRTextTable::text(kTextEmailLabel));
    m_pUi->lineEditEmail->setPlaceholderText(ZRTextTable::text(kTextEmailPlaceholder));
    m_pUi->emailConfirmLabel->setText(ZRTextTable::text(kTextEmailRepeated));
    m_pUi->lineEditEmailConfirm->setPlaceholderText(ZRTextTable::text(kTextEmailRepeated));
    m_pUi->passwordLabel->setText(ZRTextTable::text(kTextPassword));
    m_pUi->lineEditPass->setPlaceholderText(ZRTextTable::text(kTextPassword));
    m_pUi->passwordConfirmLabel->setText(ZRTextTable::text(kTextPasswordRepeatedLabel));
    m_pUi->lineEditPass2->setPlaceholderText(ZRTextTable::text(kTextPasswordRepeatedPlaceholder));
    m_pUi->labelGeneralTermsAndConditions->setText(
        ZRTextTable::text(kTextTermsSentence)
            .arg(QStringLiteral("<a href=\"GTCRequest\">"), QStringLiteral("</a>")));
    m_pUi->labelPrivacyPolicy->setText(
        ZRTextTable::text(kTextPrivacySentence)
            .arg(QStringLiteral("<a href=\"PrivacyPolicyRequest\">"), QStringLiteral("</a>")));
    m_pUi->labelWithdrawalPolicy->setText(
        QStringLiteral("<a href=\"WithdrawalPolicyRequest\">%1</a>")
            .arg(ZRTextTable::text(kTextWithdrawalPolicy)));
    m_pUi->pushButtonCancel->setText(ZRTextTable::text(kTextBack));
    m_pUi->pushButtonSignUp->setText(ZRTextTable::text(kTextSignUp));

    m_pUi->checkboxPrivateUsage->hide();
    m_pUi->labelPrivateUsage->hide();
    m_privateUsage = true;
    setWindowTitle(ZRTextTable::text(kTextSignUp));
}

// ---- Sign-up ---------------------------------------------------------------------------

void ZRRegisterForm::slotOnPushButtonSignUpClicked()
{
    // The button is disabled while a registration runs; the Return key must not start a
    // second one either.
    if (isRegistering()) {
        return;
    }
    const QString email = m_pUi->lineEditEmail->text().toLower();
    const QString repeatedEmail = m_pUi->lineEditEmailConfirm->text().toLower();
    const QString password = m_pUi->lineEditPass->text();
    const QString repeatedPassword = m_pUi->lineEditPass2->text();
    if (!m_privateUsage) {
        return;
    }
    if (email.isEmpty()) {
        showMessage(kTextInputTitle, ZRTextTable::text(kTextEmailEmpty));
        return;
    }
    try {
        ZRUserService::checkEmail(email, repeatedEmail);
        ZRUserService::checkPassword(password, repeatedPassword);
        slotCreateUser(email, password);
    } catch (const ZRException& exception) {
        switch (exception.errorCode()) {
        case ZRException::InvalidEmailAddress:
            showMessage(kTextInputTitle, ZRTextTable::text(kTextEmailInvalid));
            break;
        case ZRException::PasswordsDiffer:
            showMessage(kTextInputTitle, ZRTextTable::text(kTextPasswordsDiffer));
            break;
        case ZRException::UserNameExists:
            showMessage(kTextInputTitle, ZRTextTable::text(kTextProfileExists).arg(email));
            break;
        default:
            break;
        }
    }
}

void ZRRegisterForm::slotCreateUser(QString name, QString password)
{
    m_accountData.setUsername(name);
    m_accountData.setPassword(password);
    m_accountData.setTermsAndConditionsAccepted(
        m_pUi->checkboxGeneralTermsAndConditions->isChecked());
    m_accountData.setPrivacyPolicyAccepted(m_pUi->checkboxPrivacyPolicy->isChecked());

    const QList<AccountCheck> failed = validateAccountData();
    if (failed.isEmpty()) {
        ZRCommunicationUserService::instance()->setAccountData(m_accountData);
        disconnectSignUp();
        m_pMaintenanceQuery =
            ZRRestfulCommunicationService::instance()->isServerInMaintenanceMode();
        if (m_pMaintenanceQuery) {
            m_pMaintenanceQuery->setAsker(this);
            connect(m_pMaintenanceQuery, &ZRCloudReply::finished, this,
                    [this](const QVariant& inMaintenance) {
                        slotServerMaintenanceModeReceived(inMaintenance.toBool());
                    });
            connect(m_pMaintenanceQuery, &ZRCloudReply::failed, this,
                    &ZRRegisterForm::slotHandleError);
        }
        return;
    }
    switch (failed.first()) {
    case PasswordTooShort:
        m_pUi->stackedWidget->setCurrentIndex(0);
        showMessage(kTextShortPasswordTitle, ZRTextTable::text(kTextShortPassword));
        break;
    case PrivacyPolicyNotAccepted:
        showMessage(kTextPrivacyTitle, ZRTextTable::text(kTextPrivacy).arg(productName()));
        break;
    case TermsNotAccepted:
        showMessage(kTextTermsTitle, ZRTextTable::text(kTextTerms).arg(productName()));
        break;
    }
}

QList<ZRRegisterForm::AccountCheck> ZRRegisterForm::validateAccountData() const
{
    QList<AccountCheck> failed;
    if (m_accountData.password().length() < kMinimumPasswordLength) {
        failed.append(PasswordTooShort);
    }
    if (!m_accountData.isPrivacyPolicyAccepted()) {
        failed.append(PrivacyPolicyNotAccepted);
    }
    if (!m_accountData.isTermsAndConditionsAccepted()) {
        failed.append(TermsNotAccepted);
    }
    return failed;
}

void ZRRegisterForm::slotServerMaintenanceModeReceived(bool isInMaintenanceMode)
{
    disconnectSignUp();
    if (isInMaintenanceMode) {
        showMessage(kTextMaintenanceTitle, ZRTextTable::text(kTextMaintenance).arg(productName()));
        return;
    }
    startRegistration();
}

void ZRRegisterForm::startRegistration()
{
    setBusy();
    m_pRegistration = ZRRestfulCommunicationService::instance()->registerUser(
        m_accountData, ignoredRegistrationProperties());
    if (m_pRegistration) {
        m_pRegistration->setAsker(this);
        connect(m_pRegistration, &ZRCloudReply::finished, this,
                &ZRRegisterForm::slotOnlineRegistrationSuccessful);
        connect(m_pRegistration, &ZRCloudReply::failed, this, &ZRRegisterForm::slotHandleError);
    }
}

void ZRRegisterForm::slotOnlineRegistrationSuccessful()
{
    disconnectSignUp();
    setIdle();
    createLocalUser();
}

void ZRRegisterForm::createLocalUser()
{
    const ZRServerAccountData account = ZRCommunicationUserService::instance()->getAccountData();
    bool created = true;
    try {
        ZRUserService::createUser(account.username(), account.password());
    } catch (const ZRException& exception) {
        // The account exists at the service; the next sign-in with it creates the
        // profile (the user-not-found step), so the learner is told to sign in.
        created = false;
        ZRLogger::instance()->error(
            QStringLiteral("ZRRegisterForm::createLocalUser: the profile of %1 could not be "
                           "created: %2")
                .arg(account.username(), QString::fromUtf8(exception.what())));
    }
    if (created) {
        // The confirmation belongs to the new profile's user, whoever the controller
        // held before (the last user signed out keeps its place there). Whatever is not
        // stored, the first sign-in with the account asks the server for again.
        const ZRCommandResult completed = ZRAccountCommands::completeNewProfile(
            ZRCommunicationUserService::instance()->getUserID(),
            ZRUserController::instance()->getCurrentUser()->getUserid());
        if (!completed.isDone()) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRRegisterForm::createLocalUser: the profile of %1: %2")
                    .arg(account.username(), completed.message()));
        }
    }
    repaint();
    resetForm();
    emit signalUserCreated();
    if (created) {
        showMessage(kTextRegisteredTitle, ZRTextTable::text(kTextRegistered));
    } else {
        showMessage(kTextRegisteredTitle,
                    ZRTextTable::text(kTextProfileNotCreated).arg(productName()));
    }
    resetForm();
}

void ZRRegisterForm::slotHandleError(ErrorObject* error_obj)
{
    if (error_obj == nullptr) {
        return;
    }
    setIdle();
    disconnectSignUp();
    ZRErrorService* errors = ZRErrorService::instance();
    if (errors->isServerError(ZRErrorService::UserAlreadyExists)) {
        showMessage(kTextAlreadyRegisteredTitle,
                    ZRTextTable::text(kTextProfileExists).arg(m_accountData.username()));
        // The next attempt still sends this program's build and device type.
        const ZRServerAccountData defaults;
        m_accountData.clear();
        m_accountData.setRegisteredBuildNumber(defaults.registeredBuildNumber());
        m_accountData.setRegisteredDeviceType(defaults.registeredDeviceType());
        error_obj->setHandledBy(QString::fromLatin1(kClassName), QStringLiteral("slotHandleError"),
                                true);
    } else if (error_obj->isNetworkError()) {
        showMessage(kTextNetworkTitle, ZRTextTable::text(kTextNetwork), *error_obj);
        error_obj->setHandledBy(QString::fromLatin1(kClassName), QStringLiteral("slotHandleError"),
                                true);
    }
}

void ZRRegisterForm::disconnectSignUp()
{
    // A request still under way is given up; one that ended goes by itself.
    for (QPointer<ZRCloudReply>* request : {&m_pMaintenanceQuery, &m_pRegistration}) {
        if (*request) {
            (*request)->abort();
        }
        *request = nullptr;
    }
}

// ---- Looks ------------------------------------------------------------------------------

void ZRRegisterForm::setBusy()
{
    m_pUi->accountPage->setEnabled(false);
    m_pUi->pushButtonCancel->setEnabled(false);
    m_pUi->pushButtonSignUp->setEnabled(false);
    m_pUi->horizontalSpacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_pUi->cancelLayout->invalidate();
    m_pUi->progressBar->show();
}

void ZRRegisterForm::setIdle()
{
    m_pUi->accountPage->setEnabled(true);
    m_pUi->pushButtonCancel->setEnabled(true);
    m_pUi->pushButtonSignUp->setEnabled(true);
    m_pUi->horizontalSpacer->changeSize(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_pUi->cancelLayout->invalidate();
    m_pUi->progressBar->hide();
}

void ZRRegisterForm::resetForm()
{
    for (QLineEdit* field : m_pUi->widgetContainer->findChildren<QLineEdit*>()) {
        field->clear();
    }
    markRepetition(m_pUi->lineEditEmailConfirm, false);
    markRepetition(m_pUi->lineEditPass2, false);
    m_pUi->checkboxGeneralTermsAndConditions->setChecked(false);
    m_pUi->checkboxPrivacyPolicy->setChecked(false);
    m_pUi->checkboxPrivateUsage->setChecked(false);
    setIdle();
}

void ZRRegisterForm::markRepetition(QWidget* field, bool differs)
{
    field->setProperty(kModeProperty, QString::fromLatin1(differs ? kModeError : kModeNormal));
    ZRStyleSheets::repolish(field);
}

void ZRRegisterForm::slotCheckEmailRepetition()
{
    markRepetition(m_pUi->lineEditEmailConfirm,
                   m_pUi->lineEditEmail->text() != m_pUi->lineEditEmailConfirm->text());
}

void ZRRegisterForm::slotCheckPasswordRepetition()
{
    markRepetition(m_pUi->lineEditPass2,
                   m_pUi->lineEditPass->text() != m_pUi->lineEditPass2->text());
}

void ZRRegisterForm::showMessage(qint64 titleText, const QString& text,
                                 const ZRErrorObj& error) const
{
    ZRInputDialog::showError(const_cast<ZRRegisterForm*>(this), ZRTextTable::text(titleText), text,
                             ZRTextTable::text(kTextButtonOk), error);
}

// ---- Buttons, boxes and links -------------------------------------------------------------

void ZRRegisterForm::on_pushButtonCancel_clicked()
{
    resetForm();
    emit signalBackButtonPressed();
}

void ZRRegisterForm::slotPrivacyPolicyToggled(bool checked)
{
    m_accountData.setPrivacyPolicyAccepted(checked);
}

void ZRRegisterForm::slotPrivateUsageToggled(bool checked)
{
    m_privateUsage = checked;
}

void ZRRegisterForm::slotTabChanged() {}

void ZRRegisterForm::slotGeneralTermsAndConditionsRequested(QString)
{
    showLegalDocument(GENERAL_ACCOUNT_TERMS_AND_CONDITIONS, kTextTermsTitleOfDocument);
}

void ZRRegisterForm::slotPrivacyPolicyRequested(QString)
{
    showLegalDocument(PRIVACY_POLICY, kTextPrivacyTitleOfDocument);
}

void ZRRegisterForm::slotWithdrawalPolicyRequested(QString)
{
    showLegalDocument(WITHDRAWAL_POLICY, kTextWithdrawalPolicy);
}

void ZRRegisterForm::showLegalDocument(int kind, qint64 titleText)
{
    const QString title = ZRTextTable::text(titleText);
    const QString html = ZRLegalDocumentService::instance()->getLegalDocument(kind);
    ZRLawProtectionDialog dialog;
    dialog.setTitle(title);
    dialog.setHtmlContent(html);
    dialog.exec();
}

// ---- Events -------------------------------------------------------------------------------

void ZRRegisterForm::mousePressEvent(QMouseEvent* event)
{
    m_dragger.mousePress(this, event);
}

void ZRRegisterForm::mouseMoveEvent(QMouseEvent* event)
{
    m_dragger.mouseMove(this, event);
}

void ZRRegisterForm::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragger.mouseRelease(event);
}

void ZRRegisterForm::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void ZRRegisterForm::keyPressEvent(QKeyEvent* event)
{
    // The main Return key only; the keypad's Enter does not sign up.
    if (event->key() == Qt::Key_Return) {
        slotOnPushButtonSignUpClicked();
        event->accept();
        return;
    }
    event->ignore();
}
