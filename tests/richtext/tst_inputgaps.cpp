#include "ZRAnswerInputItem.h"
#include "ZRClozeLineEdit.h"
#include "ZRFileCard.h"
#include "ZRInputTextObject.h"
#include "ZRTextEdit.h"
#include "ZRTextObject.h"
#include "ZRTextTable.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>
#include <memory>

namespace {
const QString GapId = QStringLiteral("5b6c2e0a-8f41-4d7e-9a35-1c2b3d4e5f60");

QString gapTag(const QString& id, const QString& text)
{
    return QStringLiteral("<img src=\"input_%1_%2\" width=\"20\" height=\"20\">").arg(id, text);
}

// The placeholder name the document holds for the character at the position.
QString nameAt(QTextDocument* document, int position)
{
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    return cursor.charFormat().toImageFormat().name();
}

QString borderImage(const char* name)
{
    return QStringLiteral("border-image: url(:/images/recources/img/assets/border-image/%1.png) "
                          "4 4 4 4 stretch stretch;")
        .arg(QLatin1String(name));
}
} // namespace

class tst_InputGaps : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bindingGaps_data();
    void bindingGaps();
    void typingIntoAGapSetsItsPlaceholder();
    void gapSize_data();
    void gapSize();
    void styleSheetBody_data();
    void styleSheetBody();
    void drops_data();
    void drops();
    void arrowKeysLeaveTheGap();
    void focusedGapMovesTheEditorCursor();
    void gapRestoredByUndoKeepsSaving();
    void undoneGapLeavesOtherTextAlone();
    void lineEditModes();

private:
    ZRInputTextObject* bindOneGap(const QString& text, const QString& before = QStringLiteral("ab"),
                                  const QString& after = QStringLiteral("cd"));
    void showEditor();

    std::unique_ptr<ZRFileCard> m_card;
    std::unique_ptr<ZRTextEdit> m_edit;
};

void tst_InputGaps::init()
{
    m_card = std::make_unique<ZRFileCard>();
    m_card->setTypeValue(2);
    m_edit = std::make_unique<ZRTextEdit>();
    m_edit->setTextEditType(ZRTextEdit::Answer);
    m_edit->setFileCard(m_card.get());
    m_edit->resize(600, 300);
}

void tst_InputGaps::cleanup()
{
    m_edit.reset();
    m_card.reset();
}

ZRInputTextObject* tst_InputGaps::bindOneGap(const QString& text, const QString& before,
                                             const QString& after)
{
    m_edit->setHtml(before + gapTag(GapId, text) + after);
    m_edit->bindTextObjects(0, m_edit->document()->characterCount());
    return qobject_cast<ZRInputTextObject*>(m_edit->documentObjects().value(0));
}

void tst_InputGaps::showEditor()
{
    m_edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_edit.get()));
    m_edit->activateWindow();
    m_edit->viewport()->repaint();
}

void tst_InputGaps::bindingGaps_data()
{
    QTest::addColumn<bool>("withCard");
    QTest::addColumn<QString>("itemUuid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("text with underscores") << true << QString() << "a_b"
                                           << "a_b";
    QTest::newRow("empty gap") << true << QString() << ""
                               << "";
    QTest::newRow("the card's expected answer wins") << true << GapId.toUpper() << "alt"
                                                     << "Lissabon";
    QTest::newRow("another gap's answer does not") << true << QStringLiteral("other") << "alt"
                                                   << "alt";
    QTest::newRow("no card: not bound") << false << QString() << "alt" << QString();
}

void tst_InputGaps::bindingGaps()
{
    QFETCH(bool, withCard);
    QFETCH(QString, itemUuid);
    QFETCH(QString, name);
    QFETCH(QString, text);
    if (!itemUuid.isEmpty()) {
        auto item = new ZRAnswerInputItem(m_card.get());
        item->setUuid(itemUuid);
        item->setAnswer(QStringLiteral("Lissabon"));
        m_card->addAnswerInputItem(item);
    }
    if (!withCard)
        m_edit->setFileCard(nullptr);
    ZRInputTextObject* gap = bindOneGap(name);
    if (!withCard) {
        QVERIFY(!gap);
        QVERIFY(m_edit->textObjects().isEmpty());
        QCOMPARE(nameAt(m_edit->document(), 2), QStringLiteral("input_%1_%2").arg(GapId, name));
        return;
    }
    QVERIFY(gap);
    QCOMPARE(gap->id(), GapId);
    QCOMPARE(gap->text(), text);
    QCOMPARE(gap->position(), 2);
    QVERIFY(gap->isAtPosition());
    QCOMPARE(gap->parent(), m_edit.get());
    QCOMPARE(m_edit->findChildren<ZRInputTextObject*>().size(), 1);
    // The gap's own look and size are in the character once the editor merged formats.
    emit m_edit->formatMerged();
    QCOMPARE(nameAt(m_edit->document(), 2), QStringLiteral("input_%1_%2").arg(GapId, text));
    QCOMPARE(gap->size(), gap->lineEdit()->size());
}

void tst_InputGaps::typingIntoAGapSetsItsPlaceholder()
{
    ZRInputTextObject* gap = bindOneGap(QString());
    QVERIFY(gap);
    showEditor();
    QVERIFY(gap->lineEdit()->isVisible());
    QSignalSpy saved(m_edit.get(), &ZRTextEdit::textMustBeSaved);
    gap->lineEdit()->setFocus();
    QTest::keyClicks(gap->lineEdit(), QStringLiteral("Porto"));
    QCOMPARE(gap->text(), QStringLiteral("Porto"));
    QCOMPARE(nameAt(m_edit->document(), gap->position()),
             QStringLiteral("input_%1_Porto").arg(GapId));
    QCOMPARE(saved.count(), 5);
    // The editor's HTML carries the typed text; the text around stays as it was.
    QVERIFY(m_edit->document()->toHtml().contains(QStringLiteral("input_%1_Porto").arg(GapId)));
    QCOMPARE(m_edit->toPlainText(),
             QStringLiteral("ab") + ZRTextObject::ObjectCharacter + QStringLiteral("cd"));
}

void tst_InputGaps::gapSize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("actions");
    QTest::newRow("typed text") << QStringLiteral("Hauptstadt") << 0;
    QTest::newRow("empty: the placeholder text") << QString() << 0;
    QTest::newRow("one action") << QStringLiteral("Hauptstadt") << 1;
    QTest::newRow("two actions") << QStringLiteral("x") << 2;
}

void tst_InputGaps::gapSize()
{
    QFETCH(QString, text);
    QFETCH(int, actions);
    ZRInputTextObject* gap = bindOneGap(QString());
    QVERIFY(gap);
    showEditor();
    ZRClozeLineEdit* lineEdit = gap->lineEdit();
    for (int i = 0; i < actions; ++i)
        lineEdit->addAction(new QAction(lineEdit), QLineEdit::TrailingPosition);
    lineEdit->setFocus();
    QTest::keyClicks(lineEdit, text);
    emit m_edit->formatMerged();
    const QFontMetrics metrics(lineEdit->font());
    const QString measured = text.isEmpty() ? ZRTextTable::text(21376) : text;
    QVERIFY(!measured.isEmpty());
    const QSize expected(metrics.horizontalAdvance(measured) + 22 + 25 * actions,
                         metrics.height() + 12);
    QCOMPARE(lineEdit->size(), expected);
    QCOMPARE(gap->size(), expected);
    QTextCursor cursor(m_edit->document());
    cursor.setPosition(gap->position() + 1);
    const QTextImageFormat format = cursor.charFormat().toImageFormat();
    QCOMPARE(QSize(int(format.width()), int(format.height())), expected);
}

void tst_InputGaps::styleSheetBody_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("body");

    const QString font = QStringLiteral("font-family: 'Arial';");
    QTest::newRow("bold 14 point red") << 14 << int(QFont::Bold) << false << false << "#ff0000"
                                       << "x" << false << 0
                                       << "font-size: 14pt;font-weight: bold;font-style: normal;" +
                                              font + "text-decoration: none;color: #ff0000;";
    QTest::newRow("demi-bold counts as normal")
        << 11 << int(QFont::DemiBold) << true << true << "#102030"
        << "x" << false << 0
        << "font-size: 11pt;font-weight: normal;font-style: italic;" + font +
               "text-decoration: underline;color: #102030;";
    QTest::newRow("drag highlight")
        << 12 << int(QFont::Normal) << false << false << "#000000"
        << "x" << true << 0
        << "font-size: 12pt;font-weight: normal;font-style: normal;" + font +
               "text-decoration: none;color: #000000;background-color: red;";
    QTest::newRow("right answer") << 12 << int(QFont::Normal) << false << false << "#000000"
                                  << "Porto" << false << 1
                                  << "font-size: 12pt;font-weight: normal;font-style: normal;" +
                                         font +
                                         "text-decoration: none;color: #000000;color: #79ae09; " +
                                         borderImage("inputRightNotEmpty");
    QTest::newRow("right but blank")
        << 12 << int(QFont::Normal) << false << false << "#000000"
        << "  " << false << 1
        << "font-size: 12pt;font-weight: normal;font-style: normal;" + font +
               "text-decoration: none;color: #000000;" + borderImage("inputRightEmpty");
    QTest::newRow("wrong answer")
        << 12 << int(QFont::Normal) << false << false << "#000000"
        << "Faro" << false << 2
        << "font-size: 12pt;font-weight: normal;font-style: normal;" + font +
               "text-decoration: none;color: #000000;color: rgb(207,39,31); " +
               borderImage("inputWrongNotEmpty");
    QTest::newRow("wrong and empty")
        << 12 << int(QFont::Normal) << false << false << "#000000"
        << "" << false << 2
        << "font-size: 12pt;font-weight: normal;font-style: normal;" + font +
               "text-decoration: none;color: #000000;" + borderImage("inputWrongEmpty");
}

void tst_InputGaps::styleSheetBody()
{
    QFETCH(int, pointSize);
    QFETCH(int, weight);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(QString, color);
    QFETCH(QString, text);
    QFETCH(bool, highlight);
    QFETCH(int, state);
    QFETCH(QString, body);
    ZRInputTextObject* gap = bindOneGap(text);
    QVERIFY(gap);
    // The format of the gap's character, as a formatting command merges it.
    QTextCharFormat format;
    format.setFontPointSize(pointSize);
    format.setFontWeight(weight);
    format.setFontItalic(italic);
    format.setFontUnderline(underline);
    format.setFontFamily(QStringLiteral("Arial"));
    format.setForeground(QColor(color));
    QTextCursor cursor(m_edit->document());
    cursor.setPosition(gap->position());
    cursor.setPosition(gap->position() + 1, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
    QVERIFY(gap->isAtPosition());
    gap->setDragHighlight(highlight);
    gap->setAnswerState(state);
    QCOMPARE(gap->styleSheetBody(), body);
    QCOMPARE(gap->lineEdit()->styleSheet(), "QLineEdit{" + body + "}");
    QCOMPARE(gap->lineEdit()->font().pointSize(), pointSize);
}

void tst_InputGaps::drops_data()
{
    QTest::addColumn<bool>("clozeData");
    QTest::addColumn<QString>("filled");
    QTest::newRow("a cloze word fills the gap") << true << QStringLiteral("Lissabon");
    QTest::newRow("anything else empties it") << false << QString();
}

void tst_InputGaps::drops()
{
    QFETCH(bool, clozeData);
    QFETCH(QString, filled);
    ZRInputTextObject* gap = bindOneGap(QStringLiteral("alt"));
    QVERIFY(gap);
    showEditor();
    ZRClozeLineEdit* target = gap->lineEdit();
    target->setDropTargetMode();
    QSignalSpy changed(target, &QLineEdit::textChanged);

    // A word chip of the drag-and-drop cloze hands out its word.
    ZRClozeLineEdit chip;
    chip.setText(QStringLiteral("Lissabon"));
    chip.setDragSourceMode();
    std::unique_ptr<QMimeData> data(clozeData ? ZRClozeLineEdit::createClozeMimeData(chip.text())
                                              : new QMimeData);
    if (!clozeData)
        data->setText(QStringLiteral("Lissabon"));

    const QPoint inside = target->rect().center();
    QDragEnterEvent enter(inside, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QVERIFY(gap->dragHighlight());
    QVERIFY(target->styleSheet().contains(QStringLiteral("background-color: red;")));

    QDropEvent drop(inside, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCOMPARE(target->text(), filled);
    QVERIFY(target->placeholderText().isEmpty());
    QVERIFY(!gap->dragHighlight());
    QVERIFY(!target->styleSheet().contains(QStringLiteral("background-color")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), filled);
    QCOMPARE(nameAt(m_edit->document(), gap->position()),
             QStringLiteral("input_%1_%2").arg(GapId, filled));
}

void tst_InputGaps::arrowKeysLeaveTheGap()
{
    ZRInputTextObject* gap = bindOneGap(QStringLiteral("xy"));
    QVERIFY(gap);
    showEditor();
    ZRClozeLineEdit* lineEdit = gap->lineEdit();
    lineEdit->setFocus();
    QTRY_VERIFY(lineEdit->hasFocus());
    lineEdit->setCursorPosition(2);

    QTest::keyClick(lineEdit, Qt::Key_Left);
    QCOMPARE(lineEdit->cursorPosition(), 1);
    QTest::keyClick(lineEdit, Qt::Key_Left);
    QCOMPARE(lineEdit->cursorPosition(), 0);
    QTest::keyClick(lineEdit, Qt::Key_Left);
    QCOMPARE(m_edit->textCursor().position(), gap->position());
    QTRY_VERIFY(m_edit->hasFocus());

    struct
    {
        Qt::Key key;
        int lineEditCursor;
    } toTheRight[] = {{Qt::Key_Right, 2}, {Qt::Key_Return, 0}, {Qt::Key_Enter, 1}};
    for (const auto& step : toTheRight) {
        lineEdit->setFocus();
        QTRY_VERIFY(lineEdit->hasFocus());
        lineEdit->setCursorPosition(step.lineEditCursor);
        QTextCursor away = m_edit->textCursor();
        away.setPosition(0);
        m_edit->setTextCursor(away);
        QTest::keyClick(lineEdit, step.key);
        QCOMPARE(m_edit->textCursor().position(), gap->position() + 1);
        QTRY_VERIFY(m_edit->hasFocus());
    }
    // Right inside the text moves within the gap.
    lineEdit->setFocus();
    QTRY_VERIFY(lineEdit->hasFocus());
    lineEdit->setCursorPosition(0);
    QTest::keyClick(lineEdit, Qt::Key_Right);
    QCOMPARE(lineEdit->cursorPosition(), 1);
    QVERIFY(lineEdit->hasFocus());
    QCOMPARE(gap->text(), QStringLiteral("xy"));
}

void tst_InputGaps::focusedGapMovesTheEditorCursor()
{
    ZRInputTextObject* gap = bindOneGap(QStringLiteral("Porto"));
    QVERIFY(gap);
    showEditor();
    QSignalSpy focused(m_edit.get(), &ZRTextEdit::signalInputOfTexteditFocused);
    gap->focusLineEdit(ZRClozeLineEdit::CursorAtEnd);
    QTRY_VERIFY(gap->lineEdit()->hasFocus());
    QCOMPARE(gap->lineEdit()->cursorPosition(), 5);
    QCOMPARE(focused.count(), 1);
    QCOMPARE(focused.first().first().value<ZRTextEdit*>(), m_edit.get());
    QCOMPARE(m_edit->textCursor().position(), gap->position() + 1);
    gap->focusLineEdit(ZRClozeLineEdit::CursorAtStart);
    QCOMPARE(gap->lineEdit()->cursorPosition(), 0);
}

void tst_InputGaps::gapRestoredByUndoKeepsSaving()
{
    ZRInputTextObject* gap = bindOneGap(QStringLiteral("alt"));
    QVERIFY(gap);
    showEditor();
    QPointer<ZRInputTextObject> guard(gap);
    m_edit->setFocus();
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(gap->position() + 1);
    m_edit->setTextCursor(cursor);
    QTest::keyClick(m_edit.get(), Qt::Key_Backspace);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("abcd"));
    // Out of the document: no longer one of the editor's gaps, and its text no longer
    // reaches the document.
    QVERIFY(gap->isDetached());
    QVERIFY(!gap->parent());
    QVERIFY(m_edit->findChildren<ZRInputTextObject*>().isEmpty());
    QVERIFY(m_edit->textObjects().contains(gap));
    QVERIFY(!gap->lineEdit()->isVisible());
    gap->lineEdit()->setText(QStringLiteral("neu"));
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("abcd"));

    QTest::keySequence(m_edit.get(), QKeySequence::Undo);
    QCOMPARE(m_edit->documentObjects(), QList<ZRTextObject*>{gap});
    QVERIFY(gap->isAtPosition());
    QCOMPARE(gap->parent(), m_edit.get());
    QCOMPARE(m_edit->findChildren<ZRInputTextObject*>().size(), 1);
    m_edit->viewport()->repaint();
    QVERIFY(gap->lineEdit()->isVisible());

    QSignalSpy saved(m_edit.get(), &ZRTextEdit::textMustBeSaved);
    gap->lineEdit()->setFocus();
    gap->lineEdit()->selectAll();
    QTest::keyClicks(gap->lineEdit(), QStringLiteral("Faro"));
    QCOMPARE(nameAt(m_edit->document(), gap->position()),
             QStringLiteral("input_%1_Faro").arg(GapId));
    QVERIFY(saved.count() >= 4);
    QCOMPARE(m_edit->toPlainText(),
             QStringLiteral("ab") + ZRTextObject::ObjectCharacter + QStringLiteral("cd"));

    // The editor deletes the detached gap it still holds when it goes.
    cursor.setPosition(gap->position() + 1);
    m_edit->setTextCursor(cursor);
    m_edit->setFocus();
    QTest::keyClick(m_edit.get(), Qt::Key_Backspace);
    QVERIFY(!gap->parent());
    m_edit.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard);
}

void tst_InputGaps::undoneGapLeavesOtherTextAlone()
{
    m_edit->setPlainText(QStringLiteral("abcd"));
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(2);
    m_edit->setTextCursor(cursor);
    auto gap = new ZRInputTextObject(m_edit.get(), GapId, QStringLiteral("x"));
    m_edit->registerTextObject(gap);
    QCOMPARE(m_edit->toPlainText(),
             QStringLiteral("ab") + ZRTextObject::ObjectCharacter + QStringLiteral("cd"));

    m_edit->document()->undo();
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("abcd"));
    QVERIFY(gap->isDetached());
    // Neither a format merge nor a change of the gap's text may write its character
    // over the letter that now stands at its old place.
    emit m_edit->formatMerged();
    gap->lineEdit()->setText(QStringLiteral("y"));
    gap->setAnswerState(ZRInputTextObject::AnswerRight);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("abcd"));

    m_edit->document()->redo();
    QVERIFY(gap->isAtPosition());
    QVERIFY(!gap->isDetached());
    gap->lineEdit()->setText(QStringLiteral("z"));
    QCOMPARE(nameAt(m_edit->document(), 2), QStringLiteral("input_%1_z").arg(GapId));
    QCOMPARE(m_edit->toPlainText(),
             QStringLiteral("ab") + ZRTextObject::ObjectCharacter + QStringLiteral("cd"));
}

void tst_InputGaps::lineEditModes()
{
    ZRClozeLineEdit lineEdit;
    QCOMPARE(lineEdit.placeholderText(), ZRTextTable::text(21376));
    QVERIFY(!lineEdit.isReadOnly());
    lineEdit.setDragSourceMode();
    QVERIFY(lineEdit.isDragSource());
    QVERIFY(!lineEdit.isDropTarget());
    QVERIFY(lineEdit.isReadOnly());
    QCOMPARE(lineEdit.focusPolicy(), Qt::NoFocus);
    QCOMPARE(lineEdit.contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(lineEdit.placeholderText().isEmpty());

    ZRClozeLineEdit target;
    target.setDragSourceMode();
    target.setDropTargetMode();
    QVERIFY(!target.isDragSource());
    QVERIFY(target.isDropTarget());
    QVERIFY(target.isReadOnly());
    std::unique_ptr<QMimeData> data(ZRClozeLineEdit::createClozeMimeData(QStringLiteral("Öl")));
    QCOMPARE(data->data(QStringLiteral("application/mindorraCloze")),
             QStringLiteral("Öl").toUtf8());
}

QTEST_MAIN(tst_InputGaps)
#include "tst_inputgaps.moc"
