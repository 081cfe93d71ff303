// Formatting commands and the context menu of the card text editor.
#include "ZRTextEdit.h"

#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRInputDialog.h"
#include "ZRMediaContainer.h"
#include "ZRTextObject.h"
#include "ZRTextTable.h"
#include "ZRTranslucentMenu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QRegExp>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {
constexpr double kVocabularyPointSize = 22.5;
constexpr qint64 kLinkTitle = 24755;
constexpr qint64 kLinkText = 5260;
constexpr qint64 kAddAnswer = 29281;
constexpr qint64 kRemoveAnswer = 19762;
constexpr qint64 kRedo = 25864;
constexpr qint64 kUndo = 193;
constexpr qint64 kCopy = 24473;
constexpr qint64 kPaste = 3576;
constexpr qint64 kCut = 16218;
constexpr qint64 kSelectAll = 24101;

const QStringList& linkBeginnings()
{
    static const QStringList beginnings{QStringLiteral("http://"), QStringLiteral("https://"),
                                        QStringLiteral("ftp://"), QStringLiteral("mailto"),
                                        QStringLiteral("news")};
    return beginnings;
}
} // namespace

void ZRTextEdit::mergeFormatOnWordOrSelection(const QTextCharFormat& format,
                                              QTextCursor::SelectionType unit)
{
    focusInputGapAtCursor();
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        cursor.select(unit);
    // One command, one undo step.
    cursor.beginEditBlock();
    cursor.mergeCharFormat(format);
    mergeCurrentCharFormat(format);
    cursor.endEditBlock();
    emit formatMerged();
    emit signalDisableTypeChange();
}

void ZRTextEdit::setSelectionBold(bool bold, QTextCursor::SelectionType unit)
{
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    mergeFormatOnWordOrSelection(format, unit);
}

void ZRTextEdit::setSelectionItalic(bool italic)
{
    QTextCharFormat format;
    format.setFontItalic(italic);
    mergeFormatOnWordOrSelection(format, QTextCursor::WordUnderCursor);
}

void ZRTextEdit::setSelectionUnderline(bool underline)
{
    QTextCharFormat format;
    format.setFontUnderline(underline);
    mergeFormatOnWordOrSelection(format, QTextCursor::WordUnderCursor);
}

void ZRTextEdit::setSelectionColor(const QColor& color)
{
    if (!color.isValid())
        return;
    QTextCharFormat format;
    format.setForeground(QBrush(color, Qt::SolidPattern));
    mergeFormatOnWordOrSelection(format, QTextCursor::WordUnderCursor);
}

void ZRTextEdit::setSelectionFontFamily(const QString& family)
{
    QTextCharFormat format;
    format.setFontFamily(family);
    mergeFormatOnWordOrSelection(format, QTextCursor::WordUnderCursor);
}

void ZRTextEdit::setSelectionFontSize(const QString& pointSize)
{
    const float size = pointSize.toFloat();
    if (!(size > 0))
        return;
    QTextCharFormat format;
    format.setFontPointSize(size);
    mergeFormatOnWordOrSelection(format, QTextCursor::WordUnderCursor);
}

void ZRTextEdit::toggleList(QTextListFormat::Style style)
{
    focusInputGapAtCursor();
    QTextCursor cursor = textCursor();
    QTextList* list = cursor.currentList();
    if (list && list->format().style() == style) {
        cursor.beginEditBlock();
        const int end = cursor.selectionEnd();
        for (QTextBlock block = document()->findBlock(cursor.selectionStart());
             block.isValid() && block.position() <= end; block = block.next()) {
            if (QTextList* blockList = block.textList())
                blockList->removeItem(blockList->itemNumber(block));
        }
        changeIndent(-1);
        cursor.endEditBlock();
    } else {
        cursor.createList(style);
    }
    emit signalDisableTypeChange();
}

void ZRTextEdit::changeIndent(int delta)
{
    focusInputGapAtCursor();
    QTextCursor cursor = textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    format.setIndent(qMax(0, format.indent() + delta));
    cursor.mergeBlockFormat(format);
    emit signalDisableTypeChange();
}

void ZRTextEdit::formatVocabulary()
{
    QTextCursor cursor = textCursor();
    formatVocabularyWord(cursor);
}

void ZRTextEdit::formatVocabularyWord(QTextCursor& cursor)
{
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    const int limit = end;
    if (start == end) {
        cursor.select(QTextCursor::WordUnderCursor);
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    }
    resetVocabularyFormat(cursor);
    for (;;) {
        cursor.setPosition(start);
        cursor.select(QTextCursor::LineUnderCursor);
        const int lineEnd = cursor.selectionEnd();
        if (lineEnd < end)
            end = lineEnd;
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        if (!cursor.selectedText().trimmed().isEmpty()) {
            QTextCharFormat word;
            word.setFontWeight(QFont::Bold);
            word.setBackground(QBrush(Qt::lightGray, Qt::SolidPattern));
            word.setFontPointSize(kVocabularyPointSize);
            cursor.mergeCharFormat(word);
            return;
        }
        start = lineEnd + 1;
        if (start >= limit)
            return;
        end = limit;
    }
}

void ZRTextEdit::resetVocabularyFormat(QTextCursor& cursor)
{
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QTextCharFormat look;
    look.setFontWeight(QFont::Normal);
    look.setBackground(QBrush(Qt::white, Qt::SolidPattern));
    look.setFontPointSize(kVocabularyPointSize);
    cursor.mergeCharFormat(look);
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    cursor.mergeBlockFormat(block);
    layoutVocabularyField();
}

void ZRTextEdit::insertLink()
{
    QTextCursor cursor = textCursor();
    const QString current = currentCharFormat().anchorHref();
    bool ok = false;
    QString address = ZRInputDialog::getText(this, ZRTextTable::text(kLinkTitle),
                                             ZRTextTable::text(kLinkText), current, &ok);
    bool recognised = false;
    for (const QString& beginning : linkBeginnings())
        recognised = recognised || address.startsWith(beginning);
    if (!recognised)
        address.prepend(QLatin1String("http://"));
    static const QRegExp linkPattern(
        QStringLiteral("((mailto\\:|(news|(ht|f)tp(s?))\\://){1}\\S+)"));
    if (!ok || address.isEmpty() || linkPattern.indexIn(address) < 0)
        return;
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(address);
    link.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    link.setForeground(QBrush(Qt::blue, Qt::SolidPattern));
    if (cursor.hasSelection())
        mergeFormatOnWordOrSelection(link, QTextCursor::WordUnderCursor);
    else
        cursor.insertText(address, link);
    emit signalDisableTypeChange();
}

void ZRTextEdit::removeLink()
{
    QTextCursor cursor = textCursor();
    QTextCharFormat format = cursor.charFormat();
    format.setUnderlineStyle(QTextCharFormat::NoUnderline);
    format.clearForeground();
    format.clearProperty(QTextFormat::TextUnderlineStyle);
    format.clearProperty(QTextFormat::AnchorHref);
    format.clearProperty(QTextFormat::IsAnchor);
    cursor.setCharFormat(format);
    setTextCursor(cursor);
}

bool ZRTextEdit::selectObjectUnderMouse()
{
    for (ZRTextObject* object : qAsConst(m_documentObjects)) {
        if (isPlayerObject(object))
            continue;
        QWidget* widget = object->widget();
        if (!widget || !widget->underMouse())
            continue;
        QTextCursor cursor(document());
        cursor.setPosition(object->position());
        cursor.setPosition(object->position() + 1, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        return true;
    }
    return false;
}

void ZRTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    selectObjectUnderMouse();
    QMenu menu(this);
    const bool editable = !isReadOnly();
    ZRFileCard* card = m_pMediaContainer ? m_pMediaContainer->getCurrentFilecard() : nullptr;
    const bool answerEditor = objectName() == QLatin1String("textBrowserAnswer") ||
                              objectName() == QLatin1String("textBrowserComment");
    if (editable && card && card->typeValue() == FILECARD_MULTIPLECHOICE && answerEditor) {
        QAction* add = menu.addAction(ZRTextTable::text(kAddAnswer));
        add->setObjectName(QStringLiteral("actionAddAnswer"));
        connect(add, &QAction::triggered, this, &ZRTextEdit::slotAdd);
        if (card->multipleChoiceOptions().size() > 1) {
            QAction* remove = menu.addAction(ZRTextTable::text(kRemoveAnswer));
            remove->setObjectName(QStringLiteral("actionRemoveAnswer"));
            connect(remove, &QAction::triggered, this, &ZRTextEdit::slotRemove);
        }
        menu.addSeparator();
    }
    if (editable) {
        QAction* redoAction =
            menu.addAction(ZRTextTable::text(kRedo), this, &QTextEdit::redo, QKeySequence::Redo);
        redoAction->setObjectName(QStringLiteral("actionRedo"));
        redoAction->setEnabled(document()->isRedoAvailable());
        QAction* undoAction =
            menu.addAction(ZRTextTable::text(kUndo), this, &QTextEdit::undo, QKeySequence::Undo);
        undoAction->setObjectName(QStringLiteral("actionUndo"));
        undoAction->setEnabled(document()->isUndoAvailable());
        menu.addSeparator();
    }
    QAction* copyAction =
        menu.addAction(ZRTextTable::text(kCopy), this, &QTextEdit::copy, QKeySequence::Copy);
    copyAction->setObjectName(QStringLiteral("actionCopy"));
    if (editable) {
        QAction* pasteAction = menu.addAction(ZRTextTable::text(kPaste), this, [this]() {
            paste();
            emit signalDisableTypeChange();
        });
        pasteAction->setShortcut(QKeySequence::Paste);
        pasteAction->setObjectName(QStringLiteral("actionPaste"));
        QAction* cutAction =
            menu.addAction(ZRTextTable::text(kCut), this, &ZRTextEdit::cut, QKeySequence::Cut);
        cutAction->setObjectName(QStringLiteral("actionCut"));
    }
    menu.addSeparator();
    QAction* selectAllAction = menu.addAction(ZRTextTable::text(kSelectAll), this,
                                              &QTextEdit::selectAll, QKeySequence::SelectAll);
    selectAllAction->setObjectName(QStringLiteral("actionSelectAll"));
    ZRTranslucentMenu::instance();
    ZRTranslucentMenu::makeTranslucent(&menu);
    menu.exec(event->globalPos());
}
