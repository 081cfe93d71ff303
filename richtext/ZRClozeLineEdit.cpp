#include "ZRClozeLineEdit.h"

#include "ZRTextTable.h"

#include <QAction>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>

namespace {
constexpr qint64 GapPlaceholderText = 21376;
constexpr int ExtraWidth = 22;
constexpr int ExtraHeight = 12;
constexpr int ActionWidth = 25;
} // namespace

const char* const ZRClozeLineEdit::ClozeMimeType = "application/mindorraCloze";

ZRClozeLineEdit::ZRClozeLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(ZRTextTable::text(GapPlaceholderText));
    connect(this, &QLineEdit::textChanged, this, &ZRClozeLineEdit::slotResizeToContent);
}

void ZRClozeLineEdit::setChipLook()
{
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    installEventFilter(this);
}

void ZRClozeLineEdit::setDragSourceMode()
{
    m_dropTarget = false;
    m_dragSource = true;
    setChipLook();
    setPlaceholderText(QString());
}

void ZRClozeLineEdit::setDropTargetMode()
{
    m_dragSource = false;
    m_dropTarget = true;
    setChipLook();
}

QMimeData* ZRClozeLineEdit::createClozeMimeData(const QString& word)
{
    auto data = new QMimeData;
    data->setData(QString::fromLatin1(ClozeMimeType), word.toUtf8());
    return data;
}

bool ZRClozeLineEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != this)
        return QObject::eventFilter(watched, event);
    if (m_dropTarget) {
        if (event->type() == QEvent::DragEnter) {
            static_cast<QDragEnterEvent*>(event)->accept();
        } else if (event->type() == QEvent::Drop) {
            auto drop = static_cast<QDropEvent*>(event);
            setPlaceholderText(QString());
            // A drop of anything but a cloze word empties the gap.
            const QString word =
                QString::fromUtf8(drop->mimeData()->data(QString::fromLatin1(ClozeMimeType)));
            {
                // One report per drop, also when the word equals the text before.
                const QSignalBlocker blocker(this);
                setText(word);
            }
            drop->acceptProposedAction();
            emit textChanged(word);
        }
    } else if (m_dragSource && event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The drag runs to its end before the press goes on to the line edit.
        auto drag = new QDrag(this);
        drag->setMimeData(createClozeMimeData(text()));
        drag->setPixmap(grab());
        drag->exec(Qt::MoveAction);
    }
    return QObject::eventFilter(watched, event);
}

void ZRClozeLineEdit::slotResizeToContent()
{
    const QFontMetrics metrics = fontMetrics();
    int w = metrics.horizontalAdvance(text().isEmpty() ? placeholderText() : text());
    w += ActionWidth * actions().size();
    const int h = metrics.height();
    setFixedSize(w + ExtraWidth, h + ExtraHeight);
}

void ZRClozeLineEdit::focus(ZRClozeLineEdit::PostFocusPosition pos)
{
    QTimer::singleShot(0, this, [this]() { setFocus(Qt::OtherFocusReason); });
    if (pos == CursorAtStart)
        setCursorPosition(0);
    else if (pos == CursorAtEnd)
        setCursorPosition(text().size());
}
