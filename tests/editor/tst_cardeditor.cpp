#include "ZRAnswerInputItem.h"
#include "ZRCharacterTable.h"
#include "ZRCharacterTableClicks.h"
#include "ZRComboBoxFontSize.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDialogWatch.h"
#include "ZREditToolbar.h"
#include "ZRFileCard.h"
#include "ZRFileCardEditView.h"
#include "ZRFileDialogHandler.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRFilecardUserdata.h"
#include "ZRFilecardUserdataNote.h"
#include "ZRFontMediaSource.h"
#include "ZRFontService.h"
#include "ZRHtmlProcessor.h"
#include "ZRLatexFormulaDialog.h"
#include "ZRLearningMethod.h"
#include "ZRMedia.h"
#include "ZRMediaContainer.h"
#include "ZRMediaPlayer2.h"
#include "ZRModalResponder.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRMultipleChoiceWidget.h"
#include "ZRNoteEditor.h"
#include "ZRPixelCount.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTestDatabase.h"
#include "ZRTestSql.h"
#include "ZRTestSupport.h"
#include "ZRTestUsers.h"
#include "ZRTextEdit.h"
#include "ZRTextObject.h"
#include "ZRUserController.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// The font media of two lessons.
class LessonFonts : public ZRFontMediaSource
{
public:
    bool loadAllFontMedia(QList<ZRFontMediaItem>& items) override
    {
        const QList<QPair<int, QString>> fonts{{1, QStringLiteral("LiberationSerif-Regular.ttf")},
                                               {2, QStringLiteral("LiberationMono-Regular.ttf")}};
        for (const auto& font : fonts) {
            QFile file(QStringLiteral(":/font/") + font.second);
            if (!file.open(QIODevice::ReadOnly)) {
                return false;
            }
            items.append({font.first, font.second, file.readAll()});
        }
        return true;
    }
};

const QString kUser = QStringLiteral("ida@example.org");
const QString kRegistrationId = QStringLiteral("3c1e9a07-5b2d-4f68-a0c3-9e7d1b24f815");
constexpr int kLessonId = 1;
constexpr int kCategoryId = 1;

enum CardType
{
    TextCard = 0,
    MultipleChoice = 1,
    Cloze = 2,
    Vocabulary = 3
};

QByteArray pngBytes(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The tool button of a tool bar action: clicks go where a learner clicks.
QWidget* buttonOf(ZREditToolbar* toolbar, QAction* action)
{
    QWidget* button = toolbar->widgetForAction(action);
    return button;
}

void click(QWidget* widget)
{
    QVERIFY(widget != nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// A click on a check box's indicator, where a learner ticks it.
void tick(QCheckBox* box)
{
    QVERIFY(box != nullptr);
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

// A click into a text area puts the focus and the cursor there.
void clickInto(QTextEdit* edit)
{
    // A dialog that closed leaves the editor's window to be activated again.
    edit->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(edit->window()));
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTRY_VERIFY(edit->hasFocus());
}

bool isBoldAt(QTextEdit* edit, int position)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(position);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return cursor.charFormat().fontWeight() >= QFont::Bold;
}
} // namespace

class tst_CardEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void textCardTypedFormattedAndStored();
    void pastedAndLinkedTextsRunNothing();
    void multipleChoiceCard();
    void clozeCard();
    void vocabularyCardWithPictureAndSounds();
    void pictureFormulaAndSoundInTexts();
    void noteTypedAndStored();
    void nextCardThroughToolbarStoresTexts();
    void cardDeletedElsewhereEmptiesEditor();
    void typeLayouts_data();
    void typeLayouts();
    void vocabularyWordsKeepTheirLineAndTheirFont();
    void soundPlacementInTextAndVocabularyFields();
    void formulaDialogKeepsItsGeometry();
    void favouriteAndCrib();
    void failedStoresKeepWhatWasThere_data();
    void failedStoresKeepWhatWasThere();
    void readOnlyCardTakesNoEdits();
    void resetEmptiesAndLocks();
    void showingACardStoresNothingOfIt_data();
    void showingACardStoresNothingOfIt();
    void insertedPictureShowsAtOnce_data();
    void insertedPictureShowsAtOnce();
    void answeringEvaluatesTicks_data();
    void answeringEvaluatesTicks();
    void answeringShowsExplanations();
    void lessonFontsReplaceEachOther();
    void characterTableWritesAtTheCursor();
    void characterTableKeepsRecentCharactersPerLearner();
    void characterTableGroups_data();
    void characterTableGroups();

private:
    // Opens the character table with its tool bar button; the table shown.
    ZRCharacterTable* openCharacterTable();
    // A new card of the lesson, stored as the lessons page stores a new card.
    ZRFileCard* newCard(int type = TextCard);
    // The card as storage holds it now.
    std::unique_ptr<ZRFileCard> stored(int id);
    void chooseType(int type);
    QString writeFile(const QString& name, const QByteArray& bytes);
    QString makeTone(const QString& name);

    QTemporaryDir m_dir;
    ZRTestDatabase m_database;
    std::unique_ptr<ZRFileCardEditView> m_view;
    QList<QPointer<ZRFileCard>> m_cards;
};

void tst_CardEditor::initTestCase()
{
    QVERIFY(m_dir.isValid());
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kUser, kRegistrationId);
    ZRUserController::instance()->getCurrentUser()->setUsername(kUser);
    QVERIFY(m_database.open());
}

void tst_CardEditor::cleanupTestCase()
{
    // The formula renderer's page goes before the application object.
    ZRHtmlProcessor::deleteInstance();
    m_database.close();
}

void tst_CardEditor::init()
{
    // Each case starts without characters used before.
    ZRTestUsers::store(ZRRegistryDAOAccessor::PUBLIC_DAO)
        ->remove(ZRRegistryKeys::userKey(ZRSettingsService::getUserGroup(kUser),
                                         ZRRegistryKeys::kRecentCharacters));
    QVERIFY(ZRTestDatabase::clearContent());
    QVERIFY(ZRTestDatabase::addLesson(kLessonId, kCategoryId, 0));
    m_view = std::make_unique<ZRFileCardEditView>();
    m_view->resize(1100, 720);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    ZRFileDialogHandler::clearNextFileNames();
}

void tst_CardEditor::cleanup()
{
    m_view.reset();
    for (const QPointer<ZRFileCard>& card : m_cards) {
        delete card.data();
    }
    m_cards.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ZRCharacterTable* tst_CardEditor::openCharacterTable()
{
    ZREditToolbar* toolbar = m_view->getEditToolbar();
    QWidget* button = buttonOf(toolbar, toolbar->characterTableAction());
    if (button == nullptr || !button->isEnabled()) {
        return nullptr;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    ZRCharacterTable* table = toolbar->characterTable();
    if (table == nullptr || !QTest::qWaitForWindowExposed(table)) {
        return nullptr;
    }
    return table;
}

ZRFileCard* tst_CardEditor::newCard(int type)
{
    auto* card = new ZRFileCard();
    card->setTypeValue(type);
    card->setLessonKey(kLessonId);
    card->setStatusValue(2);
    if (!ZRTestDatabase::database()->storeFilecard(card, kLessonId)) {
        delete card;
        return nullptr;
    }
    m_cards.append(card);
    return card;
}

std::unique_ptr<ZRFileCard> tst_CardEditor::stored(int id)
{
    auto card = std::make_unique<ZRFileCard>();
    if (!ZRTestDatabase::database()->loadFilecard(id, *card)) {
        return nullptr;
    }
    return card;
}

void tst_CardEditor::chooseType(int type)
{
    QComboBox* choice = m_view->typeChoice();
    QVERIFY(choice->isEnabled());
    choice->setFocus();
    QTRY_VERIFY(choice->hasFocus());
    while (choice->currentIndex() < type) {
        QTest::keyClick(choice, Qt::Key_Down);
    }
    while (choice->currentIndex() > type) {
        QTest::keyClick(choice, Qt::Key_Up);
    }
    QCOMPARE(m_view->currentFileCard()->typeValue(), type);
}

QString tst_CardEditor::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    ZRTestSupport::writeFile(path, bytes);
    return path;
}

QString tst_CardEditor::makeTone(const QString& name)
{
    const QString path = m_dir.filePath(name);
    if (QFile::exists(path)) {
        return path;
    }
    QProcess gst;
    gst.start(QStringLiteral("gst-launch-1.0"),
              {QStringLiteral("-q"), QStringLiteral("audiotestsrc"),
               QStringLiteral("num-buffers=20"), QStringLiteral("!"),
               QStringLiteral("audioconvert"), QStringLiteral("!"), QStringLiteral("wavenc"),
               QStringLiteral("!"), QStringLiteral("filesink"),
               QStringLiteral("location=") + path});
    if (!gst.waitForFinished(30000) || gst.exitCode() != 0) {
        qWarning() << gst.readAllStandardError();
        return QString();
    }
    return path;
}

void tst_CardEditor::textCardTypedFormattedAndStored()
{
    ZRFileCard* card = newCard();
    QVERIFY(card);
    m_view->slotFilecardCreated(card);
    ZRTextEdit* question = m_view->questionEdit();
    QTRY_VERIFY(question->hasFocus());
    QTest::keyClicks(question, QStringLiteral("Capital of France"));
    QTest::keyClick(question, Qt::Key_Home);

    ZREditToolbar* toolbar = m_view->getEditToolbar();
    click(buttonOf(toolbar, toolbar->boldAction()));
    QVERIFY(isBoldAt(question, 0));
    QVERIFY(!isBoldAt(question, 9));
    click(buttonOf(toolbar, toolbar->undoAction()));
    QVERIFY(!isBoldAt(question, 0));
    QCOMPARE(question->toPlainText(), QStringLiteral("Capital of France"));
    click(buttonOf(toolbar, toolbar->redoAction()));
    QVERIFY(isBoldAt(question, 0));
    // Formatting locks the card type.
    QVERIFY(!m_view->typeChoice()->isEnabled());

    clickInto(m_view->answerEdit());
    QTest::keyClicks(m_view->answerEdit(), QStringLiteral("Paris"));
    // Leaving the text areas stores them.
    m_view->slotQuitWorkaround();

    auto copy = stored(card->id());
    QVERIFY(copy);
    QVERIFY(copy->questionHtml().contains(QStringLiteral("Capital")));
    QVERIFY(copy->questionHtml().contains(QStringLiteral("font-weight:600")));
    QVERIFY(copy->answerHtml().contains(QStringLiteral("Paris")));

    // Shown again from storage, the card reads the same.
    m_view->slotCurrentFilecardChanged(copy.get());
    QCOMPARE(m_view->questionEdit()->toPlainText(), QStringLiteral("Capital of France"));
    QVERIFY(isBoldAt(m_view->questionEdit(), 0));
    QVERIFY(!isBoldAt(m_view->questionEdit(), 9));
    QCOMPARE(m_view->answerEdit()->toPlainText(), QStringLiteral("Paris"));
    m_view->resetEditView();
}

// What the learner pastes from a web page, or a link the editor holds, reaches the database
// without handlers, scripts or script addresses; the text itself arrives.
void tst_CardEditor::pastedAndLinkedTextsRunNothing()
{
    ZRFileCard* card = newCard();
    QVERIFY(card);
    m_view->slotFilecardCreated(card);
    ZRTextEdit* question = m_view->questionEdit();
    QTRY_VERIFY(question->hasFocus());
    auto* pasted = new QMimeData;
    pasted->setHtml(QStringLiteral(
        "<p onclick=\"alert(1)\">Gepastet <a href=\"javascript:alert(2)\">Link</a></p>"
        "<script>alert(3)</script><img src=\"x\" onerror=\"alert(4)\">"));
    pasted->setText(QStringLiteral("Gepastet Link"));
    QApplication::clipboard()->setMimeData(pasted);
    question->paste();
    QVERIFY(question->toPlainText().contains(QLatin1String("Gepastet")));
    clickInto(m_view->answerEdit());
    m_view->answerEdit()->setHtml(
        QStringLiteral("<p><a href=\" jav&#x09;ascript:alert(5)\">Antwort</a></p>"));
    m_view->answerEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_view->answerEdit(), QStringLiteral(" mit Link"));
    m_view->slotQuitWorkaround();

    auto copy = stored(card->id());
    QVERIFY(copy);
    const QString texts = copy->questionHtml() + copy->answerHtml();
    QVERIFY2(texts.contains(QLatin1String("Gepastet")) && texts.contains(QLatin1String("Link")) &&
                 texts.contains(QLatin1String("Antwort")),
             qPrintable(texts));
    for (const char* active : {"onclick", "onerror", "<script", "javascript:", "alert("}) {
        QVERIFY2(!texts.contains(QLatin1String(active), Qt::CaseInsensitive), qPrintable(texts));
    }
    m_view->resetEditView();
}

void tst_CardEditor::multipleChoiceCard()
{
    ZRFileCard* card = newCard();
    m_view->slotFilecardCreated(card);
    chooseType(MultipleChoice);
    ZRMultipleChoiceWidget* table = m_view->multipleChoiceWidget();
    QVERIFY(table->isVisible());
    QVERIFY(!m_view->answerEdit()->isVisible());
    QCOMPARE(table->rowCount(), 2);

    clickInto(m_view->questionEdit());
    QTest::keyClicks(m_view->questionEdit(), QStringLiteral("Which are prime?"));
    click(table->addButton());
    QCOMPARE(table->rowCount(), 3);
    const QStringList answers{QStringLiteral("Two"), QStringLiteral("Four"),
                              QStringLiteral("Seven")};
    for (int row = 0; row < 3; ++row) {
        clickInto(table->answerEditAt(row));
        QTest::keyClicks(table->answerEditAt(row), answers[row]);
    }
    tick(table->checkBoxAt(0));
    tick(table->checkBoxAt(2));
    QVERIFY(table->checkBoxAt(0)->isChecked());
    QVERIFY(!table->checkBoxAt(1)->isChecked());
    // A right answer is shown bold.
    QVERIFY(isBoldAt(table->answerEditAt(0), 0));
    QVERIFY(!isBoldAt(table->answerEditAt(1), 0));
    m_view->slotQuitWorkaround();
    QTRY_VERIFY(!table->isModified());

    auto copy = stored(card->id());
    QCOMPARE(copy->typeValue(), int(MultipleChoice));
    QVERIFY(copy->questionHtml().contains(QStringLiteral("Which are prime?")));
    QCOMPARE(copy->multipleChoiceOptions().size(), 3);
    QList<bool> states;
    for (int row = 0; row < 3; ++row) {
        const ZRMultipleChoiceOption* option = copy->multipleChoiceOptions().at(row);
        QVERIFY2(option->answerHtml().contains(answers[row]), qPrintable(option->answerHtml()));
        states << option->state();
    }
    QCOMPARE(states, (QList<bool>{true, false, true}));

    // Removing a row stores the card without it; reloading shows the rest.
    click(table->removeButtonAt(1));
    QTRY_COMPARE(table->rowCount(), 2);
    QTRY_COMPARE(stored(card->id())->multipleChoiceOptions().size(), 2);
    copy = stored(card->id());
    m_view->slotCurrentFilecardChanged(copy.get());
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->answerEditAt(1)->toPlainText(), QStringLiteral("Seven"));
    QVERIFY(table->checkBoxAt(0)->isChecked() && table->checkBoxAt(1)->isChecked());
    m_view->resetEditView();
}

void tst_CardEditor::clozeCard()
{
    ZRFileCard* card = newCard();
    m_view->slotFilecardCreated(card);
    chooseType(Cloze);
    QVERIFY(!m_view->questionEdit()->isVisible());
    QVERIFY(m_view->caseSensitiveBox()->isVisible());
    tick(m_view->caseSensitiveBox());

    ZRTextEdit* text = m_view->answerEdit();
    clickInto(text);
    QTest::keyClicks(text, QStringLiteral("The capital of France is "));
    ZREditToolbar* toolbar = m_view->getEditToolbar();
    QVERIFY(toolbar->clozeAction()->isVisible());
    click(buttonOf(toolbar, toolbar->clozeAction()));
    auto* gap = text->viewport()->findChild<QLineEdit*>();
    QVERIFY(gap);
    QTRY_VERIFY(gap->hasFocus());
    QTest::keyClicks(gap, QStringLiteral("Paris"));
    m_view->slotQuitWorkaround();

    auto copy = stored(card->id());
    QCOMPARE(copy->typeValue(), int(Cloze));
    QVERIFY(copy->casesensitive());
    QVERIFY(copy->answerHtml().contains(QStringLiteral("The capital of France is")));
    QCOMPARE(copy->answerInputItems().size(), 1);
    const ZRAnswerInputItem* item = copy->answerInputItems().first();
    QCOMPARE(item->answer(), QStringLiteral("Paris"));
    QVERIFY2(copy->answerHtml().contains(QStringLiteral("input_") + item->uuid()),
             qPrintable(copy->answerHtml()));

    m_view->slotCurrentFilecardChanged(copy.get());
    gap = m_view->answerEdit()->viewport()->findChild<QLineEdit*>();
    QVERIFY(gap);
    QCOMPARE(gap->text(), QStringLiteral("Paris"));
    QVERIFY(m_view->caseSensitiveBox()->isChecked());
    m_view->resetEditView();
}

void tst_CardEditor::vocabularyCardWithPictureAndSounds()
{
    ZRFileCard* card = newCard();
    m_view->slotFilecardCreated(card);
    chooseType(Vocabulary);
    QVERIFY(m_view->questionImageEdit()->isVisible());
    QVERIFY(m_view->answerAudioEdit()->isVisible());
    QVERIFY(!m_view->cribButton()->isEnabled());

    clickInto(m_view->questionEdit());
    QTest::keyClicks(m_view->questionEdit(), QStringLiteral("cat"));
    ZREditToolbar* toolbar = m_view->getEditToolbar();
    ZRFileDialogHandler::setNextFileName(
        writeFile(QStringLiteral("cat.png"), pngBytes(QSize(80, 40), Qt::darkCyan)));
    click(buttonOf(toolbar, toolbar->pictureAction()));

    clickInto(m_view->answerEdit());
    QTest::keyClicks(m_view->answerEdit(), QStringLiteral("Katze"));
    const QString tone = makeTone(QStringLiteral("katze.wav"));
    QVERIFY(!tone.isEmpty());
    ZRFileDialogHandler::setNextFileName(tone);
    click(buttonOf(toolbar, toolbar->soundAction()));
    m_view->slotQuitWorkaround();

    ZRMedia* picture = nullptr;
    ZRMedia* sound = nullptr;
    QVERIFY(m_view->mediaContainer()->getQuestionImageMedia(picture));
    QVERIFY(m_view->mediaContainer()->getAnswerAudioMedia(sound));
    QVERIFY(picture->mediaName().startsWith(QStringLiteral("question_")));
    QVERIFY(sound->mediaName().startsWith(QStringLiteral("answer_")));
    QVERIFY(!m_view->questionImageEdit()->documentObjects().isEmpty());
    QVERIFY(!m_view->answerAudioEdit()->documentObjects().isEmpty());

    auto copy = stored(card->id());
    QCOMPARE(copy->typeValue(), int(Vocabulary));
    QVERIFY(copy->questionHtml().contains(QStringLiteral("cat")));
    QVERIFY(copy->answerHtml().contains(QStringLiteral("Katze")));
    ZRMedia loaded;
    QVERIFY(ZRTestDatabase::database()->loadMediaByMediaNameAndFilecard(
        loaded, picture->mediaName(), card->id()));
    QCOMPARE(loaded.typeValue(), 1);
    QVERIFY(ZRTestDatabase::database()->loadMediaByMediaNameAndFilecard(loaded, sound->mediaName(),
                                                                        card->id()));
    QCOMPARE(loaded.typeValue(), 3);

    // Shown again, the fields hold the same media.
    m_view->slotCurrentFilecardChanged(copy.get());
    QVERIFY(m_view->mediaContainer()->getQuestionImageMedia(picture));
    QVERIFY(!m_view->questionImageEdit()->documentObjects().isEmpty());
    QVERIFY(!m_view->answerAudioEdit()->documentObjects().isEmpty());
    QCOMPARE(m_view->questionEdit()->toPlainText().trimmed(), QStringLiteral("cat"));
    m_view->resetEditView();
}

void tst_CardEditor::pictureFormulaAndSoundInTexts()
{
    ZRFileCard* card = newCard();
    m_view->slotFilecardCreated(card);
    ZREditToolbar* toolbar = m_view->getEditToolbar();
    ZRTextEdit* question = m_view->questionEdit();
    QTRY_VERIFY(question->hasFocus());
    QTest::keyClicks(question, QStringLiteral("Area "));

    ZRFileDialogHandler::setNextFileName(
        writeFile(QStringLiteral("square.png"), pngBytes(QSize(60, 60), Qt::darkRed)));
    click(buttonOf(toolbar, toolbar->pictureAction()));
    QTRY_COMPARE(question->documentObjects().size(), 1);

    ZRModalResponder responder([](QWidget* dialog) {
        auto* formula = qobject_cast<ZRLatexFormulaDialog*>(dialog);
        QVERIFY(formula);
        formula->formulaLine()->setText(QStringLiteral("\\frac{a}{b}"));
        QTest::keyClick(formula->formulaLine(), Qt::Key_Return);
    });
    click(buttonOf(toolbar, toolbar->formulaAction()));
    QVERIFY(responder.answered());
    QTRY_COMPARE(question->documentObjects().size(), 2);

    clickInto(m_view->answerEdit());
    const QString tone = makeTone(QStringLiteral("tone.wav"));
    ZRFileDialogHandler::setNextFileName(tone);
    click(buttonOf(toolbar, toolbar->soundAction()));
    QTRY_COMPARE(m_view->answerEdit()->documentObjects().size(), 1);
    m_view->slotQuitWorkaround();

    auto copy = stored(card->id());
    QVERIFY(copy->questionHtml().contains(QStringLiteral("zrimage_")));
    QVERIFY2(copy->answerHtml().contains(QStringLiteral("zraudio_")),
             qPrintable(copy->answerHtml()));
    QMap<QString, ZRMedia*> media;
    QVERIFY(ZRTestDatabase::database()->loadAllMediaForFilecard(media, *copy));
    QStringList kinds;
    bool formulaFound = false;
    for (ZRMedia* medium : media) {
        kinds << QString::number(medium->typeValue());
        if (medium->latexFormula() == QStringLiteral("\\frac{a}{b}")) {
            formulaFound = medium->data().contains("<svg") &&
                           copy->questionHtml().contains(medium->mediaName());
        }
    }
    qDeleteAll(media);
    kinds.sort();
    QCOMPARE(kinds, (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("3")}));
    QVERIFY(formulaFound);

    m_view->slotCurrentFilecardChanged(copy.get());
    QCOMPARE(m_view->questionEdit()->documentObjects().size(), 2);
    QCOMPARE(m_view->answerEdit()->documentObjects().size(), 1);
    m_view->resetEditView();
}

void tst_CardEditor::noteTypedAndStored()
{
    ZRFileCard* card = newCard();
    m_view->slotFilecardCreated(card);
    QSignalSpy finished(m_view->noteEditor(), &ZRNoteEditor::signalNoticeEditorFinished);
    click(m_view->noteButton());
    ZRNoteEditor* editor = m_view->noteEditor();
    QTRY_VERIFY(editor->isVisible());
    QVERIFY(editor->currentNote());
    // The new note has its row at once.
    QVERIFY(editor->currentNote()->id() > 0);
    QTest::keyClicks(editor->textEdit(), QStringLiteral("Remember the Seine"));
    click(editor->saveButton());
    QTRY_VERIFY(!editor->isVisible());
    QCOMPARE(finished.size(), 1);

    auto copy = stored(card->id());
    QVERIFY(copy->userdata().hasActiveNotes());
    QCOMPARE(copy->userdata().notes().first()->text(), QStringLiteral("Remember the Seine"));

    // Opened again, the editor shows the same note, not a second one.
    click(m_view->noteButton());
    QTRY_VERIFY(editor->isVisible());
    QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral("Remember the Seine"));
    QTest::keyClick(editor->textEdit(), Qt::Key_Escape);
    QTRY_VERIFY(!editor->isVisible());
    QCOMPARE(stored(card->id())->userdata().notes().size(), 1);
}

void tst_CardEditor::nextCardThroughToolbarStoresTexts()
{
    ZRFileCard* first = newCard();
    ZRFileCard* second = newCard();
    ZREditToolbar* toolbar = m_view->getEditToolbar();
    // As the lessons page pages: store, then show the next card.
    connect(toolbar, &ZREditToolbar::signalPageFWD, m_view.get(), [this, second]() {
        m_view->commitModifiedTexts();
        m_view->slotCurrentFilecardChanged(second);
    });
    m_view->slotCurrentFilecardChanged(first);
    toolbar->setPageForwardEnabled(true);
    clickInto(m_view->questionEdit());
    QTest::keyClicks(m_view->questionEdit(), QStringLiteral("first question"));
    QSignalSpy changed(m_view.get(), &ZRFileCardEditView::signalFileCardHasChanged);
    click(buttonOf(toolbar, toolbar->nextAction()));
    QCOMPARE(m_view->currentFileCard(), second);
    QCOMPARE(changed.size(), 1);
    QVERIFY(stored(first->id())->questionHtml().contains(QStringLiteral("first question")));
    QVERIFY(m_view->questionEdit()->toPlainText().isEmpty());
}

void tst_CardEditor::cardDeletedElsewhereEmptiesEditor()
{
    ZRFileCard* card = newCard();
    m_view->slotCurrentFilecardChanged(card);
    clickInto(m_view->questionEdit());
    QTest::keyClicks(m_view->questionEdit(), QStringLiteral("typed before the deletion"));
    delete card;
    QVERIFY(m_view->currentFileCard() == nullptr);
    QVERIFY(m_view->mediaContainer()->getCurrentFilecard() == nullptr);
    QVERIFY(m_view->questionEdit()->toPlainText().isEmpty());
    QVERIFY(m_view->questionEdit()->isReadOnly());
    QVERIFY(!m_view->typeChoice()->isEnabled());
    QVERIFY(m_view->commitModifiedTexts());
    QTest::keyClicks(m_view->questionEdit(), QStringLiteral("more"));
    QVERIFY(m_view->questionEdit()->toPlainText().isEmpty());
    // Paging and media buttons find no card and do nothing.
    m_view->slotImportImage();
    m_view->slotInsertFormula();
    QCOMPARE(ZRFileDialogHandler::pendingFileNames(), 0);
}

void tst_CardEditor::typeLayouts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("question");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("table");
    QTest::addColumn<bool>("vocabularyFields");
    QTest::addColumn<bool>("clozeOptions");
    QTest::addColumn<bool>("crib");
    QTest::newRow("text card") << int(TextCard) << true << true << false << false << false << true;
    QTest::newRow("multiple choice")
        << int(MultipleChoice) << true << false << true << false << false << true;
    QTest::newRow("cloze") << int(Cloze) << false << true << false << false << true << true;
    QTest::newRow("vocabulary card")
        << int(Vocabulary) << true << true << false << true << false << false;
}

void tst_CardEditor::typeLayouts()
{
    QFETCH(int, type);
    ZRFileCard* card = newCard(type);
    m_view->cribButton()->setChecked(true);
    m_view->slotCurrentFilecardChanged(card);
    QCOMPARE(m_view->typeChoice()->currentIndex(), type);
    QTEST(m_view->questionEdit()->isVisible(), "question");
    QTEST(m_view->answerEdit()->isVisible(), "answer");
    QTEST(m_view->multipleChoiceWidget()->isVisible(), "table");
    QTEST(m_view->questionImageEdit()->isVisible(), "vocabularyFields");
    QTEST(m_view->questionAudioEdit()->isVisible(), "vocabularyFields");
    QTEST(m_view->answerImageEdit()->isVisible(), "vocabularyFields");
    QTEST(m_view->answerAudioEdit()->isVisible(), "vocabularyFields");
    QTEST(m_view->caseSensitiveBox()->isVisible(), "clozeOptions");
    QTEST(m_view->pretendAnswersBox()->isVisible(), "clozeOptions");
    QTEST(m_view->cribEdit()->isVisible(), "crib");
    QCOMPARE(m_view->getEditToolbar()->clozeAction()->isVisible(), type == Cloze);
    m_view->cribButton()->setChecked(false);
}

// A new vocabulary card's words are written large: their fields between the pictures and
// the sounds keep the room of that line, and the next text card shows the default font in
// its fields and in the tool bar's font boxes again.
void tst_CardEditor::vocabularyWordsKeepTheirLineAndTheirFont()
{
    QFont standard(QStringLiteral("Liberation Sans"));
    standard.setPointSizeF(12);
    m_view->slotSetNewFont(standard);
    ZRFileCard* vocabulary = newCard(Vocabulary);
    m_view->slotCurrentFilecardChanged(vocabulary);
    for (ZRTextEdit* word : {m_view->questionEdit(), m_view->answerEdit()}) {
        QTRY_VERIFY(word->isVisible());
        QVERIFY2(word->viewport()->height() >= word->fontMetrics().height(),
                 qPrintable(QStringLiteral("%1 of %2")
                                .arg(word->viewport()->height())
                                .arg(word->fontMetrics().height())));
    }
    QVERIFY(m_view->questionEdit()->font().pixelSize() > 0);

    ZRFileCard* text = newCard(TextCard);
    m_view->slotCurrentFilecardChanged(text);
    QCOMPARE(m_view->questionEdit()->font().family(), standard.family());
    QCOMPARE(m_view->questionEdit()->font().pointSizeF(), 12.0);
    QCOMPARE(m_view->getEditToolbar()->fontSizeBox()->currentFontSize(), 12.0f);
}

void tst_CardEditor::soundPlacementInTextAndVocabularyFields()
{
    ZRFileCard* card = newCard(Vocabulary);
    m_view->slotCurrentFilecardChanged(card);
    ZREditToolbar* toolbar = m_view->getEditToolbar();
    const QString tone = makeTone(QStringLiteral("placement.wav"));
    clickInto(m_view->questionEdit());
    ZRFileDialogHandler::setNextFileName(tone);
    click(buttonOf(toolbar, toolbar->soundAction()));
    ZRMedia* sound = nullptr;
    QVERIFY(m_view->mediaContainer()->getQuestionAudioMedia(sound));
    const QString name = sound->mediaName();
    const int id = sound->id();

    // The player of a vocabulary field offers its delete button to the editor.
    auto* player = m_view->questionAudioEdit()->findChild<ZRMediaPlayer2*>();
    QVERIFY(player);
    QSignalSpy destroyed(sound, &QObject::destroyed);
    auto* deleteButton = player->findChild<QPushButton*>(QStringLiteral("toolButtonDeleteMedia"));
    QVERIFY(deleteButton);
    QVERIFY(!deleteButton->isHidden());
    click(deleteButton);
    QTRY_COMPARE(destroyed.size(), 1);
    ZRMedia* gone = nullptr;
    QVERIFY(!m_view->mediaContainer()->getQuestionAudioMedia(gone));
    for (ZRMedia* held : m_view->mediaContainer()->mediaList()) {
        QVERIFY(held->mediaName() != name);
    }
    // Its row is marked deleted, for the next synchronisation to report.
    ZRMedia loaded;
    QVERIFY(ZRTestDatabase::database()->loadMediaByID(loaded, id, card->id()));
    QCOMPARE(loaded.statusValue(), 1);
    QTRY_VERIFY(m_view->questionAudioEdit()->documentObjects().isEmpty());

    // In a text field the same player keeps no delete button.
    m_view->slotCurrentFilecardChanged(newCard(TextCard));
    clickInto(m_view->answerEdit());
    ZRFileDialogHandler::setNextFileName(tone);
    click(buttonOf(toolbar, toolbar->soundAction()));
    player = m_view->answerEdit()->findChild<ZRMediaPlayer2*>();
    QVERIFY(player);
    deleteButton = player->findChild<QPushButton*>(QStringLiteral("toolButtonDeleteMedia"));
    QVERIFY(deleteButton);
    QVERIFY(deleteButton->isHidden());
}

void tst_CardEditor::formulaDialogKeepsItsGeometry()
{
    ZRFileCard* card = newCard();
    m_view->slotCurrentFilecardChanged(card);
    clickInto(m_view->questionEdit());
    const QRect wanted(140, 120, 620, 380);
    ZRModalResponder first([wanted](QWidget* dialog) {
        dialog->setGeometry(wanted);
        auto* formula = qobject_cast<ZRLatexFormulaDialog*>(dialog);
        formula->formulaLine()->setText(QStringLiteral("x^2"));
        QTest::keyClick(formula->formulaLine(), Qt::Key_Return);
    });
    click(buttonOf(m_view->getEditToolbar(), m_view->getEditToolbar()->formulaAction()));
    QVERIFY(first.answered());
    QRect reopened;
    ZRModalResponder second([&reopened](QWidget* dialog) {
        reopened = dialog->geometry();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    click(buttonOf(m_view->getEditToolbar(), m_view->getEditToolbar()->formulaAction()));
    QVERIFY(second.answered());
    QCOMPARE(reopened.size(), wanted.size());
    QCOMPARE(m_view->questionEdit()->documentObjects().size(), 1);
}

void tst_CardEditor::favouriteAndCrib()
{
    ZRFileCard* card = newCard();
    m_view->slotCurrentFilecardChanged(card);
    QSignalSpy favourite(m_view.get(), &ZRFileCardEditView::signalFavouriteStateChanged);
    click(m_view->favouriteButton());
    QCOMPARE(favourite.size(), 1);
    QVERIFY(stored(card->id())->userdata().is_favourite());

    QVERIFY(!m_view->cribEdit()->isVisible());
    click(m_view->cribButton());
    QVERIFY(m_view->cribEdit()->isVisible());
    clickInto(m_view->cribEdit());
    QTest::keyClicks(m_view->cribEdit(), QStringLiteral("starts with P"));
    QVERIFY(m_view->commitModifiedTexts());
    QVERIFY(stored(card->id())->cribHtml().contains(QStringLiteral("starts with P")));
    // Emptying the crib for another page shows nothing and stores nothing.
    m_view->slotSetCribTextEmpty();
    QVERIFY(m_view->cribEdit()->toPlainText().isEmpty());
    QVERIFY(m_view->commitModifiedTexts());
    QVERIFY(stored(card->id())->cribHtml().contains(QStringLiteral("starts with P")));
    click(m_view->cribButton());
}

void tst_CardEditor::failedStoresKeepWhatWasThere_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("failingTable");
    QTest::addColumn<int>("message");
    QTest::newRow("a new note") << "newNote"
                                << "ZRFilecardUserdataNote" << 17174;
    QTest::newRow("the note's new text") << "noteText"
                                         << "ZRFilecardUserdataNote" << 17174;
    QTest::newRow("the favourite mark") << "favourite"
                                        << "ZRFilecardUserdata" << 30943;
    QTest::newRow("the card's texts") << "texts"
                                      << "ZRFileCard" << 17182;
}

// A store of the editor forced to fail (by a trigger on the enciphered file) leaves the
// database as it was, tells the learner once, and keeps what the learner typed.
void tst_CardEditor::failedStoresKeepWhatWasThere()
{
    QFETCH(QString, store);
    QFETCH(QString, failingTable);
    QFETCH(int, message);
    const QStringList tables{"ZRFileCard", "ZRFilecardUserdata", "ZRFilecardUserdataNote"};
    ZRFileCard* card = newCard();
    QVERIFY(card);
    m_view->slotCurrentFilecardChanged(card);
    ZRNoteEditor* editor = m_view->noteEditor();
    if (store == QLatin1String("noteText")) {
        click(m_view->noteButton());
        QTRY_VERIFY(editor->isVisible());
        QTest::keyClicks(editor->textEdit(), QStringLiteral("Erste Fassung"));
        click(editor->saveButton());
        QTRY_VERIFY(!editor->isVisible());
    }
    for (const char* event : {"INSERT", "UPDATE"}) {
        QVERIFY(ZRTestSql::exec(QStringLiteral("CREATE TRIGGER forced_%1 BEFORE %1 ON %2 BEGIN "
                                               "SELECT RAISE(ABORT, 'forced failure'); END")
                                    .arg(QLatin1String(event), failingTable)));
    }
    const QStringList before = ZRTestSql::dump(tables);
    const int notes = card->userdata().notes().size();

    ZRDialogWatch watch(QStringLiteral("ok"), 1, 20);
    if (store == QLatin1String("newNote")) {
        click(m_view->noteButton());
        QTRY_COMPARE(watch.shown(), 1);
        QVERIFY(!editor->isVisible());
        QCOMPARE(card->userdata().notes().size(), notes);
    } else if (store == QLatin1String("noteText")) {
        click(m_view->noteButton());
        QTRY_VERIFY(editor->isVisible());
        editor->textEdit()->selectAll();
        QTest::keyClicks(editor->textEdit(), QStringLiteral("Zweite Fassung"));
        click(editor->saveButton());
        QTRY_COMPARE(watch.shown(), 1);
        // The window stays open with what was typed; the note keeps its stored text.
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral("Zweite Fassung"));
        QCOMPARE(editor->currentNote()->text(), QStringLiteral("Erste Fassung"));
    } else if (store == QLatin1String("favourite")) {
        QSignalSpy favourite(m_view.get(), &ZRFileCardEditView::signalFavouriteStateChanged);
        click(m_view->favouriteButton());
        QTRY_COMPARE(watch.shown(), 1);
        QCOMPARE(favourite.size(), 0);
        QVERIFY(!card->userdata().is_favourite());
    } else {
        clickInto(m_view->questionEdit());
        QTest::keyClicks(m_view->questionEdit(), QStringLiteral("Hauptstadt von Frankreich"));
        QVERIFY(!m_view->commitModifiedTexts());
        QTRY_COMPARE(watch.shown(), 1);
        // Told once: the next failed commit keeps quiet, the text stays in the editor.
        QVERIFY(!m_view->commitModifiedTexts());
        QCOMPARE(watch.shown(), 1);
        QVERIFY(m_view->questionEdit()->toPlainText().contains(
            QStringLiteral("Hauptstadt von Frankreich")));
    }
    QVERIFY(watch.saw(message));
    QCOMPARE(ZRTestSql::dump(tables), before);

    QVERIFY(ZRTestSql::exec(QStringLiteral("DROP TRIGGER forced_INSERT")));
    QVERIFY(ZRTestSql::exec(QStringLiteral("DROP TRIGGER forced_UPDATE")));
    if (store == QLatin1String("noteText")) {
        click(editor->saveButton());
        QTRY_VERIFY(!editor->isVisible());
        QCOMPARE(stored(card->id())->userdata().notes().first()->text(),
                 QStringLiteral("Zweite Fassung"));
    } else if (store == QLatin1String("texts")) {
        // The kept edits land with the next commit.
        QVERIFY(m_view->commitModifiedTexts());
        QVERIFY(stored(card->id())
                    ->questionHtml()
                    .contains(QStringLiteral("Hauptstadt von Frankreich")));
    }
}

void tst_CardEditor::readOnlyCardTakesNoEdits()
{
    ZRFileCard* card = newCard();
    card->setQuestionHtml(QStringLiteral("bought question"));
    QVERIFY(ZRTestDatabase::database()->storeFilecard(card, kLessonId));
    m_view->slotCurrentFilecardChanged(card);
    m_view->slotSetTextEditsReadOnly(true);
    QTest::keyClicks(m_view->questionEdit(), QStringLiteral(" changed"));
    QCOMPARE(m_view->questionEdit()->toPlainText(), QStringLiteral("bought question"));
    QVERIFY(!m_view->typeChoice()->isEnabled());
    QVERIFY(!m_view->getEditToolbar()->boldAction()->isEnabled());
    // Notes stay open to the learner.
    QVERIFY(m_view->noteButton()->isEnabled());
    m_view->slotSetTextEditsReadOnly(false);
    QVERIFY(!m_view->questionEdit()->isReadOnly());
}

void tst_CardEditor::resetEmptiesAndLocks()
{
    ZRFileCard* card = newCard();
    m_view->slotCurrentFilecardChanged(card);
    clickInto(m_view->answerEdit());
    QTest::keyClicks(m_view->answerEdit(), QStringLiteral("kept"));
    m_view->resetEditView();
    QVERIFY(m_view->currentFileCard() == nullptr);
    QVERIFY(!m_view->typeChoice()->isEnabled());
    QVERIFY(!m_view->getEditToolbar()->isEnabled());
    QVERIFY(m_view->answerEdit()->toPlainText().isEmpty());
    // What was typed is not lost by the reset.
    QVERIFY(stored(card->id())->answerHtml().contains(QStringLiteral("kept")));
}

void tst_CardEditor::showingACardStoresNothingOfIt_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("text card") << int(TextCard);
    QTest::newRow("cloze card") << int(Cloze);
    QTest::newRow("vocabulary card") << int(Vocabulary);
}

// The lessons page keeps the card it showed in its editor while the learner learns it
// on the learning page. Showing the card and laying out the editor is no edit: letting
// the card go stores nothing of it, so neither the learning page's progress (box, last
// learned) is written back with the editor's older copy, nor the card stamped changed.
void tst_CardEditor::showingACardStoresNothingOfIt()
{
    QFETCH(int, type);
    ZRFileCard* card = newCard(type);
    // Texts as the editor writes them, style header and all.
    ZRTextEdit writer;
    writer.setPlainText(QStringLiteral("das Haus am See"));
    card->setQuestionHtml(writer.toHtml());
    writer.setPlainText(QStringLiteral("the house by the lake"));
    card->setAnswerHtml(writer.toHtml());
    card->setChanged(true);
    QVERIFY(ZRTestDatabase::database()->storeFilecard(card, kLessonId));
    QVERIFY(ZRTestSql::exec(
        QStringLiteral("UPDATE ZRFileCard SET changed = 0, object_changed_timestamp = 1000 "
                       "WHERE id = %1")
            .arg(card->id())));
    auto shown = stored(card->id());
    m_view->slotCurrentFilecardChanged(shown.get());
    for (const QSize& size : {QSize(900, 600), QSize(1100, 720)}) {
        m_view->resize(size);
        QTest::qWait(20);
    }

    // Meanwhile the learning page books an answer for the card.
    auto learnt = stored(card->id());
    ZRFilecardLearningMethod* record = nullptr;
    QVERIFY(learnt->findLearningMethodRecord(ZRLearningMethod::sequence(), record));
    const QDateTime answered(QDate(2026, 12, 27), QTime(21, 15), Qt::LocalTime);
    record->setLastLearnedDateTime(answered);
    record->setCurrentBox(4);
    record->setChanged(true);
    QVERIFY(ZRTestDatabase::database()->storeFilecardLearningMethod(record, card->id()));

    QSignalSpy changed(m_view.get(), &ZRFileCardEditView::signalFileCardHasChanged);
    m_view->resetEditView();
    QCOMPARE(changed.count(), 0);
    auto after = stored(card->id());
    QDateTime lastLearned;
    after->lastLearned(ZRLearningMethod::sequence(), lastLearned);
    QCOMPARE(lastLearned, answered);
    QCOMPARE(after->currentBoxForLearningMethod(ZRLearningMethod::sequence()), 4);
    QCOMPARE(ZRTestSql::count(
                 QStringLiteral("SELECT changed FROM ZRFileCard WHERE id = %1").arg(card->id())),
             0);
    QCOMPARE(ZRTestSql::count(
                 QStringLiteral("SELECT object_changed_timestamp FROM ZRFileCard WHERE id = %1")
                     .arg(card->id())),
             1000);
}

// The tool bar's character table writes at the cursor of the text area the learner
// writes in, which keeps the focus, of every card type; not into a card that cannot be
// edited.
void tst_CardEditor::characterTableWritesAtTheCursor()
{
    ZRFileCard* card = newCard();
    m_view->slotFilecardCreated(card);
    clickInto(m_view->answerEdit());
    QTest::keyClicks(m_view->answerEdit(), QStringLiteral("Caf au lait"));
    QTextCursor cursor = m_view->answerEdit()->textCursor();
    cursor.setPosition(3);
    m_view->answerEdit()->setTextCursor(cursor);

    ZRCharacterTable* table = openCharacterTable();
    QVERIFY(table);
    QVERIFY(table->isVisible());
    ZRCharacterTableClicks::click(table, ZRCharacterTable::AccentedLetters, QStringLiteral("é"));
    QCOMPARE(m_view->answerEdit()->toPlainText(), QStringLiteral("Café au lait"));
    // The text area keeps the focus of its window.
    QCOMPARE(m_view->focusWidget(), static_cast<QWidget*>(m_view->answerEdit()));
    QTest::keyClicks(m_view->answerEdit(), QStringLiteral("!"));
    QCOMPARE(m_view->answerEdit()->toPlainText(), QStringLiteral("Café! au lait"));

    // Another text area takes the next character.
    clickInto(m_view->questionEdit());
    QTest::keyClicks(m_view->questionEdit(), QStringLiteral("Strae"));
    QTest::keyClick(m_view->questionEdit(), Qt::Key_Left);
    ZRCharacterTableClicks::click(table, ZRCharacterTable::AccentedLetters, QStringLiteral("ß"));
    QCOMPARE(m_view->questionEdit()->toPlainText(), QStringLiteral("Straße"));
    m_view->slotQuitWorkaround();
    auto copy = stored(card->id());
    QVERIFY(copy->plainAnswer().contains(QStringLiteral("Café! au lait")));
    QVERIFY(copy->plainQuestion().contains(QStringLiteral("Straße")));

    // A vocabulary card's word takes them as well.
    ZRFileCard* word = newCard(Vocabulary);
    m_view->slotFilecardCreated(word);
    clickInto(m_view->questionEdit());
    QTest::keyClicks(m_view->questionEdit(), QStringLiteral("to "));
    ZRCharacterTableClicks::click(table, ZRCharacterTable::GreekLetters, QStringLiteral("λ"));
    QVERIFY(m_view->questionEdit()->toPlainText().contains(QStringLiteral("to λ")));

    // A card that cannot be edited takes none, and the table closes with the editor.
    m_view->slotSetTextEditsReadOnly(true);
    QVERIFY(!buttonOf(m_view->getEditToolbar(), m_view->getEditToolbar()->characterTableAction())
                 ->isEnabled());
    QVERIFY(!ZRCharacterTable::insertInto(m_view->answerEdit(), QStringLiteral("λ")));
    m_view->slotSetTextEditsReadOnly(false);
    m_view->resetEditView();
    QTRY_VERIFY(!table->isVisible());
}

// The characters used last come first, the last one first, once each and at most
// kRecentCount; each learner has a list of their own, kept over the next start.
void tst_CardEditor::characterTableKeepsRecentCharactersPerLearner()
{
    ZRFileCard* card = newCard();
    m_view->slotFilecardCreated(card);
    clickInto(m_view->questionEdit());
    ZRCharacterTable* table = openCharacterTable();
    QVERIFY(table);
    ZRCharacterTableClicks::click(table, ZRCharacterTable::GreekLetters, QStringLiteral("λ"));
    ZRCharacterTableClicks::click(table, ZRCharacterTable::PhoneticAlphabet, QStringLiteral("ʃ"));
    ZRCharacterTableClicks::click(table, ZRCharacterTable::GreekLetters, QStringLiteral("λ"));
    QCOMPARE(table->recentCharacters(), (QStringList{QStringLiteral("λ"), QStringLiteral("ʃ")}));

    // Opened again, the table shows them first.
    QTest::mouseClick(
        buttonOf(m_view->getEditToolbar(), m_view->getEditToolbar()->characterTableAction()),
        Qt::LeftButton);
    QTRY_VERIFY(!table->isVisible());
    QVERIFY(openCharacterTable() == table);
    QCOMPARE(table->currentGroup(), int(ZRCharacterTable::RecentlyUsed));
    QCOMPARE(table->table()->item(0, 0)->text(), QStringLiteral("λ"));
    QCOMPARE(table->table()->item(0, 1)->text(), QStringLiteral("ʃ"));
    QVERIFY(table->emptyHint()->isHidden());
    ZRCharacterTableClicks::click(table, ZRCharacterTable::RecentlyUsed, QStringLiteral("ʃ"));
    QCOMPARE(m_view->questionEdit()->toPlainText(), QStringLiteral("λʃλʃ"));

    // The list keeps kRecentCount characters.
    const QStringList letters = ZRCharacterTable::characters(ZRCharacterTable::AccentedLetters);
    for (int i = 0; i < ZRCharacterTable::kRecentCount + 2; ++i) {
        ZRCharacterTableClicks::click(table, ZRCharacterTable::AccentedLetters, letters.at(i));
    }
    QCOMPARE(table->recentCharacters().size(), int(ZRCharacterTable::kRecentCount));
    QCOMPARE(table->recentCharacters().first(), letters.at(ZRCharacterTable::kRecentCount + 1));

    // Another learner starts with none; the first learner's come back with the next
    // table (the next start of the program).
    const QString other = QStringLiteral("jo@example.org");
    ZRTestUsers::addUser(other, QString());
    ZRUserController::instance()->getCurrentUser()->setUsername(other);
    ZRCharacterTable otherTable;
    otherTable.toggleBelow(nullptr);
    QVERIFY(otherTable.recentCharacters().isEmpty());
    QCOMPARE(otherTable.currentGroup(), int(ZRCharacterTable::AccentedLetters));
    otherTable.showGroup(ZRCharacterTable::RecentlyUsed);
    QVERIFY(!otherTable.emptyHint()->isHidden());
    ZRUserController::instance()->getCurrentUser()->setUsername(kUser);
    ZRCharacterTable nextStart;
    QCOMPARE(nextStart.recentCharacters(), table->recentCharacters());
    QCOMPARE(nextStart.currentGroup(), int(ZRCharacterTable::RecentlyUsed));
}

void tst_CardEditor::characterTableGroups_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("samples");
    QTest::addColumn<QString>("absent");
    // Letters of French, Spanish, Portuguese, German, the Nordic languages.
    QTest::newRow("letters with accents")
        << int(ZRCharacterTable::AccentedLetters) << QStringLiteral("éèêëàçñãõßøåæÿÞ")
        << QStringLiteral("×÷ł");
    // Polish, Czech, Hungarian, Turkish, Romanian, Vietnamese, Pinyin.
    QTest::newRow("more Latin letters")
        << int(ZRCharacterTable::MoreLatinLetters) << QStringLiteral("łŁąęžčřőűğışțơưǎǚə")
        << QStringLiteral("é");
    QTest::newRow("Greek letters") << int(ZRCharacterTable::GreekLetters)
                                   << QStringLiteral("ΑΩαωλςάώΐ") << QStringLiteral("΢");
    QTest::newRow("phonetic alphabet")
        << int(ZRCharacterTable::PhoneticAlphabet) << QStringLiteral("ʃʒŋθðəɛɔæʊɪˈˌː") << QString();
    QTest::newRow("symbols") << int(ZRCharacterTable::Symbols)
                             << QStringLiteral("€£„“”«»–—…°±×÷≠≤≥∞→") << QStringLiteral("a");
}

// Every group offers the characters its learners need, one per cell, and the table
// shows each with its code as the tool tip.
void tst_CardEditor::characterTableGroups()
{
    QFETCH(int, group);
    QFETCH(QString, samples);
    QFETCH(QString, absent);
    const QStringList characters = ZRCharacterTable::characters(ZRCharacterTable::Group(group));
    for (const QChar sample : samples) {
        QVERIFY2(characters.contains(QString(sample)), qPrintable(QString(sample)));
    }
    for (const QChar missing : absent) {
        QVERIFY2(!characters.contains(QString(missing)), qPrintable(QString(missing)));
    }
    QCOMPARE(QSet<QString>(characters.begin(), characters.end()).size(), characters.size());
    ZRCharacterTable table;
    table.showGroup(group);
    QTableWidget* cells = table.table();
    QCOMPARE(cells->rowCount(),
             (characters.size() + ZRCharacterTable::kColumns - 1) / ZRCharacterTable::kColumns);
    QTableWidgetItem* first = cells->item(0, 0);
    QCOMPARE(first->text(), characters.first());
    QCOMPARE(first->toolTip(), QStringLiteral("U+%1")
                                   .arg(characters.first().at(0).unicode(), 4, 16, QLatin1Char('0'))
                                   .toUpper());
    // Every character has a glyph in the table's font.
    const QFontMetrics metrics(cells->font());
    for (const QString& character : characters) {
        QVERIFY2(metrics.inFont(character.at(0)), qPrintable(character));
    }
}

void tst_CardEditor::insertedPictureShowsAtOnce_data()
{
    QTest::addColumn<bool>("question");
    QTest::newRow("into the question") << true;
    QTest::newRow("into the answer") << false;
}

// A stored card shown in the editor takes a picture at the cursor: it shows in the text
// area at once, before any other card is shown, and lands in the stored card.
void tst_CardEditor::insertedPictureShowsAtOnce()
{
    QFETCH(bool, question);
    ZRFileCard* card = newCard(TextCard);
    ZRTextEdit writer;
    writer.setPlainText(QStringLiteral("Welche Farbe hat die Flagge von Portugal?"));
    card->setQuestionHtml(writer.toHtml());
    writer.setPlainText(QStringLiteral("Grün und Rot, mit dem Wappen in der Mitte."));
    card->setAnswerHtml(writer.toHtml());
    card->setChanged(true);
    QVERIFY(ZRTestDatabase::database()->storeFilecard(card, kLessonId));
    auto shown = stored(card->id());
    m_view->slotCurrentFilecardChanged(shown.get());
    ZRTextEdit* area = question ? m_view->questionEdit() : m_view->answerEdit();
    clickInto(area);
    QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
    const QColor red(0xc0, 0x10, 0x10);
    ZRFileDialogHandler::setNextFileName(
        writeFile(QStringLiteral("flagge.png"), pngBytes(QSize(90, 60), red)));
    ZREditToolbar* toolbar = m_view->getEditToolbar();
    click(buttonOf(toolbar, toolbar->pictureAction()));

    QTRY_COMPARE(area->documentObjects().size(), 1);
    QTRY_VERIFY(area->documentObjects().first()->widget()->isVisible());
    QVERIFY(ZRPixelCount::of(area->viewport(), red) > 2000);
    m_view->slotQuitWorkaround();
    auto copy = stored(card->id());
    QVERIFY((question ? copy->questionHtml() : copy->answerHtml())
                .contains(QStringLiteral("zrimage_")));
    m_view->resetEditView();
}

void tst_CardEditor::answeringEvaluatesTicks_data()
{
    QTest::addColumn<QList<bool>>("states");
    QTest::addColumn<QList<bool>>("ticks");
    QTest::addColumn<bool>("allRight");
    QTest::addColumn<QList<int>>("rowStates");
    QTest::newRow("all ticks match")
        << QList<bool>{true, false, true} << QList<bool>{true, false, true} << true
        << QList<int>{1, 1, 1};
    QTest::newRow("a right answer left out")
        << QList<bool>{true, false, true} << QList<bool>{true, false, false} << false
        << QList<int>{1, 1, 2};
    QTest::newRow("a wrong answer ticked")
        << QList<bool>{false, true} << QList<bool>{true, true} << false << QList<int>{2, 1};
    QTest::newRow("nothing right, nothing ticked")
        << QList<bool>{false, false} << QList<bool>{false, false} << true << QList<int>{1, 1};
}

void tst_CardEditor::answeringEvaluatesTicks()
{
    QFETCH(QList<bool>, states);
    QFETCH(QList<bool>, ticks);
    ZRFileCard card;
    card.setTypeValue(MultipleChoice);
    for (int i = 0; i < states.size(); ++i) {
        auto* option = new ZRMultipleChoiceOption(&card);
        option->setState(states[i]);
        option->setAnswerHtml(QStringLiteral("answer %1").arg(i));
        card.addMultipleChoiceOption(option);
    }
    ZRMultipleChoiceWidget widget;
    widget.resize(500, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.setFileCard(&card);
    QCOMPARE(widget.rowCount(), states.size());
    // Answering shows the options unticked and read-only.
    QVERIFY(widget.answerEditAt(0)->isReadOnly());
    QVERIFY(!widget.addButton()->isVisible());
    for (int i = 0; i < ticks.size(); ++i) {
        QVERIFY(!widget.checkBoxAt(i)->isChecked());
        if (ticks[i]) {
            tick(widget.checkBoxAt(i));
        }
    }
    widget.rememberCheckedAnswers();
    QTEST(widget.evaluateAnswers(), "allRight");
    QList<int> rowStates;
    for (int i = 0; i < widget.rowCount(); ++i) {
        rowStates << widget.rowState(i);
        QVERIFY(!widget.checkBoxAt(i)->isEnabled());
    }
    QTEST(rowStates, "rowStates");
    // Answering never changes the card.
    for (int i = 0; i < states.size(); ++i) {
        QCOMPARE(card.multipleChoiceOptions().at(i)->state(), states[i]);
    }

    widget.setFileCard(&card);
    widget.restoreCheckedAnswers();
    for (int i = 0; i < ticks.size(); ++i) {
        QCOMPARE(widget.checkBoxAt(i)->isChecked(), ticks[i]);
    }
    ZRFileCard textCard;
    widget.setFileCard(&textCard);
    QCOMPARE(widget.rowCount(), 0);
}

void tst_CardEditor::answeringShowsExplanations()
{
    ZRFileCard card;
    card.setTypeValue(MultipleChoice);
    for (int i = 0; i < 2; ++i) {
        auto* option = new ZRMultipleChoiceOption(&card);
        option->setAnswerHtml(QStringLiteral("answer %1").arg(i));
        card.addMultipleChoiceOption(option);
    }
    card.multipleChoiceOptions().at(1)->setHasExplanation(true);
    card.multipleChoiceOptions().at(1)->setExplanationHtml(QStringLiteral("because of it"));
    ZRMultipleChoiceWidget widget;
    widget.resize(500, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.setFileCard(&card);
    QVERIFY(!widget.explanationButtonAt(1)->isEnabled());
    widget.setShowExplanationButtonsEnabled(true);
    QVERIFY(!widget.explanationButtonAt(0)->isEnabled());
    QVERIFY(widget.explanationButtonAt(1)->isEnabled());
    QVERIFY(!widget.explanationArea()->isVisible());
    click(widget.explanationButtonAt(1));
    QVERIFY(widget.explanationArea()->isVisible());
    QCOMPARE(widget.explanationArea()->toPlainText(), QStringLiteral("because of it"));
    widget.clearAnswers();
    QCOMPARE(widget.rowCount(), 0);
    QVERIFY(!widget.explanationArea()->isVisible());
}

void tst_CardEditor::lessonFontsReplaceEachOther()
{
    LessonFonts fonts;
    ZRFontService::instance()->setFontMediaSource(&fonts);
    ZRFontService::instance()->applyAllFontsToTheFontDatabase();
    ZREditToolbar toolbar({});
    QComboBox* families = toolbar.fontFamilyBox();
    const QString serif = ZRFontService::instance()->familiesOfLesson(1).value(0);
    const QString mono = ZRFontService::instance()->familiesOfLesson(2).value(0);
    QVERIFY(!serif.isEmpty() && !mono.isEmpty());
    // As if the system lacked the first lesson's family.
    families->removeItem(families->findText(serif, Qt::MatchExactly));
    const int count = families->count();

    toolbar.refreshLessonFonts(1);
    QCOMPARE(families->count(), count + 1);
    QCOMPARE(families->itemText(families->count() - 1), serif);
    QCOMPARE(toolbar.lessonFontFamilies(), QStringList{serif});

    // The next lesson's family is listed already: nothing is added, and the first
    // lesson's family goes.
    toolbar.refreshLessonFonts(2);
    QCOMPARE(families->count(), count);
    QCOMPARE(families->findText(serif, Qt::MatchExactly), -1);
    QVERIFY(families->findText(mono, Qt::MatchExactly) >= 0);
    QVERIFY(toolbar.lessonFontFamilies().isEmpty());
    toolbar.refreshLessonFonts(3);
    QCOMPARE(families->count(), count);
    QVERIFY(families->findText(mono, Qt::MatchExactly) >= 0);
    ZRFontService::instance()->setFontMediaSource(nullptr);
}

int main(int argc, char* argv[])
{
    // The sound players never reach a sound device.
    qputenv("PULSE_SERVER", "unix:/nonexistent/mindorra-no-sound");
    qputenv("ALSA_CONFIG_PATH", "/dev/null");
    qputenv("JACK_NO_START_SERVER", "1");
    qputenv("JACK_DEFAULT_SERVER", "mindorra-no-sound");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_CardEditor test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_cardeditor.moc"
