#include "ZRPrintDialog.h"

#include "ZRLearningOptions.h"
#include "ZRTextTable.h"

#include <QCheckBox>
#include <QFormLayout>

namespace {
const QString kPrintCrib = QStringLiteral("printCrib");
const QString kPrintSubLessons = QStringLiteral("printSubLessons");

bool optionIsOn(const QString& key)
{
    QString value;
    loadOptionValue(key, value);
    return value == QLatin1String("1");
}
} // namespace

ZRPrintDialog::ZRPrintDialog(QWidget* parent) : ZRTranslucentDialog(parent)
{
    QWidget* content = contentPlaceholder();
    if (content->objectName().isEmpty()) {
        content->setObjectName(QStringLiteral("ZRPrintDialog"));
    }
    content->resize(483, 191);
    auto* form = new QFormLayout(content);
    form->setObjectName(QStringLiteral("formLayout"));
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(12);
    m_pCheckBoxPrintCrib = new QCheckBox(QStringLiteral("I18N Print Crib"), content);
    m_pCheckBoxPrintCrib->setObjectName(QStringLiteral("checkBoxPrintCrib"));
    form->setWidget(0, QFormLayout::LabelRole, m_pCheckBoxPrintCrib);
    m_pCheckBoxPrintSubLessons = new QCheckBox(QStringLiteral("I18N Print Sublessons"), content);
    m_pCheckBoxPrintSubLessons->setObjectName(QStringLiteral("checkBoxPrintSubLessons"));
    form->setWidget(1, QFormLayout::LabelRole, m_pCheckBoxPrintSubLessons);
    retranslateUi();

    m_pCheckBoxPrintCrib->setChecked(optionIsOn(kPrintCrib));
    m_pCheckBoxPrintSubLessons->setChecked(optionIsOn(kPrintSubLessons));
    connect(this, &QDialog::accepted, this, &ZRPrintDialog::slotAccepted);
}

ZRPrintDialog::~ZRPrintDialog() = default;

void ZRPrintDialog::slotAccepted()
{
    storeOptionValue(kPrintCrib,
                     m_pCheckBoxPrintCrib->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    storeOptionValue(kPrintSubLessons, m_pCheckBoxPrintSubLessons->isChecked()
                                           ? QStringLiteral("1")
                                           : QStringLiteral("0"));
}

void ZRPrintDialog::retranslateUi()
{
    ZRTranslucentDialog::retranslateUi();
    setWindowTitle(ZRTextTable::text(31111));
    m_pCheckBoxPrintCrib->setText(ZRTextTable::text(18813));
    m_pCheckBoxPrintSubLessons->setText(ZRTextTable::text(28751));
}
