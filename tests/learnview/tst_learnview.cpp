#include "ZRAnswerInputItem.h"
#include "ZRCategory.h"
#include "ZRCharacterTable.h"
#include "ZRCharacterTableClicks.h"
#include "ZRClozeGaps.h"
#include "ZRClozeLineEdit.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREditToolbar.h"
#include "ZRFileCard.h"
#include "ZRFileCardEditView.h"
#include "ZRFileDialogHandler.h"
#include "ZRForcedFailures.h"
#include "ZRHtmlProcessor.h"
#include "ZRInputTextObject.h"
#include "ZRInternalEventDialog.h"
#include "ZRInternalEventService.h"
#include "ZRLearnController.h"
#include "ZRLearnRandom.h"
#include "ZRLearnView.h"
#include "ZRLearnViewFixture.h"
#include "ZRLearnViewWindowFixture.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaContainer.h"
#include "ZRMediaPlayer2.h"
#include "ZRModalResponder.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRMultipleChoiceWidget.h"
#include "ZRPieWidget.h"
#include "ZRPixelCount.h"
#include "ZRPostOnFacebookDialog.h"
#include "ZRTestSql.h"
#include "ZRTestUsers.h"
#include "ZRTextEdit.h"
#include "ZRTextObject.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRWebEngineTestMain.h"
#include "ZrLearnAnswerDiffView.h"
#include "ui_ZRLearnView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

using F = ZRLearnViewFixture;

// The colour of a picture a test inserts; the fixture's pictures have others.
const QColor kPictureRed(0xc0, 0x10, 0x10);

// Turns of the event loop a responder waits for a dialog that a shortcut opens: the
// shortcut clicks its button animated, a tenth of a second later.
constexpr int kPressTurns = 2000000;

QString text(qint64 id)
{
    return ZRTextTable::text(id);
}

// What a card type shows (1) and hides (0); -1 where the type leaves it as before.
struct Visibility
{
    int question;
    int answer;
    int ownAnswer;
    int answerSplitter;
    int options;
    int selectLabel;
    int judgeButtons;
    qint64 questionCaption;
    qint64 answerCaption;
};

} // namespace

// The learning page in a test window, learning the cards of a learn selection the test
// stored, on an enciphered database, driven by real clicks and keys.
class tst_LearnView : public ZRLearnViewWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<ZRFileCard*>();
        openLearnView(QSize(1200, 760));
        if (QTest::currentTestFailed()) {
            return;
        }
        m_ui = m_view->form();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // The two answer pages load once.
        QTRY_VERIFY_WITH_TIMEOUT(pageReady(m_view->vocabAnswerView()), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(pageReady(m_view->vocabQuestionView()), 20000);
    }

    void init()
    {
        // A learning message of the case before may have taken the activation.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QVERIFY(m_fixture.reset());
        ZRCurrentSelection::deleteInstance();
        m_notice.texts.clear();
        m_category = m_fixture.addCategory(QStringLiteral("Erdkunde"));
        m_categoryId = m_category->id();
        m_lesson = m_fixture.addTenCards(m_category);
        for (int method = 0; method < 3; ++method) {
            QVERIFY(m_fixture.storeLearnSelection(m_category, method, {m_lesson->id()}));
        }
    }

    void cleanup()
    {
        // Nothing of a test case stays open for the next one.
        ZRModalResponder responder([](QWidget* dialog) {
            if (auto* asDialog = qobject_cast<QDialog*>(dialog)) {
                asDialog->reject();
            }
        });
        m_view->slotStopTimer();
        m_view->slotStopLearning();
        emit m_view->signalViewChanged();
        QCoreApplication::processEvents();
    }

    // A learner learns the ten cards of all four types by each method: every card
    // shows what its type shows, every answer goes through the page's own buttons
    // and shortcuts, and every answer is booked.
    void learnsAllCardTypesByEachMethod_data()
    {
        QTest::addColumn<int>("method");
        QTest::newRow("random") << 0;
        QTest::newRow("long-time") << 1;
        QTest::newRow("sequence") << 2;
    }

    void learnsAllCardTypesByEachMethod()
    {
        QFETCH(int, method);
        start(method);
        QVERIFY(m_view->controller());
        QCOMPARE(m_ui->widgetPie->isVisibleTo(m_view), method != 0);
        if (method != 0) {
            QCOMPARE(m_ui->widgetPie->numberOfFileCards(), 10.0f);
        }

        QSet<int> typesSeen;
        for (int answer = 0; answer < 10; ++answer) {
            ZRFileCard* card = m_view->currentFileCard();
            QVERIFY2(card, qPrintable(QStringLiteral("no card at answer %1").arg(answer)));
            typesSeen.insert(card->typeValue());
            checkVisibility(card);
            const bool right = answer % 3 != 1;
            if (method == 2 && answer == 9) {
                // The round ends with this answer: finish it.
                ZRModalResponder responder(
                    [&](QWidget* dialog) {
                        m_roundQuestion = labelText(dialog);
                        clickButton(dialog, QStringLiteral("cancel"));
                    },
                    kPressTurns);
                // Finishing stops the session of ten answers: the result dialog follows.
                bool resultShown = false;
                ZRModalResponder result(
                    [&](QWidget* dialog) {
                        resultShown = qobject_cast<ZRPostOnFacebookDialog*>(dialog) != nullptr;
                        qobject_cast<QDialog*>(dialog)->reject();
                    },
                    kPressTurns);
                answerCard(card, right);
                QVERIFY(responder.answered());
                QVERIFY(resultShown);
            } else {
                answerCard(card, right);
            }
            if (QTest::currentTestFailed()) {
                return;
            }
            QCOMPARE(F::answerCount(), answer + 1);
        }
        QCOMPARE(m_view->controller() ? m_view->controller()->answerCounts().value("right") : 7,
                 qint64(7));
        if (method == 0) {
            QVERIFY(typesSeen.size() >= 3);
        } else {
            QCOMPARE(typesSeen.size(), 4);
        }
        if (method == 1) {
            // Nothing is due any more: the end notice stays until the page is left.
            QTRY_VERIFY(visibleMessage().contains(text(17105)));
            QVERIFY(m_view->controller());
        }
        if (method == 2) {
            QCOMPARE(m_roundQuestion, text(2222).arg(10).arg(7).arg(3));
            QVERIFY(!m_view->controller());
            QVERIFY(!m_view->isSequenceSessionUnfinished());
        }
    }

    // Every type after every type: the second card shows the areas of its own type,
    // whatever the first card left on screen, and can be answered right. A text or
    // vocabulary card may be judged with its answer hidden; multiple-choice and cloze
    // cards are judged by the page only once their answer is shown.
    void cardAfterEveryCard_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<bool>("firstRevealed");
        QTest::addColumn<int>("second");
        const char* names[] = {"text", "multiple choice", "cloze", "vocabulary"};
        for (int first = FILECARD_TEXT; first <= FILECARD_VOCABULARY; ++first) {
            for (bool revealed : {true, false}) {
                if (!revealed && (first == FILECARD_MULTIPLECHOICE || first == FILECARD_CLOZE)) {
                    continue;
                }
                for (int second = FILECARD_TEXT; second <= FILECARD_VOCABULARY; ++second) {
                    QTest::addRow("%s %s, then %s", names[first],
                                  revealed ? "revealed" : "judged unrevealed", names[second])
                        << first << revealed << second;
                }
            }
        }
    }

    void cardAfterEveryCard()
    {
        QFETCH(int, first);
        QFETCH(bool, firstRevealed);
        QFETCH(int, second);
        QVERIFY(F::clearLessons());
        m_lesson = m_fixture.addLesson(m_category, QStringLiteral("Zwei Karten"));
        addCardOfType(first, 0);
        const int secondId = addCardOfType(second, 1);
        selectLesson();
        start(2);
        ZRFileCard* card = m_view->currentFileCard();
        QVERIFY(card && card->typeValue() == first);
        if (firstRevealed) {
            answerCard(card, true);
        } else {
            press(Qt::Key_T);
        }
        if (QTest::currentTestFailed()) {
            return;
        }
        card = m_view->currentFileCard();
        QVERIFY(card && card->id() == secondId);
        checkVisibility(card);
        checkTypeAreas(card);
        if (QTest::currentTestFailed()) {
            return;
        }
        // The round ends with the second card: finish it.
        ZRModalResponder finish([](QWidget* dialog) { clickButton(dialog, QStringLiteral("no")); },
                                kPressTurns);
        answerCard(card, true);
        QVERIFY(finish.answered());
        QCOMPARE(F::bookedAnswers(secondId), QList<bool>{true});
    }

    // A typed vocabulary answer is compared word by word: exact is right at once, one
    // difference or many is wrong with the right button relabelled, an empty answer
    // leaves the learner's own judgement; the next card has the normal label again.
    void typedVocabularyAnswer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("entered");
        QTest::addColumn<bool>("right");
        QTest::newRow("exact") << QStringLiteral("the house") << true << true;
        QTest::newRow("one difference") << QStringLiteral("the hous") << true << false;
        QTest::newRow("many differences") << QStringLiteral("a garden shed") << true << false;
        QTest::newRow("nothing typed") << QString() << false << false;
    }

    void typedVocabularyAnswer()
    {
        QFETCH(QString, typed);
        QFETCH(bool, entered);
        QFETCH(bool, right);
        onlyCards({FILECARD_VOCABULARY});
        start(2);
        ZRFileCard* card = m_view->currentFileCard();
        QVERIFY(card && card->typeValue() == FILECARD_VOCABULARY);
        // The engine draws every card into the same object: the id stays, the object
        // shows the next card after the answer.
        const int cardId = card->id();
        QVERIFY(m_view->vocabQuestionViewWrapper()->isVisibleTo(m_view));
        QVERIFY(!m_ui->textEditQuestion->isVisibleTo(m_view));
        QVERIFY(m_ui->textEditAnswer->hasFocus());
        QVERIFY(!m_ui->pushButtonShowCrib->isEnabled());
        const bool pictures = card->plainAnswer().contains(QStringLiteral("house"));
        QCOMPARE(m_ui->widgetQuestionImage->isVisibleTo(m_view), pictures);
        QTest::keyClicks(m_ui->textEditAnswer, typed);

        QSignalSpy compared(m_view->vocabAnswerView(),
                            &ZrLearnAnswerDiffView::signalDiffMatchPatchFinished);
        press(Qt::Key_A);
        if (compared.isEmpty()) {
            // Until the comparison is in, the page's own verdict cannot be confirmed.
            QVERIFY(!m_ui->pushButtonGetNextFileCardAfterMC->isEnabled());
        }
        QVERIFY(compared.wait(10000));
        QVERIFY(m_ui->pushButtonGetNextFileCardAfterMC->isEnabled());
        QVERIFY(m_view->vocabAnswerViewWrapper()->isVisibleTo(m_view));
        QCOMPARE(m_ui->widgetAnswerImage->isVisibleTo(m_view), pictures);
        if (!entered) {
            QVERIFY(m_ui->pushButtonTrue->isVisibleTo(m_view));
            QVERIFY(m_ui->pushButtonFalse->isVisibleTo(m_view));
            QCOMPARE(m_ui->pushButtonTrue->text(), text(24800));
            press(Qt::Key_F);
        } else {
            QVERIFY(m_ui->pushButtonGetNextFileCardAfterMC->isVisibleTo(m_view));
            QVERIFY(!m_ui->pushButtonFalse->isVisibleTo(m_view));
            QCOMPARE(m_ui->pushButtonTrue->isVisibleTo(m_view), !right);
            if (!right) {
                QCOMPARE(m_ui->pushButtonTrue->text(), text(27542));
                // The relabelled button keeps its shortcut.
                QCOMPARE(m_ui->pushButtonTrue->shortcut(), QKeySequence(Qt::ALT | Qt::Key_T));
            }
            QCOMPARE(m_view->isAnswerRight(), right);
            press(Qt::Key_G);
        }
        QCOMPARE(F::rightAnswers(cardId) + F::wrongAnswers(cardId), 1);
        QCOMPARE(F::rightAnswers(cardId), right ? 1 : 0);
        // The next card shows the normal label again, still with its shortcut.
        QVERIFY(m_view->currentFileCard());
        QVERIFY(m_view->currentFileCard()->id() != cardId);
        QCOMPARE(m_ui->pushButtonTrue->text(), text(24800));
        QCOMPARE(m_ui->pushButtonTrue->shortcut(), QKeySequence(Qt::ALT | Qt::Key_T));
    }

    // A learner who judges a typed vocabulary answer with the right button before its
    // comparison is in goes on to the next card: the late comparison judges nothing.
    void lateComparisonJudgesNothing()
    {
        QVERIFY(F::clearLessons());
        m_lesson = m_fixture.addLesson(m_category, QStringLiteral("Wörter"));
        const int vocabularyId = addCardOfType(FILECARD_VOCABULARY, 0);
        const int textId = addCardOfType(FILECARD_TEXT, 1);
        selectLesson();
        start(2);
        QCOMPARE(m_view->currentFileCard()->id(), vocabularyId);
        QTest::keyClicks(m_ui->textEditAnswer, QStringLiteral("falsch"));
        QSignalSpy compared(m_view->vocabAnswerView(),
                            &ZrLearnAnswerDiffView::signalDiffMatchPatchFinished);
        // Shown and judged in one go, before the event loop brings the comparison.
        QTest::mouseClick(m_ui->pushButtonShowAnswer, Qt::LeftButton);
        QTest::mouseClick(m_ui->pushButtonTrue, Qt::LeftButton);
        QVERIFY(compared.isEmpty());
        QCOMPARE(m_view->currentFileCard()->id(), textId);
        QVERIFY(compared.wait(10000));
        QCoreApplication::processEvents();
        // The text card is still the learner's to judge.
        QVERIFY(m_ui->pushButtonTrue->isVisibleTo(m_view));
        QVERIFY(m_ui->pushButtonFalse->isVisibleTo(m_view));
        QCOMPARE(m_ui->pushButtonTrue->text(), text(24800));
        QVERIFY(!m_ui->pushButtonGetNextFileCardAfterMC->isVisibleTo(m_view));
        QCOMPARE(F::bookedAnswers(vocabularyId), QList<bool>{true});
        ZRModalResponder finish([](QWidget* dialog) { clickButton(dialog, QStringLiteral("no")); },
                                kPressTurns);
        answerCard(m_view->currentFileCard(), false);
        QCOMPARE(F::bookedAnswers(textId), QList<bool>{false});
    }

    // The card editor marks a right option by making its stored text bold. Until the
    // page has judged the ticks every option looks the same; judged, each row is
    // marked right or wrong by its tick and the options show as stored.
    void multipleChoiceOptionsLookAlikeUntilJudged()
    {
        QVERIFY(F::clearLessons());
        m_lesson = m_fixture.addLesson(m_category, QStringLiteral("Nachbarn"));
        ZRFileCard* card = m_fixture.addMultipleChoiceCard(
            m_lesson, QStringLiteral("Welches Land grenzt an Portugal?"),
            {{QStringLiteral("Spanien"), false},
             {QStringLiteral("Italien"), false},
             {QStringLiteral("Frankreich"), false}});
        {
            // The author ticks the right option in the card editor's answer table.
            ZRMultipleChoiceWidget editor;
            editor.setEditMode(true);
            editor.setFileCard(card);
            editor.resize(500, 300);
            editor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
            QTest::mouseClick(editor.checkBoxAt(0), Qt::LeftButton);
            QVERIFY(editor.checkBoxAt(0)->isChecked());
            QVERIFY(editor.storeOptions());
            card->setChanged(true);
            QVERIFY(getDatabase()->storeFilecard(card, m_lesson->id()));
        }
        QVERIFY(card->multipleChoiceOptionAt(0)->answerHtml().contains(
            QStringLiteral("font-weight:600")));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        selectLesson();
        start(2);
        ZRMultipleChoiceWidget* options = m_ui->widgetMCAnswers;
        QCOMPARE(options->rowCount(), 3);
        const QSet<QString> look = textLook(options->answerEditAt(0));
        QCOMPARE(look.size(), 1);
        for (int row = 1; row < 3; ++row) {
            QCOMPARE(textLook(options->answerEditAt(row)), look);
        }

        // The right option and a wrong one ticked.
        tickRow(0);
        tickRow(1);
        press(Qt::Key_A);
        QVERIFY(!m_view->isAnswerRight());
        QCOMPARE(options->rowState(0), 1);
        QCOMPARE(options->rowState(1), 2);
        QCOMPARE(options->rowState(2), 1);
        QVERIFY(textLook(options->answerEditAt(0)) != look);
        QCOMPARE(textLook(options->answerEditAt(1)), look);
        QVERIFY(options->answerEditAt(0)->toPlainText().contains(QStringLiteral("Spanien")));
        ZRModalResponder finish(
            [](QWidget* dialog) { clickButton(dialog, QStringLiteral("cancel")); }, kPressTurns);
        press(Qt::Key_G);
        QCOMPARE(F::bookedAnswers(card->id()), QList<bool>{false});
    }

    // When the database refuses to move the card to its new box the learner is told
    // that the answer was not stored, and learns on: the card stayed in its box.
    void refusedBoxMoveIsToldToTheLearner()
    {
        onlyCards({FILECARD_TEXT});
        start(2);
        ZRFileCard* card = m_view->currentFileCard();
        const int cardId = card->id();
        QCOMPARE(ZRLearningFixture::storedBox(cardId, 2), 1);
        // The box is stored over the card's row, or as a new row where it has none.
        for (const char* operation : {"UPDATE", "INSERT"}) {
            QVERIFY(ZRTestSql::exec(
                QStringLiteral("CREATE TRIGGER forced_%1 BEFORE %1 ON ZRFilecardLearningMethod "
                               "BEGIN SELECT RAISE(ABORT, 'forced failure'); END")
                    .arg(QLatin1String(operation))));
        }
        press(Qt::Key_T);
        QVERIFY(ZRTestSql::exec(QStringLiteral("DROP TRIGGER forced_UPDATE")));
        QVERIFY(ZRTestSql::exec(QStringLiteral("DROP TRIGGER forced_INSERT")));
        QTRY_COMPARE(visibleMessage(), text(17510));
        QCOMPARE(ZRLearningFixture::storedBox(cardId, 2), 1);
        QCOMPARE(m_ui->labelBox2->text(), QStringLiteral("00"));
        // The next card is there to learn; a stored answer tells nothing.
        QVERIFY(m_view->currentFileCard());
        QVERIFY(m_view->currentFileCard()->id() != cardId);
        emit m_view->signalViewChanged();
        QTRY_VERIFY(!openMessage());
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        press(Qt::Key_T);
        QCoreApplication::processEvents();
        QVERIFY(!openMessage());
        QCOMPARE(m_ui->labelBox2->text(), QStringLiteral("01"));
    }

    // The learner edits the card on screen, the second of the session, and inserts a
    // picture: the card editor shows that card (the engine draws every card into one
    // object), the picture lands in it and shows on the page at once, and the first card
    // keeps its own texts and pictures.
    void pictureInsertedWhileLearningShowsAtOnce_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("text card") << int(FILECARD_TEXT);
        QTest::newRow("vocabulary card") << int(FILECARD_VOCABULARY);
    }

    void pictureInsertedWhileLearningShowsAtOnce()
    {
        QFETCH(int, type);
        QVERIFY(F::clearLessons());
        m_lesson = m_fixture.addLesson(m_category, QStringLiteral("Bilder"));
        const int firstId = addCardOfType(type, 0);
        const int secondId = addCardOfType(type, 1);
        selectLesson();
        start(2);
        const QString firstQuestion = m_view->currentFileCard()->plainQuestion();
        press(Qt::Key_T);
        ZRFileCard* card = m_view->currentFileCard();
        QCOMPARE(card->id(), secondId);
        const QString secondQuestion = card->plainQuestion();
        const int firstMedia = mediaRows(firstId);

        m_view->slotStartEditing(true);
        ZRFileCardEditView* editor = m_ui->widgetEditFileCard;
        QTRY_VERIFY(editor->isVisible());
        QCOMPARE(editor->questionEdit()->toPlainText().trimmed(), secondQuestion.trimmed());
        ZRTextEdit* question = editor->questionEdit();
        QTest::mouseClick(question->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTRY_VERIFY(question->hasFocus());
        QTest::keyClick(question, Qt::Key_End, Qt::ControlModifier);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("rot.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(F::pictureBytes(kPictureRed));
        file.close();
        ZRFileDialogHandler::setNextFileName(path);
        ZREditToolbar* toolbar = editor->getEditToolbar();
        QTest::mouseClick(toolbar->widgetForAction(toolbar->pictureAction()), Qt::LeftButton);
        m_view->slotStartEditing(false);
        QTRY_VERIFY(m_ui->widgetLearnPure->isVisible());

        // On the page, in the card shown.
        ZRTextEdit* area =
            type == FILECARD_VOCABULARY ? m_ui->textEditQuestionImage : m_ui->textEditQuestion;
        QTRY_COMPARE(area->documentObjects().size(), 1);
        QTRY_VERIFY(area->documentObjects().first()->widget()->isVisible());
        QVERIFY(ZRPixelCount::of(area->viewport(), kPictureRed) > 1000);
        if (type != FILECARD_VOCABULARY) {
            QVERIFY(m_ui->textEditQuestion->toPlainText().contains(secondQuestion.trimmed()));
        }
        ZRFileCard stored;
        QVERIFY(getDatabase()->loadFilecard(firstId, stored));
        QCOMPARE(stored.plainQuestion(), firstQuestion);
        QCOMPARE(mediaRows(firstId), firstMedia);
    }

    // The character table of the learning page writes into the typed answer: the answer
    // area of a vocabulary card, the gap of a cloze card the learner typed into last;
    // the answer so written is checked like a typed one.
    void characterTableWritesIntoTheTypedAnswer_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("vocabulary card") << int(FILECARD_VOCABULARY);
        QTest::newRow("cloze card without chips") << int(FILECARD_CLOZE);
    }

    void characterTableWritesIntoTheTypedAnswer()
    {
        QFETCH(int, type);
        QVERIFY(F::clearLessons());
        m_lesson = m_fixture.addLesson(m_category, QStringLiteral("Portugiesisch"));
        ZRFileCard* stored = type == FILECARD_VOCABULARY
                                 ? m_fixture.addVocabularyCard(m_lesson, QStringLiteral("das Brot"),
                                                               QStringLiteral("o pão"))
                                 : m_fixture.addClozeCard(m_lesson,
                                                          QStringLiteral("Ich esse [Brot], auf "
                                                                         "Portugiesisch [pão]."),
                                                          false);
        selectLesson();
        start(2);
        QPushButton* button = m_ui->pushButtonCharacterTable;
        QVERIFY(button->isEnabled());
        QLineEdit* gap = nullptr;
        if (type == FILECARD_VOCABULARY) {
            QTest::keyClicks(m_ui->textEditAnswer, QStringLiteral("o p"));
        } else {
            const QList<ZRInputTextObject*> gaps = gapsOnScreen();
            QCOMPARE(gaps.size(), 2);
            QTest::keyClicks(gaps.at(0)->lineEdit(), QStringLiteral("Brot"));
            gap = gaps.at(1)->lineEdit();
            QTest::mouseClick(gap, Qt::LeftButton);
            QTest::keyClicks(gap, QStringLiteral("p"));
        }
        QTest::mouseClick(button, Qt::LeftButton);
        ZRCharacterTable* table = m_view->characterTable();
        QVERIFY(table);
        QVERIFY(QTest::qWaitForWindowExposed(table));
        ZRCharacterTableClicks::click(table, ZRCharacterTable::AccentedLetters,
                                      QStringLiteral("ã"));
        QWidget* typing =
            type == FILECARD_VOCABULARY ? static_cast<QWidget*>(m_ui->textEditAnswer) : gap;
        QCOMPARE(m_view->focusWidget(), typing);
        QTest::keyClicks(typing, QStringLiteral("o"));
        if (type == FILECARD_VOCABULARY) {
            QCOMPARE(m_ui->textEditAnswer->toPlainText().trimmed(), QStringLiteral("o pão"));
            QSignalSpy compared(m_view->vocabAnswerView(),
                                &ZrLearnAnswerDiffView::signalDiffMatchPatchFinished);
            press(Qt::Key_A);
            QVERIFY(compared.wait(10000));
        } else {
            QCOMPARE(gap->text(), QStringLiteral("pão"));
            press(Qt::Key_A);
        }
        QVERIFY(m_view->isAnswerRight());
        // With the answer shown there is nothing to type: the table closes.
        QVERIFY(!button->isEnabled());
        QVERIFY(!table->isVisible());
        ZRModalResponder finish([](QWidget* dialog) { clickButton(dialog, QStringLiteral("no")); },
                                kPressTurns);
        press(Qt::Key_G);
        QCOMPARE(F::bookedAnswers(stored->id()), QList<bool>{true});
    }

    // Cloze gaps: chips are dropped into the gaps; gaps compare without regard to case
    // unless the card asks for it, and a wrong gap shows the expected answer.
    void clozeGaps_data()
    {
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("tip");
        QTest::newRow("lower case, not case-sensitive") << false << "porto" << true << "";
        QTest::newRow("lower case, case-sensitive") << true << "porto" << false << "Porto";
        QTest::newRow("wrong, not case-sensitive") << false << "Faro" << false << "porto";
        QTest::newRow("exact, case-sensitive") << true << "Porto" << true << "";
    }

    void clozeGaps()
    {
        QFETCH(bool, caseSensitive);
        QFETCH(QString, given);
        QFETCH(bool, right);
        QFETCH(QString, tip);
        QVERIFY(F::clearLessons());
        m_lesson = m_fixture.addLesson(m_category, QStringLiteral("Portugal"));
        ZRFileCard* stored = m_fixture.addClozeCard(
            m_lesson, QStringLiteral("Am Douro liegt [Porto], am Tejo [Lissabon]."), false,
            caseSensitive);
        const QString firstId = stored->answerInputItems().first()->uuid();
        selectLesson();
        start(2);
        QList<ZRInputTextObject*> gaps = gapsOnScreen();
        QCOMPARE(gaps.size(), 2);
        // Without chips the learner types; the question side is hidden.
        QVERIFY(!m_ui->widgetQuestion->isVisibleTo(m_view));
        QVERIFY(!m_ui->splitter_2->isVisibleTo(m_view));
        QVERIFY(m_ui->textEditQuestion->findChildren<ZRClozeLineEdit*>().isEmpty());
        for (ZRInputTextObject* gap : gaps) {
            QVERIFY(gap->lineEdit()->text().isEmpty());
            QTest::keyClicks(gap->lineEdit(),
                             gap->id() == firstId ? given : QStringLiteral("Lissabon"));
        }
        press(Qt::Key_A);
        gaps = gapsOnScreen();
        for (ZRInputTextObject* gap : gaps) {
            QVERIFY(gap->lineEdit()->isDropTarget());
            if (gap->id() == firstId) {
                QCOMPARE(gap->answerState(), right ? int(ZRInputTextObject::AnswerRight)
                                                   : int(ZRInputTextObject::AnswerWrong));
                QCOMPARE(gap->lineEdit()->toolTip(), tip);
            } else {
                QCOMPARE(gap->answerState(), int(ZRInputTextObject::AnswerRight));
            }
        }
        QCOMPARE(m_view->isAnswerRight(), right);
        QVERIFY(m_view->isResultPending());
        ZRModalResponder finish([](QWidget* dialog) { clickButton(dialog, QStringLiteral("no")); },
                                kPressTurns);
        press(Qt::Key_G);
        QCOMPARE(F::rightAnswers(stored->id()), right ? 1 : 0);
        QCOMPARE(F::wrongAnswers(stored->id()), right ? 0 : 1);
    }

    // Chips: one per distinct answer (case counts), dropped into the gaps.
    void clozeChipsAreDropped()
    {
        QVERIFY(F::clearLessons());
        m_lesson = m_fixture.addLesson(m_category, QStringLiteral("Flüsse"));
        ZRFileCard* stored = m_fixture.addClozeCard(
            m_lesson,
            QStringLiteral("Der [Rhein] und der [Main] treffen sich; der [Rhein] ist "
                           "länger als der [main]."),
            true);
        selectLesson();
        start(2);
        QVERIFY(m_ui->widgetQuestion->isVisibleTo(m_view));
        QCOMPARE(m_ui->labelLearnQuestion->text(), text(4078));
        QCOMPARE(m_ui->labelLearnAnswer->text(), text(24972));
        QList<ZRClozeLineEdit*> chips = m_ui->textEditQuestion->findChildren<ZRClozeLineEdit*>();
        QStringList words;
        for (ZRClozeLineEdit* chip : chips) {
            QVERIFY(chip->isDragSource());
            words << chip->text();
        }
        words.sort();
        QCOMPARE(words, QStringList({"Main", "Rhein", "main"}));
        const QList<ZRInputTextObject*> gaps = gapsOnScreen();
        QCOMPARE(gaps.size(), 4);
        for (ZRInputTextObject* gap : gaps) {
            QVERIFY(gap->lineEdit()->isDropTarget());
            ZRClozeGaps::drop(gap->lineEdit(), F::gapAnswer(stored, gap->id()));
            QCOMPARE(gap->text(), F::gapAnswer(stored, gap->id()));
        }
        press(Qt::Key_A);
        QVERIFY(m_view->isAnswerRight());
        for (ZRClozeLineEdit* chip : m_ui->textEditQuestion->findChildren<ZRClozeLineEdit*>()) {
            QVERIFY(chip->isDropTarget());
        }
        ZRModalResponder finish([](QWidget* dialog) { clickButton(dialog, QStringLiteral("no")); },
                                kPressTurns);
        press(Qt::Key_G);
        QCOMPARE(F::rightAnswers(stored->id()), 1);
        // The chips of the card are gone with it.
        QTRY_VERIFY(m_ui->textEditQuestion->findChildren<ZRClozeLineEdit*>().isEmpty());
    }

    void boxCounts()
    {
        QVERIFY(F::clearLessons());
        QVERIFY(ZRLearningFixture::addLesson(900));
        int id = 50000;
        for (int i = 0; i < 7; ++i) {
            QVERIFY(ZRLearningFixture::addCard(id++, 900, 2));
        }
        for (int i = 0; i < 123; ++i) {
            QVERIFY(ZRLearningFixture::addCard(id++, 900, 3));
        }
        QVERIFY(
            ZRTestSql::exec(QStringLiteral("UPDATE ZRLesson SET fk_category = %1 WHERE id = 900")
                                .arg(m_categoryId)));
        QVERIFY(m_fixture.storeLearnSelection(m_category, 0, {900}));
        start(0);
        const QList<QLabel*> boxes = {m_ui->labelBox1, m_ui->labelBox2, m_ui->labelBox3,
                                      m_ui->labelBox4, m_ui->labelBox5, m_ui->labelBox6};
        QStringList shown;
        for (QLabel* box : boxes) {
            shown << box->text();
        }
        QCOMPARE(shown, QStringList({"00", "07", "123", "00", "00", "00"}));
        QCOMPARE(m_ui->labelBoxDuration3->text(), text(8462));
    }

    // The result dialog appears from ten answers on, not below.
    void resultDialogFromTenAnswers_data()
    {
        QTest::addColumn<int>("answers");
        QTest::addColumn<bool>("shown");
        QTest::newRow("9 answers") << 9 << false;
        QTest::newRow("10 answers") << 10 << true;
        QTest::newRow("12 answers") << 12 << true;
    }

    void resultDialogFromTenAnswers()
    {
        QFETCH(int, answers);
        QFETCH(bool, shown);
        onlyCards({FILECARD_TEXT});
        for (int i = 0; i < 4; ++i) {
            m_fixture.addTextCard(m_lesson, QStringLiteral("Frage %1").arg(i),
                                  QStringLiteral("Antwort %1").arg(i));
        }
        start(0);
        for (int i = 0; i < answers; ++i) {
            answerCard(m_view->currentFileCard(), i % 4 != 0);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        QString chartTitle;
        ZRModalResponder responder([&](QWidget* dialog) {
            if (auto* result = qobject_cast<ZRPostOnFacebookDialog*>(dialog)) {
                chartTitle = result->series()->slices().at(0)->label();
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
        });
        QPointer<ZRLearnController> controller = m_view->controller();
        m_view->slotStopLearning();
        QCOMPARE(responder.answered(), shown);
        if (shown) {
            const int right = answers - (answers + 3) / 4;
            QCOMPARE(chartTitle, text(20938) + QStringLiteral(": %1").arg(right));
        }
        QVERIFY(!m_view->controller());
        QTRY_VERIFY(!controller);
    }

    // A stop in the middle of a card books the evaluated answer with the page's verdict
    // and draws nothing more; at the last card of a sequence round it opens no question.
    void stopBooksPendingAnswerAndDrawsNothing_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("lastOfRound");
        QTest::newRow("random") << 0 << false;
        QTest::newRow("sequence, last card of the round") << 2 << true;
    }

    void stopBooksPendingAnswerAndDrawsNothing()
    {
        QFETCH(int, method);
        QFETCH(bool, lastOfRound);
        onlyCards({FILECARD_MULTIPLECHOICE, FILECARD_TEXT});
        start(method);
        if (lastOfRound) {
            while (m_view->currentFileCard()->typeValue() != FILECARD_MULTIPLECHOICE ||
                   F::answerCount() < 5) {
                answerCard(m_view->currentFileCard(), true);
                if (QTest::currentTestFailed()) {
                    return;
                }
            }
            QCOMPARE(m_view->controller()->numberOfFileCards(), 6);
        }
        while (m_view->currentFileCard()->typeValue() != FILECARD_MULTIPLECHOICE) {
            answerCard(m_view->currentFileCard(), true);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        ZRFileCard* card = m_view->currentFileCard();
        const int cardId = card->id();
        const int before = F::answerCount();
        tickOptions(card, false);
        press(Qt::Key_A);
        QVERIFY(m_view->isResultPending());
        QVERIFY(!m_view->isAnswerRight());

        QSignalSpy drawn(m_view->controller(), &ZRLearnController::signalFileCardDrawn);
        ZRModalResponder question([](QWidget* dialog) {
            if (qobject_cast<ZRPostOnFacebookDialog*>(dialog) == nullptr) {
                qWarning() << "a question opened during the stop";
            }
            qobject_cast<QDialog*>(dialog)->reject();
        });
        m_view->slotStopLearning();
        QVERIFY(!question.answered());
        QCOMPARE(drawn.count(), 0);
        QCOMPARE(F::answerCount(), before + 1);
        QCOMPARE(F::wrongAnswers(cardId), 1);
        QVERIFY(!m_view->controller());
        QCOMPARE(m_view->displayState(), int(ZRLearnView::NoCard));
        QVERIFY(!m_view->isResultPending());
    }

    // A repeat round is a new whole for the pie.
    void repeatRoundRestartsThePie()
    {
        onlyCards({FILECARD_TEXT});
        start(2);
        QCOMPARE(m_ui->widgetPie->numberOfFileCards(), 3.0f);
        answerCard(m_view->currentFileCard(), false);
        answerCard(m_view->currentFileCard(), true);
        QCOMPARE(m_ui->widgetPie->learnedFileCards(), 2.0f);
        QString message;
        QStringList buttons;
        ZRModalResponder repeat(
            [&](QWidget* dialog) {
                message = labelText(dialog);
                for (const char* name : {"yes", "no", "cancel"}) {
                    auto* button = dialog->findChild<QPushButton*>(QLatin1String(name));
                    if (button && button->isVisible()) {
                        buttons << button->text();
                    }
                }
                clickButton(dialog, QStringLiteral("yes"));
            },
            kPressTurns);
        answerCard(m_view->currentFileCard(), false);
        QVERIFY(repeat.answered());
        QCOMPARE(message, text(2222).arg(3).arg(1).arg(2));
        QCOMPARE(buttons, QStringList({text(32721), text(18632), text(23374)}));
        QCOMPARE(m_ui->widgetPie->numberOfFileCards(), 2.0f);
        QCOMPARE(m_ui->widgetPie->learnedFileCards(), 0.0f);
        QVERIFY(m_view->currentFileCard());
        QVERIFY(m_view->isTimerInUse());
    }

    void startMessages_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("cards");
        QTest::addColumn<qint64>("title");
        QTest::addColumn<qint64>("message");
        QTest::addColumn<bool>("controller");
        QTest::newRow("empty selection, random")
            << 0 << -1 << qint64(15132) << qint64(13400) << false;
        QTest::newRow("empty selection, sequence")
            << 2 << -1 << qint64(15132) << qint64(13400) << false;
        QTest::newRow("4 cards, random") << 0 << 4 << qint64(7914) << qint64(11540) << false;
        QTest::newRow("4 cards, long-time") << 1 << 4 << qint64(0) << qint64(0) << true;
        QTest::newRow("4 cards, sequence") << 2 << 4 << qint64(0) << qint64(0) << true;
    }

    // Starts that end with a message create no controller; the message closes by its
    // button or Escape with signalLearnDialogClosed, by a page change without it.
    void startMessages()
    {
        QFETCH(int, method);
        QFETCH(int, cards);
        QFETCH(qint64, title);
        QFETCH(qint64, message);
        QFETCH(bool, controller);
        QVERIFY(F::clearLessons());
        if (cards < 0) {
            QVERIFY(ZRTestSql::exec(QStringLiteral("DELETE FROM ZRLearnSelection_Lesson")));
        } else {
            m_lesson = m_fixture.addLesson(m_category, QStringLiteral("Klein"));
            for (int i = 0; i < cards; ++i) {
                m_fixture.addTextCard(m_lesson, QStringLiteral("F%1").arg(i),
                                      QStringLiteral("A%1").arg(i));
            }
            selectLesson();
        }
        QSignalSpy closed(m_view, &ZRLearnView::signalLearnDialogClosed);
        start(method);
        QCOMPARE(bool(m_view->controller()), controller);
        QVERIFY(m_view->isVisible());
        if (message) {
            QDialog* dialog = openMessage();
            QVERIFY(dialog);
            QCOMPARE(labelText(dialog), text(message));
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("title"))->text(), text(title));
            QTest::keyClick(dialog, Qt::Key_Escape);
            QTRY_COMPARE(closed.count(), 1);
            start(method);
            QVERIFY(openMessage());
            emit m_view->signalViewChanged();
            QTRY_VERIFY(!openMessage());
            QCOMPARE(closed.count(), 1);
        }
    }

    // Favourites: the first mark shows the notice, then stores the mark; unmarking
    // shows nothing.
    void favouriteMark()
    {
        // Three text cards: too few for the random method.
        onlyCards({FILECARD_TEXT});
        start(1);
        ZRFileCard* card = m_view->currentFileCard();
        QVERIFY(card);
        const int cardId = card->id();
        QVERIFY(!card->userdata().is_favourite());
        QTest::mouseClick(m_ui->pushButtonFavourite, Qt::LeftButton);
        QCOMPARE(m_notice.texts, QStringList{text(32337)});
        QVERIFY(card->userdata().is_favourite());
        QCOMPARE(storedFavourite(cardId), 1);
        QTest::mouseClick(m_ui->pushButtonFavourite, Qt::LeftButton);
        QCOMPARE(m_notice.texts.size(), 1);
        QCOMPARE(storedFavourite(cardId), 0);
    }

    // A favourite mark that the database refuses is not made: the card keeps the mark
    // and changed flag it had, in memory, on screen and on file, and the learner reads
    // why; the same click marks it once the database takes it.
    void refusedFavouriteMarkKeepsTheCard_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("failure");
        QTest::newRow("marking, the store fails") << false << "store";
        QTest::newRow("marking, the commit fails") << false << "commit";
        QTest::newRow("unmarking, the store fails") << true << "store";
        QTest::newRow("unmarking, the commit fails") << true << "commit";
    }

    void refusedFavouriteMarkKeepsTheCard()
    {
        QFETCH(bool, marked);
        QFETCH(QString, failure);
        const QString table = QStringLiteral("ZRFilecardUserdata");

        onlyCards({FILECARD_TEXT});
        start(1);
        ZRFileCard* card = m_view->currentFileCard();
        QVERIFY(card);
        const int cardId = card->id();
        if (marked) {
            QTest::mouseClick(m_ui->pushButtonFavourite, Qt::LeftButton);
            QCOMPARE(storedFavourite(cardId), 1);
        }
        const bool changed = card->userdata().isChanged();
        const QImage icon = m_ui->pushButtonFavourite->icon().pixmap(QSize(24, 24)).toImage();
        const QStringList rows = ZRTestSql::dump({table});
        QVERIFY(failure == QLatin1String("commit")
                    ? ZRForcedFailures::failCommitAfterWritesTo(table)
                    : ZRForcedFailures::failWrites(table, QStringLiteral("INSERT,UPDATE")));
        QTest::mouseClick(m_ui->pushButtonFavourite, Qt::LeftButton);
        QVERIFY(ZRForcedFailures::clear());

        QTRY_COMPARE(visibleMessage(), text(30943));
        QCOMPARE(card->userdata().is_favourite(), marked);
        QCOMPARE(card->userdata().isChanged(), changed);
        QCOMPARE(m_ui->pushButtonFavourite->icon().pixmap(QSize(24, 24)).toImage(), icon);
        QCOMPARE(ZRTestSql::dump({table}), rows);
        emit m_view->signalViewChanged();
        QTRY_VERIFY(!openMessage());

        QTest::mouseClick(m_ui->pushButtonFavourite, Qt::LeftButton);
        QCOMPARE(card->userdata().is_favourite(), !marked);
        QCOMPARE(storedFavourite(cardId), marked ? 0 : 1);
        QVERIFY(!openMessage());
    }

    // Twisting a text card while its answer is shown swaps both sides at once; the
    // crib bulb lights for a card with a crib.
    void twistAndCrib()
    {
        QVERIFY(F::clearLessons());
        m_lesson = m_fixture.addLesson(m_category, QStringLiteral("Eine"));
        m_fixture.addTextCard(m_lesson, QStringLiteral("Hauptstadt von Frankreich?"),
                              QStringLiteral("Paris"), QStringLiteral("Eiffelturm"));
        selectLesson();
        start(1);
        QVERIFY(m_ui->pushButtonTwistQuestionAnswer->isEnabled());
        // The bulb is lit: the card has a crib.
        const QSize bulb(26, 25);
        QCOMPARE(m_ui->pushButtonShowCrib->icon().pixmap(bulb).toImage(),
                 QIcon(QStringLiteral(
                           ":/images/recources/img/assets/toolbar/lightbulb_active-26X25.png"))
                     .pixmap(bulb)
                     .toImage());
        QTest::mouseClick(m_ui->pushButtonShowCrib, Qt::LeftButton);
        QVERIFY(m_ui->widgetCrib->isVisibleTo(m_view));
        QVERIFY(m_ui->textEditCrib->toPlainText().contains(QStringLiteral("Eiffelturm")));
        press(Qt::Key_A);
        QVERIFY(m_ui->textEditAnswer->toPlainText().contains(QStringLiteral("Paris")));
        QTest::mouseClick(m_ui->pushButtonTwistQuestionAnswer, Qt::LeftButton);
        QVERIFY(m_view->isTwisted());
        QVERIFY(m_ui->textEditQuestion->toPlainText().contains(QStringLiteral("Paris")));
        QVERIFY(m_ui->textEditAnswer->toPlainText().contains(QStringLiteral("Frankreich")));
        QTest::mouseClick(m_ui->pushButtonTwistQuestionAnswer, Qt::LeftButton);
        QVERIFY(m_ui->textEditQuestion->toPlainText().contains(QStringLiteral("Frankreich")));
    }

    // With the crib always shown the first card's crib is in the open area at once, and
    // the next card's replaces it.
    void alwaysShownCrib()
    {
        QVERIFY(F::clearLessons());
        m_lesson = m_fixture.addLesson(m_category, QStringLiteral("Zwei"));
        m_fixture.addTextCard(m_lesson, QStringLiteral("Hauptstadt von Frankreich?"),
                              QStringLiteral("Paris"), QStringLiteral("Eiffelturm"));
        m_fixture.addTextCard(m_lesson, QStringLiteral("Hauptstadt von Italien?"),
                              QStringLiteral("Rom"), QStringLiteral("Kolosseum"));
        selectLesson();
        QVERIFY(
            ZRLearningFixture::setOption(QStringLiteral("always_show_crib"), QStringLiteral("1")));
        start(2);
        QVERIFY(m_ui->pushButtonShowCrib->isChecked());
        QVERIFY(m_ui->widgetCrib->isVisibleTo(m_view));
        const QString first = m_view->currentFileCard()->plainCrib().trimmed();
        QVERIFY(!first.isEmpty());
        QCOMPARE(m_ui->textEditCrib->toPlainText().trimmed(), first);
        press(Qt::Key_T);
        QVERIFY(m_ui->widgetCrib->isVisibleTo(m_view));
        const QString second = m_view->currentFileCard()->plainCrib().trimmed();
        QVERIFY(second != first);
        QCOMPARE(m_ui->textEditCrib->toPlainText().trimmed(), second);
    }

    // The clock runs in sequence sessions only, keeps its sum over a pause and reads
    // zero after a stop.
    void learningClock()
    {
        QSignalSpy active(m_view, &ZRLearnView::signalTimerActive);
        QSignalSpy times(m_view, &ZRLearnView::signalUpdateTimer);
        start(1);
        QVERIFY(!m_view->isTimerInUse());
        m_view->slotStopLearning();
        start(2);
        QVERIFY(m_view->isTimerInUse());
        QCOMPARE(active.last().first().toBool(), true);
        QTest::qWait(30);
        m_view->slotPauseTimer();
        const QTime paused = times.last().first().toTime();
        QVERIFY(paused > QTime(0, 0, 0, 0));
        QCOMPARE(m_view->elapsedTime(), paused);
        m_view->slotStartTimer();
        m_view->slotTimerUpdated();
        QVERIFY(times.last().first().toTime() >= paused);
        m_view->slotStopTimer();
        m_view->slotStopLearning();
        QCOMPARE(times.last().first().toTime(), QTime(0, 0, 0, 0));
        QCOMPARE(active.last().first().toBool(), false);
        QVERIFY(!m_view->isTimerInUse());
    }

    // The real owner of players: one on the learning page connects nothing, one in a
    // card text hides its delete button.
    void playerPlacement_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("deleteShown");
        QTest::newRow("on the page") << "page" << true;
        QTest::newRow("in the question") << "question" << false;
        QTest::newRow("in the answer sound") << "answerSound" << false;
    }

    void playerPlacement()
    {
        QFETCH(QString, place);
        QFETCH(bool, deleteShown);
        QWidget* parent = place == QLatin1String("page") ? static_cast<QWidget*>(m_view)
                          : place == QLatin1String("question")
                              ? m_ui->textEditQuestion->viewport()
                              : m_ui->textEditAnswerAudio->viewport();
        ZRMedia media;
        media.setTypeValue(AUDIO);
        media.setMediaName(QStringLiteral("klang.ogg"));
        auto* player = new ZRMediaPlayer2(&media, parent);
        auto* remove = player->findChild<QPushButton*>(QStringLiteral("toolButtonDeleteMedia"));
        QVERIFY(remove);
        QCOMPARE(!remove->isHidden(), deleteShown);
        QSignalSpy requested(player, &ZRMediaPlayer2::signalDeleteAndUpdateVocabMedia);
        if (deleteShown) {
            QTest::mouseClick(remove, Qt::LeftButton);
        }
        // Nobody on the learning page takes a deletion.
        QCOMPARE(m_view->metaObject()->indexOfSlot("slotDeleteAndUpdateVocabMedia(ZRMedia*)"), -1);
        delete player;
    }

    // Closing the card editor after the answer was shown reveals the edited answer
    // again and keeps the ticks of a multiple-choice card.
    void editingKeepsTicks()
    {
        onlyCards({FILECARD_MULTIPLECHOICE});
        start(1);
        ZRFileCard* card = m_view->currentFileCard();
        tickOptions(card, true);
        press(Qt::Key_A);
        QVERIFY(ZRTextEdit::learningModeActive());
        m_view->slotStartEditing(true);
        QVERIFY(m_ui->widgetEditFileCard->isVisibleTo(m_view));
        QVERIFY(!m_ui->widgetLearnPure->isVisibleTo(m_view));
        QVERIFY(!ZRTextEdit::learningModeActive());
        m_view->slotStartEditing(false);
        QVERIFY(ZRTextEdit::learningModeActive());
        QVERIFY(m_ui->widgetLearnPure->isVisibleTo(m_view));
        QCOMPARE(m_view->displayState(), int(ZRLearnView::AnswerShown));
        QVERIFY(m_ui->pushButtonGetNextFileCardAfterMC->isVisibleTo(m_view));
        for (int row = 0; row < m_ui->widgetMCAnswers->rowCount(); ++row) {
            QCOMPARE(m_ui->widgetMCAnswers->checkBoxAt(row)->isChecked(),
                     card->multipleChoiceOptionAt(row)->state());
        }
        QVERIFY(m_view->isAnswerRight());
    }

    // What the style sheets and the page's code select on: class names, object names
    // and the dynamic properties of the form.
    // Beside the banner at the main window's form width the strip fits the page whole,
    // box 6 and the pie included; a narrower page scrolls it sideways, and its whole height
    // stays above the scroll bar.
    void progressStripStaysWholeWhenItScrolls_data()
    {
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("wide page") << 1180 << false;
        QTest::newRow("page beside the banner") << 899 << false;
        QTest::newRow("narrow page") << 600 << true;
    }

    void progressStripStaysWholeWhenItScrolls()
    {
        QFETCH(int, pageWidth);
        QFETCH(bool, scrolls);
        const QSize windowSize = m_window->size();
        m_window->resize(windowSize.width() - m_view->width() + pageWidth, windowSize.height());
        QScrollArea* area = m_ui->scrollArea;
        QWidget* strip = area->widget();
        QTRY_COMPARE(m_view->width(), pageWidth);
        QTRY_COMPARE(area->horizontalScrollBar()->maximum() > 0, scrolls);
        QCoreApplication::processEvents();
        const QString sizes = QStringLiteral("area %1 high, view %2, strip needs %3")
                                  .arg(area->height())
                                  .arg(area->viewport()->height())
                                  .arg(strip->minimumSizeHint().height());
        QVERIFY2(area->viewport()->height() >= strip->minimumSizeHint().height(),
                 qPrintable(sizes));
        QCOMPARE(area->horizontalScrollBar()->isVisible(), scrolls);
        // No gap beyond what the scroll bar takes.
        const int bar = scrolls ? area->horizontalScrollBar()->height() : 0;
        QVERIFY2(area->height() <= strip->sizeHint().height() + 2 * area->frameWidth() + bar,
                 qPrintable(sizes));
        m_window->resize(windowSize);
        QTRY_COMPARE(m_window->size(), windowSize);
    }

    void formHooks_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("className");
        QTest::newRow("question") << "textEditQuestion"
                                  << "ZRTextEdit";
        QTest::newRow("question picture") << "textEditQuestionImage"
                                          << "ZRMediaTextEdit";
        QTest::newRow("answer sound") << "textEditAnswerAudio"
                                      << "ZRTextEdit";
        QTest::newRow("own answer") << "textEditAnswerSelf"
                                    << "QTextEdit";
        QTest::newRow("options") << "widgetMCAnswers"
                                 << "ZRMultipleChoiceWidget";
        QTest::newRow("card editor") << "widgetEditFileCard"
                                     << "ZRFileCardEditView";
        QTest::newRow("pie") << "widgetPie"
                             << "ZRPieWidget";
        QTest::newRow("question view") << "m_pVocabLearnQuestionView"
                                       << "ZrLearnAnswerDiffView";
        QTest::newRow("answer view wrapper") << "m_pVocabLearnAnswerViewWrapper"
                                             << "QWidget";
    }

    void formHooks()
    {
        QFETCH(QString, object);
        QFETCH(QString, className);
        QCOMPARE(m_view->objectName(), QStringLiteral("ZRLearnView"));
        QCOMPARE(QString::fromLatin1(m_view->metaObject()->className()),
                 QStringLiteral("ZRLearnView"));
        QWidget* widget = m_view->findChild<QWidget*>(object);
        QVERIFY2(widget, qPrintable(object));
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
        for (QLabel* box : {m_ui->labelBox1, m_ui->labelBox6}) {
            QVERIFY(box->property("isBox").toBool());
            QCOMPARE(box->minimumSize(), QSize(64, 65));
            QCOMPARE(box->maximumSize(), QSize(64, 65));
        }
        QVERIFY(m_ui->labelBoxDuration4->property("isBoxLabel").toBool());
        for (QPushButton* button :
             {m_ui->pushButtonShowAnswer, m_ui->pushButtonTrue, m_ui->pushButtonFalse,
              m_ui->pushButtonGetNextFileCardAfterMC, m_ui->pushButtonFavourite}) {
            QVERIFY(button->property("overrideGlobalButtonStyle").toBool());
        }
        QCOMPARE(m_ui->scrollArea->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(m_ui->scrollArea->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(m_ui->textEditQuestion->focusPolicy(), Qt::NoFocus);
        QVERIFY(m_ui->textEditQuestion->isReadOnly());
        QCOMPARE(m_ui->textEditQuestion->contextMenuPolicy(), Qt::NoContextMenu);
        QVERIFY(!m_ui->textEditAnswerSelf->isReadOnly());
        QCOMPARE(m_ui->textEditQuestionImage->minimumHeight(), 152);
        QCOMPARE(m_ui->textEditAnswerAudio->maximumHeight(), 76);
        QVERIFY(m_ui->textEditQuestion->isLearnViewEditor());
        QVERIFY(m_ui->textEditAnswerImage->isLearnViewEditor());
        QVERIFY(!m_ui->textEditCrib->isLearnViewEditor());
        QVERIFY(m_view->editToolbar()->isHidden());
        QVERIFY(m_ui->pushButtonShowMindMap->isHidden());
        QCOMPARE(m_ui->pushButtonShowAnswer->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));
        QCOMPARE(m_ui->pushButtonGetNextFileCardAfterMC->shortcut(),
                 QKeySequence(Qt::ALT | Qt::Key_G));
        QCOMPARE(m_ui->pushButtonTrue->toolTip(), text(8994));
        QCOMPARE(m_ui->labelLearnAnswerSelf->text(), text(18856));
    }

private:
    // Presses Alt and the key as a learner does and waits for the button the shortcut
    // clicks (a shortcut clicks its button animated, a moment later).
    void press(Qt::Key key)
    {
        const QMap<Qt::Key, QPushButton*> buttons = {
            {Qt::Key_A, m_ui->pushButtonShowAnswer},
            {Qt::Key_T, m_ui->pushButtonTrue},
            {Qt::Key_F, m_ui->pushButtonFalse},
            {Qt::Key_G, m_ui->pushButtonGetNextFileCardAfterMC}};
        QSignalSpy clicked(buttons.value(key), &QPushButton::clicked);
        QTest::keyClick(m_window.get(), key, Qt::AltModifier);
        QVERIFY2(clicked.count() > 0 || clicked.wait(2000), "the shortcut clicked nothing");
    }

    void start(int method)
    {
        m_method = method;
        QVERIFY(ZRLearningFixture::setOption(QStringLiteral("current_learnengine"),
                                             QString::number(method)));
        m_view->slotStartLearning();
    }

    void selectLesson()
    {
        QVERIFY(ZRTestSql::exec(QStringLiteral("DELETE FROM ZRLearnSelection_Lesson")));
        QVERIFY(ZRTestSql::exec(QStringLiteral("DELETE FROM ZRLearnSelection")));
        for (int method = 0; method < 3; ++method) {
            QVERIFY(m_fixture.storeLearnSelection(m_category, method, {m_lesson->id()}));
        }
    }

    // Leaves only the cards of these types in the ten-card lesson.
    void onlyCards(const QList<int>& types)
    {
        QStringList kept;
        for (int type : types) {
            kept << QString::number(type);
        }
        QVERIFY(ZRTestSql::exec(
            QStringLiteral("DELETE FROM ZRFileCard WHERE spec NOT IN (%1)").arg(kept.join(','))));
    }

    static bool pageReady(ZrLearnAnswerDiffView* view)
    {
        bool ready = false;
        bool done = false;
        view->page()->runJavaScript(QStringLiteral("typeof createVocabAnswer"),
                                    [&](const QVariant& v) {
                                        ready = v.toString() == QLatin1String("function");
                                        done = true;
                                    });
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < 5000) {
            QTest::qWait(10);
        }
        return ready;
    }

    static QString labelText(QWidget* dialog)
    {
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("label"));
        return label ? label->text() : QString();
    }

    static void clickButton(QWidget* dialog, const QString& name)
    {
        auto* button = dialog->findChild<QPushButton*>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QDialog* openMessage() const
    {
        for (QDialog* dialog : m_view->findChildren<QDialog*>()) {
            if (dialog->isVisible() && dialog->inherits("ZRInputDialog")) {
                return dialog;
            }
        }
        return nullptr;
    }

    QString visibleMessage() const
    {
        QDialog* dialog = openMessage();
        return dialog ? labelText(dialog) : QString();
    }

    QList<ZRInputTextObject*> gapsOnScreen() const
    {
        return ZRClozeGaps::gaps(m_ui->textEditAnswer);
    }

    void tickOptions(ZRFileCard* card, bool right)
    {
        ZRMultipleChoiceWidget* options = m_ui->widgetMCAnswers;
        QCOMPARE(options->rowCount(), card->multipleChoiceOptions().size());
        for (int row = 0; row < options->rowCount(); ++row) {
            const bool tick = right ? card->multipleChoiceOptionAt(row)->state()
                                    : !card->multipleChoiceOptionAt(row)->state();
            QCheckBox* box = options->checkBoxAt(row);
            // A learner ticks what is on screen: the options of a card drawn by the
            // click before show once the event loop has run.
            QTRY_VERIFY(box->isVisible());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (tick != box->isChecked()) {
                QTest::mouseClick(box, Qt::LeftButton);
                QCOMPARE(box->isChecked(), tick);
            }
        }
    }

    // Answers the card on screen with the page's own controls.
    void answerCard(ZRFileCard* card, bool right)
    {
        QVERIFY(card);
        switch (card->typeValue()) {
        case FILECARD_TEXT:
            press(Qt::Key_A);
            QCOMPARE(m_view->displayState(), int(ZRLearnView::AnswerShown));
            QVERIFY(m_ui->textEditAnswer->toPlainText().contains(card->plainAnswer().trimmed()));
            press(right ? Qt::Key_T : Qt::Key_F);
            break;
        case FILECARD_MULTIPLECHOICE:
            tickOptions(card, right);
            press(Qt::Key_A);
            QCOMPARE(m_view->isAnswerRight(), right);
            QVERIFY(m_ui->pushButtonGetNextFileCardAfterMC->isVisibleTo(m_view));
            press(Qt::Key_G);
            break;
        case FILECARD_CLOZE:
            for (ZRInputTextObject* gap : gapsOnScreen()) {
                const QString word = right ? F::gapAnswer(card, gap->id()) : QStringLiteral("x");
                if (card->pretendPossibleAnswers()) {
                    ZRClozeGaps::drop(gap->lineEdit(), word);
                } else {
                    QTest::keyClicks(gap->lineEdit(), word);
                }
            }
            press(Qt::Key_A);
            QCOMPARE(m_view->isAnswerRight(), right);
            press(Qt::Key_G);
            break;
        case FILECARD_VOCABULARY: {
            QTest::keyClicks(m_ui->textEditAnswer,
                             right ? card->plainAnswer().trimmed() : QStringLiteral("falsch"));
            QSignalSpy compared(m_view->vocabAnswerView(),
                                &ZrLearnAnswerDiffView::signalDiffMatchPatchFinished);
            press(Qt::Key_A);
            QVERIFY(compared.wait(10000));
            QCOMPARE(m_view->isAnswerRight(), right);
            press(Qt::Key_G);
            break;
        }
        default:
            QFAIL("unknown card type");
        }
    }

    // The widgets of the card type, as a learner sees them right after the draw.
    void checkVisibility(ZRFileCard* card)
    {
        static const QMap<int, Visibility> table = {
            {FILECARD_TEXT, {1, 1, 1, 1, 0, -1, 1, 4612, 3199}},
            {FILECARD_MULTIPLECHOICE, {1, 0, 0, 0, 1, 1, 0, 4612, 3199}},
            {FILECARD_CLOZE, {-1, 1, 0, 1, 0, -1, 0, 4078, 24972}},
            {FILECARD_VOCABULARY, {1, 1, 0, 1, 0, -1, 1, 4612, 3199}}};
        const Visibility v = table.value(card->typeValue());
        const auto check = [this](QWidget* widget, int expected, const char* name) {
            if (expected >= 0) {
                QVERIFY2(widget->isVisibleTo(m_view) == bool(expected), name);
            }
        };
        const int question =
            card->typeValue() == FILECARD_CLOZE ? int(card->pretendPossibleAnswers()) : v.question;
        check(m_ui->widgetQuestion, question, "widgetQuestion");
        check(m_ui->widgetAnswer, v.answer, "widgetAnswer");
        check(m_ui->widgetAnswerSelf, v.ownAnswer, "widgetAnswerSelf");
        check(m_ui->splitterAnswerAnswer, v.answerSplitter, "splitterAnswerAnswer");
        check(m_ui->widgetMCAnswers, v.options, "widgetMCAnswers");
        check(m_ui->labelSelectPossibleAnswers, v.selectLabel, "labelSelectPossibleAnswers");
        check(m_ui->pushButtonTrue, v.judgeButtons, "pushButtonTrue");
        check(m_ui->pushButtonFalse, v.judgeButtons, "pushButtonFalse");
        QVERIFY(m_ui->pushButtonShowAnswer->isVisibleTo(m_view));
        QVERIFY(!m_ui->pushButtonGetNextFileCardAfterMC->isVisibleTo(m_view));
        QCOMPARE(m_ui->labelLearnQuestion->text(), text(v.questionCaption));
        QCOMPARE(m_ui->labelLearnAnswer->text(), text(v.answerCaption));
        if (card->typeValue() == FILECARD_MULTIPLECHOICE) {
            QVERIFY(!m_ui->widgetMCAnswers->explanationArea()->isVisibleTo(m_view));
        }
        QCOMPARE(m_ui->pushButtonTwistQuestionAnswer->isEnabled(),
                 card->typeValue() == FILECARD_TEXT || card->typeValue() == FILECARD_VOCABULARY);
        QCOMPARE(m_view->vocabQuestionViewWrapper()->isVisibleTo(m_view),
                 card->typeValue() == FILECARD_VOCABULARY);
    }

    // The weight and colour of every visible character of the text, as "weight/colour".
    static QSet<QString> textLook(QTextEdit* edit)
    {
        QSet<QString> looks;
        QTextCursor cursor(edit->document());
        const int end = edit->document()->characterCount() - 1;
        for (int position = 0; position < end; ++position) {
            cursor.setPosition(position);
            cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
            if (cursor.selectedText().trimmed().isEmpty()) {
                continue;
            }
            const QTextCharFormat format = cursor.charFormat();
            const QColor colour = format.foreground().style() == Qt::NoBrush
                                      ? edit->palette().color(QPalette::Text)
                                      : format.foreground().color();
            looks.insert(QStringLiteral("%1/%2").arg(format.fontWeight()).arg(colour.name()));
        }
        return looks;
    }

    void tickRow(int row)
    {
        QCheckBox* box = m_ui->widgetMCAnswers->checkBoxAt(row);
        QTRY_VERIFY(box->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
    }

    static int mediaRows(int cardId)
    {
        return ZRTestSql::count(
            QStringLiteral("SELECT count(*) FROM ZRMedia WHERE fk_filecard = %1 AND deleted = 0")
                .arg(cardId));
    }

    // A card of the type in the lesson; a cloze card offers its answers as chips and a
    // vocabulary card has pictures, so that every area of the type has something to show.
    int addCardOfType(int type, int number)
    {
        const QString n = QString::number(number + 1);
        ZRFileCard* card = nullptr;
        switch (type) {
        case FILECARD_TEXT:
            card = m_fixture.addTextCard(m_lesson, QStringLiteral("Hauptstadt %1?").arg(n),
                                         QStringLiteral("Antwort %1").arg(n));
            break;
        case FILECARD_MULTIPLECHOICE:
            card = m_fixture.addMultipleChoiceCard(
                m_lesson, QStringLiteral("Welche Stadt liegt am Meer (%1)?").arg(n),
                {{QStringLiteral("Lissabon"), true}, {QStringLiteral("Madrid"), false}});
            break;
        case FILECARD_CLOZE:
            card = m_fixture.addClozeCard(
                m_lesson, QStringLiteral("Die %1. Stadt am Tejo ist [Lissabon].").arg(n), true);
            break;
        default:
            card = m_fixture.addVocabularyCard(m_lesson, QStringLiteral("das Haus %1").arg(n),
                                               QStringLiteral("the house %1").arg(n), true);
            break;
        }
        return card ? card->id() : -1;
    }

    // The text areas, views and media areas of the card's type, right after the draw.
    void checkTypeAreas(ZRFileCard* card)
    {
        const int type = card->typeValue();
        const bool vocabulary = type == FILECARD_VOCABULARY;
        const auto shown = [this](QWidget* widget) { return widget->isVisibleTo(m_view); };
        QCOMPARE(shown(m_ui->textEditQuestion), !vocabulary);
        QCOMPARE(shown(m_view->vocabQuestionViewWrapper()), vocabulary);
        QCOMPARE(shown(m_view->vocabAnswerViewWrapper()), false);
        QCOMPARE(shown(m_ui->widgetQuestionImage), vocabulary);
        QCOMPARE(shown(m_ui->widgetAnswerImage), false);
        QCOMPARE(shown(m_ui->widgetAnswerAudio), false);
        QVERIFY(m_ui->pushButtonShowAnswer->isEnabled());
        QCOMPARE(m_ui->pushButtonTrue->text(), text(24800));
        // Only a typed answer takes special characters (this cloze card offers chips).
        QCOMPARE(m_ui->pushButtonCharacterTable->isEnabled(), vocabulary);
        switch (type) {
        case FILECARD_TEXT:
        case FILECARD_MULTIPLECHOICE:
            QVERIFY(
                m_ui->textEditQuestion->toPlainText().contains(card->plainQuestion().trimmed()));
            break;
        case FILECARD_CLOZE: {
            const QList<ZRClozeLineEdit*> chips =
                m_ui->textEditQuestion->findChildren<ZRClozeLineEdit*>();
            QVERIFY(!chips.isEmpty());
            for (ZRClozeLineEdit* chip : chips) {
                QTRY_VERIFY(chip->isVisible());
            }
            QVERIFY(m_ui->textEditAnswer->toPlainText().contains(QStringLiteral("Tejo")));
            const QList<ZRInputTextObject*> gaps = gapsOnScreen();
            QVERIFY(!gaps.isEmpty());
            for (ZRInputTextObject* gap : gaps) {
                QTRY_VERIFY(gap->lineEdit()->isVisible());
            }
            break;
        }
        default:
            // The typing area, with the question in the question view.
            QVERIFY(m_ui->textEditAnswer->isVisible());
            QVERIFY(!m_ui->textEditAnswer->isReadOnly());
            break;
        }
        if (type != FILECARD_MULTIPLECHOICE) {
            QVERIFY(m_ui->textEditAnswer->isVisible());
        }
        if (!vocabulary) {
            // Not the vocabulary card's typing font.
            QCOMPARE(m_ui->textEditAnswer->font().pixelSize(),
                     m_ui->textEditQuestion->font().pixelSize());
            QCOMPARE(m_ui->textEditAnswer->font().family(),
                     m_ui->textEditQuestion->font().family());
        }
    }

    static int storedFavourite(int cardId)
    {
        QSqlQuery query(ZRTestDatabase::connection());
        query.exec(
            QStringLiteral("SELECT is_favourite FROM ZRFilecardUserdata WHERE fk_filecard = %1")
                .arg(cardId));
        return query.next() ? query.value(0).toInt() : -1;
    }

    Ui::ZRLearnView* m_ui = nullptr;
    ZRCategory* m_category = nullptr;
    ZRLesson* m_lesson = nullptr;
    QString m_roundQuestion;
};

ZR_WEBENGINE_TEST_MAIN(tst_LearnView)
#include "tst_learnview.moc"
