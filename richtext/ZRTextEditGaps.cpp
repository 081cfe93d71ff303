// Typed-answer gaps in the card text editor.
#include "ZRTextEdit.h"

#include "ZRTextObject.h"

void ZRTextEdit::releaseTextObject(ZRTextObject* object)
{
    object->deleteLater();
}

void ZRTextEdit::applyGapFontSizes(const QString& html)
{
    Q_UNUSED(html)
}

void ZRTextEdit::writeGapStyles(QString& html) const
{
    Q_UNUSED(html)
}

void ZRTextEdit::saveInputTexts()
{
    m_inputTexts.clear();
}

void ZRTextEdit::restoreInputTexts() {}

void ZRTextEdit::focusGapOfCharacterBefore(const QTextCursor& cursor, int postFocusPosition)
{
    Q_UNUSED(cursor)
    Q_UNUSED(postFocusPosition)
}

void ZRTextEdit::focusInputGapAtCursor() {}

void ZRTextEdit::insertClozeGap() {}
