#pragma once

#include "ZRDialog.h"
#include "ZRFileCard.h"
#include "ZRFilecardUserdataNote.h"

#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The learner's note on a card, in a small window of its own. It edits the card's
// first note that is not removed; a card without one gets a new, empty note, stored
// at once so that it has its row. Saving stores the text when it changed; the window
// ends (save button, close button, Escape) by saving and emitting
// signalNoticeEditorFinished with the note, so a typed note is never lost.
//
// The note belongs to the card's user data; the editor keeps a guarded pointer and
// forgets a note whose card is deleted meanwhile.
class ZRNoteEditor : public ZRDialog
{
    Q_OBJECT
public:
    explicit ZRNoteEditor(QWidget* parent = nullptr);
    ~ZRNoteEditor() override;

    // Takes the card's first active note, creating and storing one when there is none
    // (the card's user data is stored first when it has no row yet). False, with the
    // editor empty, for no card or when the new note cannot be stored.
    bool setFileCard(ZRFileCard* card);
    // Shows the window with the note's text.
    void show();
    // Stores the typed text into the note when it differs; true when the note holds
    // the text in storage afterwards (also when nothing changed).
    bool saveNote();
    // Forgets card and note and empties the text.
    void resetNote();
    ZRFilecardUserdataNote* currentNote() const { return m_pNote; }
    ZRFileCard* currentFileCard() const { return m_pFileCard; }

    QPlainTextEdit* textEdit() const { return m_pTextEdit; }
    QPushButton* saveButton() const { return m_pSaveButton; }
    void retranslateUi();

signals:
    void signalNoticeEditorFinished(ZRFilecardUserdataNote* note);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finish();

    QPointer<ZRFileCard> m_pFileCard;
    QPointer<ZRFilecardUserdataNote> m_pNote;
    QLabel* m_pTitle = nullptr;
    QPlainTextEdit* m_pTextEdit = nullptr;
    QPushButton* m_pSaveButton = nullptr;
    QPushButton* m_pCloseButton = nullptr;
    bool m_finishing = false;
};
