// Typed-answer gaps in the card text editor.
#include "ZRTextEdit.h"

#include "ZRClozeLineEdit.h"
#include "ZRInputTextObject.h"
#include "ZRTextObject.h"

#include <QRegExp>
#include <QTextCursor>
#include <QTextDocument>
#include <QUuid>

namespace {
// The start of a gap's tag in the editor form, and the font size written into a tag.
QString gapTagStart(const ZRInputTextObject* gap)
{
    return QStringLiteral("<img src=\"input_%1").arg(gap->id());
}

const QString& fontSizeStyle()
{
    static const QString style = QStringLiteral("style=\"font-size: ");
    return style;
}

ZRInputTextObject* gapBefore(const QTextCursor& cursor)
{
    if (cursor.position() <= 0)
        return nullptr;
    const QTextCharFormat format = cursor.charFormat();
    if (!format.isImageFormat())
        return nullptr;
    return qobject_cast<ZRInputTextObject*>(ZRTextObject::fromFormat(format));
}
} // namespace

void ZRTextEdit::releaseTextObject(ZRTextObject* object)
{
    if (auto gap = qobject_cast<ZRInputTextObject*>(object))
        gap->release();
    else
        object->deleteLater();
}

void ZRTextEdit::applyGapFontSizes(const QString& html)
{
    if (!isPlainClozeCard())
        return;
    for (ZRInputTextObject* gap : findChildren<ZRInputTextObject*>()) {
        const int p = html.indexOf(gapTagStart(gap));
        if (p < 0)
            continue;
        const int q = html.indexOf(QLatin1Char('>'), p);
        const int s = html.indexOf(fontSizeStyle(), p);
        if (s < 0 || (q >= 0 && s > q))
            continue;
        const int t = html.indexOf(QLatin1String("pt;"), s);
        if (t < 0 || (q >= 0 && t > q))
            continue;
        const int from = s + fontSizeStyle().size();
        const int size = html.mid(from, t - from).toInt();
        if (size <= 0 || gap->position() < 0)
            continue;
        QTextCursor cursor(document());
        cursor.setPosition(gap->position());
        cursor.setPosition(gap->position() + 1, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setFontPointSize(size);
        cursor.mergeCharFormat(format);
    }
}

void ZRTextEdit::writeGapStyles(QString& html) const
{
    for (ZRInputTextObject* gap : findChildren<ZRInputTextObject*>()) {
        const int p = html.indexOf(gapTagStart(gap));
        if (p < 0)
            continue;
        const int q = html.indexOf(QLatin1Char('>'), p);
        if (q < 1)
            continue;
        const int s = html.indexOf(fontSizeStyle(), p);
        if (s >= 0 && s < q)
            continue;
        html.insert(q - 1, QStringLiteral("style=\"") + gap->styleSheetBody().toHtmlEscaped() +
                               QLatin1Char('"'));
    }
}

void ZRTextEdit::saveInputTexts()
{
    m_inputTexts.clear();
    for (ZRInputTextObject* gap : findChildren<ZRInputTextObject*>()) {
        if (gap->lineEdit())
            m_inputTexts.insert(gap->id(), gap->lineEdit()->text());
    }
}

void ZRTextEdit::restoreInputTexts()
{
    for (ZRInputTextObject* gap : findChildren<ZRInputTextObject*>()) {
        if (gap->lineEdit())
            gap->lineEdit()->setText(m_inputTexts.value(gap->id()));
    }
}

void ZRTextEdit::focusGapOfCharacterBefore(const QTextCursor& cursor, int postFocusPosition)
{
    if (ZRInputTextObject* gap = gapBefore(cursor))
        gap->focusLineEdit(static_cast<ZRClozeLineEdit::PostFocusPosition>(postFocusPosition));
}

void ZRTextEdit::focusInputGapAtCursor()
{
    // Any other position than the start or the end only gives the focus.
    focusGapOfCharacterBefore(textCursor(), 2);
}

void ZRTextEdit::insertClozeGap()
{
    setPlaceHolderActive(false);
    static const QRegExp unfit(QStringLiteral("[\\\\/:*?\"<>|{}]"));
    QString id = QUuid::createUuid().toString();
    id.remove(unfit);
    auto gap = new ZRInputTextObject(this, id, QString());
    connectPlayerSignals(gap);
    registerTextObject(gap);
    gap->focusLineEdit(ZRClozeLineEdit::CursorAtStart);
    emit textMustBeSaved();
}
