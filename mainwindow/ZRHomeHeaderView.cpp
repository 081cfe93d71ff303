#include "ZRHomeHeaderView.h"

#include "ZRHomeStyleSheets.h"
#include "ZRStyleSheets.h"
#include "ui_ZRHomeHeaderView.h"

#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

ZRHomeHeaderView::ZRHomeHeaderView(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui_ZRHomeHeaderView>())
{
    m_ui->setupUi(this);
    setStyleSheet(ZRStyleSheets::read(ZRHomeStyleSheets::kHome));
    connect(m_ui->imageButton, &QPushButton::released, this,
            &ZRHomeHeaderView::signalButtonPressed);
    m_ui->titleLabel->setProperty("isHovered", false);
    m_ui->imageButton->setFlat(true);
    m_ui->verticalLayout->setAlignment(Qt::AlignTop);
}

ZRHomeHeaderView::~ZRHomeHeaderView() = default;

void ZRHomeHeaderView::setTitle(const QString& text)
{
    m_ui->titleLabel->setText(text);
}

QString ZRHomeHeaderView::title() const
{
    return m_ui->titleLabel->text();
}

void ZRHomeHeaderView::setButtonImagePaths(const QString& hoverPath, const QString& normalPath)
{
    m_hoverImagePath = hoverPath;
    m_normalImagePath = normalPath;
}

void ZRHomeHeaderView::setButtonImage(const QString& path)
{
    m_ui->imageButton->setIcon(QIcon(path));
    m_ui->imageButton->setFixedSize(160, 160);
}

void ZRHomeHeaderView::setHovered(bool hovered)
{
    setButtonImage(hovered ? m_hoverImagePath : m_normalImagePath);
    QLabel* title = m_ui->titleLabel;
    title->setProperty("isHovered", hovered);
    ZRStyleSheets::repolish(title);
}

void ZRHomeHeaderView::enterEvent(QEvent* event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void ZRHomeHeaderView::leaveEvent(QEvent* event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void ZRHomeHeaderView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
