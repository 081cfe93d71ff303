// Mouse and keyboard handling of the card text editor.
#include "ZRTextEdit.h"

#include "ZRExternalLink.h"
#include "ZRImageTextObject.h"
#include "ZRMedia.h"
#include "ZRTextObject.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegExp>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextList>
#include <QToolTip>

QPointF ZRTextEdit::documentPoint(const QPoint& viewportPoint) const
{
    return QPointF(viewportPoint) +
           QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

bool ZRTextEdit::isPlayerObject(const ZRTextObject* object)
{
    return object &&
           (object->inherits("ZRAudioTextObject") || object->inherits("ZRVideoTextObject"));
}

bool ZRTextEdit::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Show:
    case QEvent::Paint:
        emit signalTexteditIsVisible();
        break;
    case QEvent::Resize:
        layoutVocabularyField();
        emit signalSizeChanged(static_cast<QResizeEvent*>(e)->size());
        break;
    default:
        break;
    }
    if (e->type() == QEvent::ToolTip) {
        auto help = static_cast<QHelpEvent*>(e);
        const QString href = anchorAt(viewport()->mapFrom(this, help->pos()));
        if (!href.isEmpty()) {
            const QString tip = isReadOnly() ? href
                                             : QStringLiteral("<p>") + href.toHtmlEscaped() +
                                                   QStringLiteral("\n<i>(strg+click)</i></p>");
            QToolTip::showText(help->globalPos(), tip, this);
            e->accept();
            return true;
        }
    }
    if (e->type() != QEvent::KeyPress) {
        e->ignore();
        return ZRPlaceHolderTextEdit::event(e);
    }
    auto key = static_cast<QKeyEvent*>(e);
    if (tabChangesFocus() && (key->modifiers() & Qt::ControlModifier)) {
        if (key->key() == Qt::Key_Backtab ||
            (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
            focusNextPrevChild(false);
            e->ignore();
            return true;
        }
        if (key->key() == Qt::Key_Tab) {
            focusNextPrevChild(true);
            e->ignore();
            return true;
        }
    }
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        keyPressEvent(key);
        if (key->isAccepted())
            return true;
    }
    if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_N) {
        if (document()->isModified())
            emit textMustBeSaved();
        emit signalAddNewFilecard();
    }
    if (key->key() == Qt::Key_Backspace) {
        const int before = textCursor().position() - 1;
        m_allowObjectSelection =
            before >= 0 && document()->characterAt(before) == ZRTextObject::ObjectCharacter;
    }
    if (key->key() == Qt::Key_Right || key->key() == Qt::Key_Left) {
        QTextCursor probe = textCursor();
        if (key->key() == Qt::Key_Right)
            probe.movePosition(QTextCursor::Right);
        focusGapOfCharacterBefore(probe, key->key() == Qt::Key_Right ? 0 : 1);
    }
    return ZRPlaceHolderTextEdit::event(e);
}

void ZRTextEdit::mousePressEvent(QMouseEvent* ev)
{
    const QString href = anchorAt(ev->pos());
    if (ev->button() == Qt::LeftButton && !href.isEmpty() &&
        (isReadOnly() || (ev->modifiers() & Qt::ControlModifier))) {
        m_pressState = LinkPressed;
        m_pressedAnchor = href;
        return;
    }
    if (ev->button() == Qt::LeftButton) {
        emit signalTexteditClicked();
        const QPointF point = documentPoint(ev->pos());
        const QTextCursor selection = textCursor();
        if (!selection.hasSelection()) {
            for (ZRTextObject* object : qAsConst(m_documentObjects)) {
                if (isPlayerObject(object) || !object->widget() || !object->widget()->underMouse())
                    continue;
                m_pressPosition = point;
                m_pPressedObject = object;
                m_pressState = ObjectOrSelectionPressed;
                setTextCursor(cursorForPosition(ev->pos()));
                return;
            }
        } else {
            const int at = cursorForPosition(ev->pos()).position();
            if (at >= selection.selectionStart() && at <= selection.selectionEnd() &&
                document()->documentLayout()->hitTest(point, Qt::ExactHit) >= 0) {
                m_pressPosition = point;
                m_pPressedObject = nullptr;
                m_pressState = ObjectOrSelectionPressed;
            }
        }
    }
    ZRPlaceHolderTextEdit::mousePressEvent(ev);
}

void ZRTextEdit::mouseMoveEvent(QMouseEvent* ev)
{
    const QString href = anchorAt(ev->pos());
    viewport()->setCursor(!href.isEmpty() && (ev->modifiers() & Qt::ControlModifier)
                              ? Qt::PointingHandCursor
                              : Qt::ArrowCursor);
    if (m_pressState == LinkPressed) {
        if (href != m_pressedAnchor)
            m_pressedAnchor.clear();
        return;
    }
    const QPointF point = documentPoint(ev->pos());
    const QTextCursor cursor = textCursor();
    if (ev->buttons() == Qt::LeftButton) {
        if (cursor.hasSelection())
            emit signalScrollpointChanged(int(point.y()));
        if (m_pressState == ObjectOrSelectionPressed &&
            (point - m_pressPosition).manhattanLength() > QApplication::startDragDistance() &&
            !learningModeActive()) {
            startDrag(cursor);
            return;
        }
    }
    if (m_pressState == NothingPressed)
        ZRPlaceHolderTextEdit::mouseMoveEvent(ev);
}

void ZRTextEdit::startDrag(const QTextCursor& cursorBefore)
{
    auto drag = new QDrag(this);
    QPointer<ZRTextObject> pressed = m_pPressedObject;
    if (!cursorBefore.hasSelection() && pressed) {
        QTextCursor objectCursor(document());
        objectCursor.setPosition(pressed->position());
        objectCursor.setPosition(pressed->position() + 1, QTextCursor::KeepAnchor);
        setTextCursor(objectCursor);
    }
    QStringList tags;
    QMimeData* mime = mimeDataWithoutPlayers(&tags);
    if (!cursorBefore.hasSelection() && pressed && pressed->inherits("ZRImageTextObject"))
        mime->setImageData(static_cast<ZRImageTextObject*>(pressed.data())->image());
    drag->setMimeData(mime);
    setTextCursor(cursorBefore);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
    if (m_droppedOnOwnSelection) {
        m_droppedOnOwnSelection = false;
    } else if (action == Qt::MoveAction) {
        if (!cursorBefore.hasSelection() && pressed && m_documentObjects.contains(pressed)) {
            if (ZRMedia* media = pressed->media())
                media->setChanged(true);
            QTextCursor remove = textCursor();
            remove.joinPreviousEditBlock();
            remove.setPosition(pressed->position());
            remove.deleteChar();
            remove.endEditBlock();
        } else if (cursorBefore.hasSelection()) {
            removeSelectionKeepingPlayers(tags, cursorBefore);
        }
    }
    m_pPressedObject = nullptr;
    m_pressPosition = QPointF(0, 0);
    m_pressState = NothingPressed;
}

void ZRTextEdit::mouseReleaseEvent(QMouseEvent* ev)
{
    if (m_pressState == LinkPressed) {
        if (!m_pressedAnchor.isEmpty() && anchorAt(ev->pos()) == m_pressedAnchor)
            ZRExternalLink::open(QUrl(m_pressedAnchor, QUrl::TolerantMode));
        m_pressState = NothingPressed;
        m_pressedAnchor.clear();
        return;
    }
    if (m_pressState == ObjectOrSelectionPressed) {
        m_pressState = NothingPressed;
        m_pPressedObject = nullptr;
        m_pressPosition = QPointF(-1, -1);
    }
    if (!selectObjectUnderMouse())
        ZRPlaceHolderTextEdit::mouseReleaseEvent(ev);
}

void ZRTextEdit::keyPressEvent(QKeyEvent* e)
{
    m_formatTimer.start();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    QTextCursor cursor = textCursor();
    if (ctrl && cursor.hasSelection() && e->key() == Qt::Key_X) {
        cut();
        return;
    }
    if (!cursor.hasSelection()) {
        switch (e->key()) {
        case Qt::Key_Delete:
            cursor.movePosition(ctrl ? QTextCursor::NextWord : QTextCursor::NextCharacter,
                                QTextCursor::KeepAnchor);
            setTextCursor(cursor);
            break;
        case Qt::Key_Backspace:
            cursor.movePosition(ctrl ? QTextCursor::PreviousWord : QTextCursor::PreviousCharacter,
                                QTextCursor::KeepAnchor);
            setTextCursor(cursor);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (QTextList* list = cursor.currentList(); list && cursor.block().length() <= 1) {
                cursor.beginEditBlock();
                list->remove(cursor.block());
                changeIndent(-1);
                cursor.endEditBlock();
                return;
            }
            emit signalDisableTypeChange();
            break;
        case Qt::Key_V:
        case Qt::Key_X:
            emit signalDisableTypeChange();
            break;
        case Qt::Key_Shift:
        case Qt::Key_Alt:
            break;
        default:
            if (e->modifiers() == Qt::NoModifier || (e->modifiers() & Qt::AltModifier) ||
                (e->modifiers() & Qt::ShiftModifier))
                emit signalDisableTypeChange();
            break;
        }
    }
    const bool exactlyCtrl = e->modifiers() == Qt::ControlModifier;
    const bool exactlyAlt = e->modifiers() == Qt::AltModifier;
    if ((e->key() == Qt::Key_W || e->key() == Qt::Key_S) && (exactlyCtrl || exactlyAlt)) {
        if (exactlyCtrl && e->key() == Qt::Key_W) {
            m_superscript = !m_superscript;
            m_subscript = false;
        } else if (exactlyCtrl) {
            m_subscript = !m_subscript;
            m_superscript = false;
        }
        QTextCharFormat format;
        format.setVerticalAlignment(m_superscript ? QTextCharFormat::AlignSuperScript
                                    : m_subscript ? QTextCharFormat::AlignSubScript
                                                  : QTextCharFormat::AlignNormal);
        focusInputGapAtCursor();
        mergeCurrentCharFormat(format);
        if (exactlyCtrl)
            return;
    }
    // Every key edit is one edit block, so the record of objects a key deleted joins
    // the key's own undo step.
    QTextCursor block(document());
    block.beginEditBlock();
    ZRPlaceHolderTextEdit::keyPressEvent(e);
    block.endEditBlock();
}

void ZRTextEdit::dragMoveEvent(QDragMoveEvent* event)
{
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection() && event->source() == this) {
        const int pos =
            document()->documentLayout()->hitTest(documentPoint(event->pos()), Qt::FuzzyHit);
        if (pos > cursor.selectionStart() && pos < cursor.selectionEnd())
            return;
    }
    ZRPlaceHolderTextEdit::dragMoveEvent(event);
}

void ZRTextEdit::dropEvent(QDropEvent* event)
{
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection() && event->source() == this) {
        const int pos =
            document()->documentLayout()->hitTest(documentPoint(event->pos()), Qt::FuzzyHit);
        if (pos >= cursor.selectionStart() && pos <= cursor.selectionEnd()) {
            event->ignore();
            m_droppedOnOwnSelection = true;
            return;
        }
    }
    ZRPlaceHolderTextEdit::dropEvent(event);
}

void ZRTextEdit::slotSelectionChanged()
{
    static const QRegExp players(QStringLiteral(
        "<img ?[^>]* ?src=\"((zraudio_|zrvideo_)(\\{?[-a-zA-Z0-9.]\\}?)+)\" ?[^>]* ?>"));
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection() && !m_allowObjectSelection) {
        QRegExp pattern = players;
        if (pattern.indexIn(cursor.selection().toHtml()) >= 0) {
            cursor.clearSelection();
            setTextCursor(cursor);
            m_allowObjectSelection = true;
        }
    }
    linkEdgeTest();
}

void ZRTextEdit::slotCursorPositionChanged()
{
    linkEdgeTest();
}

void ZRTextEdit::linkEdgeTest()
{
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection() || !cursor.charFormat().isAnchor())
        return;
    // The cursor stands at the end of a link when the link's fragment ends there:
    // where it meets the next fragment, or at the end of its paragraph.
    const int position = cursor.position();
    const QTextBlock block = cursor.block();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() < position && fragment.position() + fragment.length() == position) {
            if (fragment.charFormat().isAnchor())
                removeLink();
            return;
        }
    }
}
