#include "ZRPlaceHolderTextEdit.h"

#include "ZRCurrentSelection.h"
#include "ZRStyleSheets.h"

#include <QTextDocument>

ZRPlaceHolderTextEdit::ZRPlaceHolderTextEdit(QWidget* parent) : QTextEdit(parent) {}

void ZRPlaceHolderTextEdit::setPlaceHolderText(const QString& text)
{
    m_placeHolderText = text;
    if (documentIsEmpty()) {
        setPlaceHolderActive(true);
    }
}

void ZRPlaceHolderTextEdit::replacePlaceHolderText(const QString& text)
{
    m_placeHolderText = text;
    if (m_placeHolderActive) {
        // The old placeholder goes from the document as the new one comes in.
        m_placeHolderActive = false;
        setPlaceHolderActive(true);
    } else if (documentIsEmpty()) {
        setPlaceHolderActive(true);
    }
    update();
}

void ZRPlaceHolderTextEdit::refreshSelectionState()
{
    if (!m_followsCurrentSelection) {
        m_noCategorySelected = m_noLessonSelected = m_noFileCardSelected = false;
        return;
    }
    const ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    m_noCategorySelected = selection->hasNoCategory();
    m_noLessonSelected = m_noCategorySelected || selection->hasNoLesson();
    m_noFileCardSelected = m_noLessonSelected || selection->hasNoFileCard();
}

QString ZRPlaceHolderTextEdit::notEditableText() const
{
    if (m_noCategorySelected) {
        return m_noCategoryText;
    }
    if (m_noLessonSelected) {
        return m_noLessonText;
    }
    return m_noFileCardText;
}

bool ZRPlaceHolderTextEdit::documentIsEmpty() const
{
    return document()->toPlainText().isEmpty();
}

void ZRPlaceHolderTextEdit::showHint(const QString& text)
{
    document()->setPlainText(text);
}

void ZRPlaceHolderTextEdit::finishSwitch(bool active)
{
    ZRStyleSheets::repolish(this);
    document()->setModified(false);
    if (!active) {
        emit currentCharFormatChanged(textCursor().charFormat());
    }
}

void ZRPlaceHolderTextEdit::setPlaceHolderActive(bool active)
{
    refreshSelectionState();
    if (m_noCategorySelected || m_noLessonSelected || m_noFileCardSelected) {
        setPlaceHolderNotEditableActive(active);
        return;
    }
    // A not-editable hint left from an earlier selection goes with its text.
    const bool hintRemoved = m_placeHolderNotEditableActive;
    m_placeHolderNotEditableActive = false;
    if (hintRemoved) {
        showHint(QString());
    }
    if ((active && !m_placeHolderActive && hasFocus()) || active == m_placeHolderActive) {
        if (hintRemoved) {
            finishSwitch(false);
        }
        return;
    }
    m_placeHolderActive = active;
    showHint(active ? m_placeHolderText : QString());
    finishSwitch(active);
}

void ZRPlaceHolderTextEdit::setPlaceHolderNotEditableActive(bool active)
{
    if (!m_noFileCardSelected) {
        setPlaceHolderActive(active);
        return;
    }
    // A placeholder left from an earlier selection goes with its text.
    const bool placeHolderRemoved = m_placeHolderActive;
    m_placeHolderActive = false;
    if (placeHolderRemoved) {
        showHint(QString());
    }
    if (active == m_placeHolderNotEditableActive) {
        if (placeHolderRemoved) {
            finishSwitch(false);
        }
        return;
    }
    m_placeHolderNotEditableActive = active;
    showHint(active ? notEditableText() : QString());
    finishSwitch(active);
}

QString ZRPlaceHolderTextEdit::shownPlaceHolderText() const
{
    return m_placeHolderActive || m_placeHolderNotEditableActive ? document()->toPlainText()
                                                                 : QString();
}

QString ZRPlaceHolderTextEdit::toHtml() const
{
    if (m_placeHolderActive || m_placeHolderNotEditableActive) {
        return QTextDocument().toHtml(QByteArray());
    }
    return QTextEdit::toHtml();
}

void ZRPlaceHolderTextEdit::setPlainText(const QString& text)
{
    if (text.isEmpty()) {
        // Content goes even from a focused field, which then shows no placeholder.
        if (!m_placeHolderActive && !m_placeHolderNotEditableActive && !documentIsEmpty()) {
            QTextEdit::setPlainText(QString());
        }
        setPlaceHolderActive(true);
        return;
    }
    setPlaceHolderActive(false);
    setPlaceHolderNotEditableActive(false);
    QTextEdit::setPlainText(text);
}

void ZRPlaceHolderTextEdit::setHtml(const QString& text)
{
    setPlaceHolderActive(false);
    setPlaceHolderNotEditableActive(false);
    QTextEdit::setHtml(text);
    if (documentIsEmpty()) {
        setPlaceHolderActive(true);
    }
}

void ZRPlaceHolderTextEdit::clear()
{
    setPlaceHolderActive(false);
    setPlaceHolderNotEditableActive(false);
    QTextEdit::clear();
    setPlaceHolderActive(true);
}

void ZRPlaceHolderTextEdit::focusInEvent(QFocusEvent* event)
{
    if (!isReadOnly()) {
        setPlaceHolderActive(false);
    }
    QTextEdit::focusInEvent(event);
    QTextEdit::moveCursor(QTextCursor::NoMove, QTextCursor::MoveAnchor);
}

void ZRPlaceHolderTextEdit::focusOutEvent(QFocusEvent* event)
{
    if (documentIsEmpty()) {
        setPlaceHolderActive(true);
    }
    QTextEdit::focusOutEvent(event);
}

void ZRPlaceHolderTextEdit::dropEvent(QDropEvent* event)
{
    setPlaceHolderActive(false);
    setPlaceHolderNotEditableActive(false);
    QTextEdit::dropEvent(event);
}
