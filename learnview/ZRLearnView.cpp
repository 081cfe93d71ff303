#include "ZRLearnView.h"

#include "FlowLayout.h"
#include "ZRAnswerInputItem.h"
#include "ZRAnswerStatistics.h"
#include "ZRCardCommands.h"
#include "ZRCategory.h"
#include "ZRCharacterTable.h"
#include "ZRClozeLineEdit.h"
#include "ZRCollectionQueries.h"
#include "ZRCurrentSelection.h"
#include "ZREditToolbar.h"
#include "ZREditorTexts.h"
#include "ZRErrorObj.h"
#include "ZRException.h"
#include "ZRFileCard.h"
#include "ZRFileCardEditView.h"
#include "ZRInputDialog.h"
#include "ZRInputTextObject.h"
#include "ZRInternalEventService.h"
#include "ZRLearnController.h"
#include "ZRLearningOptions.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaContainer.h"
#include "ZRMediaTextEdit.h"
#include "ZRModelClock.h"
#include "ZRMultipleChoiceWidget.h"
#include "ZRNoteEditor.h"
#include "ZRPieWidget.h"
#include "ZRPostOnFacebookDialog.h"
#include "ZRStyleSheets.h"
#include "ZRTextEdit.h"
#include "ZRTextTable.h"
#include "ZRUserController.h"
#include "ZRUserService.h"
#include "ZrLearnAnswerDiffView.h"
#include "ZrLearnAnswerPage.h"
#include "ui_ZRLearnView.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// Messages of the session flow.
// A sound field: the player's 60 pixels with the line, the margins and the frame.
constexpr int kSoundFieldMinimumHeight = 80;
// The narrowest width a crib is laid out at to measure its height.
constexpr int kCribMinimumTextWidth = 200;
const qint64 NOTICE_TITLE = 15132;
const qint64 EMPTY_SELECTION_TEXT = 13400;
const qint64 LOAD_FAILED_TEXT = 6792;
const qint64 TOO_FEW_TITLE = 7914;
const qint64 TOO_FEW_TEXT = 11540;
const qint64 START_ERROR_TITLE = 9690;
const qint64 START_ERROR_TEXT = 21976;
const qint64 OK_TEXT = 16234;
const qint64 NOTHING_LEFT_TEXT = 17105;
const qint64 ROUND_TEXT = 2222;
const qint64 ROUND_TITLE = 7900;
const qint64 RESTART_TEXT = 18632;
const qint64 FINISH_TEXT = 23374;
const qint64 REPEAT_TEXT = 32721;
const qint64 DRAW_FAILED_TEXT = 15455;
const qint64 ANSWER_NOT_STORED_TEXT = 17510;

// Captions, buttons and tool tips.
const qint64 ANSWER_CAPTION = 3199;
const qint64 QUESTION_CAPTION = 4612;
const qint64 CLOZE_QUESTION_CAPTION = 4078;
const qint64 CLOZE_ANSWER_CAPTION = 24972;
const qint64 OWN_ANSWER_CAPTION = 18856;
const qint64 RIGHT_TEXT = 24800;
const qint64 RIGHT_ANYWAY_TEXT = 27542;
const qint64 WRONG_TEXT = 23010;
const qint64 SHOW_ANSWER_TEXT = 21771;
const qint64 MIND_MAP_TEXT = 16606;
const qint64 CURRENT_LEARNING_TEXT = 20549;
const qint64 CRIB_CAPTION = 14611;
const qint64 SELECT_ANSWERS_TEXT = 3101;
const qint64 NEXT_CARD_TEXT = 8643;
const qint64 PROGRESS_TEXT = 28369;
const qint64 WRONG_TIP = 12324;
const qint64 RIGHT_TIP = 8994;
const qint64 SHOW_ANSWER_TIP = 3334;
const qint64 NEXT_CARD_TIP = 7922;
const qint64 TWIST_TIP = 17941;
const qint64 CRIB_TIP = 599;
const qint64 FAVOURITE_TIP = 6569;
const qint64 FAVOURITE_NOTICE_TEXT = 32337;
const qint64 BOX_TEXTS[] = {25417, 26180, 8462, 31538, 3118, 32309};

const char* const CRIB_ACTIVE_ICON =
    ":/images/recources/img/assets/toolbar/lightbulb_active-26X25.png";
const char* const FAVOURITE_ENABLED_ICON = ":/images/favourite_enabled";
const char* const FAVOURITE_DISABLED_ICON = ":/images/favourite_disabled";
const char* const TWISTED_AQ_ICON = ":/images/twistedAQ";
const char* const TWISTED_QA_ICON = ":/images/twistedQA";

const char* const VOCABULARY_FONT = "Helvetica Neue,Helvetica,Arial,sans-serif";
const int VOCABULARY_FONT_PIXELS = 28;
const int VOCABULARY_IMAGE_HEIGHT = 152;
const int VOCABULARY_AUDIO_HEIGHT = 76;
const int VOCABULARY_TEXT_HEIGHT = 400;
const int VOCABULARY_SPLIT = 200;

QString text(qint64 id)
{
    return ZRTextTable::text(id);
}

QDateTime now()
{
    return ZRModelClock::currentUtc().toLocalTime();
}

// Milliseconds from the start of a running period to now, across midnight too.
int msecsSince(const QTime& start)
{
    const int elapsed = start.msecsTo(now().time());
    return elapsed < 0 ? elapsed + 24 * 60 * 60 * 1000 : elapsed;
}

// The font of the learning options, read afresh.
QFont defaultFont()
{
    return loadDefaultFont();
}

// Shuffles in place: for each position from the second to the last, a swap with a
// position at or before it drawn with rand(), which the learning engines seed.
void shuffle(QStringList& list)
{
    for (int i = 1; i < list.size(); ++i) {
        const int j = std::rand() % (i + 1);
        list.swapItemsAt(i, j);
    }
}

// A new text replaces a button's shortcut by the text's mnemonic (none here): the
// relabelled button keeps its shortcut.
void relabel(QPushButton* button, const QString& label)
{
    const QKeySequence shortcut = button->shortcut();
    button->setText(label);
    button->setShortcut(shortcut);
}

QList<ZRInputTextObject*> inputGaps(ZRTextEdit* edit)
{
    QList<ZRInputTextObject*> gaps;
    for (ZRTextObject* object : edit->documentObjects()) {
        if (auto* gap = qobject_cast<ZRInputTextObject*>(object)) {
            gaps.append(gap);
        }
    }
    return gaps;
}

} // namespace

ZRLearnView::ZRLearnView(QWidget* parent)
    : QWidget(parent, Qt::WindowFlags())
    , m_pUi(std::make_unique<Ui::ZRLearnView>())
    , m_pMediaContainer(std::make_unique<ZRMediaContainer>())
    , m_learningMethod(ZRLearningMethod::random())
    , m_runTime(0, 0, 0, 0)
    , m_elapsedTime(0, 0, 0, 0)
{
    m_pUi->setupUi(this);
    createVocabularyViews();
    fixVocabularyMediaSizes();
    m_pUi->pushButtonShowMindMap->hide();
    // The progress strip scrolls sideways on a page narrower than its boxes; it never
    // scrolls up and down, so its area grows by the scroll bar while that is shown
    // instead of letting the bar cover the strip's foot.
    connect(m_pUi->scrollArea->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int, int maximum) { fitProgressStripHeight(maximum > 0); });

    const QList<ZRTextEdit*> cardAreas = {m_pUi->textEditQuestionImage, m_pUi->textEditQuestion,
                                          m_pUi->textEditQuestionAudio, m_pUi->textEditAnswerImage,
                                          m_pUi->textEditAnswer,        m_pUi->textEditAnswerAudio};
    for (ZRTextEdit* area : cardAreas) {
        area->setMediaProgressSource(m_pMediaContainer.get());
    }
    m_pUi->textEditCrib->setMediaProgressSource(m_pMediaContainer.get());
    m_pUi->widgetMCAnswers->setMediaContainer(m_pMediaContainer.get());

    // The answer chips of cloze cards.
    new FlowLayout(m_pUi->textEditQuestion, -1, -1, -1);

    connect(m_pUi->pushButtonGetNextFileCardAfterMC, &QPushButton::clicked, this,
            &ZRLearnView::slotGetNextFileCardAfterMC);
    connect(m_pUi->pushButtonShowMindMap, &QPushButton::clicked, this,
            &ZRLearnView::slotTestbutton);
    connect(m_pUi->pushButtonShowCrib, &QPushButton::clicked, this, &ZRLearnView::slotToggleCrib);
    connect(m_pUi->splitterQuestionAnswer, &QSplitter::splitterMoved, this,
            &ZRLearnView::slotSplitterMove);
    // The pie counts a click before the page handles it.
    for (QPushButton* button :
         {m_pUi->pushButtonTrue, m_pUi->pushButtonFalse, m_pUi->pushButtonGetNextFileCardAfterMC}) {
        connect(button, &QPushButton::clicked, m_pUi->widgetPie, &ZRPieWidget::slotFileCardLearned);
    }
    connect(m_pUi->pushButtonTrue, &QPushButton::clicked, this, &ZRLearnView::slotFileCardTrue);
    connect(m_pUi->pushButtonFalse, &QPushButton::clicked, this, &ZRLearnView::slotFileCardFalse);
    connect(m_pUi->pushButtonShowAnswer, &QPushButton::clicked, this, &ZRLearnView::slotShowAnswer);
    connect(m_pUi->pushButtonFavourite, &QPushButton::toggled, this,
            &ZRLearnView::slotFavouriteClicked);
    connect(m_pUi->pushButtonCharacterTable, &QPushButton::clicked, this,
            &ZRLearnView::slotToggleCharacterTable);
    m_pUi->pushButtonCharacterTable->setEnabled(false);
    // The character table writes into the gap the learner typed into last.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (auto* gap = qobject_cast<ZRClozeLineEdit*>(now)) {
            if (m_pUi->textEditAnswer->isAncestorOf(gap)) {
                m_pLastGap = gap;
            }
        }
    });

    m_pUi->textEditQuestion->setTextEditType(ZRTextEdit::Question);
    m_pUi->textEditAnswer->setTextEditType(ZRTextEdit::Answer);
    m_pUi->textEditAnswerAudio->setTextEditType(ZRTextEdit::AnswerSound);
    m_pUi->textEditAnswerImage->setTextEditType(ZRTextEdit::AnswerPicture);
    m_pUi->textEditQuestionAudio->setTextEditType(ZRTextEdit::QuestionSound);
    m_pUi->textEditQuestionImage->setTextEditType(ZRTextEdit::QuestionPicture);
    // A sound field keeps the room of its player, also with a larger desktop font.
    for (ZRTextEdit* sound : {m_pUi->textEditQuestionAudio, m_pUi->textEditAnswerAudio}) {
        sound->setMinimumHeight(kSoundFieldMinimumHeight);
    }
    applyVocabularySplitterSizes();
    for (ZRTextEdit* area : cardAreas) {
        area->setLearnViewEditor(true);
    }

    m_pEditToolbar = new ZREditToolbar(cardAreas, this);
    layout()->setMenuBar(m_pEditToolbar);
    m_pEditToolbar->hide();

    for (QWidget* widget :
         {static_cast<QWidget*>(m_pUi->widgetMCAnswers), m_pUi->widgetQuestionImage,
          m_pUi->widgetQuestionAudio, m_pUi->widgetAnswerImage, m_pUi->widgetAnswerAudio,
          m_pUi->widgetCrib, static_cast<QWidget*>(m_pUi->widgetEditFileCard),
          static_cast<QWidget*>(m_pUi->pushButtonGetNextFileCardAfterMC),
          static_cast<QWidget*>(m_pUi->labelSelectPossibleAnswers)}) {
        widget->hide();
    }

    retranslateUi();
    applyTextSplitterSizes();

    m_pUi->pushButtonTwistQuestionAnswer->setEnabled(false);
    connect(m_pUi->pushButtonTwistQuestionAnswer, &QPushButton::clicked, this,
            &ZRLearnView::slotTwistButtonClicked);
    m_pUi->widgetEditFileCard->disableCardNavigation();

    m_iconCribActive = QIcon(QString::fromLatin1(CRIB_ACTIVE_ICON));
    m_iconCribInactive = m_pUi->pushButtonShowCrib->icon();
    m_pUi->pushButtonFavourite->setToolTip(text(FAVOURITE_TIP));
    m_pUi->pushButtonFavourite->setProperty("overrideGlobalButtonStyle", true);
    // The form's layout has polished the button already: the style sheets select on the
    // new property only once it is polished again.
    ZRStyleSheets::repolish(m_pUi->pushButtonFavourite);
    m_pUi->pushButtonFavourite->setFocusPolicy(Qt::NoFocus);
    m_pUi->pushButtonFavourite->setCheckable(true);

    m_pNoteEditor = std::make_unique<ZRNoteEditor>(nullptr);
    m_pNoteEditor->setMinimumSize(220, 220);
    connect(m_pNoteEditor.get(), &ZRNoteEditor::signalNoticeEditorFinished, this,
            &ZRLearnView::slotNoteEditorFinished);
}

ZRLearnView::~ZRLearnView()
{
    if (m_pVocabLearnQuestionView) {
        m_pVocabLearnQuestionView->deleteLater();
    }
    if (m_pVocabLearnAnswerView) {
        m_pVocabLearnAnswerView->deleteLater();
    }
    delete m_pController.data();
    // The text areas refer to the media container: they go with the form first.
    m_pMediaContainer->setCurrentFilecard(nullptr);
}

ZRLearnController* ZRLearnView::controller() const
{
    return m_pController.data();
}

ZrLearnAnswerDiffView* ZRLearnView::vocabQuestionView() const
{
    return m_pVocabLearnQuestionView.data();
}

ZrLearnAnswerDiffView* ZRLearnView::vocabAnswerView() const
{
    return m_pVocabLearnAnswerView.data();
}

ZRFileCard* ZRLearnView::currentFileCard() const
{
    return m_pMediaContainer->getCurrentFilecard();
}

// ---------------------------------------------------------------------------------
// Session flow

void ZRLearnView::setVisible(bool visible)
{
    if (visible) {
        resetCardDisplay();
        m_pUi->labelSelectPossibleAnswers->hide();
        retranslateUi();
        // Only the start makes the page visible.
        return;
    }
    if (m_pCharacterTable) {
        m_pCharacterTable->hide();
    }
    QWidget::setVisible(false);
}

void ZRLearnView::slotStartLearning()
{
    ZRTextEdit::setLearningModeActive(true);
    m_twisted = twistQuestionAnswer();
    m_pUi->pushButtonTwistQuestionAnswer->setChecked(m_twisted);
    resetBoxLabels();
    m_learningFont = defaultFont();
    const QList<QTextEdit*> areas = {m_pUi->textEditAnswerSelf, m_pUi->textEditQuestion,
                                     m_pUi->textEditAnswer, m_pUi->textEditCrib};
    for (QTextEdit* area : areas) {
        area->setFont(m_learningFont);
    }

    int method = -1;
    loadCurrentLearnEngine(method);
    switch (method) {
    case 0:
        startSession(ZRLearningMethod::random());
        break;
    case 1:
        startSession(ZRLearningMethod::longTime());
        break;
    case 2:
        m_sequenceFinished = false;
        startSession(ZRLearningMethod::sequence());
        slotStartTimer();
        break;
    default:
        ZRLogger::instance()->error(
            QStringLiteral("ZRLearnView: no learning method %1 to start").arg(method));
        break;
    }
    QWidget::setVisible(true);
}

void ZRLearnView::startSession(ZRLearningMethod method)
{
    m_learningMethod = method;
    setEditMode(false);
    try {
        QList<int> lessonIds;
        emit signalGetCurrentLearnSelection(lessonIds);
        if (lessonIds.isEmpty()) {
            showLearnMessage(text(NOTICE_TITLE), text(EMPTY_SELECTION_TEXT));
            return;
        }
        QVector<ZRFilecardRepresentation> records;
        const bool loaded = ZRCollectionQueries::learnableCards(
            lessonIds, records, method, ZRCurrentSelection::instance()->learnSelectionFilterMode());
        if (!loaded && records.isEmpty()) {
            showLearnMessage(text(NOTICE_TITLE), text(LOAD_FAILED_TEXT));
            return;
        }
        if (records.size() < kRandomMinimumCards && method == ZRLearningMethod::random()) {
            showLearnMessage(text(TOO_FEW_TITLE), text(TOO_FEW_TEXT));
            return;
        }

        delete m_pController.data();
        m_pController = new ZRLearnController(method, lessonIds, this);
        connect(m_pController.data(), &ZRLearnController::signalFileCardDrawn, this,
                &ZRLearnView::slotControllerDrewFileCard, Qt::DirectConnection);

        const bool withPie = method != ZRLearningMethod::random();
        placeProgressPie(withPie);
        if (withPie) {
            m_pUi->widgetPie->setNumberOfFileCards(m_pController->numberOfFileCards());
        }

        m_pController->startLearning();

        m_alwaysShowCrib = alwaysShowCrib();
        m_pUi->pushButtonShowCrib->setChecked(m_alwaysShowCrib);
        m_pUi->widgetCrib->setVisible(m_alwaysShowCrib);
        // The first card was drawn before the crib button was checked: its crib goes
        // into the area now.
        if (m_alwaysShowCrib) {
            slotToggleCrib();
        }
        updateBoxLabels();
    } catch (const ZRException& exception) {
        ZRInputDialog::showError(
            this, text(START_ERROR_TITLE),
            text(START_ERROR_TEXT).arg(ZRException::messageForCode(exception.errorCode())),
            text(OK_TEXT));
    }
}

void ZRLearnView::fitProgressStripHeight(bool scrolls)
{
    QScrollArea* area = m_pUi->scrollArea;
    if (!scrolls) {
        area->setMinimumHeight(0);
        return;
    }
    area->setMinimumHeight(area->widget()->sizeHint().height() + 2 * area->frameWidth() +
                           area->horizontalScrollBar()->sizeHint().height());
}

void ZRLearnView::placeProgressPie(bool shown)
{
    QGridLayout* grid = m_pUi->gridLayout_2;
    grid->removeWidget(m_pUi->widgetPie);
    grid->removeWidget(m_pUi->labelProgress);
    if (shown) {
        grid->addWidget(m_pUi->widgetPie, 1, 13, 1, 1);
        grid->addWidget(m_pUi->labelProgress, 0, 8, 1, 6);
    }
    m_pUi->widgetPie->setVisible(shown);
    m_pUi->labelProgress->setVisible(shown);
}

void ZRLearnView::showLearnMessage(const QString& title, const QString& message)
{
    ZRInputDialog* dialog = ZRInputDialog::create(this);
    ZRInputDialog::showErrorNonModal(title, message, dialog, text(OK_TEXT), ZRErrorObj());
    connect(dialog, &ZRInputDialog::signalYesButtonClick, this,
            &ZRLearnView::signalLearnDialogClosed);
    connect(dialog, &QDialog::rejected, this, &ZRLearnView::signalLearnDialogClosed);
    connect(this, &ZRLearnView::signalViewChanged, dialog, &ZRInputDialog::slotViewChanged);
}

void ZRLearnView::showNotStored(const QString& message)
{
    // The learner goes on learning: the notice neither waits nor leaves the page.
    ZRInputDialog* dialog = ZRInputDialog::create(this);
    ZRInputDialog::showErrorNonModal(text(START_ERROR_TITLE), message, dialog, text(OK_TEXT),
                                     ZRErrorObj());
    connect(this, &ZRLearnView::signalViewChanged, dialog, &ZRInputDialog::slotViewChanged);
}

void ZRLearnView::slotControllerDrewFileCard(ZRFileCard* fileCard)
{
    if (fileCard) {
        m_displayState = QuestionShown;
        showFileCard(fileCard);
    } else if (m_learningMethod != ZRLearningMethod::sequence()) {
        resetCardDisplay();
        showLearnMessage(text(NOTICE_TITLE), text(NOTHING_LEFT_TEXT));
    } else if (!m_stopping) {
        finishSequenceRound();
    }

    ZRFileCard* current = currentFileCard();
    // The card editor takes the card when the learner opens it (setEditMode): until then
    // it holds none, so that it never shows a card the engine's object no longer holds.
    if (!current) {
        m_pUi->widgetEditFileCard->slotCurrentFilecardChanged(nullptr);
    }
    updateCribIcon();
    if (current && current->typeValue() == FILECARD_VOCABULARY) {
        prepareVocabularyAnswerInput();
    }
    updateCharacterTableButton();
    restoreSplitterStates();
}

void ZRLearnView::finishSequenceRound()
{
    if (!m_pController) {
        return;
    }
    const int cards = m_pController->numberOfFileCards();
    const int toRepeat = m_pController->numberOfFileCardsToRepeat();
    const QString message = text(ROUND_TEXT).arg(cards).arg(cards - toRepeat).arg(toRepeat);
    slotPauseTimer();

    enum class Choice
    {
        Repeat,
        Restart,
        Finish
    } choice = Choice::Finish;
    if (toRepeat == 0) {
        choice = ZRInputDialog::question(this, text(ROUND_TITLE), message, text(RESTART_TEXT),
                                         text(FINISH_TEXT), true)
                     ? Choice::Restart
                     : Choice::Finish;
    } else {
        const int answer =
            ZRInputDialog::questionYesNoCancel(this, text(ROUND_TITLE), message, text(REPEAT_TEXT),
                                               text(RESTART_TEXT), text(FINISH_TEXT));
        if (answer == QMessageBox::Yes) {
            choice = Choice::Repeat;
        } else if (answer == QMessageBox::No) {
            choice = Choice::Restart;
        }
    }
    resetCardDisplay();

    switch (choice) {
    case Choice::Repeat:
        slotStartTimer();
        requestNextFileCard();
        // The repeat round is a new whole for the pie.
        if (m_pController) {
            m_pUi->widgetPie->setNumberOfFileCards(m_pController->numberOfFileCards());
        }
        break;
    case Choice::Restart:
        slotStopLearning(false);
        slotStartLearning();
        break;
    case Choice::Finish:
        m_sequenceFinished = true;
        slotStopTimer();
        slotStopLearning(false);
        emit signalLearnDialogClosed();
        break;
    }
}

void ZRLearnView::requestNextFileCard()
{
    if (!m_pController) {
        return;
    }
    try {
        m_pController->drawNextFileCard();
    } catch (const ZRException& exception) {
        ZRLogger::instance()->error(text(DRAW_FAILED_TEXT) + QStringLiteral(" ") +
                                    QString::fromUtf8(exception.what()));
    }
}

void ZRLearnView::slotFileCardTrue()
{
    judgeFileCard(true, !m_stopping);
}

void ZRLearnView::slotFileCardFalse()
{
    judgeFileCard(false, !m_stopping);
}

void ZRLearnView::judgeFileCard(bool right, bool drawNext)
{
    saveSplitterStates();
    QPushButton* button = right ? m_pUi->pushButtonTrue : m_pUi->pushButtonFalse;
    button->setEnabled(false);
    if (m_pUi->widgetEditFileCard->isVisibleTo(this)) {
        setEditMode(false);
    }
    if (ZRFileCard* card = currentFileCard()) {
        card->setTimestamp(now());
        card->setChanged(true);
        m_pUi->labelSelectPossibleAnswers->hide();
        m_pUi->textEditAnswer->clear();
        // The engine draws every card into the same object: the card editor stores what
        // it holds of this card now and lets go, so that it shows the next card afresh
        // instead of keeping this one's texts and media for it.
        if (m_pUi->widgetEditFileCard->currentFileCard()) {
            m_pUi->widgetEditFileCard->resetEditView();
        }
        if (m_pController) {
            const bool stored = right ? m_pController->fileCardAnsweredRight()
                                      : m_pController->fileCardAnsweredWrong();
            if (!stored) {
                showNotStored(text(ANSWER_NOT_STORED_TEXT));
            }
            updateBoxLabels();
            if (drawNext) {
                requestNextFileCard();
            }
            if (!alwaysShowCrib()) {
                m_pUi->widgetCrib->hide();
                m_pUi->pushButtonShowCrib->setChecked(false);
            }
        }
    }
    button->setEnabled(true);
}

void ZRLearnView::slotGetNextFileCardAfterMC()
{
    if (m_answerRight) {
        slotFileCardTrue();
    } else {
        slotFileCardFalse();
    }
    m_pUi->pushButtonGetNextFileCardAfterMC->hide();
    m_pUi->pushButtonShowAnswer->show();
}

void ZRLearnView::slotStopLearning(bool)
{
    ZRTextEdit::setLearningModeActive(false);
    if (m_pNoteEditor->isVisible()) {
        m_pNoteEditor->saveNote();
        slotNoteEditorFinished(m_pNoteEditor->currentNote());
        m_pNoteEditor->resetNote();
        m_pNoteEditor->close();
    }
    // An evaluated answer the learner has not confirmed yet is booked with the page's
    // verdict, but nothing further is drawn: the session ends here.
    m_stopping = true;
    if (m_resultPending && m_displayState == AnswerShown) {
        judgeFileCard(m_answerRight, false);
        m_resultPending = false;
        m_answerRight = false;
    }
    m_stopping = false;
    m_pUi->widgetEditFileCard->commitModifiedTexts();
    m_pMediaContainer->clearMediaList();

    if (m_pController) {
        slotPostOnFacebook();
        slotPauseTimer();
        m_pController->stopLearning();
        m_pController->deleteLater();
        m_pController = nullptr;
    }
    m_pUi->pushButtonTwistQuestionAnswer->setChecked(false);
    m_twisted = false;
    if (m_learningMethod == ZRLearningMethod::sequence()) {
        m_sequenceFinished = true;
    }
    m_displayState = NoCard;
    updateCharacterTableButton();
    emit signalUpdateTimer(QTime(0, 0, 0, 0));
}

void ZRLearnView::resetCardDisplay()
{
    m_pUi->textEditAnswer->clear();
    m_pUi->textEditAnswerSelf->clear();
    m_pUi->textEditQuestion->clear();
    m_pUi->textEditCrib->clear();
    m_pUi->splitterAnswerAnswer->show();
    m_pUi->widgetAnswer->show();
    m_pUi->widgetAnswerSelf->show();
    m_pUi->widgetQuestion->show();
    m_pUi->widgetMCAnswers->hide();
    m_pUi->widgetMCAnswers->clearAnswers();
    m_pUi->widgetEditFileCard->resetEditView();
    for (ZRTextEdit* area :
         {static_cast<ZRTextEdit*>(m_pUi->textEditQuestionImage), m_pUi->textEditQuestionAudio,
          m_pUi->textEditAnswerImage, m_pUi->textEditAnswerAudio}) {
        area->clear();
        area->hide();
    }
    for (QWidget* container : {m_pUi->widgetQuestionImage, m_pUi->widgetQuestionAudio,
                               m_pUi->widgetAnswerImage, m_pUi->widgetAnswerAudio}) {
        container->hide();
    }
    m_pMediaContainer->setCurrentFilecard(nullptr);
    deleteClozeChips();
    updateCharacterTableButton();
}

bool ZRLearnView::isSequenceSessionUnfinished() const
{
    return m_learningMethod == ZRLearningMethod::sequence() && !m_sequenceFinished;
}

void ZRLearnView::slotStartTimer()
{
    if (!m_pTimer) {
        m_pTimer = new QTimer(this);
        m_pTimer->setInterval(1000);
        connect(m_pTimer, &QTimer::timeout, this, &ZRLearnView::slotTimerUpdated);
    }
    m_runTime = now().time();
    m_pTimer->start();
    emit signalTimerActive(true);
}

void ZRLearnView::slotTimerUpdated()
{
    const int running = msecsSince(m_runTime);
    emit signalUpdateTimer(m_elapsedTime.addMSecs(running));
}

void ZRLearnView::slotPauseTimer()
{
    if (!m_pTimer || !m_pTimer->isActive()) {
        return;
    }
    m_pTimer->stop();
    m_elapsedTime = m_elapsedTime.addMSecs(msecsSince(m_runTime));
    m_runTime = QTime(0, 0, 0, 0);
    emit signalUpdateTimer(m_elapsedTime);
}

void ZRLearnView::slotStopTimer()
{
    if (!m_pTimer) {
        return;
    }
    m_pTimer->stop();
    m_runTime = QTime(0, 0, 0, 0);
    m_elapsedTime = QTime(0, 0, 0, 0);
    emit signalTimerActive(false);
}

bool ZRLearnView::isTimerInUse() const
{
    return (m_pTimer && m_pTimer->isActive()) || m_elapsedTime != QTime(0, 0, 0, 0);
}

// ---------------------------------------------------------------------------------
// Card presentation and answer checking

void ZRLearnView::createVocabularyViews()
{
    struct Side
    {
        const char* wrapperName;
        const char* viewName;
        QVBoxLayout* formLayout;
        QPointer<QWidget>* wrapper;
        QPointer<ZrLearnAnswerDiffView>* view;
    };
    const Side sides[] = {
        {"m_pVocabLearnQuestionViewWrapper", "m_pVocabLearnQuestionView", m_pUi->verticalLayout,
         &m_pVocabLearnQuestionViewWrapper, &m_pVocabLearnQuestionView},
        {"m_pVocabLearnAnswerViewWrapper", "m_pVocabLearnAnswerView", m_pUi->verticalLayout_3,
         &m_pVocabLearnAnswerViewWrapper, &m_pVocabLearnAnswerView}};
    for (const Side& side : sides) {
        auto* wrapper = new QWidget(nullptr);
        wrapper->setObjectName(QString::fromLatin1(side.wrapperName));
        auto* wrapperLayout = new QVBoxLayout(wrapper);
        wrapper->hide();
        auto* view = new ZrLearnAnswerDiffView(wrapper);
        view->setObjectName(QString::fromLatin1(side.viewName));
        // The view takes over the page: it dies with the view.
        auto* page = new ZrLearnAnswerPage(view);
        view->setPage(page);
        view->setupView();
        view->setVisible(true);
        wrapperLayout->addWidget(view);
        side.formLayout->addWidget(wrapper);
        *side.wrapper = wrapper;
        *side.view = view;
    }
    connect(m_pVocabLearnAnswerView.data(), &ZrLearnAnswerDiffView::signalDiffMatchPatchFinished,
            this, &ZRLearnView::slotDiffMatchPatchFinished);
}

void ZRLearnView::fixVocabularyMediaSizes()
{
    for (ZRTextEdit* area :
         {static_cast<ZRTextEdit*>(m_pUi->textEditQuestionImage), m_pUi->textEditAnswerImage}) {
        area->setMinimumHeight(VOCABULARY_IMAGE_HEIGHT);
        area->setMaximumHeight(VOCABULARY_IMAGE_HEIGHT);
    }
    for (ZRTextEdit* area : {m_pUi->textEditQuestionAudio, m_pUi->textEditAnswerAudio}) {
        area->setMinimumHeight(VOCABULARY_AUDIO_HEIGHT);
        area->setMaximumHeight(VOCABULARY_AUDIO_HEIGHT);
    }
    for (ZRTextEdit* area :
         {static_cast<ZRTextEdit*>(m_pUi->textEditQuestionImage), m_pUi->textEditAnswerImage,
          m_pUi->textEditQuestionAudio, m_pUi->textEditAnswerAudio}) {
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

void ZRLearnView::applyTextSplitterSizes()
{
    const int width = m_pUi->splitterQuestionAnswer->width();
    m_pUi->splitterQuestionAnswer->setSizes({width / 3, 2 * (width / 3)});
    const int answerWidth = m_pUi->splitterAnswerAnswer->width();
    m_pUi->splitterAnswerAnswer->setSizes({answerWidth / 2, answerWidth / 2});
    if (QSplitterHandle* handle = m_pUi->splitterQuestionAnswerButtons->handle(1)) {
        handle->setEnabled(false);
    }
}

void ZRLearnView::fitCribToItsText()
{
    QSplitter* splitter = m_pUi->splitterCrib;
    QTextEdit* crib = m_pUi->textEditCrib;
    const int total = splitter->height() - splitter->handleWidth();
    const int caption = m_pUi->widgetCrib->height() - crib->height();
    if (total <= 0 || caption < 0) {
        return;
    }
    // The crib's lines at its width, measured on a copy: the field may not be laid out yet.
    const std::unique_ptr<QTextDocument> copy(crib->document()->clone());
    copy->setTextWidth(std::max(crib->viewport()->width(), kCribMinimumTextWidth));
    const int text = int(std::ceil(copy->size().height())) + 2 * crib->frameWidth();
    const int room = std::min(caption + text, total / 3);
    splitter->setSizes({total - room, room});
}

void ZRLearnView::applyVocabularySplitterSizes()
{
    m_pUi->splitterQuestionAnswer->setSizes({VOCABULARY_SPLIT, VOCABULARY_SPLIT});
    for (QSplitter* splitter : {m_pUi->splitter_2, m_pUi->splitter_21}) {
        splitter->setSizes(
            {VOCABULARY_IMAGE_HEIGHT, VOCABULARY_TEXT_HEIGHT, VOCABULARY_AUDIO_HEIGHT});
        for (int i = 0; i < splitter->count(); ++i) {
            splitter->handle(i)->setEnabled(false);
        }
    }
}

void ZRLearnView::showFileCard(ZRFileCard* fileCard)
{
    ZRTextEdit::setSuppressContentsChange(true);
    relabel(m_pUi->pushButtonTrue, text(RIGHT_TEXT));

    m_pUi->textEditAnswer->setFileCard(nullptr);
    m_pUi->textEditAnswer->clear();
    m_pUi->textEditAnswerSelf->clear();
    m_pUi->widgetMCAnswers->clearAnswers();
    m_pMediaContainer->clearMediaList();
    m_pMediaContainer->setCurrentFilecard(fileCard);
    m_pUi->splitter_2->show();

    prepareVocabularyLayout(fileCard);

    const int type = fileCard->typeValue();
    if (type == FILECARD_TEXT || type == FILECARD_MULTIPLECHOICE) {
        m_pUi->textEditQuestion->setVisible(true);
        m_pUi->textEditAnswer->setVisible(true);
        m_pUi->textEditQuestion->setHtml(fileCard->questionHtml());
    } else if (type == FILECARD_CLOZE || type == FILECARD_VOCABULARY) {
        m_pUi->textEditQuestion->clear();
    }

    m_pUi->widgetMCAnswers->setFileCard(fileCard);

    if (m_pUi->pushButtonShowCrib->isChecked()) {
        m_pUi->textEditCrib->setHtml(fileCard->cribHtml());
        m_pUi->widgetCrib->show();
        if (type == FILECARD_VOCABULARY) {
            fitCribToItsText();
        }
    } else {
        m_pUi->widgetCrib->hide();
    }

    m_pUi->pushButtonShowAnswer->show();
    m_pUi->pushButtonTrue->show();
    m_pUi->pushButtonFalse->show();
    m_pUi->pushButtonGetNextFileCardAfterMC->hide();
    // A vocabulary card judged before its comparison came in left the button disabled.
    m_comparisonPending = false;
    m_pUi->pushButtonGetNextFileCardAfterMC->setEnabled(true);
    m_pUi->labelSelectPossibleAnswers->hide();

    if (type == FILECARD_TEXT || type == FILECARD_VOCABULARY) {
        m_pUi->pushButtonTwistQuestionAnswer->setEnabled(true);
        if (m_twisted) {
            showSides(true);
        }
    } else {
        m_pUi->pushButtonTwistQuestionAnswer->setEnabled(false);
    }
    m_pUi->pushButtonShowCrib->setEnabled(type != FILECARD_VOCABULARY);

    // The card's place: its category and lesson path for the main window, and whether
    // the learner may edit it (notes are offered only for cards of bought or exam
    // categories, which the learner cannot edit).
    QString lessonPath;
    if (!ZRCollectionQueries::lessonPath(fileCard->lessonKey(), lessonPath)) {
        // The window title then names no lesson; the card is shown all the same.
        lessonPath.clear();
    }
    ZRLesson loadedLesson;
    const ZRLesson* lesson = nullptr;
    if (m_pController) {
        // The session reads each lesson once, not at every card.
        lesson = m_pController->sessionLesson(fileCard->lessonKey());
    } else if (ZRCollectionQueries::loadLesson(fileCard->lessonKey(), loadedLesson)) {
        lesson = &loadedLesson;
    }
    ZRCategory category;
    const bool categoryLoaded =
        lesson && ZRCollectionQueries::loadCategory(nullptr, lesson->categoryKey(), category);
    emit signalLearnViewFileCardPath(categoryLoaded ? category.displayTitle() : QString(),
                                     lessonPath);

    deleteClozeChips();
    m_pUi->labelLearnAnswer->setText(text(ANSWER_CAPTION));
    m_pUi->labelLearnQuestion->setText(text(QUESTION_CAPTION));
    m_pUi->textEditAnswer->setFileCard(nullptr);

    switch (type) {
    case FILECARD_TEXT:
        m_pUi->widgetQuestion->show();
        m_pUi->widgetAnswer->show();
        m_pUi->widgetAnswerSelf->show();
        m_pUi->splitterAnswerAnswer->show();
        m_pUi->widgetMCAnswers->hide();
        break;
    case FILECARD_MULTIPLECHOICE:
        m_pUi->widgetQuestion->show();
        m_pUi->widgetAnswer->hide();
        m_pUi->widgetAnswerSelf->hide();
        m_pUi->splitterAnswerAnswer->hide();
        m_pUi->widgetMCAnswers->show();
        m_pUi->widgetMCAnswers->setShowExplanationButtonsEnabled(false);
        if (QWidget* explanation = m_pUi->widgetMCAnswers->explanationArea()) {
            explanation->hide();
        }
        m_pUi->labelSelectPossibleAnswers->show();
        m_pUi->pushButtonTrue->hide();
        m_pUi->pushButtonFalse->hide();
        break;
    case FILECARD_CLOZE:
        if (fileCard->displayTypeValue() == DISPLAY_CLOZE) {
            const bool chips = fileCard->pretendPossibleAnswers();
            m_pUi->widgetQuestion->setVisible(chips);
            m_pUi->splitter_2->setVisible(chips);
            m_pUi->widgetAnswer->show();
            m_pUi->widgetAnswerSelf->hide();
            m_pUi->splitterAnswerAnswer->show();
            m_pUi->widgetMCAnswers->hide();
            m_pUi->pushButtonTrue->hide();
            m_pUi->pushButtonFalse->hide();
            m_pUi->labelLearnQuestion->setText(text(CLOZE_QUESTION_CAPTION));
            m_pUi->labelLearnAnswer->setText(text(CLOZE_ANSWER_CAPTION));
            prepareClozeGaps(fileCard);
        }
        break;
    case FILECARD_VOCABULARY:
        m_pUi->widgetQuestion->show();
        m_pUi->widgetAnswer->show();
        m_pUi->widgetAnswerSelf->hide();
        m_pUi->splitterAnswerAnswer->show();
        m_pUi->widgetMCAnswers->hide();
        break;
    default:
        break;
    }

    updateFavouriteIcon();

    if (categoryLoaded && category.isReadOnly()) {
        emit signalShowNoteButton(fileCard->userdata().hasActiveNotes());
    } else {
        emit signalHideNoteButton();
    }
    ZRTextEdit::setSuppressContentsChange(false);
}

void ZRLearnView::prepareClozeGaps(ZRFileCard* fileCard)
{
    const bool chips = fileCard->pretendPossibleAnswers();
    if (chips) {
        QStringList answers;
        for (const ZRAnswerInputItem* item : fileCard->answerInputItems()) {
            if (!answers.contains(item->answer())) {
                answers.append(item->answer());
            }
        }
        shuffle(answers);
        for (const QString& answer : answers) {
            auto* chip = new ZRClozeLineEdit(m_pUi->textEditQuestion);
            chip->setText(answer);
            chip->setDragSourceMode();
            m_pUi->textEditQuestion->layout()->addWidget(chip);
            QTimer::singleShot(0, chip, &ZRClozeLineEdit::slotResizeToContent);
        }
    }
    m_pUi->textEditAnswer->setFileCard(fileCard);
    m_pUi->textEditAnswer->setHtml(fileCard->answerHtml());
    m_pUi->pushButtonTrue->hide();
    m_pUi->pushButtonFalse->hide();
    for (ZRInputTextObject* gap : inputGaps(m_pUi->textEditAnswer)) {
        if (!fileCard->answerInputItemByUuid(gap->id())) {
            continue;
        }
        gap->lineEdit()->clear();
        if (chips) {
            gap->lineEdit()->setDropTargetMode();
        }
    }
}

void ZRLearnView::deleteClozeChips()
{
    const QList<ZRClozeLineEdit*> chips = m_pUi->textEditQuestion->findChildren<ZRClozeLineEdit*>();
    for (ZRClozeLineEdit* chip : chips) {
        delete chip;
    }
}

bool ZRLearnView::showVocabularyMedia(ZRMedia* media, QWidget* container,
                                      ZrLearnAnswerDiffView* view)
{
    if (!media) {
        container->setVisible(false);
        return false;
    }
    auto* area = container->findChild<ZRTextEdit*>();
    if (view && media->typeValue() == IMAGE) {
        view->setMedia(media);
    }
    if (area) {
        area->setMediaHtml(media);
        area->setVisible(true);
    }
    container->setVisible(true);
    return true;
}

void ZRLearnView::prepareVocabularyLayout(ZRFileCard* fileCard)
{
    if (fileCard->typeValue() != FILECARD_VOCABULARY) {
        for (QWidget* container : {m_pUi->widgetQuestionImage, m_pUi->widgetQuestionAudio,
                                   m_pUi->widgetAnswerImage, m_pUi->widgetAnswerAudio}) {
            container->hide();
        }
        m_pVocabLearnQuestionViewWrapper->setVisible(false);
        m_pVocabLearnAnswerViewWrapper->setVisible(false);
        // A vocabulary card before hid both text areas (its question and its checked
        // answer live in the views) and gave the answer area its typing font: every
        // other type shows its texts in these areas, a cloze card its gaps and chips.
        m_pUi->textEditQuestion->setVisible(true);
        m_pUi->textEditAnswer->setVisible(true);
        m_pUi->textEditAnswer->setFont(m_learningFont);
        m_pUi->textEditAnswer->setReadOnly(true);
        m_pUi->textEditAnswer->setFocusPolicy(Qt::NoFocus);
        applyTextSplitterSizes();
        return;
    }

    for (ZRTextEdit* area :
         {static_cast<ZRTextEdit*>(m_pUi->textEditQuestionImage), m_pUi->textEditQuestionAudio,
          m_pUi->textEditAnswerImage, m_pUi->textEditAnswerAudio}) {
        area->setVisible(true);
    }
    m_pUi->textEditAnswer->setReadOnly(false);
    m_pUi->textEditAnswer->setTextInteractionFlags(Qt::TextEditorInteraction);
    m_pUi->textEditAnswer->setFocusPolicy(Qt::StrongFocus);
    m_pUi->textEditAnswer->setFocus();

    m_pUi->textEditQuestion->setVisible(false);
    m_pVocabLearnQuestionViewWrapper->setVisible(true);
    m_pUi->textEditAnswer->setVisible(true);
    m_pVocabLearnAnswerViewWrapper->setVisible(false);
    m_pVocabLearnQuestionView->showVocabQuestion(fileCard->questionHtml());

    ZRMedia* media = nullptr;
    m_pMediaContainer->getQuestionImageMedia(media);
    showVocabularyMedia(media, m_pUi->widgetQuestionImage, m_pVocabLearnQuestionView);
    media = nullptr;
    m_pMediaContainer->getQuestionAudioMedia(media);
    showVocabularyMedia(media, m_pUi->widgetQuestionAudio, nullptr);

    m_pUi->widgetAnswerImage->setVisible(false);
    m_pUi->widgetAnswerAudio->setVisible(false);
    applyVocabularySplitterSizes();
}

void ZRLearnView::prepareVocabularyAnswerInput()
{
    ZRTextEdit* answer = m_pUi->textEditAnswer;
    QFont font;
    font.setFamilies(QString::fromLatin1(VOCABULARY_FONT).split(QLatin1Char(',')));
    font.setPixelSize(VOCABULARY_FONT_PIXELS);
    answer->setFont(font);
    answer->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    answer->setPlainText(QStringLiteral(" "));
    QTextCursor cursor = answer->textCursor();
    const int position = cursor.position();
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format = cursor.blockFormat();
    format.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(format);
    cursor.setPosition(position);
    answer->setTextCursor(cursor);
    answer->layoutVocabularyField();
}

void ZRLearnView::slotShowAnswer()
{
    if (m_pController) {
        if (ZRAnswerStatistics* statistics = m_pController->answerStatistics()) {
            statistics->setAnswerTime(now());
        }
    }
    ZRFileCard* card = currentFileCard();
    if (!card) {
        return;
    }
    m_displayState = AnswerShown;
    m_pUi->labelSelectPossibleAnswers->hide();

    switch (card->typeValue()) {
    case FILECARD_TEXT:
        m_pUi->textEditAnswer->setHtml(m_twisted ? card->questionHtml() : card->answerHtml());
        m_pUi->pushButtonFalse->show();
        m_pUi->pushButtonTrue->show();
        m_pUi->pushButtonShowAnswer->hide();
        m_resultPending = false;
        break;
    case FILECARD_MULTIPLECHOICE:
        m_answerRight = m_pUi->widgetMCAnswers->evaluateAnswers();
        m_pUi->pushButtonShowAnswer->hide();
        m_pUi->pushButtonGetNextFileCardAfterMC->show();
        m_pUi->widgetMCAnswers->setShowExplanationButtonsEnabled(true);
        m_resultPending = true;
        break;
    case FILECARD_CLOZE:
        showClozeAnswer(card);
        break;
    case FILECARD_VOCABULARY:
        showVocabularyAnswer(card);
        break;
    default:
        qDebug("ERROR: Unknown filecard type");
        break;
    }
    updateCharacterTableButton();
}

void ZRLearnView::showClozeAnswer(ZRFileCard* card)
{
    for (ZRClozeLineEdit* chip : m_pUi->textEditQuestion->findChildren<ZRClozeLineEdit*>()) {
        chip->setDropTargetMode();
    }
    const QList<ZRInputTextObject*> gaps = inputGaps(m_pUi->textEditAnswer);
    for (ZRInputTextObject* gap : gaps) {
        gap->lineEdit()->setDropTargetMode();
    }
    bool right = true;
    for (ZRInputTextObject* gap : gaps) {
        const ZRAnswerInputItem* item = card->answerInputItemByUuid(gap->id());
        if (!item) {
            continue;
        }
        QString given = gap->text();
        QString expected = item->answer();
        if (!card->casesensitive()) {
            given = given.toLower();
            expected = expected.toLower();
        }
        if (given != expected) {
            right = false;
            gap->setAnswerState(ZRInputTextObject::AnswerWrong);
            gap->lineEdit()->setToolTip(expected);
        } else {
            gap->setAnswerState(ZRInputTextObject::AnswerRight);
        }
    }
    m_answerRight = right;
    m_pUi->pushButtonShowAnswer->hide();
    m_pUi->pushButtonGetNextFileCardAfterMC->show();
    m_resultPending = true;
}

void ZRLearnView::showVocabularyAnswer(ZRFileCard* card)
{
    m_pUi->pushButtonFalse->show();
    m_pUi->pushButtonTrue->show();
    m_pUi->pushButtonShowAnswer->hide();

    ZRMedia* media = nullptr;
    if (m_twisted) {
        m_pMediaContainer->getQuestionImageMedia(media);
    } else {
        m_pMediaContainer->getAnswerImageMedia(media);
    }
    showVocabularyMedia(media, m_pUi->widgetAnswerImage, m_pVocabLearnAnswerView);
    media = nullptr;
    if (m_twisted) {
        m_pMediaContainer->getQuestionAudioMedia(media);
    } else {
        m_pMediaContainer->getAnswerAudioMedia(media);
    }
    showVocabularyMedia(media, m_pUi->widgetAnswerAudio, nullptr);

    const QString given = m_pUi->textEditAnswer->toPlainText().trimmed();
    m_pUi->textEditAnswer->setVisible(false);
    m_pUi->pushButtonGetNextFileCardAfterMC->setEnabled(false);
    const QString expected = m_twisted ? card->questionHtml() : card->answerHtml();
    m_comparisonPending = true;
    m_pVocabLearnAnswerView->showVocabAnswer(given, expected);
    m_pVocabLearnAnswerViewWrapper->setVisible(true);
    m_resultPending = false;
}

void ZRLearnView::slotDiffMatchPatchFinished(int amountOfErrors, bool answerEntered)
{
    // A comparison that comes in after the learner judged the card with the right or
    // wrong button belongs to a card that is gone: it must not judge the card shown now.
    if (!m_comparisonPending) {
        return;
    }
    m_comparisonPending = false;
    if (answerEntered) {
        m_answerRight = amountOfErrors == 0;
        m_pUi->pushButtonGetNextFileCardAfterMC->setVisible(true);
        if (m_answerRight) {
            m_pUi->pushButtonTrue->setVisible(false);
        } else {
            m_pUi->pushButtonTrue->setVisible(true);
            relabel(m_pUi->pushButtonTrue, text(RIGHT_ANYWAY_TEXT));
        }
        m_pUi->pushButtonFalse->setVisible(false);
    }
    m_pUi->pushButtonGetNextFileCardAfterMC->setEnabled(true);
}

// ---------------------------------------------------------------------------------
// Side controls

void ZRLearnView::updateFavouriteIcon()
{
    if (ZRFileCard* card = currentFileCard()) {
        m_pUi->pushButtonFavourite->setIcon(QIcon(QString::fromLatin1(
            card->userdata().is_favourite() ? FAVOURITE_ENABLED_ICON : FAVOURITE_DISABLED_ICON)));
    }
}

void ZRLearnView::slotFavouriteClicked(bool)
{
    ZRFileCard* card = currentFileCard();
    if (!card) {
        return;
    }
    if (!card->userdata().is_favourite()) {
        ZRInternalEventService::instance()->showEventNotice(
            UserRemindedAboutSpecialFilecardFilterLearnview, text(FAVOURITE_NOTICE_TEXT));
    }
    // The notice may have run an event loop: the card must still be the current one.
    if (card != currentFileCard()) {
        return;
    }
    const ZRCommandResult result =
        ZRCardCommands::setFavourite(*card, !card->userdata().is_favourite());
    // A mark that was not stored is not shown either.
    updateFavouriteIcon();
    if (!result.isDone()) {
        showNotStored(result.message());
    }
}

void ZRLearnView::updateCribIcon()
{
    ZRFileCard* card = currentFileCard();
    const bool hasCrib =
        card && !card->cribHtml().isEmpty() && !card->plainCrib().trimmed().isEmpty();
    m_pUi->pushButtonShowCrib->setIcon(hasCrib ? m_iconCribActive : m_iconCribInactive);
}

void ZRLearnView::slotTwistButtonClicked()
{
    QPushButton* button = m_pUi->pushButtonTwistQuestionAnswer;
    if (m_twisted) {
        button->setIcon(QIcon(QString::fromLatin1(TWISTED_QA_ICON)));
        button->setChecked(false);
        showSides(false);
    } else {
        button->setIcon(QIcon(QString::fromLatin1(TWISTED_AQ_ICON)));
        button->setChecked(true);
        showSides(true);
    }
}

void ZRLearnView::showSides(bool twisted)
{
    m_twisted = twisted;
    ZRFileCard* card = currentFileCard();
    if (!card) {
        return;
    }
    const bool answerShown = m_displayState == AnswerShown;
    if (card->typeValue() == FILECARD_VOCABULARY) {
        showVocabularySide(card, twisted, m_pVocabLearnQuestionView, m_pUi->textEditQuestionImage,
                           m_pUi->textEditQuestionAudio);
        if (answerShown) {
            showVocabularySide(card, !twisted, m_pVocabLearnAnswerView, m_pUi->textEditAnswerImage,
                               m_pUi->textEditAnswerAudio);
        }
    } else {
        m_pUi->textEditQuestion->setHtml(twisted ? card->answerHtml() : card->questionHtml());
        if (answerShown) {
            m_pUi->textEditAnswer->setHtml(twisted ? card->questionHtml() : card->answerHtml());
        }
    }
}

void ZRLearnView::showVocabularySide(ZRFileCard* card, bool answerSide, ZrLearnAnswerDiffView* view,
                                     ZRTextEdit* imageArea, ZRTextEdit* audioArea)
{
    view->showVocabQuestion(answerSide ? card->answerHtml() : card->questionHtml());
    ZRMedia* media = nullptr;
    if (answerSide ? m_pMediaContainer->getAnswerImageMedia(media)
                   : m_pMediaContainer->getQuestionImageMedia(media)) {
        view->setMedia(media);
        imageArea->setMediaHtml(media);
    }
    media = nullptr;
    if (answerSide ? m_pMediaContainer->getAnswerAudioMedia(media)
                   : m_pMediaContainer->getQuestionAudioMedia(media)) {
        view->setMedia(media);
        audioArea->setMediaHtml(media);
    }
}

void ZRLearnView::slotToggleCrib()
{
    ZRFileCard* card = currentFileCard();
    if (!card) {
        return;
    }
    if (m_pUi->pushButtonShowCrib->isChecked()) {
        m_pUi->widgetCrib->show();
        m_pUi->textEditCrib->setHtml(card->cribHtml());
    } else {
        m_pUi->widgetCrib->hide();
    }
}

void ZRLearnView::slotShowNoteEditor()
{
    if (!currentFileCard() || m_pNoteEditor->isVisible()) {
        return;
    }
    emit signalEnableNoteButtonLearning(false);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    m_pNoteEditor->setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, m_pNoteEditor->size(), available));
    m_pNoteEditor->setFileCard(currentFileCard());
    m_pNoteEditor->show();
}

void ZRLearnView::slotNoteEditorFinished(ZRFilecardUserdataNote* currentActiveNotice)
{
    if (currentActiveNotice) {
        if (ZRFileCard* card = currentFileCard()) {
            emit signalShowNoteButton(card->userdata().hasActiveNotes());
        }
        m_pNoteEditor->resetNote();
    }
    emit signalEnableNoteButtonLearning(true);
}

void ZRLearnView::slotSplitterMove(int, int)
{
    m_pUi->splitterQuestionAnswerButtons->setSizes(m_pUi->splitterQuestionAnswer->sizes());
}

void ZRLearnView::saveSplitterStates()
{
    // The layout is kept for the signed-in learner; without one it is not kept.
    try {
        ZRUserService::storeLearnViewStates(
            ZRUserController::instance()->getCurrentUser()->username(),
            m_pUi->splitterQuestionAnswer->saveState(), m_pUi->splitterAnswerAnswer->saveState());
    } catch (const ZRException& exception) {
        ZRLogger::instance()->error(QStringLiteral("ZRLearnView: the splitter states were not "
                                                   "stored: ") +
                                    QString::fromUtf8(exception.what()));
    }
}

void ZRLearnView::restoreSplitterStates()
{
    try {
        m_pUi->splitterQuestionAnswer->restoreState(ZRUserService::loadLearnQuestionState());
        m_pUi->splitterAnswerAnswer->restoreState(ZRUserService::loadLearnAnswerState());
    } catch (const ZRException& exception) {
        ZRLogger::instance()->error(QStringLiteral("ZRLearnView: the splitter states were not "
                                                   "read: ") +
                                    QString::fromUtf8(exception.what()));
    }
}

void ZRLearnView::resetBoxLabels()
{
    for (QLabel* label : {m_pUi->labelBox1, m_pUi->labelBox2, m_pUi->labelBox3, m_pUi->labelBox4,
                          m_pUi->labelBox5, m_pUi->labelBox6}) {
        label->setText(QStringLiteral("00"));
    }
}

void ZRLearnView::updateBoxLabels()
{
    if (!m_pController) {
        return;
    }
    const QList<int> counts = m_pController->fileCardsPerBox();
    const QList<QLabel*> labels = {m_pUi->labelBox1, m_pUi->labelBox2, m_pUi->labelBox3,
                                   m_pUi->labelBox4, m_pUi->labelBox5, m_pUi->labelBox6};
    for (int box = 0; box < labels.size() && box < counts.size(); ++box) {
        labels.at(box)->setText(QString::asprintf("%02.0f", static_cast<double>(counts.at(box))));
    }
}

void ZRLearnView::retranslateUi()
{
    Ui::ZRLearnView* ui = m_pUi.get();
    ui->labelLearnAnswer->setText(text(ANSWER_CAPTION));
    ui->labelLearnAnswerSelf->setText(text(OWN_ANSWER_CAPTION));
    ui->labelLearnQuestion->setText(text(QUESTION_CAPTION));
    ui->pushButtonShowAnswer->setText(text(SHOW_ANSWER_TEXT));
    ui->pushButtonShowMindMap->setText(text(MIND_MAP_TEXT));
    ui->labelCurrentLearning->setText(text(CURRENT_LEARNING_TEXT));
    ui->labelLearnCrib->setText(text(CRIB_CAPTION));
    ui->labelSelectPossibleAnswers->setText(text(SELECT_ANSWERS_TEXT));
    ui->pushButtonTrue->setText(text(RIGHT_TEXT));
    ui->pushButtonFalse->setText(text(WRONG_TEXT));
    ui->pushButtonGetNextFileCardAfterMC->setText(text(NEXT_CARD_TEXT));
    ui->labelProgress->setText(text(PROGRESS_TEXT));
    ui->pushButtonShowAnswer->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
    ui->pushButtonTrue->setShortcut(QKeySequence(Qt::ALT | Qt::Key_T));
    ui->pushButtonFalse->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F));
    ui->pushButtonGetNextFileCardAfterMC->setShortcut(QKeySequence(Qt::ALT | Qt::Key_G));
    ui->pushButtonFalse->setToolTip(text(WRONG_TIP));
    ui->pushButtonTrue->setToolTip(text(RIGHT_TIP));
    ui->pushButtonShowAnswer->setToolTip(text(SHOW_ANSWER_TIP));
    ui->pushButtonGetNextFileCardAfterMC->setToolTip(text(NEXT_CARD_TIP));
    ui->pushButtonTwistQuestionAnswer->setToolTip(text(TWIST_TIP));
    ui->pushButtonShowCrib->setToolTip(text(CRIB_TIP));
    ui->pushButtonCharacterTable->setToolTip(text(ZREditorTexts::InsertCharacter));
    if (m_pCharacterTable) {
        m_pCharacterTable->retranslateUi();
    }
    const QList<QLabel*> durations = {ui->labelBoxDuration1, ui->labelBoxDuration2,
                                      ui->labelBoxDuration3, ui->labelBoxDuration4,
                                      ui->labelBoxDuration5, ui->labelBoxDuration6};
    for (int box = 0; box < durations.size(); ++box) {
        durations.at(box)->setText(text(BOX_TEXTS[box]));
    }
}

void ZRLearnView::slotPostOnFacebook()
{
    if (!m_pController) {
        return;
    }
    const QMap<QString, qint64> counts = m_pController->answerCounts();
    const int right = static_cast<int>(counts.value(QStringLiteral("right")));
    const int wrong = static_cast<int>(counts.value(QStringLiteral("wrong")));
    if (right + wrong < kResultDialogAnswers) {
        return;
    }
    ZRPostOnFacebookDialog dialog(nullptr);
    dialog.setStatistics(right, wrong);
    dialog.setPostButtonEnabled(true);
    dialog.exec();
    dialog.userChoice();
}

ZRCharacterTable* ZRLearnView::characterTable() const
{
    return m_pCharacterTable.data();
}

QWidget* ZRLearnView::typedAnswerField() const
{
    ZRFileCard* card = currentFileCard();
    if (!card || m_displayState != QuestionShown || !m_pUi->widgetLearnPure->isVisibleTo(this)) {
        return nullptr;
    }
    if (card->typeValue() == FILECARD_VOCABULARY) {
        ZRTextEdit* answer = m_pUi->textEditAnswer;
        return answer->isVisibleTo(this) && !answer->isReadOnly() ? answer : nullptr;
    }
    if (card->typeValue() != FILECARD_CLOZE || card->displayTypeValue() != DISPLAY_CLOZE ||
        card->pretendPossibleAnswers()) {
        return nullptr;
    }
    QLineEdit* first = nullptr;
    for (ZRInputTextObject* gap : inputGaps(m_pUi->textEditAnswer)) {
        QLineEdit* edit = gap->lineEdit();
        if (edit == m_pLastGap) {
            return edit;
        }
        if (!first) {
            first = edit;
        }
    }
    return first;
}

void ZRLearnView::updateCharacterTableButton()
{
    const bool typed = typedAnswerField() != nullptr;
    m_pUi->pushButtonCharacterTable->setEnabled(typed);
    if (!typed && m_pCharacterTable) {
        m_pCharacterTable->hide();
    }
}

void ZRLearnView::slotToggleCharacterTable()
{
    if (!m_pCharacterTable) {
        m_pCharacterTable = new ZRCharacterTable(this);
        connect(m_pCharacterTable.data(), &ZRCharacterTable::signalCharacterChosen, this,
                &ZRLearnView::slotInsertCharacter);
    }
    m_pCharacterTable->toggleBelow(m_pUi->pushButtonCharacterTable);
}

void ZRLearnView::slotInsertCharacter(const QString& character)
{
    ZRCharacterTable::insertInto(typedAnswerField(), character);
}

void ZRLearnView::slotTestbutton()
{
    m_pVocabLearnAnswerView->loadPage();
    m_pVocabLearnQuestionView->loadPage();
}

void ZRLearnView::slotStartEditing(bool checked)
{
    if (!currentFileCard()) {
        return;
    }
    if (isTimerInUse()) {
        if (checked) {
            slotPauseTimer();
        } else {
            slotStartTimer();
        }
    }
    ZRTextEdit::setLearningModeActive(!checked);
    setEditMode(checked);
}

void ZRLearnView::setEditMode(bool editing)
{
    ZRFileCard* card = currentFileCard();
    if (editing) {
        if (card) {
            if (card->typeValue() == FILECARD_TEXT) {
                m_ownAnswerHtml = m_pUi->textEditAnswerSelf->toHtml();
            } else {
                m_pUi->widgetMCAnswers->rememberCheckedAnswers();
            }
            m_pUi->textEditAnswer->saveInputTexts();
        }
        m_pUi->widgetEditFileCard->slotCurrentFilecardChanged(card);
        m_pUi->gridLayout_3->setVerticalSpacing(15);
        m_pUi->widgetLearnPure->hide();
        // The card editor has a character table of its own.
        updateCharacterTableButton();
        m_pUi->widgetEditFileCard->show();
        m_pUi->widgetEditFileCard->showCribIfChecked();
        m_pUi->widgetEditFileCard->slotSetNewFont(defaultFont());
        m_pUi->widgetEditFileCard->retranslateUi();
        return;
    }
    m_pUi->gridLayout_3->setVerticalSpacing(0);
    m_pUi->widgetEditFileCard->hide();
    m_pUi->widgetLearnPure->show();
    if (card) {
        showFileCard(card);
        if (card->typeValue() == FILECARD_TEXT) {
            m_pUi->textEditAnswerSelf->setHtml(m_ownAnswerHtml);
        } else {
            m_pUi->widgetMCAnswers->restoreCheckedAnswers();
        }
        m_pUi->textEditAnswer->restoreInputTexts();
        if (m_displayState == AnswerShown) {
            slotShowAnswer();
        }
    }
    updateCharacterTableButton();
}
