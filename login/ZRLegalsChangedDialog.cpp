#include "ZRLegalsChangedDialog.h"

#include "ZREnumMapping.h"
#include "ZRInputDialog.h"
#include "ZRLawProtectionDialog.h"
#include "ZRLegalDocumentService.h"
#include "ZRTextTable.h"
#include "ui_ZRLegalsChangedDialog.h"

#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace {

constexpr qint64 kTextTitle = 19633;
constexpr qint64 kTextInformation = 28859;
constexpr qint64 kTextGeneralTerms = 32230;
constexpr qint64 kTextPrivacyPolicy = 24731;
constexpr qint64 kTextWithdrawalPolicy = 5116;
constexpr qint64 kTextPrivacyPolicyTitle = 19778;
constexpr qint64 kTextGeneralTermsTitle = 9127;
constexpr qint64 kTextNotConfirmedTitle = 12342;
constexpr qint64 kTextNotConfirmedBody = 5590;
constexpr qint64 kTextOk = 16234;
constexpr qint64 kTextCancel = 7044;

const QString kStyleSheet = QStringLiteral(":/qss/recources/qss/general/LegalsChangeDialog.css");

// The link labels hand their links to the dialog and open nothing themselves.
void makeLinkLabel(QLabel* label)
{
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
}

} // namespace

ZRLegalsChangedDialog::ZRLegalsChangedDialog(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint), m_pUi(std::make_unique<Ui::ZRLegalsChangedDialog>())
{
    m_pUi->setupUi(this);
    QFile style(kStyleSheet);
    if (style.open(QIODevice::ReadOnly)) {
        setStyleSheet(QString::fromUtf8(style.readAll()));
    }
    makeLinkLabel(m_pUi->labelGTC);
    makeLinkLabel(m_pUi->labelPrivacyPolicy);
    makeLinkLabel(m_pUi->labelWithdrawalPolicy);
    setTexts();
    setAttribute(Qt::WA_TranslucentBackground);
    auto* shadow = new QGraphicsDropShadowEffect(m_pUi->widgetContainer);
    shadow->setBlurRadius(20);
    shadow->setOffset(0);
    m_pUi->widgetContainer->setGraphicsEffect(shadow);

    connect(m_pUi->labelPrivacyPolicy, &QLabel::linkActivated, this,
            &ZRLegalsChangedDialog::slotPrivacyPolicyRequested);
    connect(m_pUi->labelGTC, &QLabel::linkActivated, this,
            &ZRLegalsChangedDialog::slotGeneralAccountTermsAndConditionsRequested);
    connect(m_pUi->labelWithdrawalPolicy, &QLabel::linkActivated, this,
            &ZRLegalsChangedDialog::slotWithdrawalPolicyRequested);
    connect(m_pUi->buttonBox, &QDialogButtonBox::accepted, this, &ZRLegalsChangedDialog::accept);
    connect(m_pUi->buttonBox, &QDialogButtonBox::rejected, this, &ZRLegalsChangedDialog::reject);
}

ZRLegalsChangedDialog::~ZRLegalsChangedDialog() = default;

void ZRLegalsChangedDialog::setTexts()
{
    m_pUi->labelTitle->setText(ZRTextTable::text(kTextTitle));
    m_pUi->labelInformation->setText(
        ZRTextTable::text(kTextInformation).arg(QStringLiteral("Mindorra")));
    m_pUi->labelGTC->setText(
        ZRTextTable::text(kTextGeneralTerms)
            .arg(QStringLiteral("<a href=\"GTCRequest\">"), QStringLiteral("</a>")));
    m_pUi->labelPrivacyPolicy->setText(
        ZRTextTable::text(kTextPrivacyPolicy)
            .arg(QStringLiteral("<a href=\"PrivacyPolicyRequest\">"), QStringLiteral("</a>")));
    m_pUi->labelWithdrawalPolicy->setText(
        QStringLiteral("<a href=\"WithdrawalPolicyRequest\">%1</a>")
            .arg(ZRTextTable::text(kTextWithdrawalPolicy)));
    m_pUi->buttonBox->button(QDialogButtonBox::Ok)->setText(ZRTextTable::text(kTextOk));
    m_pUi->buttonBox->button(QDialogButtonBox::Cancel)->setText(ZRTextTable::text(kTextCancel));
}

bool ZRLegalsChangedDialog::areBothConfirmed() const
{
    return m_pUi->checkBoxGTC->isChecked() && m_pUi->checkBoxPrivacyPolicy->isChecked();
}

void ZRLegalsChangedDialog::clearConfirmations()
{
    m_pUi->checkBoxGTC->setChecked(false);
    m_pUi->checkBoxPrivacyPolicy->setChecked(false);
}

bool ZRLegalsChangedDialog::askForConfirmation()
{
    ZRLegalsChangedDialog dialog;
    const int result = dialog.exec();
    return result == QDialog::Accepted && dialog.areBothConfirmed();
}

void ZRLegalsChangedDialog::accept()
{
    if (areBothConfirmed()) {
        done(QDialog::Accepted);
        return;
    }
    ZRInputDialog::showError(this, ZRTextTable::text(kTextNotConfirmedTitle),
                             ZRTextTable::text(kTextNotConfirmedBody), ZRTextTable::text(kTextOk),
                             ZRErrorObj());
}

void ZRLegalsChangedDialog::slotPrivacyPolicyRequested(QString)
{
    showDocument(PRIVACY_POLICY, kTextPrivacyPolicyTitle);
}

void ZRLegalsChangedDialog::slotGeneralAccountTermsAndConditionsRequested(QString)
{
    showDocument(GENERAL_ACCOUNT_TERMS_AND_CONDITIONS, kTextGeneralTermsTitle);
}

void ZRLegalsChangedDialog::slotWithdrawalPolicyRequested(QString)
{
    showDocument(WITHDRAWAL_POLICY, kTextWithdrawalPolicy);
}

void ZRLegalsChangedDialog::showDocument(int kind, qint64 titleId)
{
    QString text;
    ZRLegalDocumentService::instance()->loadLegalText(kind, text);
    ZRLawProtectionDialog dialog;
    dialog.setTitle(ZRTextTable::text(titleId));
    dialog.setHtmlContent(text);
    dialog.exec();
}

void ZRLegalsChangedDialog::paintEvent(QPaintEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QDialog::paintEvent(event);
}
