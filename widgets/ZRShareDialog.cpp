#include "ZRShareDialog.h"

#include "ZRTextTable.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr qint64 kTextTitle = 13659;
} // namespace

ZRShareDialog::ZRShareDialog(QWidget* parent)
    : ZRTranslucentDialog(parent), m_pMessageLabel(new QLabel(this))
{
    m_pMessageLabel->setObjectName(QStringLiteral("labelMessage"));
    m_pMessageLabel->setWordWrap(true);
    m_pMessageLabel->setStyleSheet(QStringLiteral("font-size:14px"));
    auto* layout = new QVBoxLayout;
    layout->addWidget(m_pMessageLabel);
    contentPlaceholder()->setLayout(layout);

    m_ui.close->hide();
    setContentMargins(10, 10, 10, 10);
    setWindowTitle(ZRTextTable::text(kTextTitle));
}

void ZRShareDialog::setText(const QString& text)
{
    m_pMessageLabel->setText(text);
}

void ZRShareDialog::setButtonsVisible(bool visible)
{
    setOkCancelVisible(visible);
}
