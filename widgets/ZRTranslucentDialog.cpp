#include "ZRTranslucentDialog.h"

#include "ZRApplicationIdentity.h"
#include "ZRStyleSheets.h"
#include "ZRTextTable.h"

#include <QPainter>
#include <QStyleOption>

namespace {
constexpr qint64 kTextOk = 16234;
constexpr qint64 kTextCancel = 18745;
} // namespace

ZRTranslucentDialog::ZRTranslucentDialog(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    m_ui.setupUi(this);
    // The task bar names the window after the program until the dialog names it; the
    // heading stays as it is.
    QDialog::setWindowTitle(ZRApplicationIdentity::kApplicationName);
    m_buttonRowMargins = m_ui.horizontalLayout_2->contentsMargins();
    setStyleSheet(ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kDialogStyleSheet)));
    retranslateUi();
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui.ok, &QPushButton::clicked, this, &QDialog::accept);
}

ZRTranslucentDialog::~ZRTranslucentDialog() = default;

QWidget* ZRTranslucentDialog::contentPlaceholder() const
{
    return m_ui.contentPlaceholder;
}

void ZRTranslucentDialog::setOkButtonDefault()
{
    m_ui.ok->setDefault(true);
}

void ZRTranslucentDialog::setOkCancelVisible(bool visible)
{
    m_ui.ok->setVisible(visible);
    m_ui.cancel->setVisible(visible);
    updateButtonRow();
}

void ZRTranslucentDialog::hideCancelButton()
{
    m_ui.cancel->hide();
    updateButtonRow();
}

void ZRTranslucentDialog::setContentMargins(int top, int left, int right, int bottom)
{
    m_buttonRowMargins = QMargins(left, top, right, bottom);
    m_ui.verticalLayout_2->setContentsMargins(left, top, right, bottom);
    updateButtonRow();
}

void ZRTranslucentDialog::updateButtonRow()
{
    const bool anyButton = !m_ui.ok->isHidden() || !m_ui.cancel->isHidden();
    m_ui.horizontalLayout_2->setContentsMargins(anyButton ? m_buttonRowMargins : QMargins());
}

void ZRTranslucentDialog::retranslateUi()
{
    m_ui.ok->setText(ZRTextTable::text(kTextOk));
    m_ui.cancel->setText(ZRTextTable::text(kTextCancel));
}

void ZRTranslucentDialog::setWindowTitle(QString title)
{
    m_ui.title->setText(title);
    QDialog::setWindowTitle(title);
}

void ZRTranslucentDialog::mousePressEvent(QMouseEvent* event)
{
    m_dragger.mousePress(this, event);
}

void ZRTranslucentDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragger.mouseRelease(event);
}

void ZRTranslucentDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_dragger.mouseMove(this, event);
}

void ZRTranslucentDialog::paintEvent(QPaintEvent* /*event*/)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
