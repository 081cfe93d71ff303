#include "ZRFileCardEditView.h"

#include "ZRAnswerInputItem.h"
#include "ZRCardCommands.h"
#include "ZRCategory.h"
#include "ZRComboBoxFontSize.h"
#include "ZREditToolbar.h"
#include "ZREditorTexts.h"
#include "ZRFileCard.h"
#include "ZRFileDialogHandler.h"
#include "ZRFilecardUserdata.h"
#include "ZRInputDialog.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaContainer.h"
#include "ZRMediaService.h"
#include "ZRMediaTextEdit.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRMultipleChoiceWidget.h"
#include "ZRNoteEditor.h"
#include "ZRStyleSheets.h"
#include "ZRTextEdit.h"
#include "ZRTextObject.h"
#include "ZRTextTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
// The crib editor's kind: a text field that is neither question nor answer.
constexpr int CribKind = 2;
constexpr int VocabularyPictureHeight = 152;
// The player's 60 pixels with the line, the document's margins and the frame around it.
constexpr int VocabularySoundHeight = 80;
const QSize IconButtonSize(36, 28);
constexpr int MultipleChoiceMinimumWidth = 260;
// The narrowest width a vocabulary word is laid out at to measure its height.
constexpr int VocabularyWordMinimumWidth = 200;
constexpr int DialogFileKey = 1;
const QString FavouriteOn = QStringLiteral(":/images/favourite_enabled_small");
const QString FavouriteOff = QStringLiteral(":/images/favourite_disabled_small");
const QString GapPrefix = QStringLiteral("input_");

QLabel* captionLabel(QWidget* parent, const QString& objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setMinimumHeight(19);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}
} // namespace

ZRFileCardEditView::ZRFileCardEditView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZRFileCardEditView"));
    m_pMediaContainer = new ZRMediaContainer(this);
    buildForm();
    m_pNoteEditor = new ZRNoteEditor(this);
    m_pNoteEditor->hide();
    connect(m_pNoteEditor, &ZRNoteEditor::signalNoticeEditorFinished, this,
            &ZRFileCardEditView::slotNoteEditorFinished);
    retranslateUi();
    resetEditView();
}

ZRFileCardEditView::~ZRFileCardEditView()
{
    // The text areas drop their objects before the container deletes the media.
    if (m_pFileCard != nullptr) {
        disconnect(m_pFileCard, nullptr, this, nullptr);
    }
    clearTextEdits();
}

ZRTextEdit* ZRFileCardEditView::createTextEdit(ZRTextEdit* edit, const QString& objectName,
                                               int kind)
{
    edit->setObjectName(objectName);
    edit->setMediaProgressSource(m_pMediaContainer);
    edit->setTextEditType(kind);
    connectTextEdit(edit);
    return edit;
}

void ZRFileCardEditView::connectTextEdit(ZRTextEdit* edit)
{
    connect(edit, &ZRTextEdit::textMustBeSaved, this, &ZRFileCardEditView::slotTextMustBeSaved);
    connect(edit, &ZRTextEdit::signalDisableTypeChange, this,
            &ZRFileCardEditView::slotDisableTypeChange);
    connect(edit, &ZRTextEdit::signalAddNewFilecard, this,
            &ZRFileCardEditView::signalAddNewFilecard);
}

void ZRFileCardEditView::buildForm()
{
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayoutEditView"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    // Top row: type, cloze options, crib, note and favourite.
    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayoutCardControls"));
    top->setSpacing(10);
    m_pTypeLabel = new QLabel(this);
    m_pTypeLabel->setObjectName(QStringLiteral("labelFilecardType"));
    top->addWidget(m_pTypeLabel);
    m_pTypeChoice = new QComboBox(this);
    m_pTypeChoice->setObjectName(QStringLiteral("comboBoxFilecardType"));
    // As wide as its longest type name, which the texts bring later.
    m_pTypeChoice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (int type = FILECARD_TEXT; type <= FILECARD_VOCABULARY; ++type) {
        m_pTypeChoice->addItem(QString(), type);
    }
    top->addWidget(m_pTypeChoice);
    top->addStretch(1);
    m_pCribButton = new QPushButton(this);
    m_pCribButton->setObjectName(QStringLiteral("pushButtonShowCrib"));
    m_pCribButton->setCheckable(true);
    m_pCribButton->setFlat(true);
    m_pCribButton->setIcon(QIcon(QStringLiteral(":/editor/icons/crib.svg")));
    top->addWidget(m_pCribButton);
    m_pNoteButton = new QPushButton(this);
    m_pNoteButton->setObjectName(QStringLiteral("pushButtonNote"));
    m_pNoteButton->setFlat(true);
    m_pNoteButton->setIcon(QIcon(QStringLiteral(":/editor/icons/note.svg")));
    top->addWidget(m_pNoteButton);
    m_pFavouriteButton = new QPushButton(this);
    m_pFavouriteButton->setObjectName(QStringLiteral("pushButtonFavourite"));
    m_pFavouriteButton->setCheckable(true);
    m_pFavouriteButton->setFlat(true);
    m_pFavouriteButton->setIcon(QIcon(FavouriteOff));
    m_pFavouriteButton->setIconSize(QSize(24, 21));
    top->addWidget(m_pFavouriteButton);
    // Icon buttons as large as their icons, not as wide as the program's text buttons.
    for (QPushButton* button : {m_pCribButton, m_pNoteButton, m_pFavouriteButton}) {
        button->setProperty("overrideGlobalButtonStyle", true);
        button->setFixedSize(IconButtonSize);
    }
    layout->addLayout(top);

    // The cloze options, on a row of their own: their texts are long.
    auto* clozeOptions = new QHBoxLayout;
    clozeOptions->setObjectName(QStringLiteral("horizontalLayoutClozeOptions"));
    clozeOptions->setSpacing(16);
    m_pCaseSensitive = new QCheckBox(this);
    m_pCaseSensitive->setObjectName(QStringLiteral("checkBoxCaseSensitive"));
    clozeOptions->addWidget(m_pCaseSensitive);
    m_pPretendAnswers = new QCheckBox(this);
    m_pPretendAnswers->setObjectName(QStringLiteral("checkBoxPretendAnswers"));
    clozeOptions->addWidget(m_pPretendAnswers);
    clozeOptions->addStretch(1);
    layout->addLayout(clozeOptions);

    // The text areas, made before the tool bar that serves them.
    m_pQuestion = createTextEdit(new ZRTextEdit(this), QStringLiteral("textEditQuestion"),
                                 ZRTextEdit::Question);
    m_pAnswer =
        createTextEdit(new ZRTextEdit(this), QStringLiteral("textEditAnswer"), ZRTextEdit::Answer);
    m_pCrib = createTextEdit(new ZRTextEdit(this), QStringLiteral("textEditCrib"), CribKind);
    m_pQuestionImage = new ZRMediaTextEdit(this);
    createTextEdit(m_pQuestionImage, QStringLiteral("textEditQuestionImage"),
                   ZRTextEdit::QuestionPicture);
    m_pQuestionAudio = createTextEdit(new ZRTextEdit(this), QStringLiteral("textEditQuestionAudio"),
                                      ZRTextEdit::QuestionSound);
    m_pAnswerImage = createTextEdit(new ZRTextEdit(this), QStringLiteral("textEditAnswerImage"),
                                    ZRTextEdit::AnswerPicture);
    m_pAnswerAudio = createTextEdit(new ZRTextEdit(this), QStringLiteral("textEditAnswerAudio"),
                                    ZRTextEdit::AnswerSound);
    for (ZRTextEdit* field : {static_cast<ZRTextEdit*>(m_pQuestionImage), m_pAnswerImage}) {
        field->setFixedHeight(VocabularyPictureHeight);
    }
    for (ZRTextEdit* field : {m_pQuestionAudio, m_pAnswerAudio}) {
        field->setFixedHeight(VocabularySoundHeight);
    }
    for (ZRTextEdit* field : {static_cast<ZRTextEdit*>(m_pQuestionImage), m_pQuestionAudio,
                              m_pAnswerImage, m_pAnswerAudio}) {
        field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    m_pEditToolbar = new ZREditToolbar(textEdits(), this);
    layout->addWidget(m_pEditToolbar);

    m_pSplitter = new QSplitter(Qt::Horizontal, this);
    m_pSplitter->setObjectName(QStringLiteral("splitterQuestionAnswer"));
    m_pSplitter->setChildrenCollapsible(false);
    m_pSplitter->setHandleWidth(15);

    m_pQuestionSide = new QWidget(m_pSplitter);
    m_pQuestionSide->setObjectName(QStringLiteral("widgetQuestion"));
    auto* questionLayout = new QVBoxLayout(m_pQuestionSide);
    questionLayout->setContentsMargins(0, 0, 0, 0);
    questionLayout->setSpacing(4);
    m_pQuestionLabel = captionLabel(m_pQuestionSide, QStringLiteral("labelQuestion"));
    questionLayout->addWidget(m_pQuestionLabel);
    questionLayout->addWidget(m_pQuestionImage);
    questionLayout->addWidget(m_pQuestion, 1);
    questionLayout->addWidget(m_pQuestionAudio);

    m_pAnswerSide = new QWidget(m_pSplitter);
    m_pAnswerSide->setObjectName(QStringLiteral("widgetAnswer"));
    auto* answerLayout = new QVBoxLayout(m_pAnswerSide);
    answerLayout->setContentsMargins(0, 0, 0, 0);
    answerLayout->setSpacing(4);
    m_pAnswerLabel = captionLabel(m_pAnswerSide, QStringLiteral("labelAnswer"));
    answerLayout->addWidget(m_pAnswerLabel);
    answerLayout->addWidget(m_pAnswerImage);
    answerLayout->addWidget(m_pAnswer, 1);
    m_pMultipleChoice = new ZRMultipleChoiceWidget(m_pAnswerSide);
    m_pMultipleChoice->setObjectName(QStringLiteral("widgetMCAnswers"));
    m_pMultipleChoice->setEditMode(true);
    m_pMultipleChoice->setMediaContainer(m_pMediaContainer);
    m_pMultipleChoice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Room for an option's check box, its text and its two buttons beside the question.
    m_pMultipleChoice->setMinimumWidth(MultipleChoiceMinimumWidth);
    answerLayout->addWidget(m_pMultipleChoice, 1);
    answerLayout->addWidget(m_pAnswerAudio);
    m_pSplitter->addWidget(m_pQuestionSide);
    m_pSplitter->addWidget(m_pAnswerSide);
    m_pSplitter->setStretchFactor(0, 1);
    m_pSplitter->setStretchFactor(1, 1);
    layout->addWidget(m_pSplitter, 1);

    m_pCribSide = new QWidget(this);
    m_pCribSide->setObjectName(QStringLiteral("widgetCrib"));
    auto* cribLayout = new QVBoxLayout(m_pCribSide);
    cribLayout->setContentsMargins(0, 0, 0, 0);
    cribLayout->setSpacing(4);
    m_pCribLabel = captionLabel(m_pCribSide, QStringLiteral("labelCrib"));
    cribLayout->addWidget(m_pCribLabel);
    m_pCrib->setMaximumHeight(120);
    cribLayout->addWidget(m_pCrib);
    m_pCribSide->hide();
    layout->addWidget(m_pCribSide);

    // Ctrl+Return steps to the next card (or a new one), Ctrl+Shift+Return back.
    for (const bool forward : {true, false}) {
        const int shift = forward ? 0 : int(Qt::ShiftModifier);
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            auto* shortcut =
                new QShortcut(QKeySequence(int(Qt::ControlModifier) | shift | key), this);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this,
                    [this, forward]() { stepToCard(forward); });
        }
    }

    connect(m_pTypeChoice, QOverload<int>::of(&QComboBox::activated), this,
            &ZRFileCardEditView::slotTypeChosen);
    connect(m_pCaseSensitive, &QCheckBox::toggled, this,
            &ZRFileCardEditView::slotClozeOptionsChanged);
    connect(m_pPretendAnswers, &QCheckBox::toggled, this,
            &ZRFileCardEditView::slotClozeOptionsChanged);
    connect(m_pCribButton, &QPushButton::toggled, this, &ZRFileCardEditView::slotCribToggled);
    connect(m_pFavouriteButton, &QPushButton::clicked, this,
            &ZRFileCardEditView::slotFavouriteClicked);
    connect(m_pNoteButton, &QPushButton::clicked, this, &ZRFileCardEditView::slotShowNoteEditor);
    connect(m_pMultipleChoice, &ZRMultipleChoiceWidget::signalOptionsChanged, this,
            &ZRFileCardEditView::slotTextMustBeSaved);
    connect(m_pMultipleChoice, &ZRMultipleChoiceWidget::signalDisableTypeChange, this,
            &ZRFileCardEditView::slotDisableTypeChange);
    connect(m_pMultipleChoice, &ZRMultipleChoiceWidget::signalTextEditsChanged, this,
            &ZRFileCardEditView::slotMultipleChoiceEditsChanged);
    connect(m_pEditToolbar, &ZREditToolbar::signalImportImage, this,
            &ZRFileCardEditView::slotImportImage);
    connect(m_pEditToolbar, &ZREditToolbar::signalInsertFormula, this,
            &ZRFileCardEditView::slotInsertFormula);
    connect(m_pEditToolbar, &ZREditToolbar::signalImportAudio, this,
            &ZRFileCardEditView::slotImportAudio);
    connect(m_pEditToolbar, &ZREditToolbar::signalImportVideo, this,
            &ZRFileCardEditView::slotImportVideo);
}

ZRTextEdit* ZRFileCardEditView::questionImageEdit() const
{
    return m_pQuestionImage;
}

QList<ZRTextEdit*> ZRFileCardEditView::textEdits() const
{
    QList<ZRTextEdit*> edits{m_pQuestion,      m_pAnswer,      m_pCrib,       m_pQuestionImage,
                             m_pQuestionAudio, m_pAnswerImage, m_pAnswerAudio};
    if (m_pMultipleChoice != nullptr) {
        edits += m_pMultipleChoice->textEdits();
    }
    return edits;
}

void ZRFileCardEditView::slotMultipleChoiceEditsChanged()
{
    for (ZRTextEdit* edit : m_pMultipleChoice->textEdits()) {
        if (!edit->property("zrConnectedToEditView").toBool()) {
            edit->setProperty("zrConnectedToEditView", true);
            connect(edit, &ZRTextEdit::textMustBeSaved, this,
                    &ZRFileCardEditView::slotTextMustBeSaved);
            connect(edit, &ZRTextEdit::signalAddNewFilecard, this,
                    &ZRFileCardEditView::signalAddNewFilecard);
            if (m_fontSet) {
                edit->setFont(m_font);
                edit->document()->setDefaultFont(m_font);
            }
        }
    }
    refreshToolbarEdits();
}

void ZRFileCardEditView::refreshToolbarEdits()
{
    m_pEditToolbar->setTextEdits(textEdits());
}

void ZRFileCardEditView::retranslateUi()
{
    using namespace ZREditorTexts;
    m_pTypeLabel->setText(ZRTextTable::text(CardType));
    const int names[] = {TextCard, MultipleChoiceCard, ClozeCard, VocabularyCard};
    for (int i = 0; i < 4; ++i) {
        m_pTypeChoice->setItemText(i, ZRTextTable::text(names[i]));
    }
    m_pCaseSensitive->setText(ZRTextTable::text(CaseSensitive));
    m_pPretendAnswers->setText(ZRTextTable::text(OfferAnswers));
    m_pCribButton->setToolTip(ZRTextTable::text(ShowCrib));
    m_pNoteButton->setToolTip(ZRTextTable::text(EditNote));
    m_pFavouriteButton->setToolTip(ZRTextTable::text(Favourite));
    m_pCribLabel->setText(ZRTextTable::text(Crib));
    m_pCrib->replacePlaceHolderText(ZRTextTable::text(CribPlaceholder));
    m_pQuestionImage->replacePlaceHolderText(ZRTextTable::text(QuestionPicture));
    m_pQuestionAudio->replacePlaceHolderText(ZRTextTable::text(QuestionSound));
    m_pAnswerImage->replacePlaceHolderText(ZRTextTable::text(AnswerPicture));
    m_pAnswerAudio->replacePlaceHolderText(ZRTextTable::text(AnswerSound));
    m_pQuestionLabel->setText(ZRTextTable::text(Question));
    m_shownTextsType = -1;
    applyTypeTexts(m_pFileCard != nullptr ? m_pFileCard->typeValue() : FILECARD_TEXT);
    m_pEditToolbar->retranslateUi();
    m_pMultipleChoice->retranslateUi();
    m_pNoteEditor->retranslateUi();
}

void ZRFileCardEditView::applyTypeTexts(int type)
{
    using namespace ZREditorTexts;
    if (type == m_shownTextsType) {
        return;
    }
    m_shownTextsType = type;
    const bool vocabulary = type == FILECARD_VOCABULARY;
    const bool cloze = type == FILECARD_CLOZE;
    m_pAnswerLabel->setText(ZRTextTable::text(cloze ? ClozeText : Answer));
    m_pQuestion->replacePlaceHolderText(
        ZRTextTable::text(vocabulary ? WordPlaceholder : QuestionPlaceholder));
    m_pAnswer->replacePlaceHolderText(ZRTextTable::text(vocabulary ? WordPlaceholder
                                                        : cloze    ? ClozePlaceholder
                                                                   : AnswerPlaceholder));
}

void ZRFileCardEditView::clearTextEdits()
{
    for (ZRTextEdit* edit :
         {m_pQuestion, m_pAnswer, m_pCrib, static_cast<ZRTextEdit*>(m_pQuestionImage),
          m_pQuestionAudio, m_pAnswerImage, m_pAnswerAudio}) {
        edit->setFileCard(nullptr);
        edit->clear();
    }
    m_pMultipleChoice->clearAnswers();
}

void ZRFileCardEditView::resetEditView()
{
    commitModifiedTexts();
    if (m_pFileCard != nullptr) {
        disconnect(m_pFileCard, nullptr, this, nullptr);
    }
    m_pFileCard = nullptr;
    if (m_pNoteEditor->isVisible()) {
        m_pNoteEditor->saveNote();
        m_pNoteEditor->hide();
    }
    m_pNoteEditor->resetNote();
    m_loading = true;
    clearTextEdits();
    for (ZRTextEdit* edit : textEdits()) {
        edit->setFollowsCurrentSelection(true);
    }
    m_pMediaContainer->setCurrentFilecard(nullptr);
    {
        const QSignalBlocker blockCase(m_pCaseSensitive);
        const QSignalBlocker blockPretend(m_pPretendAnswers);
        m_pCaseSensitive->setChecked(false);
        m_pPretendAnswers->setChecked(false);
        m_pTypeChoice->setCurrentIndex(FILECARD_TEXT);
    }
    applyTypeLayout(FILECARD_TEXT);
    m_pTypeChoice->setEnabled(false);
    m_pEditToolbar->setEnabled(false);
    m_pFavouriteButton->setEnabled(false);
    m_pNoteButton->setEnabled(false);
    slotSetCurrentFavouriteIcon(false);
    for (ZRTextEdit* edit : textEdits()) {
        edit->setReadOnly(true);
    }
    m_cardChanged = false;
    m_loading = false;
}

void ZRFileCardEditView::setEditable(bool editable)
{
    for (ZRTextEdit* edit : textEdits()) {
        edit->setReadOnly(!editable);
    }
    m_pMultipleChoice->setReadOnly(!editable);
    m_pCaseSensitive->setEnabled(editable);
    m_pPretendAnswers->setEnabled(editable);
    m_pTypeChoice->setEnabled(editable && m_pTypeChoice->isEnabled());
    const QList<QAction*> actions = m_pEditToolbar->actions();
    for (QAction* action : actions) {
        if (action != m_pEditToolbar->previousAction() && action != m_pEditToolbar->nextAction()) {
            action->setEnabled(editable);
        }
    }
    m_pEditToolbar->fontFamilyBox()->setEnabled(editable);
    m_pEditToolbar->fontSizeBox()->setEnabled(editable);
}

void ZRFileCardEditView::slotCurrentFilecardChanged(ZRFileCard* card)
{
    if (card != nullptr && card == m_pFileCard) {
        return;
    }
    if (card == nullptr) {
        resetEditView();
        return;
    }
    commitModifiedTexts();
    if (m_pFileCard != nullptr) {
        disconnect(m_pFileCard, nullptr, this, nullptr);
    }
    if (m_pNoteEditor->isVisible()) {
        m_pNoteEditor->saveNote();
        m_pNoteEditor->hide();
    }
    m_pNoteEditor->resetNote();
    m_pFileCard = card;
    connect(card, &QObject::destroyed, this, &ZRFileCardEditView::slotFileCardDestroyed);
    loadCard();
}

void ZRFileCardEditView::slotFileCardDestroyed()
{
    // The card object is gone: nothing of it may be read or stored any more.
    m_pFileCard = nullptr;
    m_loading = true;
    for (ZRTextEdit* edit : textEdits()) {
        edit->document()->setModified(false);
    }
    m_loading = false;
    resetEditView();
}

void ZRFileCardEditView::loadCard()
{
    ZRFileCard* card = m_pFileCard;
    m_loading = true;
    clearTextEdits();
    m_pMediaContainer->setCurrentFilecard(card);
    const int type = card->typeValue();
    for (ZRTextEdit* edit :
         {m_pQuestion, m_pAnswer, m_pCrib, static_cast<ZRTextEdit*>(m_pQuestionImage),
          m_pQuestionAudio, m_pAnswerImage, m_pAnswerAudio}) {
        edit->setFileCard(card);
        // A shown card is editable whatever the page's selection holder says: its
        // not-editable hints are for an editor without a card, and a hint would hide
        // what the learner types.
        edit->setFollowsCurrentSelection(false);
    }
    {
        const QSignalBlocker blockType(m_pTypeChoice);
        m_pTypeChoice->setCurrentIndex(qBound(0, type, 3));
        const QSignalBlocker blockCase(m_pCaseSensitive);
        const QSignalBlocker blockPretend(m_pPretendAnswers);
        m_pCaseSensitive->setChecked(card->casesensitive());
        m_pPretendAnswers->setChecked(card->pretendPossibleAnswers());
    }
    applyTypeLayout(type);
    m_pQuestion->setHtml(card->questionHtml());
    m_pAnswer->setHtml(card->answerHtml());
    m_pCrib->setHtml(card->cribHtml());
    if (type == FILECARD_VOCABULARY) {
        if (card->questionHtml().isEmpty()) {
            m_pQuestion->prepareVocabField();
        }
        if (card->answerHtml().isEmpty()) {
            m_pAnswer->prepareVocabField();
        }
    }
    fitVocabularyWordFields(type == FILECARD_VOCABULARY);
    m_pMultipleChoice->setFileCard(card);
    updateVocabularyFields();
    m_pEditToolbar->refreshLessonFonts(card->lessonKey());
    m_pEditToolbar->setEnabled(true);
    m_pTypeChoice->setEnabled(!m_readOnly);
    m_pFavouriteButton->setEnabled(true);
    m_pNoteButton->setEnabled(true);
    slotSetCurrentFavouriteIcon(card->userdata().is_favourite());
    setEditable(!m_readOnly);
    markUnmodified();
    m_cardChanged = false;
    applyTypeTexts(type);
    refreshNoteButton();
    m_loading = false;
}

void ZRFileCardEditView::applyTypeLayout(int type)
{
    const bool vocabulary = type == FILECARD_VOCABULARY;
    const bool cloze = type == FILECARD_CLOZE;
    const bool multipleChoice = type == FILECARD_MULTIPLECHOICE;
    m_pQuestionSide->setVisible(!cloze);
    m_pAnswer->setVisible(!multipleChoice);
    m_pMultipleChoice->setVisible(multipleChoice);
    // A side the splitter left at nothing (the question after a cloze card) gets its half.
    const QList<int> sides = m_pSplitter->sizes();
    if (!cloze && sides.size() == 2 && (sides.at(0) == 0 || sides.at(1) == 0)) {
        const int half = (sides.at(0) + sides.at(1)) / 2;
        m_pSplitter->setSizes({half, half});
    }
    for (ZRTextEdit* field : {static_cast<ZRTextEdit*>(m_pQuestionImage), m_pQuestionAudio,
                              m_pAnswerImage, m_pAnswerAudio}) {
        field->setVisible(vocabulary);
    }
    m_pCaseSensitive->setVisible(cloze);
    m_pPretendAnswers->setVisible(cloze);
    m_pCribButton->setEnabled(!vocabulary);
    m_pCribSide->setVisible(!vocabulary && m_pCribButton->isChecked());
    m_pEditToolbar->setClozeActionsVisible(cloze);
    m_pEditToolbar->setVocabularyActionsVisible(vocabulary);
    m_pEditToolbar->videoAction()->setVisible(!vocabulary);
    m_pEditToolbar->formulaAction()->setVisible(!vocabulary);
    fitVocabularyWordFields(vocabulary);
}

void ZRFileCardEditView::fitVocabularyWordFields(bool vocabulary)
{
    for (ZRTextEdit* field : {m_pQuestion, m_pAnswer}) {
        if (!vocabulary) {
            // The word's large font stays with the vocabulary card: the other cards and the
            // tool bar's font boxes show the default font again.
            field->setMinimumHeight(0);
            if (m_fontSet) {
                field->setFont(m_font);
            }
            continue;
        }
        // The word between the picture and the sound keeps the room of its line: a copy
        // laid out at the field's width tells its height, also before the field is shown.
        const std::unique_ptr<QTextDocument> copy(field->document()->clone());
        copy->setDefaultFont(field->font());
        copy->setTextWidth(std::max(field->viewport()->width(), VocabularyWordMinimumWidth));
        field->setMinimumHeight(int(std::ceil(copy->size().height())) + 2 * field->frameWidth());
    }
    if (!vocabulary && m_fontSet) {
        m_pEditToolbar->setFontControls(m_font);
    }
}

void ZRFileCardEditView::updateVocabularyFields()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    ZRFileCard* card = m_pFileCard;
    const bool vocabulary = card != nullptr && card->typeValue() == FILECARD_VOCABULARY;
    struct Field
    {
        ZRTextEdit* edit;
        bool (ZRMediaContainer::*finder)(ZRMedia*&) const;
    };
    const Field fields[] = {{m_pQuestionImage, &ZRMediaContainer::getQuestionImageMedia},
                            {m_pQuestionAudio, &ZRMediaContainer::getQuestionAudioMedia},
                            {m_pAnswerImage, &ZRMediaContainer::getAnswerImageMedia},
                            {m_pAnswerAudio, &ZRMediaContainer::getAnswerAudioMedia}};
    for (const Field& field : fields) {
        field.edit->clear();
        ZRMedia* media = nullptr;
        if (vocabulary && (m_pMediaContainer->*field.finder)(media) && media != nullptr) {
            field.edit->setMediaHtml(media);
        }
        field.edit->document()->setModified(false);
    }
    m_loading = wasLoading;
}

void ZRFileCardEditView::markUnmodified()
{
    for (ZRTextEdit* edit : textEdits()) {
        edit->document()->setModified(false);
    }
}

void ZRFileCardEditView::slotTextMustBeSaved()
{
    if (m_loading || m_commitQueued) {
        return;
    }
    // Stored once the event that asked for it has ended, so an insertion or a
    // removal in progress is complete.
    m_commitQueued = true;
    QTimer::singleShot(0, this, [this]() {
        m_commitQueued = false;
        commitModifiedTexts();
    });
}

bool ZRFileCardEditView::storeTexts()
{
    ZRFileCard* card = m_pFileCard;
    bool changed = false;
    const int type = card->typeValue();
    if (type != FILECARD_CLOZE && m_pQuestion->document()->isModified()) {
        card->setQuestionHtml(m_pQuestion->toHtml());
        changed = true;
    }
    if (type != FILECARD_MULTIPLECHOICE && m_pAnswer->document()->isModified()) {
        card->setAnswerHtml(m_pAnswer->toHtml());
        changed = true;
    }
    if (type != FILECARD_VOCABULARY && m_pCrib->document()->isModified()) {
        card->setCribHtml(m_pCrib->toHtml());
        changed = true;
    }
    if (type == FILECARD_MULTIPLECHOICE && m_pMultipleChoice->storeOptions()) {
        changed = true;
    }
    if (type == FILECARD_CLOZE && storeClozeItems()) {
        changed = true;
    }
    return changed;
}

bool ZRFileCardEditView::storeClozeItems()
{
    ZRFileCard* card = m_pFileCard;
    // The gaps in the order of the text: "input_" + id + "_" + the expected answer.
    QList<QPair<QString, QString>> gaps;
    QList<ZRTextObject*> objects = m_pAnswer->documentObjects();
    std::sort(objects.begin(), objects.end(),
              [](ZRTextObject* a, ZRTextObject* b) { return a->position() < b->position(); });
    for (ZRTextObject* object : objects) {
        const QString name = object->placeholderName();
        if (!name.startsWith(GapPrefix)) {
            continue;
        }
        const QString rest = name.mid(GapPrefix.size());
        const int separator = rest.indexOf(QLatin1Char('_'));
        gaps.append({separator < 0 ? rest : rest.left(separator),
                     separator < 0 ? QString() : rest.mid(separator + 1)});
    }
    QList<ZRAnswerInputItem*>& items = card->answerInputItems();
    QList<ZRAnswerInputItem*> kept;
    bool changed = false;
    for (int i = 0; i < gaps.size(); ++i) {
        ZRAnswerInputItem* item = nullptr;
        for (ZRAnswerInputItem* candidate : items) {
            if (candidate->uuid().compare(gaps[i].first, Qt::CaseInsensitive) == 0) {
                item = candidate;
                break;
            }
        }
        if (item == nullptr) {
            item = new ZRAnswerInputItem(card);
            item->setUuid(gaps[i].first);
            item->setStatusValue(ACTIVE);
            changed = true;
        }
        if (item->answer() != gaps[i].second || item->orderID() != i) {
            item->setAnswer(gaps[i].second);
            item->setOrderID(i);
            item->setChanged(true);
            changed = true;
        }
        kept.append(item);
    }
    for (ZRAnswerInputItem* item : items) {
        if (!kept.contains(item)) {
            item->deleteLater();
            changed = true;
        }
    }
    items = kept;
    return changed;
}

bool ZRFileCardEditView::storeCard()
{
    const ZRCommandResult stored = ZRCardCommands::storeEditedCard(*m_pFileCard);
    if (stored.isDone()) {
        m_storeFailureShown = false;
        return true;
    }
    // The editor keeps the edits and stores them at the next commit; the learner hears
    // of it once, not at every pause in the typing.
    if (!m_storeFailureShown) {
        m_storeFailureShown = true;
        ZRInputDialog::showError(this, ZRTextTable::text(ZREditorTexts::ErrorTitle),
                                 stored.message(), ZRTextTable::text(ZREditorTexts::ButtonOk));
    }
    return false;
}

bool ZRFileCardEditView::commitModifiedTexts()
{
    if (m_pFileCard == nullptr || m_committing) {
        return true;
    }
    m_committing = true;
    const bool changed = storeTexts() || m_cardChanged;
    bool stored = true;
    if (changed) {
        stored = storeCard();
        if (stored) {
            markUnmodified();
            m_cardChanged = false;
            emit signalFileCardHasChanged(true);
        }
    }
    m_committing = false;
    return stored;
}

void ZRFileCardEditView::slotTypeChosen(int index)
{
    if (m_pFileCard == nullptr || m_loading) {
        return;
    }
    const int type = m_pTypeChoice->itemData(index).toInt();
    if (type == m_pFileCard->typeValue()) {
        return;
    }
    commitModifiedTexts();
    if (m_pFileCard == nullptr) {
        return;
    }
    m_pFileCard->setTypeValue(type);
    if (type == FILECARD_MULTIPLECHOICE && m_pFileCard->multipleChoiceOptions().isEmpty()) {
        // A new multiple-choice card starts with two empty answers.
        for (int i = 0; i < 2; ++i) {
            auto* option = new ZRMultipleChoiceOption(m_pFileCard);
            option->setStatusValue(ACTIVE);
            option->setChanged(true);
            m_pFileCard->addMultipleChoiceOption(option);
        }
    }
    m_cardChanged = true;
    commitModifiedTexts();
    if (m_pFileCard != nullptr) {
        loadCard();
    }
}

void ZRFileCardEditView::slotClozeOptionsChanged()
{
    if (m_pFileCard == nullptr || m_loading) {
        return;
    }
    m_pFileCard->setCasesensitive(m_pCaseSensitive->isChecked());
    m_pFileCard->setPretendPossibleAnswers(m_pPretendAnswers->isChecked());
    m_cardChanged = true;
    commitModifiedTexts();
}

void ZRFileCardEditView::slotDisableTypeChange()
{
    if (!m_loading) {
        m_pTypeChoice->setEnabled(false);
    }
}

void ZRFileCardEditView::slotCribToggled(bool checked)
{
    const bool vocabulary =
        m_pFileCard != nullptr && m_pFileCard->typeValue() == FILECARD_VOCABULARY;
    m_pCribSide->setVisible(checked && !vocabulary);
}

void ZRFileCardEditView::showCribIfChecked()
{
    slotCribToggled(m_pCribButton->isChecked());
}

void ZRFileCardEditView::disableCardNavigation()
{
    m_navigationDisabled = true;
    m_pEditToolbar->setPageForwardEnabled(false);
    m_pEditToolbar->setPageBackwardEnabled(false);
}

void ZRFileCardEditView::slotFavouriteClicked(bool checked)
{
    if (m_pFileCard == nullptr) {
        return;
    }
    const ZRCommandResult marked = ZRCardCommands::setFavourite(*m_pFileCard, checked);
    if (!marked.isDone()) {
        slotSetCurrentFavouriteIcon(!checked);
        ZRInputDialog::showError(this, ZRTextTable::text(ZREditorTexts::ErrorTitle),
                                 marked.message(), ZRTextTable::text(ZREditorTexts::ButtonOk));
        return;
    }
    slotSetCurrentFavouriteIcon(checked);
    emit signalFavouriteStateChanged();
}

void ZRFileCardEditView::slotSetCurrentFavouriteIcon(bool favourite)
{
    const QSignalBlocker block(m_pFavouriteButton);
    m_pFavouriteButton->setChecked(favourite);
    m_pFavouriteButton->setIcon(QIcon(favourite ? FavouriteOn : FavouriteOff));
}

void ZRFileCardEditView::slotShowNoteEditor()
{
    if (m_pFileCard == nullptr || m_pNoteEditor->isVisible()) {
        return;
    }
    if (!m_pNoteEditor->setFileCard(m_pFileCard)) {
        ZRInputDialog::showError(this, ZRTextTable::text(ZREditorTexts::ErrorTitle),
                                 ZRTextTable::text(ZREditorTexts::NoteNotSaved),
                                 ZRTextTable::text(ZREditorTexts::ButtonOk));
        return;
    }
    m_pNoteEditor->adjustSize();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        m_pNoteEditor->setGeometry(QStyle::alignedRect(
            Qt::LeftToRight, Qt::AlignCenter, m_pNoteEditor->size(), screen->availableGeometry()));
    }
    m_pNoteEditor->show();
}

void ZRFileCardEditView::slotNoteEditorFinished()
{
    m_pNoteEditor->resetNote();
    refreshNoteButton();
}

void ZRFileCardEditView::refreshNoteButton()
{
    const bool hasNotes = m_pFileCard != nullptr && m_pFileCard->userdata().hasActiveNotes();
    if (m_pNoteButton->property("hasNotes").toBool() != hasNotes) {
        // Style sheets mark a card that has notes.
        m_pNoteButton->setProperty("hasNotes", hasNotes);
        ZRStyleSheets::repolish(m_pNoteButton);
    }
    m_pNoteButton->setVisible(m_categoryPresent);
}

void ZRFileCardEditView::slotHideNoteEditorElementsOnCategoryChange(ZRCategory* category)
{
    if (m_pNoteEditor->isVisible()) {
        m_pNoteEditor->saveNote();
        m_pNoteEditor->hide();
    }
    m_pNoteEditor->resetNote();
    m_categoryPresent = category != nullptr;
    refreshNoteButton();
}

void ZRFileCardEditView::slotSetNewFont(const QFont& font)
{
    m_font = font;
    m_fontSet = true;
    for (ZRTextEdit* edit : textEdits()) {
        edit->setFont(font);
        edit->document()->setDefaultFont(font);
    }
    m_pEditToolbar->setFontControls(font);
}

void ZRFileCardEditView::slotQuitWorkaround()
{
    commitModifiedTexts();
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && isAncestorOf(focused)) {
        focused->clearFocus();
    }
}

void ZRFileCardEditView::slotInitViewAfterCreatingNewFilecard(int focus)
{
    if (m_pFileCard != nullptr && !m_readOnly) {
        m_pTypeChoice->setEnabled(true);
    }
    if (focus == 1) {
        setFocusOnQuestionTextedit();
    }
}

void ZRFileCardEditView::slotFilecardCreated(ZRFileCard* card)
{
    slotCurrentFilecardChanged(card);
    slotInitViewAfterCreatingNewFilecard(1);
}

void ZRFileCardEditView::setFocusOnQuestionTextedit()
{
    const bool cloze = m_pFileCard != nullptr && m_pFileCard->typeValue() == FILECARD_CLOZE;
    ZRTextEdit* edit = cloze ? m_pAnswer : m_pQuestion;
    edit->setFocus(Qt::OtherFocusReason);
    m_pEditToolbar->setCurrentTextEdit(edit);
}

void ZRFileCardEditView::slotSetPlaceholderText(bool show)
{
    for (ZRTextEdit* edit : textEdits()) {
        if (show) {
            if (edit->document()->isEmpty()) {
                edit->setPlaceHolderActive(true);
            }
        } else if (edit->isPlaceHolderActive() || edit->isPlaceHolderNotEditableActive()) {
            edit->setPlaceHolderActive(false);
        }
    }
}

void ZRFileCardEditView::slotSetCribTextEmpty()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    m_pCrib->clear();
    m_pCrib->document()->setModified(false);
    m_loading = wasLoading;
}

void ZRFileCardEditView::slotSetTextEditsReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (readOnly) {
        m_pTypeChoice->setEnabled(false);
    } else if (m_pFileCard != nullptr) {
        m_pTypeChoice->setEnabled(true);
    }
    setEditable(!readOnly && m_pFileCard != nullptr);
}

bool ZRFileCardEditView::answerSideActive() const
{
    ZRTextEdit* current = m_pEditToolbar->currentTextEdit();
    return current != nullptr &&
           (current == m_pAnswer || current == m_pAnswerImage || current == m_pAnswerAudio);
}

ZRTextEdit* ZRFileCardEditView::vocabularyField(bool picture) const
{
    if (answerSideActive()) {
        return picture ? m_pAnswerImage : m_pAnswerAudio;
    }
    return picture ? static_cast<ZRTextEdit*>(m_pQuestionImage) : m_pQuestionAudio;
}

void ZRFileCardEditView::removeVocabularyMedia(bool picture, bool answerSide)
{
    ZRMedia* media = nullptr;
    const bool found = picture ? (answerSide ? m_pMediaContainer->getAnswerImageMedia(media)
                                             : m_pMediaContainer->getQuestionImageMedia(media))
                               : (answerSide ? m_pMediaContainer->getAnswerAudioMedia(media)
                                             : m_pMediaContainer->getQuestionAudioMedia(media));
    if (found && media != nullptr) {
        ZRTextEdit* field =
            answerSide ? (picture ? m_pAnswerImage : m_pAnswerAudio)
                       : (picture ? static_cast<ZRTextEdit*>(m_pQuestionImage) : m_pQuestionAudio);
        // The field lets go of the medium before it is removed.
        field->clear();
        // A medium left in the database is an orphan of no card's fields: the card shows
        // without it either way, and the command has logged why.
        static_cast<void>(ZRCardCommands::deleteMedia(media->id()));
        m_pMediaContainer->removeMedia(media->mediaName());
        media->deleteLater();
    }
}

void ZRFileCardEditView::slotDeleteAndUpdateVocabMedia(ZRMedia* media)
{
    if (media == nullptr) {
        return;
    }
    QPointer<ZRMedia> guarded(media);
    const QString name = media->mediaName();
    // As in removeVocabularyMedia: the fields go without the medium either way.
    static_cast<void>(ZRCardCommands::deleteMedia(media->id()));
    m_pMediaContainer->removeMedia(name);
    // The request comes from the object that shows the medium: the fields are made
    // anew, and the medium deleted, once its event has ended.
    QTimer::singleShot(0, this, [this, guarded]() {
        updateVocabularyFields();
        if (guarded != nullptr) {
            guarded->deleteLater();
        }
    });
}

void ZRFileCardEditView::slotImportImage()
{
    if (m_pFileCard == nullptr || m_readOnly) {
        return;
    }
    const QString filter = ZRTextTable::text(ZREditorTexts::PictureFiles) +
                           QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.gif *.svg)");
    const QString path = ZRFileDialogHandler::getOpenFileName(
        DialogFileKey, ZRTextTable::text(ZREditorTexts::ChoosePicture), QString(), filter);
    if (path.isEmpty()) {
        return;
    }
    commitModifiedTexts();
    const bool vocabulary = m_pFileCard->typeValue() == FILECARD_VOCABULARY;
    ZRTextEdit* edit = vocabulary ? vocabularyField(true) : m_pEditToolbar->currentTextEdit();
    if (edit == nullptr) {
        return;
    }
    if (vocabulary) {
        removeVocabularyMedia(true, answerSideActive());
    }
    // The text area reports a file it cannot take itself.
    if (!edit->importImageFile(path)) {
        return;
    }
    if (vocabulary) {
        updateVocabularyFields();
    }
    commitModifiedTexts();
}

void ZRFileCardEditView::slotInsertFormula()
{
    if (m_pFileCard == nullptr || m_readOnly) {
        return;
    }
    ZRTextEdit* edit = m_pEditToolbar->currentTextEdit();
    if (edit == nullptr || (edit->getTextEditType() >= ZRTextEdit::QuestionPicture &&
                            edit->getTextEditType() <= ZRTextEdit::AnswerSound)) {
        return;
    }
    edit->slotInsertLatexFormula();
    commitModifiedTexts();
}

void ZRFileCardEditView::slotImportAudio()
{
    if (m_pFileCard == nullptr || m_readOnly) {
        return;
    }
    const QString path = m_pMediaContainer->mediaService()->selectAudioFile();
    if (path.isEmpty()) {
        return;
    }
    commitModifiedTexts();
    const bool vocabulary = m_pFileCard->typeValue() == FILECARD_VOCABULARY;
    ZRTextEdit* edit = vocabulary ? vocabularyField(false) : m_pEditToolbar->currentTextEdit();
    if (edit == nullptr) {
        return;
    }
    if (vocabulary) {
        removeVocabularyMedia(false, answerSideActive());
    }
    edit->importAudioFile(path);
    if (vocabulary) {
        updateVocabularyFields();
    }
    if (m_pFileCard != nullptr) {
        edit->document()->setModified(true);
    }
    commitModifiedTexts();
}

void ZRFileCardEditView::slotImportVideo()
{
    if (m_pFileCard == nullptr || m_readOnly || m_pFileCard->typeValue() == FILECARD_VOCABULARY) {
        return;
    }
    ZRTextEdit* edit = m_pEditToolbar->currentTextEdit();
    if (edit == nullptr) {
        return;
    }
    commitModifiedTexts();
    if (m_pFileCard == nullptr) {
        return;
    }
    if (m_pMediaContainer->mediaService()->importVideoIntoFilecard(m_pFileCard, edit)) {
        edit->document()->setModified(true);
        commitModifiedTexts();
    }
}

void ZRFileCardEditView::stepToCard(bool forward)
{
    if (m_pFileCard == nullptr) {
        return;
    }
    commitModifiedTexts();
    emit stepToNextFilecard(forward);
}
