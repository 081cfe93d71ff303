#include "ZRHomeviewContentWidget.h"

#include "ZRExternalLink.h"
#include "ZRHomeStyleSheets.h"
#include "ZRNewsPopup.h"
#include "ZRShopDialogHandler.h"
#include "ZRStyleSheets.h"
#include "ui_ZRHomeviewContentWidget.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QUrl>

namespace {

const char* const kOpenUrl = "open_url";
const char* const kShowMore = "showMoreNewsOfCurrentItem";
const char* const kMode = "mode";

int g_showDurationMs = ZRHomeviewContentWidget::kShowDurationMs;
int g_hideDurationMs = ZRHomeviewContentWidget::kHideDurationMs;

} // namespace

void ZRHomeviewContentWidget::setAnimationDurations(int showMs, int hideMs)
{
    g_showDurationMs = showMs;
    g_hideDurationMs = hideMs;
}

ZRHomeviewContentWidget::ZRHomeviewContentWidget(QWidget* parent, const QString& title,
                                                 const QString& body)
    : QWidget(parent), m_ui(std::make_unique<Ui_ZRHomeviewContentWidget>())
{
    m_ui->setupUi(this);
    setStyleSheet(ZRStyleSheets::read(ZRHomeStyleSheets::kHome));
    // Headings and previews come from the server: never rich text, and links in them
    // are not followed (a click on the entry opens its pop-up).
    m_ui->titleLabel->setTextFormat(Qt::PlainText);
    m_ui->bodyLabel->setTextFormat(Qt::PlainText);
    m_ui->bodyLabel->setOpenExternalLinks(false);
    m_ui->titleLabel->setText(title);
    m_ui->bodyLabel->setText(body);
    installEventFilter(this);
    m_ui->iconLabel->installEventFilter(this);
    m_ui->bodyLabel->installEventFilter(this);
    m_ui->titleLabel->installEventFilter(this);
}

ZRHomeviewContentWidget::~ZRHomeviewContentWidget()
{
    delete m_opacityAnimation.data();
    delete m_geometryAnimation.data();
    if (m_dimming) {
        ZRShopDialogHandler::instance()->slotRestoreWindowOpacity();
    }
}

void ZRHomeviewContentWidget::setTitle(const QString& text)
{
    m_ui->titleLabel->setText(text);
}

void ZRHomeviewContentWidget::setBody(const QString& text)
{
    m_ui->bodyLabel->setText(text);
}

QString ZRHomeviewContentWidget::title() const
{
    return m_ui->titleLabel->text();
}

QString ZRHomeviewContentWidget::body() const
{
    return m_ui->bodyLabel->text();
}

void ZRHomeviewContentWidget::setContentType(int type)
{
    m_contentType = type;
    switch (type) {
    case News:
        m_ui->iconLabel->hide();
        m_ui->bodyLabel->setMaximumWidth(280);
        if (m_showMoreEnabled) {
            setProperty(kShowMore, QString(""));
            setCursor(Qt::PointingHandCursor);
        }
        m_ui->gridLayout->setAlignment(Qt::AlignTop);
        break;
    case ToDo:
        m_ui->iconLabel->hide();
        m_ui->bodyLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_ui->gridLayout->removeWidget(m_ui->titleLabel);
        m_ui->gridLayout->removeWidget(m_ui->bodyLabel);
        m_ui->gridLayout->addWidget(m_ui->titleLabel, 0, 0);
        m_ui->gridLayout->addWidget(m_ui->bodyLabel, 0, 1);
        setFixedHeight(59);
        break;
    case ImageLink:
        m_ui->titleLabel->hide();
        m_ui->bodyLabel->hide();
        m_ui->iconLabel->setCursor(Qt::PointingHandCursor);
        break;
    default:
        break;
    }
}

void ZRHomeviewContentWidget::setMode(const QString& mode)
{
    QWidget* const targets[] = {m_ui->iconLabel, m_ui->bodyLabel, m_ui->titleLabel,
                                m_ui->centralFrame};
    setProperty(kMode, mode);
    for (QWidget* target : targets) {
        target->setProperty(kMode, mode);
    }
    for (QWidget* target : targets) {
        ZRStyleSheets::repolish(target);
    }
}

void ZRHomeviewContentWidget::setImage(const QString& picturePath, const QString& link)
{
    const QPixmap picture(picturePath);
    m_ui->iconLabel->setPixmap(
        picture.isNull() ? QPixmap() : picture.scaledToWidth(300, Qt::FastTransformation));
    if (!link.isEmpty()) {
        setProperty(kOpenUrl, link);
    }
}

void ZRHomeviewContentWidget::centerBody()
{
    m_ui->gridLayout->setAlignment(Qt::AlignTop);
    m_ui->bodyLabel->setAlignment(Qt::AlignHCenter);
}

void ZRHomeviewContentWidget::disableShowMore()
{
    m_showMoreEnabled = false;
}

void ZRHomeviewContentWidget::setPopupHtml(const QString& html)
{
    m_popupHtml = html;
}

void ZRHomeviewContentWidget::setPopupTitle(const QString& title)
{
    m_popupTitle = title;
}

QFont ZRHomeviewContentWidget::bodyFont() const
{
    // The style sheet gives the labels their fonts when they are polished.
    m_ui->bodyLabel->ensurePolished();
    return m_ui->bodyLabel->font();
}

QFont ZRHomeviewContentWidget::titleFont() const
{
    m_ui->titleLabel->ensurePolished();
    return m_ui->titleLabel->font();
}

bool ZRHomeviewContentWidget::isPopupVisible() const
{
    return m_popup && m_popup->isVisible();
}

void ZRHomeviewContentWidget::setBusy(bool busy)
{
    m_busy = busy;
}

void ZRHomeviewContentWidget::setBackgroundColor(const QColor& color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    setPalette(colours);
}

QSize ZRHomeviewContentWidget::bodySize() const
{
    return m_ui->bodyLabel->size();
}

bool ZRHomeviewContentWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonRelease ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_ui->iconLabel && m_contentType == ImageLink) {
        const QVariant link = property(kOpenUrl);
        if (!link.isValid()) {
            return QWidget::eventFilter(watched, event);
        }
        ZRExternalLink::open(QUrl(link.toString(), QUrl::TolerantMode));
        return true;
    }
    if (m_contentType == News && m_showMoreEnabled) {
        if (m_busy) {
            event->ignore();
            return true;
        }
        if (property(kShowMore).isValid()) {
            openPopup();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ZRHomeviewContentWidget::openPopup()
{
    emit signalBusy();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    m_popupRect = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, popupSize(), available);
    m_busy = true;

    if (!m_popup) {
        m_popup = std::make_unique<ZRNewsPopup>(this);
        connect(m_popup.get(), &ZRNewsPopup::signalClosed, this,
                &ZRHomeviewContentWidget::slotNewsPopupClosed);
    }

    m_opacityAnimation = new QPropertyAnimation(m_popup.get(), "windowOpacity");
    m_opacityAnimation->setDuration(g_showDurationMs);
    m_opacityAnimation->setStartValue(0.0);
    m_opacityAnimation->setEndValue(1.0);
    m_geometryAnimation = new QPropertyAnimation(m_popup.get(), "geometry");
    m_geometryAnimation->setDuration(g_showDurationMs);
    m_geometryAnimation->setStartValue(m_popupRect.translated(0, kRiseHeight));
    m_geometryAnimation->setEndValue(m_popupRect);

    m_popup->setTitle(m_popupTitle);
    m_popup->setHtmlContent(m_popupHtml);
    m_popup->show();

    m_opacityAnimation->start(QAbstractAnimation::DeleteWhenStopped);
    m_geometryAnimation->start(QAbstractAnimation::DeleteWhenStopped);
    connect(m_geometryAnimation.data(), &QPropertyAnimation::finished, this,
            &ZRHomeviewContentWidget::slotShowAnimationFinishedSetHtml);
}

void ZRHomeviewContentWidget::slotShowAnimationFinishedSetHtml()
{
    m_busy = false;
    m_dimming = true;
    ZRShopDialogHandler::instance()->slotShowOverlay(kDimmingOpacity, OVERLAY_DIMMING);
}

void ZRHomeviewContentWidget::slotNewsPopupClosed()
{
    if (m_busy || !m_popup) {
        return;
    }
    m_busy = true;
    m_opacityAnimation = new QPropertyAnimation(m_popup.get(), "windowOpacity");
    m_opacityAnimation->setDuration(g_hideDurationMs);
    m_opacityAnimation->setStartValue(1.0);
    m_opacityAnimation->setEndValue(0.0);
    connect(m_opacityAnimation.data(), &QPropertyAnimation::finished, this,
            &ZRHomeviewContentWidget::slotHideAnimationFinished);
    m_opacityAnimation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ZRHomeviewContentWidget::slotHideAnimationFinished()
{
    if (m_opacityAnimation) {
        disconnect(m_opacityAnimation.data(), &QPropertyAnimation::finished, this,
                   &ZRHomeviewContentWidget::slotHideAnimationFinished);
    }
    if (m_popup) {
        m_popup->hide();
        m_popup->clearContent();
    }
    ZRShopDialogHandler::instance()->slotRestoreWindowOpacity();
    m_dimming = false;
    m_busy = false;
    emit signalIdle();
}

void ZRHomeviewContentWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
