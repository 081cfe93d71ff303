#include "ZRHomeViewColumn.h"

#include "ZRHomeviewContentWidget.h"
#include "ZRStyleSheets.h"
#include "ZRTextTable.h"
#include "ui_ZRHomeViewColumn.h"

#include <QIcon>
#include <QLayoutItem>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace {

// Tool tip of the column's caption and icon.
constexpr qint64 kCaptionToolTip = 10064;

} // namespace

ZRHomeViewColumn::ZRHomeViewColumn(const QString& caption, const QString& buttonCaption,
                                   QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui_ZRHomeViewColumn>())
{
    m_ui->setupUi(this);
    setFixedWidth(340);
    m_alternateColors = false;
    m_ui->pushButtonColumnControlButton->setText(QString());
    m_ui->labelColumnImage->setText(QString());
    m_ui->labelColumnCaption->setText(caption);
    m_ui->labelPushButtonCaption->setText(buttonCaption);
    m_ui->contentWidget->layout()->setAlignment(Qt::AlignTop);
    connect(m_ui->pushButtonColumnControlButton, &QPushButton::clicked, this,
            &ZRHomeViewColumn::signalButtonPressed);
    m_ui->labelColumnCaption->setWordWrap(false);
}

ZRHomeViewColumn::~ZRHomeViewColumn()
{
    clearItems();
}

void ZRHomeViewColumn::setCaption(const QString& text)
{
    m_ui->labelColumnCaption->setText(text);
}

void ZRHomeViewColumn::setButtonCaption(const QString& text)
{
    m_ui->labelPushButtonCaption->setText(text);
}

QString ZRHomeViewColumn::caption() const
{
    return m_ui->labelColumnCaption->text();
}

QString ZRHomeViewColumn::buttonCaption() const
{
    return m_ui->labelPushButtonCaption->text();
}

void ZRHomeViewColumn::setButtonImagePaths(const QString& hoverPath, const QString& normalPath)
{
    m_hoverImagePath = hoverPath;
    m_normalImagePath = normalPath;
}

void ZRHomeViewColumn::setButtonImage(const QString& path)
{
    m_ui->pushButtonColumnControlButton->setIcon(QIcon(path));
}

void ZRHomeViewColumn::setColumnImage(const QString& iconPath)
{
    m_ui->labelColumnImage->setPixmap(
        QIcon(iconPath).pixmap(QSize(36, 36), QIcon::Normal, QIcon::Off));
    m_ui->labelColumnImage->setMaximumSize(42, 42);
}

void ZRHomeViewColumn::setWideButton()
{
    const QSize wide(316, 128);
    m_ui->pushButtonColumnControlButton->setMinimumSize(wide);
    m_ui->pushButtonColumnControlButton->setMaximumSize(wide);
    m_ui->pushButtonColumnControlButton->setIconSize(wide);
}

void ZRHomeViewColumn::setCaptionToolTips()
{
    const QString tip = QStringLiteral("<span>%1</span>").arg(ZRTextTable::text(kCaptionToolTip));
    m_ui->labelColumnCaption->setToolTip(tip);
    m_ui->labelColumnImage->setToolTip(tip);
}

void ZRHomeViewColumn::addItem(ZRHomeviewContentWidget* item)
{
    m_items.append(item);
    const bool first = !m_alternateColors || m_items.size() % 2 == 0;
    item->setProperty("mode", first ? QStringLiteral("firstcolor") : QStringLiteral("secondcolor"));
    ZRStyleSheets::repolish(item);
    connect(item, &ZRHomeviewContentWidget::signalBusy, this, &ZRHomeViewColumn::slotNewsItemBusy,
            Qt::UniqueConnection);
    connect(item, &ZRHomeviewContentWidget::signalIdle, this, &ZRHomeViewColumn::slotNewsIdle,
            Qt::UniqueConnection);
    m_ui->contentWidget->layout()->addWidget(item);
}

void ZRHomeViewColumn::clearItems()
{
    m_items.clear();
    QLayout* layout = m_ui->contentWidget->layout();
    while (QLayoutItem* entry = layout->takeAt(0)) {
        delete entry->widget();
        delete entry;
    }
}

bool ZRHomeViewColumn::hasVisiblePopup() const
{
    for (const ZRHomeviewContentWidget* item : m_items) {
        if (item->isPopupVisible()) {
            return true;
        }
    }
    return false;
}

void ZRHomeViewColumn::setAlternatingColors(bool alternate)
{
    m_alternateColors = alternate;
}

void ZRHomeViewColumn::slotNewsItemBusy()
{
    for (ZRHomeviewContentWidget* item : qAsConst(m_items)) {
        item->setBusy(true);
    }
}

void ZRHomeViewColumn::slotNewsIdle()
{
    for (ZRHomeviewContentWidget* item : qAsConst(m_items)) {
        item->setBusy(false);
    }
}

void ZRHomeViewColumn::setHovered(bool hovered)
{
    setButtonImage(hovered ? m_hoverImagePath : m_normalImagePath);
    QLabel* caption = m_ui->labelPushButtonCaption;
    caption->setProperty("isHovered", hovered);
    ZRStyleSheets::repolish(caption);
}

void ZRHomeViewColumn::enterEvent(QEvent* event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void ZRHomeViewColumn::leaveEvent(QEvent* event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void ZRHomeViewColumn::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
