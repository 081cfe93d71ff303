#include "ZRCategory.h"
#include "ZRCurrentSelection.h"
#include "ZRFileCard.h"
#include "ZRLesson.h"
#include "ZRPlaceHolderTextEdit.h"
#include "ZRStyleSheets.h"

#include <QLineEdit>
#include <QMimeData>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {
const QString kPlaceHolder = QStringLiteral("Frage eingeben");
const QString kNoCategory = QStringLiteral("Bitte eine Kategorie wählen");
const QString kNoLesson = QStringLiteral("Bitte eine Lektion wählen");
const QString kNoCard = QStringLiteral("Bitte eine Karte wählen");

QString emptyHtml()
{
    return QTextDocument().toHtml(QByteArray());
}
} // namespace

class TestPlaceHolderTextEdit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newFieldShowsThePlaceholder();
    void focusTakesThePlaceholderAway_data();
    void focusTakesThePlaceholderAway();
    void typingReplacesThePlaceholder();
    void emptyTextEmptiesTheField_data();
    void emptyTextEmptiesTheField();
    void placeholderNeverEntersAFocusedField();
    void emptyHtmlShowsThePlaceholder();
    void missingSelectionShowsItsHint_data();
    void missingSelectionShowsItsHint();
    void fieldMadeWithoutSelection_data();
    void fieldMadeWithoutSelection();
    void hintIsNeverContent_data();
    void hintIsNeverContent();
    void dropReplacesTheHint();
    void newPlaceholderKeepsTheContent();
    void styleFollowsTheState();

private:
    void select(bool category, bool lesson, bool card);
    ZRPlaceHolderTextEdit* makeField();
    void focusField();
    void focusAway();

    std::unique_ptr<QWidget> m_window;
    ZRPlaceHolderTextEdit* m_field = nullptr;
    QLineEdit* m_other = nullptr;
    ZRCategory m_category;
    ZRLesson m_lesson;
    ZRFileCard m_card;
};

void TestPlaceHolderTextEdit::init()
{
    select(true, true, true);
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_other = new QLineEdit;
    layout->addWidget(m_other);
    m_field = makeField();
    layout->addWidget(m_field);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_other->setFocus();
}

void TestPlaceHolderTextEdit::cleanup()
{
    m_window.reset();
    ZRCurrentSelection::instance()->clear();
}

void TestPlaceHolderTextEdit::select(bool category, bool lesson, bool card)
{
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    selection->setCurrentCategory(category ? &m_category : nullptr);
    selection->setCurrentLesson(lesson ? &m_lesson : nullptr);
    selection->setCurrentFileCard(card ? &m_card : nullptr);
}

ZRPlaceHolderTextEdit* TestPlaceHolderTextEdit::makeField()
{
    auto* field = new ZRPlaceHolderTextEdit;
    field->setNoCategoryPlaceHolderText(kNoCategory);
    field->setNoLessonPlaceHolderText(kNoLesson);
    field->setNoFileCardPlaceHolderText(kNoCard);
    return field;
}

void TestPlaceHolderTextEdit::focusField()
{
    m_field->setFocus();
    QTRY_VERIFY(m_field->hasFocus());
}

void TestPlaceHolderTextEdit::focusAway()
{
    m_other->setFocus();
    QTRY_VERIFY(!m_field->hasFocus());
}

void TestPlaceHolderTextEdit::newFieldShowsThePlaceholder()
{
    m_field->setPlaceHolderText(kPlaceHolder);
    QVERIFY(m_field->isPlaceHolderActive());
    QVERIFY(!m_field->isPlaceHolderNotEditableActive());
    QVERIFY(m_field->property("PlaceHolderActive").toBool());
    QCOMPARE(m_field->toPlainText(), kPlaceHolder);
    QCOMPARE(m_field->shownPlaceHolderText(), kPlaceHolder);
    QVERIFY(!m_field->document()->isModified());
    QCOMPARE(m_field->toHtml(), emptyHtml());
    QVERIFY(!m_field->toHtml().contains(kPlaceHolder));
}

void TestPlaceHolderTextEdit::focusTakesThePlaceholderAway_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("editable") << false;
    QTest::newRow("read-only") << true;
}

void TestPlaceHolderTextEdit::focusTakesThePlaceholderAway()
{
    QFETCH(bool, readOnly);
    m_field->setReadOnly(readOnly);
    m_field->setPlaceHolderText(kPlaceHolder);
    QSignalSpy formats(m_field, &QTextEdit::currentCharFormatChanged);
    focusField();
    QCOMPARE(m_field->isPlaceHolderActive(), readOnly);
    QCOMPARE(m_field->toPlainText(), readOnly ? kPlaceHolder : QString());
    QVERIFY(!m_field->document()->isModified());
    if (!readOnly) {
        // Formatting tool bars learn the format of the now empty field.
        QVERIFY(!formats.isEmpty());
    }
    focusAway();
    QVERIFY(m_field->isPlaceHolderActive());
    QCOMPARE(m_field->toPlainText(), kPlaceHolder);
}

void TestPlaceHolderTextEdit::typingReplacesThePlaceholder()
{
    m_field->setPlaceHolderText(kPlaceHolder);
    focusField();
    QTest::keyClicks(m_field, QStringLiteral("Haus"));
    QCOMPARE(m_field->toPlainText(), QStringLiteral("Haus"));
    QVERIFY(!m_field->isPlaceHolderActive());
    QVERIFY(m_field->document()->isModified());
    QCOMPARE(m_field->shownPlaceHolderText(), QString());
    QVERIFY(m_field->toHtml().contains(QStringLiteral("Haus")));
    focusAway();
    QCOMPARE(m_field->toPlainText(), QStringLiteral("Haus"));
}

void TestPlaceHolderTextEdit::emptyTextEmptiesTheField_data()
{
    QTest::addColumn<bool>("focused");
    QTest::newRow("focused") << true;
    QTest::newRow("not focused") << false;
}

void TestPlaceHolderTextEdit::emptyTextEmptiesTheField()
{
    QFETCH(bool, focused);
    m_field->setPlaceHolderText(kPlaceHolder);
    m_field->setPlainText(QStringLiteral("Haus"));
    QVERIFY(!m_field->isPlaceHolderActive());
    if (focused) {
        focusField();
    }
    m_field->setPlainText(QString());
    QCOMPARE(m_field->isPlaceHolderActive(), !focused);
    QCOMPARE(m_field->toPlainText(), focused ? QString() : kPlaceHolder);
    QCOMPARE(m_field->toHtml(), emptyHtml());
    focusAway();
    QVERIFY(m_field->isPlaceHolderActive());
    QCOMPARE(m_field->shownPlaceHolderText(), kPlaceHolder);
    QCOMPARE(m_field->toHtml(), emptyHtml());
}

void TestPlaceHolderTextEdit::placeholderNeverEntersAFocusedField()
{
    m_field->setPlaceHolderText(kPlaceHolder);
    focusField();
    m_field->setPlaceHolderActive(true);
    QVERIFY(!m_field->isPlaceHolderActive());
    QCOMPARE(m_field->toPlainText(), QString());
    m_field->setPlainText(QStringLiteral("Haus"));
    m_field->setPlaceHolderActive(true);
    QCOMPARE(m_field->toPlainText(), QStringLiteral("Haus"));
    QCOMPARE(m_field->shownPlaceHolderText(), QString());
}

void TestPlaceHolderTextEdit::emptyHtmlShowsThePlaceholder()
{
    m_field->setPlaceHolderText(kPlaceHolder);
    m_field->setHtml(QStringLiteral("<b>Haus</b>"));
    QCOMPARE(m_field->toPlainText(), QStringLiteral("Haus"));
    QVERIFY(!m_field->isPlaceHolderActive());
    m_field->setHtml(QStringLiteral("<p></p>"));
    QVERIFY(m_field->isPlaceHolderActive());
    QCOMPARE(m_field->toPlainText(), kPlaceHolder);
    m_field->setPlainText(QStringLiteral("Baum"));
    m_field->clear();
    QVERIFY(m_field->isPlaceHolderActive());
    QCOMPARE(m_field->toPlainText(), kPlaceHolder);
    QVERIFY(!m_field->document()->isModified());
}

void TestPlaceHolderTextEdit::missingSelectionShowsItsHint_data()
{
    QTest::addColumn<bool>("category");
    QTest::addColumn<bool>("lesson");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QString>("hint");
    QTest::newRow("no category") << false << false << false << kNoCategory;
    QTest::newRow("no lesson") << true << false << false << kNoLesson;
    QTest::newRow("no card") << true << true << false << kNoCard;
    QTest::newRow("no card, focused") << true << true << true << kNoCard;
}

void TestPlaceHolderTextEdit::missingSelectionShowsItsHint()
{
    QFETCH(bool, category);
    QFETCH(bool, lesson);
    QFETCH(bool, focused);
    QFETCH(QString, hint);
    m_field->setPlaceHolderText(kPlaceHolder);
    m_field->setPlainText(QStringLiteral("Haus"));
    if (focused) {
        focusField();
    }
    select(category, lesson, false);
    m_field->clear();
    QVERIFY(m_field->isPlaceHolderNotEditableActive());
    QVERIFY(!m_field->isPlaceHolderActive());
    QCOMPARE(m_field->toPlainText(), hint);
    QCOMPARE(m_field->shownPlaceHolderText(), hint);
    QVERIFY(!m_field->document()->isModified());
}

void TestPlaceHolderTextEdit::fieldMadeWithoutSelection_data()
{
    QTest::addColumn<bool>("withHint");
    QTest::addColumn<bool>("follows");
    QTest::newRow("with a no-category text") << true << true;
    QTest::newRow("without one") << false << true;
    QTest::newRow("not following the selection") << true << false;
}

void TestPlaceHolderTextEdit::fieldMadeWithoutSelection()
{
    QFETCH(bool, withHint);
    QFETCH(bool, follows);
    select(false, false, false);
    ZRPlaceHolderTextEdit field;
    field.setFollowsCurrentSelection(follows);
    if (withHint) {
        field.setNoCategoryPlaceHolderText(kNoCategory);
    }
    field.setPlaceHolderText(kPlaceHolder);
    QCOMPARE(field.isPlaceHolderNotEditableActive(), follows);
    QCOMPARE(field.isPlaceHolderActive(), !follows);
    QCOMPARE(field.toPlainText(), !follows ? kPlaceHolder : withHint ? kNoCategory : QString());
}

void TestPlaceHolderTextEdit::hintIsNeverContent_data()
{
    QTest::addColumn<bool>("cardSelectedMeanwhile");
    QTest::newRow("selection still without a card") << false;
    QTest::newRow("card selected meanwhile") << true;
}

void TestPlaceHolderTextEdit::hintIsNeverContent()
{
    QFETCH(bool, cardSelectedMeanwhile);
    m_field->setPlaceHolderText(kPlaceHolder);
    select(true, true, false);
    m_field->clear();
    QCOMPARE(m_field->toPlainText(), kNoCard);
    QCOMPARE(m_field->toHtml(), emptyHtml());
    if (cardSelectedMeanwhile) {
        select(true, true, true);
    }
    focusField();
    QVERIFY(!m_field->isPlaceHolderNotEditableActive());
    QVERIFY(!m_field->toPlainText().contains(kNoCard));
    QCOMPARE(m_field->toPlainText(), QString());
    QVERIFY(!m_field->document()->isModified());
    focusAway();
    // Empty again: the hint, or with the card now there the placeholder, comes back.
    QCOMPARE(m_field->shownPlaceHolderText(), cardSelectedMeanwhile ? kPlaceHolder : kNoCard);
    QCOMPARE(m_field->toHtml(), emptyHtml());
}

void TestPlaceHolderTextEdit::dropReplacesTheHint()
{
    select(true, true, false);
    m_field->clear();
    QCOMPARE(m_field->toPlainText(), kNoCard);
    QMimeData data;
    data.setText(QStringLiteral("Haus"));
    const QPoint at = m_field->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_field->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_field->viewport(), &drop);
    QCOMPARE(m_field->toPlainText(), QStringLiteral("Haus"));
    QVERIFY(!m_field->isPlaceHolderNotEditableActive());
}

void TestPlaceHolderTextEdit::newPlaceholderKeepsTheContent()
{
    m_field->setPlaceHolderText(kPlaceHolder);
    m_field->replacePlaceHolderText(QStringLiteral("Enter a question"));
    QCOMPARE(m_field->toPlainText(), QStringLiteral("Enter a question"));
    QVERIFY(m_field->isPlaceHolderActive());
    m_field->setPlainText(QStringLiteral("Haus"));
    m_field->replacePlaceHolderText(kPlaceHolder);
    QCOMPARE(m_field->toPlainText(), QStringLiteral("Haus"));
    QVERIFY(!m_field->isPlaceHolderActive());
    m_field->setPlainText(QString());
    QCOMPARE(m_field->toPlainText(), kPlaceHolder);
}

void TestPlaceHolderTextEdit::styleFollowsTheState()
{
    m_window->setStyleSheet(
        ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kMainViewStyleSheet)));
    QVERIFY(!m_window->styleSheet().isEmpty());
    const QColor contentText = QApplication::palette().color(QPalette::Text);

    m_field->setPlainText(QStringLiteral("Haus"));
    QCOMPARE(m_field->palette().color(QPalette::Text), contentText);
    QVERIFY(!m_field->font().italic());

    m_field->clear();
    QCOMPARE(m_field->palette().color(QPalette::Text), QColor(0x7f, 0x7f, 0x7f));
    QVERIFY(m_field->font().italic());

    select(true, true, false);
    m_field->clear();
    QCOMPARE(m_field->palette().color(QPalette::Text), QColor(0, 0, 0));
    QCOMPARE(m_field->palette().color(QPalette::Base), QColor(0xf5, 0xf5, 0xf5));
    QVERIFY(!m_field->font().italic());
}

QTEST_MAIN(TestPlaceHolderTextEdit)
#include "tst_placeholdertextedit.moc"
