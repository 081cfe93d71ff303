#pragma once

#include "ZRLearningMethod.h"
#include "ZRMediaPlayerOwner.h"

#include <QFont>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QWidget>

#include <memory>

class QLineEdit;
class QTimer;
class ZRCharacterTable;
class ZREditToolbar;
class ZRFileCard;
class ZRFilecardUserdataNote;
class ZRLearnController;
class ZRMedia;
class ZRMediaContainer;
class ZRNoteEditor;
class ZRTextEdit;
class ZrLearnAnswerDiffView;

namespace Ui {
class ZRLearnView;
}

// The learning page: runs one learning session at a time over the learner's learn
// selection. It asks the lessons page for the selection, creates the learn controller
// of the method chosen in the options, shows each drawn card by its type, lets the
// learner reveal and judge the answer (or checks ticked options, cloze gaps and typed
// vocabulary answers itself), hands the verdict to the controller and ends the session
// with a notice, the sequence round question or the result dialog. It also runs the
// learning clock that the main window shows.
//
// Contract for the main window:
// - slotStartLearning() starts a session; before the page is left (or a
//   synchronisation starts) slotStopTimer() and slotStopLearning() stop it. Stopping
//   books an answer the page has judged but the learner has not confirmed yet, and
//   draws nothing more.
// - signalGetCurrentLearnSelection() must be answered synchronously: the receiver fills
//   in the lesson ids before the emission returns.
// - The controller's draws reach the page as direct calls, so every drawn card is on
//   screen before the call that drew it returns.
// - Showing the page through a page stack does not make it visible by itself
//   (setVisible(true) only resets the card area); the start does.
// - While a session is on screen and the card editor is closed the page holds the text
//   areas' learning mode (ZRTextEdit::setLearningModeActive): no drags, no object
//   editing. While it fills the text areas for a card it holds their contents-change
//   suppression.
// GUI thread only.
class ZRLearnView : public QWidget, public ZRMediaPlayerOwner
{
    Q_OBJECT
public:
    explicit ZRLearnView(QWidget* parent = nullptr);
    ~ZRLearnView() override;

    Kind mediaPlayerOwnerKind() const override { return Kind::LearnView; }

    // Empties the card area (texts, media areas, options, cloze chips, the card editor)
    // and forgets the current card; twist, crib, favourite and labels stay.
    void resetCardDisplay();
    // A sequence session that was neither finished nor stopped.
    bool isSequenceSessionUnfinished() const;
    // The clock runs or holds time.
    bool isTimerInUse() const;

    // What tests and the main window read.
    Ui::ZRLearnView* form() const { return m_pUi.get(); }
    ZRLearnController* controller() const;
    ZRFileCard* currentFileCard() const;
    ZRMediaContainer* mediaContainer() const { return m_pMediaContainer.get(); }
    ZrLearnAnswerDiffView* vocabQuestionView() const;
    ZrLearnAnswerDiffView* vocabAnswerView() const;
    QWidget* vocabQuestionViewWrapper() const { return m_pVocabLearnQuestionViewWrapper; }
    QWidget* vocabAnswerViewWrapper() const { return m_pVocabLearnAnswerViewWrapper; }
    ZRNoteEditor* noteEditor() const { return m_pNoteEditor.get(); }
    ZREditToolbar* editToolbar() const { return m_pEditToolbar; }
    // The table of special characters; null until its button opened it once.
    ZRCharacterTable* characterTable() const;
    // Where the learner types the answer of the card shown: a vocabulary card's answer
    // area, or the gap of a cloze card without answer chips that last had the focus
    // (the first gap before any); null for other cards and once the answer is shown.
    QWidget* typedAnswerField() const;
    ZRLearningMethod learningMethod() const { return m_learningMethod; }
    int displayState() const { return m_displayState; }
    bool isAnswerRight() const { return m_answerRight; }
    bool isResultPending() const { return m_resultPending; }
    bool isTwisted() const { return m_twisted; }
    QTime elapsedTime() const { return m_elapsedTime; }

    // The display states of the current card.
    enum DisplayState
    {
        NoCard = 0,
        QuestionShown = 1,
        AnswerShown = 2
    };

    // The result dialog appears from this many answers of a session on.
    static constexpr int kResultDialogAnswers = 10;
    // The random method needs this many cards.
    static constexpr int kRandomMinimumCards = 5;

signals:
    void signalGetCurrentLearnSelection(QList<int>& pio_learnSelection);
    void signalLearnViewFileCardPath(QString category, QString lesson);
    void signalUpdateTimer(QTime elapsedTime);
    void signalTimerActive(bool active);
    void signalLearnDialogClosed();
    void signalViewChanged();
    void signalHideNoteButton();
    void signalShowNoteButton(bool hasNotes);
    void signalEnableNoteButtonLearning(bool enabled);

public slots:
    void slotControllerDrewFileCard(ZRFileCard* fileCard);
    void slotFileCardTrue();
    void slotFileCardFalse();
    void slotGetNextFileCardAfterMC();
    void slotShowAnswer();
    void slotSplitterMove(int pos, int index);
    void slotToggleCrib();
    void slotTimerUpdated();
    void slotTwistButtonClicked();
    void slotFavouriteClicked(bool isChecked);
    void slotPostOnFacebook();
    void slotTestbutton();
    void setVisible(bool visible) override;
    void slotStartLearning();
    void slotStopLearning(bool sync = false);
    void slotStartEditing(bool checked);
    void slotStartTimer();
    void slotPauseTimer();
    void slotStopTimer();
    void slotDiffMatchPatchFinished(int amountOfErrors = 0, bool answerEntered = false);
    void slotShowNoteEditor();
    void slotNoteEditorFinished(ZRFilecardUserdataNote* currentActiveNotice);
    // The character table: opened by pushButtonCharacterTable, it writes into the
    // typed-answer field of the card shown.
    void slotToggleCharacterTable();
    void slotInsertCharacter(const QString& character);

private:
    // Session flow.
    void startSession(ZRLearningMethod method);
    void requestNextFileCard();
    void showLearnMessage(const QString& title, const QString& text);
    // Tells the learner that a change of the shown card (its answer, its favourite mark)
    // was not stored and the card stayed as it was.
    void showNotStored(const QString& message);
    void finishSequenceRound();
    // Books the shown card as right or wrong; draws the next card when asked to.
    void judgeFileCard(bool right, bool drawNext);
    void placeProgressPie(bool shown);
    // Keeps the whole height of the progress strip in view, above the sideways scroll bar
    // while the strip scrolls.
    void fitProgressStripHeight(bool scrolls);

    // Card presentation and answer checking.
    void showFileCard(ZRFileCard* fileCard);
    void prepareVocabularyLayout(ZRFileCard* fileCard);
    void prepareClozeGaps(ZRFileCard* fileCard);
    void prepareVocabularyAnswerInput();
    void showClozeAnswer(ZRFileCard* fileCard);
    void showVocabularyAnswer(ZRFileCard* fileCard);
    void deleteClozeChips();
    void applyTextSplitterSizes();
    void applyVocabularySplitterSizes();
    // A vocabulary card needs its room for the word and the comparison of the answer: the
    // crib beside it takes the height of its text, at most a third of the page's card area.
    void fitCribToItsText();
    void createVocabularyViews();
    void fixVocabularyMediaSizes();
    // Shows the medium in the media text area and gives it to the view (an image only);
    // hides the area's container without one. Returns whether there was one.
    bool showVocabularyMedia(ZRMedia* media, QWidget* container, ZrLearnAnswerDiffView* view);

    // Side controls.
    void updateFavouriteIcon();
    void updateCribIcon();
    // Shows the card the right way round or twisted (answer as question), the answer
    // side too once it is shown.
    void showSides(bool twisted);
    // Puts one side of a vocabulary card (its text, image and sound) into the view and
    // the media areas.
    void showVocabularySide(ZRFileCard* card, bool answerSide, ZrLearnAnswerDiffView* view,
                            ZRTextEdit* imageArea, ZRTextEdit* audioArea);
    void saveSplitterStates();
    void restoreSplitterStates();
    void resetBoxLabels();
    void updateBoxLabels();
    void retranslateUi();
    void setEditMode(bool editing);
    // The character table button is there for a card with a typed answer field; without
    // one the table closes.
    void updateCharacterTableButton();

    std::unique_ptr<Ui::ZRLearnView> m_pUi;
    QPointer<ZRLearnController> m_pController;
    ZREditToolbar* m_pEditToolbar = nullptr;
    std::unique_ptr<ZRMediaContainer> m_pMediaContainer;
    ZRLearningMethod m_learningMethod;
    QTimer* m_pTimer = nullptr;
    QTime m_runTime;
    QTime m_elapsedTime;
    bool m_sequenceFinished = false;
    QIcon m_iconCribInactive;
    QIcon m_iconCribActive;
    bool m_answerRight = false;
    bool m_twisted = false;
    bool m_alwaysShowCrib = false;
    bool m_resultPending = false;
    std::unique_ptr<ZRNoteEditor> m_pNoteEditor;
    QPointer<QWidget> m_pVocabLearnQuestionViewWrapper;
    QPointer<QWidget> m_pVocabLearnAnswerViewWrapper;
    QPointer<ZrLearnAnswerDiffView> m_pVocabLearnQuestionView;
    QPointer<ZrLearnAnswerDiffView> m_pVocabLearnAnswerView;
    QString m_ownAnswerHtml;
    int m_displayState = NoCard;
    // The font of the learning options, read when the session started.
    QFont m_learningFont;
    // The typed vocabulary answer is being compared; its result judges the card shown.
    bool m_comparisonPending = false;
    QPointer<ZRCharacterTable> m_pCharacterTable;
    // The gap of a cloze card the learner typed into last.
    QPointer<QLineEdit> m_pLastGap;
    // A stop is under way: its booking of a pending answer draws nothing.
    bool m_stopping = false;
};
