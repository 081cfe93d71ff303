#pragma once

#include <QFont>

class QObject;
class QWidget;

// What the lessons page asks of the card editor beside its card table. The editor's
// widget sits below the table; the page connects its signals by name
// (signalFileCardHasChanged(bool), stepToNextFilecard(bool), signalAddNewFilecard(),
// signalFavouriteStateChanged()) and its slots (slotCurrentFilecardChanged(ZRFileCard*),
// slotFilecardCreated(ZRFileCard*), setFocusOnQuestionTextedit(),
// slotHideNoteEditorElementsOnCategoryChange(ZRCategory*), slotSetPlaceholderText(bool),
// slotSetCribTextEmpty(), slotSetTextEditsReadOnly(bool), slotSetCurrentFavouriteIcon(bool)),
// and the tool bar's signalPageFWD() and signalPageBWD(). A name the editor lacks is
// left unconnected. The page owns the pane; the widget belongs to the page's form.
class ZRCardEditorPane
{
public:
    virtual ~ZRCardEditorPane();

    virtual QWidget* widget() const = 0;
    // The editor's tool bar (paging, fonts); null when it has none.
    virtual QObject* toolbar() const = 0;
    // Empty editor; pending edits are stored first.
    virtual void resetEditView() = 0;
    // Stores pending edits of the shown card; true when nothing failed.
    virtual bool commitModifiedTexts() = 0;
    virtual void retranslateUi() = 0;
    virtual void setNewFont(const QFont& font) = 0;
    // Releases what the editor holds of the signed-in user's cards.
    virtual void quitWorkaround() = 0;
    // Prepares a new card; focus 1 puts the cursor into the question.
    virtual void initViewAfterCreatingNewFilecard(int focus) = 0;
    virtual void setPageForwardEnabled(bool enabled) = 0;
    virtual void setPageBackwardEnabled(bool enabled) = 0;
    // The tool bar's font list with the fonts stored with the lesson.
    virtual void refreshLessonFonts(int lessonId) = 0;
};
