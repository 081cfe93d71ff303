#include "ZRLanguageSelectionDialog.h"

#include "ZRLanguageList.h"
#include "ZRSettingsService.h"
#include "ZRTextTable.h"
#include "ui_ZRLanguageSelectionDialog.h"

#include <QEvent>
#include <QFile>

namespace {

constexpr qint64 kTextWelcome = 11601;
constexpr qint64 kTextApply = 4061;
constexpr qint64 kTextCancel = 7044;
constexpr qint64 kTextProgramLanguage = 15129;

const QString kStyleSheet = QStringLiteral(":/qss/recources/qss/general/icons.qss");

} // namespace

ZRLanguageSelectionDialog::ZRLanguageSelectionDialog(QWidget* parent)
    : QDialog(parent), m_pUi(std::make_unique<Ui::ZRLanguageSelectionDialog>())
{
    m_pUi->setupUi(this);
    m_pUi->comboBox->setModel(&m_languages);
    // The program language comes first to hand.
    const int current = m_languages.stringList().indexOf(ZRSettingsService::getLanguage());
    if (current >= 0) {
        m_pUi->comboBox->setCurrentIndex(current);
    }
    QFile style(kStyleSheet);
    if (style.open(QIODevice::ReadOnly)) {
        setStyleSheet(QString::fromUtf8(style.readAll()));
    }
    connect(m_pUi->pushButtonAccept, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pUi->pushButtonReject, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pUi->comboBox, &QComboBox::currentTextChanged, this,
            &ZRLanguageSelectionDialog::slotLangChanged);
    retranslateUi();
}

ZRLanguageSelectionDialog::~ZRLanguageSelectionDialog() = default;

QString ZRLanguageSelectionDialog::selectedLanguage() const
{
    const QString name = m_pUi->comboBox->currentText();
    const ZRLanguageList languages;
    for (auto it = languages.constBegin(); it != languages.constEnd(); ++it) {
        if (it.value() == name) {
            return it.key();
        }
    }
    return QString();
}

void ZRLanguageSelectionDialog::slotLangChanged(QString)
{
    retranslateUi();
}

void ZRLanguageSelectionDialog::retranslateUi()
{
    const QString language = selectedLanguage();
    const auto text = [&language](qint64 id) { return ZRTextTable::textForLanguage(id, language); };
    m_pUi->labelWelcome->setText(text(kTextWelcome).arg(QStringLiteral("Mindorra")));
    m_pUi->pushButtonAccept->setText(text(kTextApply));
    m_pUi->pushButtonReject->setText(text(kTextCancel));
    m_pUi->groupBoxChoser->setTitle(text(kTextProgramLanguage));
    setWindowTitle(text(kTextProgramLanguage));
}

void ZRLanguageSelectionDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QDialog::changeEvent(event);
}
