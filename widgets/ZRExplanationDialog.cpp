#include "ZRExplanationDialog.h"

#include "ZRTextTable.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr qint64 kTextDontShowAgain = 14894;
constexpr qint64 kTextTitle = 15132;
} // namespace

ZRExplanationDialog::ZRExplanationDialog(QWidget* parent)
    : ZRTranslucentDialog(parent)
    , m_pCheckBox(new QCheckBox(this))
    , m_pExplanationLabel(new QLabel(this))
    , m_pCheckBoxCaption(new QLabel(ZRTextTable::text(kTextDontShowAgain), this))
{
    m_pCheckBox->setObjectName(QStringLiteral("checkBox"));
    m_pExplanationLabel->setObjectName(QStringLiteral("labelExplanation"));
    m_pCheckBoxCaption->setObjectName(QStringLiteral("labelCheckBoxCaption"));
    m_pExplanationLabel->setWordWrap(true);
    m_pExplanationLabel->setStyleSheet(QStringLiteral("font-size:14px"));
    // A click on the caption ticks the box, as on a check box's own text.
    m_pCheckBoxCaption->setBuddy(m_pCheckBox);

    auto* layout = new QVBoxLayout;
    layout->addWidget(m_pExplanationLabel);
    auto* row = new QHBoxLayout;
    m_pCheckBoxRow = row;
    row->addWidget(m_pCheckBox);
    row->addWidget(m_pCheckBoxCaption);
    row->addItem(new QSpacerItem(1, 1, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    row->setContentsMargins(0, 15, 0, 5);
    layout->addLayout(row);
    contentPlaceholder()->setLayout(layout);

    hideCancelButton();
    setContentMargins(10, 10, 10, 10);
    setWindowTitle(ZRTextTable::text(kTextTitle));
}

void ZRExplanationDialog::setExplanationText(const QString& text)
{
    m_pExplanationLabel->setText(text);
}

bool ZRExplanationDialog::isCheckBoxChecked() const
{
    return m_pCheckBox->isChecked();
}

void ZRExplanationDialog::showTextOnly()
{
    m_textOnly = true;
    m_pCheckBox->hide();
    m_pCheckBoxCaption->hide();
    m_ui.ok->hide();
    m_ui.close->hide();
    m_ui.cancel->hide();
    m_pExplanationLabel->show();
    // Neither the hidden check box row nor the empty button row keeps its room.
    m_pCheckBoxRow->setContentsMargins(0, 0, 0, 0);
    updateButtonRow();
}

bool ZRExplanationDialog::showNotice(QWidget* parent, const QString& text)
{
    ZRExplanationDialog dialog(parent);
    dialog.setExplanationText(text);
    dialog.setOkButtonDefault();
    dialog.exec();
    return dialog.isCheckBoxChecked();
}

ZRExplanationDialog* ZRExplanationDialog::openWaitingNotice(QWidget* parent, const QString& text)
{
    auto* dialog = new ZRExplanationDialog(parent);
    dialog->setExplanationText(text);
    dialog->showTextOnly();
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    return dialog;
}

void ZRExplanationDialog::keyPressEvent(QKeyEvent* event)
{
    // Without buttons Escape must not end the notice before its work is done.
    if (m_textOnly && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    ZRTranslucentDialog::keyPressEvent(event);
}

void ZRExplanationDialog::closeEvent(QCloseEvent* event)
{
    if (m_textOnly && event->spontaneous()) {
        event->ignore();
        return;
    }
    ZRTranslucentDialog::closeEvent(event);
}
