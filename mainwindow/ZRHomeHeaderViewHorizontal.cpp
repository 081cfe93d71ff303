#include "ZRHomeHeaderViewHorizontal.h"

#include "ZRHomeStyleSheets.h"
#include "ZRStyleSheets.h"
#include "ui_ZRHomeHeaderViewHorizontal.h"

#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

ZRHomeHeaderViewHorizontal::ZRHomeHeaderViewHorizontal(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui_ZRHomeHeaderViewHorizontal>())
{
    m_ui->setupUi(this);
    setStyleSheet(ZRStyleSheets::read(ZRHomeStyleSheets::kHome));
}

ZRHomeHeaderViewHorizontal::~ZRHomeHeaderViewHorizontal() = default;

void ZRHomeHeaderViewHorizontal::setTitle(const QString& text)
{
    m_ui->titleLabel->setText(text);
}

QString ZRHomeHeaderViewHorizontal::title() const
{
    return m_ui->titleLabel->text();
}

void ZRHomeHeaderViewHorizontal::setImage(const QString& iconPath)
{
    m_ui->imageLabel->setPixmap(QIcon(iconPath).pixmap(QSize(40, 40), QIcon::Normal, QIcon::Off));
    m_ui->imageLabel->setMaximumSize(40, 40);
}

void ZRHomeHeaderViewHorizontal::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
