#include "ZRTextObject.h"

#include "ZRTextEdit.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace {
int registerPointerType()
{
    static const int id = qRegisterMetaType<ZRTextObject*>("ZRTextObject*");
    return id;
}
} // namespace

ZRTextObject::ZRTextObject(QTextEdit* edit) : QObject(edit), m_pTextEdit(edit)
{
    registerPointerType();
}

ZRTextObject::~ZRTextObject()
{
    if (m_pWidget)
        m_pWidget->deleteLater();
}

ZRTextObject* ZRTextObject::fromFormat(const QTextFormat& format)
{
    const QVariant value = format.property(TextObjectProperty);
    if (value.userType() != registerPointerType())
        return nullptr;
    return value.value<ZRTextObject*>();
}

void ZRTextObject::setWidget(QWidget* widget)
{
    if (m_pWidget && m_pWidget != widget)
        m_pWidget->deleteLater();
    m_pWidget = widget;
    if (widget)
        widget->installEventFilter(this);
}

void ZRTextObject::setSize(QSize size)
{
    m_size = size;
    if (m_pWidget)
        m_pWidget->resize(size);
    // Only the object's own character: once it left the document, the position may
    // hold any other character by now.
    if (m_position >= 0 && isAtPosition())
        applyFormat();
}

void ZRTextObject::applyFormat()
{
    if (!m_pTextEdit || m_position < 0)
        return;
    QTextCursor cursor(m_pTextEdit->document());
    cursor.joinPreviousEditBlock();
    cursor.setPosition(m_position + 1);
    QTextCharFormat format = cursor.charFormat();
    format.setObjectType(QTextFormat::ImageObject);
    format.setProperty(QTextFormat::ImageName, placeholderName());
    format.setProperty(QTextFormat::ImageHeight, double(m_size.height()));
    format.setProperty(QTextFormat::ImageWidth, double(m_size.width()));
    format.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    format.setProperty(TextObjectProperty, QVariant::fromValue(this));
    cursor.setPosition(m_position, QTextCursor::KeepAnchor);
    cursor.insertText(QString(ObjectCharacter), format);
    cursor.endEditBlock();
}

void ZRTextObject::insertAt(int position)
{
    m_position = position;
    QTextCursor cursor(m_pTextEdit->document());
    cursor.beginEditBlock();
    cursor.setPosition(m_position);
    cursor.insertText(QString(ObjectCharacter), cursor.charFormat());
    applyFormat();
    cursor.endEditBlock();
}

bool ZRTextObject::isAtPosition() const
{
    if (!m_pTextEdit || m_position < 0)
        return false;
    QTextDocument* document = m_pTextEdit->document();
    if (document->characterAt(m_position) != ObjectCharacter)
        return false;
    QTextCursor cursor(document);
    cursor.setPosition(m_position + 1);
    return fromFormat(cursor.charFormat()) == this;
}

void ZRTextObject::place(const QRectF& rect, int positionInDocument)
{
    QPoint p = rect.topLeft().toPoint();
    p.rx() -= m_pTextEdit->horizontalScrollBar()->value();
    p.ry() -= m_pTextEdit->verticalScrollBar()->value();
    if (m_pWidget) {
        m_pWidget->move(p);
        if (followsLineWidth() && m_pWidget->size() != rect.size().toSize()) {
            m_pWidget->resize(rect.size().toSize());
            widgetResized(m_pWidget->size());
        }
        m_pWidget->setVisible(true);
    }
    m_position = positionInDocument;
}

bool ZRTextObject::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_pWidget || watched != m_pWidget.data())
        return QObject::eventFilter(watched, event);
    if (qobject_cast<ZRTextEdit*>(m_pTextEdit)) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            mousePressEvent(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseButtonRelease:
            mouseReleaseEvent(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseButtonDblClick:
            mouseDoubleClickEvent(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseMove:
            mouseMoveEvent(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::Enter:
            enterEvent(event);
            break;
        case QEvent::Leave:
            leaveEvent(event);
            break;
        case QEvent::Paint:
            paintEvent(static_cast<QPaintEvent*>(event));
            break;
        default:
            event->ignore();
            break;
        }
    } else if (event->type() == QEvent::Paint) {
        paintEvent(static_cast<QPaintEvent*>(event));
    } else {
        return QObject::eventFilter(watched, event);
    }
    if (event->isAccepted())
        return true;
    return QObject::eventFilter(watched, event);
}

void ZRTextObject::paintEvent(QPaintEvent*) {}

void ZRTextObject::mousePressEvent(QMouseEvent* event)
{
    event->ignore();
}

void ZRTextObject::mouseMoveEvent(QMouseEvent* event)
{
    event->ignore();
}

void ZRTextObject::mouseReleaseEvent(QMouseEvent* event)
{
    event->ignore();
}

void ZRTextObject::enterEvent(QEvent* event)
{
    event->ignore();
}

void ZRTextObject::leaveEvent(QEvent* event)
{
    event->ignore();
}

void ZRTextObject::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->ignore();
}
