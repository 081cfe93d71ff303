#include "ZRInputTextObject.h"

#include "ZRTextEdit.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {
const char* const WrongEmpty = "border-image: "
                               "url(:/images/recources/img/assets/border-image/"
                               "inputWrongEmpty.png) 4 4 4 4 stretch stretch;";
const char* const WrongNotEmpty = "color: rgb(207,39,31); border-image: "
                                  "url(:/images/recources/img/assets/border-image/"
                                  "inputWrongNotEmpty.png) 4 4 4 4 stretch stretch;";
const char* const RightEmpty = "border-image: "
                               "url(:/images/recources/img/assets/border-image/"
                               "inputRightEmpty.png) 4 4 4 4 stretch stretch;";
const char* const RightNotEmpty = "color: #79ae09; border-image: "
                                  "url(:/images/recources/img/assets/border-image/"
                                  "inputRightNotEmpty.png) 4 4 4 4 stretch stretch;";
} // namespace

ZRInputTextObject::ZRInputTextObject(QTextEdit* edit, const QString& id, const QString& text)
    : ZRTextObject(edit), m_id(id)
{
    m_pLineEdit = new ZRClozeLineEdit(edit->viewport());
    m_pLineEdit->setText(text);
    setWidget(m_pLineEdit);
    connectGap();
    m_pLineEdit->hide();
}

QString ZRInputTextObject::placeholderName() const
{
    return QStringLiteral("input_%1_%2").arg(m_id, text());
}

QString ZRInputTextObject::text() const
{
    return m_pLineEdit ? m_pLineEdit->text() : QString();
}

void ZRInputTextObject::connectGap()
{
    if (m_textConnection || !m_pLineEdit)
        return;
    m_textConnection = connect(m_pLineEdit.data(), &QLineEdit::textChanged, this,
                               &ZRInputTextObject::applyFormatAndAdjustSize);
    if (auto textEdit = qobject_cast<ZRTextEdit*>(m_pTextEdit))
        m_formatConnection = connect(textEdit, &ZRTextEdit::formatMerged, this,
                                     &ZRInputTextObject::applyFormatAndAdjustSize);
}

void ZRInputTextObject::disconnectGap()
{
    disconnect(m_textConnection);
    disconnect(m_formatConnection);
    m_textConnection = {};
    m_formatConnection = {};
}

void ZRInputTextObject::release()
{
    disconnectGap();
    setParent(nullptr);
    deleteLater();
}

void ZRInputTextObject::detach()
{
    disconnectGap();
    setParent(nullptr);
}

void ZRInputTextObject::reattach()
{
    if (!parent())
        setParent(m_pTextEdit);
    connectGap();
}

void ZRInputTextObject::focusLineEdit(ZRClozeLineEdit::PostFocusPosition pos)
{
    if (m_pLineEdit)
        m_pLineEdit->focus(pos);
}

QString ZRInputTextObject::styleSheetBody() const
{
    QTextCursor cursor(m_pTextEdit->document());
    if (m_position >= 0)
        cursor.setPosition(qMin(m_position + 1, m_pTextEdit->document()->characterCount() - 1));
    const QTextCharFormat format = cursor.charFormat();
    const QFont font = format.font().resolve(m_pTextEdit->document()->defaultFont());
    QString body;
    body += QStringLiteral("font-size: %1pt;").arg(font.pointSize());
    body +=
        QStringLiteral("font-weight: %1;")
            .arg(font.weight() == QFont::Bold ? QStringLiteral("bold") : QStringLiteral("normal"));
    body += QStringLiteral("font-style: %1;")
                .arg(font.style() == QFont::StyleItalic ? QStringLiteral("italic")
                                                        : QStringLiteral("normal"));
    body += QStringLiteral("font-family: '%1';").arg(font.family());
    body += QStringLiteral("text-decoration: %1;")
                .arg(font.underline() ? QStringLiteral("underline") : QStringLiteral("none"));
    body += QStringLiteral("color: %1;").arg(format.foreground().color().name());
    if (m_dragHighlight)
        body += QStringLiteral("background-color: red;");
    const bool empty = text().trimmed().isEmpty();
    if (m_answerState == AnswerWrong)
        body += QString::fromLatin1(empty ? WrongEmpty : WrongNotEmpty);
    else if (m_answerState == AnswerRight)
        body += QString::fromLatin1(empty ? RightEmpty : RightNotEmpty);
    return body;
}

void ZRInputTextObject::applyFormatAndAdjustSize()
{
    if (!m_pLineEdit)
        return;
    m_pLineEdit->setStyleSheet(QStringLiteral("QLineEdit{") + styleSheetBody() +
                               QStringLiteral("}"));
    // The style sheet's font counts for the size.
    m_pLineEdit->ensurePolished();
    // The style sheet's colour also paints the placeholder text; an empty gap should
    // not look filled in.
    QPalette palette = m_pLineEdit->palette();
    QColor placeholder = palette.color(QPalette::Text);
    placeholder.setAlpha(110);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    m_pLineEdit->setPalette(palette);
    m_pLineEdit->adjustSize();
    m_pLineEdit->slotResizeToContent();
    setSize(m_pLineEdit->size());
    if (auto textEdit = qobject_cast<ZRTextEdit*>(m_pTextEdit))
        emit textEdit->textMustBeSaved();
}

void ZRInputTextObject::setDragHighlight(bool on)
{
    m_dragHighlight = on;
    applyFormatAndAdjustSize();
}

void ZRInputTextObject::setAnswerState(int state)
{
    m_answerState = state;
    applyFormatAndAdjustSize();
}

void ZRInputTextObject::leaveGap(bool toTheRight)
{
    if (m_position < 0)
        return;
    QTextCursor cursor = m_pTextEdit->textCursor();
    cursor.setPosition(toTheRight ? m_position + 1 : m_position);
    m_pTextEdit->setTextCursor(cursor);
    QPointer<QTextEdit> edit = m_pTextEdit;
    QTimer::singleShot(0, edit, [edit]() {
        if (edit)
            edit->setFocus(Qt::OtherFocusReason);
    });
}

bool ZRInputTextObject::eventFilter(QObject* watched, QEvent* event)
{
    // Compared as a widget: while the line edit is being destroyed it is no longer a
    // ZRClozeLineEdit.
    if (m_pWidget.isNull() || watched != m_pWidget.data() || m_pLineEdit.isNull())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
        setDragHighlight(true);
        break;
    case QEvent::DragLeave:
    case QEvent::Drop:
        setDragHighlight(false);
        break;
    case QEvent::FocusIn: {
        if (m_position >= 0) {
            QTextCursor cursor = m_pTextEdit->textCursor();
            cursor.setPosition(m_position + 1);
            m_pTextEdit->setTextCursor(cursor);
        }
        if (auto textEdit = qobject_cast<ZRTextEdit*>(m_pTextEdit))
            emit textEdit->signalInputOfTexteditFocused(textEdit);
        break;
    }
    case QEvent::KeyPress: {
        auto key = static_cast<QKeyEvent*>(event);
        const int cursorPosition = m_pLineEdit->cursorPosition();
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            (key->key() == Qt::Key_Right && cursorPosition == m_pLineEdit->text().size())) {
            leaveGap(true);
            return true;
        }
        if (key->key() == Qt::Key_Left && cursorPosition == 0) {
            leaveGap(false);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
