#pragma once

#include "ZRCharacterTable.h"
#include "ZRTextEdit.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QToolBar>

class QAction;
class QComboBox;
class QFont;
class QTextCharFormat;
class ZRComboBoxFontSize;

// The formatting tool bar of the card editor over a list of text areas. It works on
// the current one: the text area that last had the focus (the first of the list
// before any did). Its character commands go through the text area's formatting
// commands (ZRTextEdit), its buttons follow the format at the text area's cursor,
// undo and redo follow the text area's document.
//
// The media buttons (picture, formula, sound, video) and the paging actions only ask:
// the card editor answers their signals, since what they do depends on the card.
//
// Font families: the families of the system and those of the fonts stored with the
// current lesson (refreshLessonFonts), which are shown after the system's.
//
// The character table button opens a small table of special characters
// (ZRCharacterTable) below itself; a character chosen there goes to the cursor of the
// current text area (not into the vocabulary card's picture and sound fields). The
// table closes with the tool bar, when it is hidden or disabled.
class ZREditToolbar : public QToolBar
{
    Q_OBJECT
public:
    ZREditToolbar(const QList<ZRTextEdit*>& textEdits, QWidget* parent = nullptr);
    ~ZREditToolbar() override;

    // Replaces the text areas served (the multiple-choice rows are made anew per
    // card); the current one stays when it is still in the list.
    void setTextEdits(const QList<ZRTextEdit*>& textEdits);
    QList<ZRTextEdit*> textEdits() const;
    ZRTextEdit* currentTextEdit() const { return m_pCurrentEdit; }
    void setCurrentTextEdit(ZRTextEdit* edit);

    void setPageForwardEnabled(bool enabled);
    void setPageBackwardEnabled(bool enabled);
    // Removes the families added for the previous lesson and adds the families the
    // font service holds for this lesson that the list does not show yet.
    void refreshLessonFonts(int lessonId);
    QStringList lessonFontFamilies() const { return m_lessonFamilies; }
    // The font controls show the font (the card editor's default font).
    void setFontControls(const QFont& font);
    // Actions that only make sense for some card types.
    void setClozeActionsVisible(bool visible);
    void setVocabularyActionsVisible(bool visible);
    void retranslateUi();

    QAction* previousAction() const { return m_pPrevious; }
    QAction* nextAction() const { return m_pNext; }
    QAction* undoAction() const { return m_pUndo; }
    QAction* redoAction() const { return m_pRedo; }
    QAction* boldAction() const { return m_pBold; }
    QAction* italicAction() const { return m_pItalic; }
    QAction* underlineAction() const { return m_pUnderline; }
    QAction* colourAction() const { return m_pColour; }
    QAction* orderedListAction() const { return m_pOrderedList; }
    QAction* unorderedListAction() const { return m_pUnorderedList; }
    QAction* indentLeftAction() const { return m_pIndentLeft; }
    QAction* indentRightAction() const { return m_pIndentRight; }
    QAction* linkAction() const { return m_pLink; }
    QAction* clozeAction() const { return m_pCloze; }
    QAction* vocabularyAction() const { return m_pVocabulary; }
    QAction* pictureAction() const { return m_pPicture; }
    QAction* formulaAction() const { return m_pFormula; }
    QAction* soundAction() const { return m_pSound; }
    QAction* videoAction() const { return m_pVideo; }
    QAction* characterTableAction() const { return m_pCharacterTable; }
    // The table of special characters; null until the button opened it once.
    ZRCharacterTable* characterTable() const { return m_pCharacters; }
    QComboBox* fontFamilyBox() const { return m_pFontFamily; }
    ZRComboBoxFontSize* fontSizeBox() const { return m_pFontSize; }

signals:
    void signalPageFWD();
    void signalPageBWD();
    void signalImportImage();
    void signalInsertFormula();
    void signalImportAudio();
    void signalImportVideo();
    // The current text area changed.
    void signalCurrentTextEditChanged(ZRTextEdit* edit);

public slots:
    void slotBold();
    void slotItalic();
    void slotUnderline();
    void slotChangeColor();
    void slotChangeFontFamily(const QString& family);
    void slotChangeFontSize(const QString& size);
    void slotInsertOrderedList();
    void slotInsertUnorderedList();
    void slotIndentLeft();
    void slotIndentRight();
    void slotInsertLink();
    void slotInsertCloze();
    void slotSetVocab();
    void slotUndo();
    void slotRedo();
    void slotToggleCharacterTable();
    // Puts the character at the cursor of the current text area.
    void slotInsertCharacter(const QString& character);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QAction* addButton(const QString& icon, const QString& objectName, bool checkable = false);
    void watch(ZRTextEdit* edit);
    void showFormat(const QTextCharFormat& format);
    void refreshUndoRedo();
    void selectFamily(const QString& family);

    QList<QPointer<ZRTextEdit>> m_textEdits;
    QPointer<ZRTextEdit> m_pCurrentEdit;
    QStringList m_lessonFamilies;
    bool m_showingFormat = false;

    QAction* m_pPrevious = nullptr;
    QAction* m_pNext = nullptr;
    QAction* m_pUndo = nullptr;
    QAction* m_pRedo = nullptr;
    QAction* m_pBold = nullptr;
    QAction* m_pItalic = nullptr;
    QAction* m_pUnderline = nullptr;
    QAction* m_pColour = nullptr;
    QComboBox* m_pFontFamily = nullptr;
    ZRComboBoxFontSize* m_pFontSize = nullptr;
    QAction* m_pOrderedList = nullptr;
    QAction* m_pUnorderedList = nullptr;
    QAction* m_pIndentLeft = nullptr;
    QAction* m_pIndentRight = nullptr;
    QAction* m_pLink = nullptr;
    QAction* m_pCloze = nullptr;
    QAction* m_pVocabulary = nullptr;
    QAction* m_pPicture = nullptr;
    QAction* m_pFormula = nullptr;
    QAction* m_pSound = nullptr;
    QAction* m_pVideo = nullptr;
    QAction* m_pCharacterTable = nullptr;
    QPointer<ZRCharacterTable> m_pCharacters;
};
