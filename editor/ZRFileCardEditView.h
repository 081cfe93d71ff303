#pragma once

#include "ZRMediaPlayerOwner.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;
class ZRCategory;
class ZREditToolbar;
class ZRFileCard;
class ZRMedia;
class ZRMediaContainer;
class ZRMediaTextEdit;
class ZRMultipleChoiceWidget;
class ZRNoteEditor;
class ZRTextEdit;

// The card editor of the lessons page and the learning page: one card of any of the
// four types, edited in place.
//
// Form (object names in parentheses): a top row with the card type choice
// (comboBoxFilecardType), the cloze options (checkBoxCaseSensitive,
// checkBoxPretendAnswers) and the crib, note and favourite buttons
// (pushButtonShowCrib, pushButtonNote, pushButtonFavourite); the tool bar
// (getEditToolbar); the question and answer sides side by side
// (splitterQuestionAnswer with widgetQuestion and widgetAnswer), and the crib below
// (widgetCrib). By type:
// - text card: question (textEditQuestion) and answer (textEditAnswer), crib;
// - multiple choice: question and the answer table (widgetMCAnswers), crib;
// - cloze: only the text with its gaps, kept as the card's answer (textEditAnswer),
//   with the two cloze options, crib;
// - vocabulary card: on each side a picture field, the word and a sound field
//   (textEditQuestionImage, textEditQuestion, textEditQuestionAudio and the answer
//   side's three), no crib.
//
// Storing: an edited text is written into the card and stored (commitModifiedTexts)
// when a text area asks for it (textMustBeSaved: an object inserted or removed, the
// focus left), before another card is shown or the view is reset, on the type
// choice and the options, and when the page calls commitModifiedTexts. Media are
// stored when they are added. The card is a guarded pointer: a card object deleted
// elsewhere empties the editor, and nothing is stored for it.
//
// The editor is the first ancestor a media player in its text areas looks for
// (ZRMediaPlayerOwner); vocabulary pictures and sounds ask it to delete their medium
// through slotDeleteAndUpdateVocabMedia.
class ZRFileCardEditView : public QWidget, public ZRMediaPlayerOwner
{
    Q_OBJECT
public:
    explicit ZRFileCardEditView(QWidget* parent = nullptr);
    ~ZRFileCardEditView() override;

    Kind mediaPlayerOwnerKind() const override { return Kind::CardEditor; }

    ZRFileCard* currentFileCard() const { return m_pFileCard; }
    ZREditToolbar* getEditToolbar() const { return m_pEditToolbar; }
    ZRMediaContainer* mediaContainer() const { return m_pMediaContainer; }
    ZRNoteEditor* noteEditor() const { return m_pNoteEditor; }
    ZRMultipleChoiceWidget* multipleChoiceWidget() const { return m_pMultipleChoice; }
    ZRTextEdit* questionEdit() const { return m_pQuestion; }
    ZRTextEdit* answerEdit() const { return m_pAnswer; }
    ZRTextEdit* cribEdit() const { return m_pCrib; }
    ZRTextEdit* questionImageEdit() const;
    ZRTextEdit* questionAudioEdit() const { return m_pQuestionAudio; }
    ZRTextEdit* answerImageEdit() const { return m_pAnswerImage; }
    ZRTextEdit* answerAudioEdit() const { return m_pAnswerAudio; }
    QComboBox* typeChoice() const { return m_pTypeChoice; }
    QCheckBox* caseSensitiveBox() const { return m_pCaseSensitive; }
    QCheckBox* pretendAnswersBox() const { return m_pPretendAnswers; }
    QPushButton* cribButton() const { return m_pCribButton; }
    QPushButton* noteButton() const { return m_pNoteButton; }
    QPushButton* favouriteButton() const { return m_pFavouriteButton; }
    // Every text area of the view (the multiple-choice rows included).
    QList<ZRTextEdit*> textEdits() const;

    // Empty editor, disabled type choice and tool bar; pending edits are stored first.
    void resetEditView();
    // Stores every edited text of the card shown; true when nothing was pending or the
    // card was stored.
    bool commitModifiedTexts();
    void retranslateUi();
    void showCribIfChecked();
    void disableCardNavigation();

public slots:
    void slotCurrentFilecardChanged(ZRFileCard* card);
    void slotSetNewFont(const QFont& font);
    void slotQuitWorkaround();
    // 1: the question (the cloze text of a cloze card) gets the focus.
    void slotInitViewAfterCreatingNewFilecard(int focus);
    void slotFilecardCreated(ZRFileCard* card);
    void setFocusOnQuestionTextedit();
    void slotHideNoteEditorElementsOnCategoryChange(ZRCategory* category);
    void slotSetPlaceholderText(bool show);
    void slotSetCribTextEmpty();
    void slotSetTextEditsReadOnly(bool readOnly);
    void slotSetCurrentFavouriteIcon(bool favourite);
    // Deletes the vocabulary medium (its row and the container's entries of its name)
    // and shows the vocabulary fields afresh; the medium is deleted later.
    void slotDeleteAndUpdateVocabMedia(ZRMedia* media);

    // The tool bar's media buttons.
    void slotImportImage();
    void slotInsertFormula();
    void slotImportAudio();
    void slotImportVideo();

signals:
    void signalFileCardHasChanged(bool changed);
    void stepToNextFilecard(bool forward);
    void signalAddNewFilecard();
    void signalFavouriteStateChanged();

private slots:
    void slotTypeChosen(int index);
    void slotCribToggled(bool checked);
    void slotFavouriteClicked(bool checked);
    void slotShowNoteEditor();
    void slotNoteEditorFinished();
    void slotClozeOptionsChanged();
    void slotFileCardDestroyed();
    void slotTextMustBeSaved();
    void slotDisableTypeChange();
    void slotMultipleChoiceEditsChanged();

private:
    void buildForm();
    ZRTextEdit* createTextEdit(ZRTextEdit* edit, const QString& objectName, int kind);
    void connectTextEdit(ZRTextEdit* edit);
    void loadCard();
    void clearTextEdits();
    void applyTypeLayout(int type);
    // The texts that differ by card type (captions and placeholders).
    void applyTypeTexts(int type);
    // A vocabulary card's word fields are at least as high as their text's line; the other
    // cards take the default font back.
    void fitVocabularyWordFields(bool vocabulary);
    void updateVocabularyFields();
    void markUnmodified();
    bool storeTexts();
    bool storeClozeItems();
    bool storeCard();
    // The vocabulary field the media buttons work on for the current text area (the
    // answer side's when the answer side has the focus).
    ZRTextEdit* vocabularyField(bool picture) const;
    bool answerSideActive() const;
    void removeVocabularyMedia(bool picture, bool answerSide);
    void refreshToolbarEdits();
    void refreshNoteButton();
    void setEditable(bool editable);
    void stepToCard(bool forward);

    QPointer<ZRFileCard> m_pFileCard;
    ZRMediaContainer* m_pMediaContainer = nullptr;
    ZREditToolbar* m_pEditToolbar = nullptr;
    ZRNoteEditor* m_pNoteEditor = nullptr;
    ZRMultipleChoiceWidget* m_pMultipleChoice = nullptr;
    QComboBox* m_pTypeChoice = nullptr;
    QLabel* m_pTypeLabel = nullptr;
    QCheckBox* m_pCaseSensitive = nullptr;
    QCheckBox* m_pPretendAnswers = nullptr;
    QPushButton* m_pCribButton = nullptr;
    QPushButton* m_pNoteButton = nullptr;
    QPushButton* m_pFavouriteButton = nullptr;
    QSplitter* m_pSplitter = nullptr;
    QWidget* m_pQuestionSide = nullptr;
    QWidget* m_pAnswerSide = nullptr;
    QWidget* m_pCribSide = nullptr;
    QLabel* m_pQuestionLabel = nullptr;
    QLabel* m_pAnswerLabel = nullptr;
    QLabel* m_pCribLabel = nullptr;
    ZRTextEdit* m_pQuestion = nullptr;
    ZRTextEdit* m_pAnswer = nullptr;
    ZRTextEdit* m_pCrib = nullptr;
    ZRMediaTextEdit* m_pQuestionImage = nullptr;
    ZRTextEdit* m_pQuestionAudio = nullptr;
    ZRTextEdit* m_pAnswerImage = nullptr;
    ZRTextEdit* m_pAnswerAudio = nullptr;
    QFont m_font;
    bool m_fontSet = false;
    bool m_loading = false;
    bool m_cardChanged = false;
    bool m_readOnly = false;
    bool m_navigationDisabled = false;
    bool m_commitQueued = false;
    bool m_committing = false;
    // The learner was told that the card's edits could not be stored; told again only
    // after a store landed.
    bool m_storeFailureShown = false;
    bool m_categoryPresent = true;
    int m_shownTextsType = -1;
};
