#include "ZRSearchBox.h"

#include "ZRTranslucentMenu.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

namespace {
const char* const kClearPicture = ":/images/recources/img/assets/toolbar/clear.png";
const char* const kMagnifierPicture = ":/images/recources/img/assets/toolbar/lupe.png";
const int kMagnifierWidth = 21;
const int kMagnifierHeight = 17;
} // namespace

ZRSearchBox::ZRSearchBox(QWidget* parent) : QLineEdit(parent)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;

    m_pClearButton = new QToolButton(this);
    QPixmap clearPicture(QString::fromLatin1(kClearPicture));
    clearPicture.setDevicePixelRatio(ratio);
    m_pClearButton->setIcon(QIcon(clearPicture));
    m_pClearButton->setCursor(Qt::ArrowCursor);
    m_pClearButton->setStyleSheet(
        QStringLiteral("QToolButton { border: none; padding: 0px;margin-right:2px; }"));
    m_pClearButton->hide();

    m_pMagnifier = new QLabel(this);
    QPixmap magnifierPicture(QString::fromLatin1(kMagnifierPicture));
    magnifierPicture.setDevicePixelRatio(ratio);
    QPixmap scaled = magnifierPicture.scaled(static_cast<int>(kMagnifierWidth * ratio),
                                             static_cast<int>(kMagnifierHeight * ratio),
                                             Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    m_pMagnifier->setPixmap(scaled);
    m_pMagnifier->setFixedSize(kMagnifierWidth, kMagnifierHeight);

    connect(m_pClearButton, &QToolButton::clicked, this, &QLineEdit::clear);
    connect(this, &QLineEdit::textChanged, this, &ZRSearchBox::updateCloseButton);
    connect(&m_timer, &QTimer::timeout, this, &ZRSearchBox::slotTimedOut);

    m_frameWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    setStyleSheet(QStringLiteral("QLineEdit {padding-left: 25px; padding-right: 15px;}"));
    const QSize minimum = minimumSizeHint();
    const int buttonHeight = m_pClearButton->sizeHint().height();
    setMinimumSize(qMax(minimum.width(), buttonHeight + m_frameWidth * 2 + 2),
                   qMax(minimum.height(), buttonHeight + m_frameWidth * 2 + 2));
    m_timer.setInterval(kSearchDelay);
}

void ZRSearchBox::updateCloseButton(const QString& text)
{
    m_pClearButton->setVisible(!text.isEmpty());
    m_timer.start();
}

void ZRSearchBox::slotTimedOut()
{
    emit signalSearchForFileCardsWith(text());
    m_timer.stop();
}

void ZRSearchBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return) {
        slotTimedOut();
    }
    QLineEdit::keyPressEvent(event);
}

void ZRSearchBox::resizeEvent(QResizeEvent* event)
{
    const QRect r = rect();
    const QSize button = m_pClearButton->sizeHint();
    m_pClearButton->move(r.right() - m_frameWidth - button.width(),
                         (r.bottom() + 1 - button.height()) / 2);
    m_pMagnifier->move(0, r.height() / 2 - m_pMagnifier->height() / 2);
    QWidget::resizeEvent(event);
}

void ZRSearchBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu is a child of the search box, which may go while the menu is open.
    QPointer<QMenu> menu = createStandardContextMenu();
    ZRTranslucentMenu::translateStandardActions(menu);
    ZRTranslucentMenu::makeTranslucent(menu);
    menu->exec(event->globalPos());
    delete menu;
}
