#pragma once

#include "ZRMediaPlayerOwner.h"
#include "ZRPlaceHolderTextEdit.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <memory>

class QRubberBand;
class ZRFileCard;
class ZRImageTextObject;
class ZRMedia;
class ZRMediaContainer;
class ZRTextObject;
class ZRTextObjectInterface;

// The rich-text editor of card texts. Embedded pictures, formulas, players and
// gaps are text objects (ZRTextObject): one object character each, with an
// overlay widget the document interface keeps over the character.
//
// Object bookkeeping:
// - m_textObjects holds every object made for the document (the editor is their
//   QObject parent); m_documentObjects those whose character is in the document
//   now. Every object in the document is also in m_textObjects.
// - bindTextObjects turns placeholder image characters of loaded or pasted text
//   into objects, registerTextObject inserts a new object at the cursor, and
//   contentsChange shifts positions after every edit and retires objects whose
//   character was deleted. Each of them records one undo step
//   (ZRTextObjectUndoItem) while undo and redo are enabled, so the document's undo
//   and redo bring objects and their media's state back in step with the text.
// - Every media shown by an object in the document has its usage count raised
//   once for that object; leaving the document lowers it again.
// - An object that leaves the document by an edit or an undo is retired, not
//   deleted: players stop, gaps let go of their text and of the editor (they no
//   longer count among its gaps) until an undo brings them back.
//
// Audio players placed in the editor ask it, as their owner, for its kind and
// learn-view mark (ZRMediaPlayerOwner).
class ZRTextEdit : public ZRPlaceHolderTextEdit, public ZRMediaPlayerOwner
{
    Q_OBJECT
public:
    // The kind of card text an editor shows.
    enum ZRTextEditType
    {
        Answer = 0,
        Question = 1,
        QuestionPicture = 3,
        QuestionSound = 4,
        AnswerPicture = 5,
        AnswerSound = 6
    };

    explicit ZRTextEdit(QWidget* parent = nullptr);
    ~ZRTextEdit() override;

    void setTextEditType(int type) { m_textEditType = type; }
    int getTextEditType() const { return m_textEditType; }
    // The learn view marks its text areas right after building its form.
    void setLearnViewEditor(bool learnView) { m_learnViewEditor = learnView ? 1 : 0; }
    bool isLearnViewEditor() const { return m_learnViewEditor == 1; }
    void setFileCard(ZRFileCard* card) { m_pFileCard = card; }
    ZRFileCard* fileCard() const { return m_pFileCard; }
    void setMediaContainer(ZRMediaContainer* container) { m_pMediaContainer = container; }
    ZRMediaContainer* mediaContainer() const { return m_pMediaContainer; }
    // The resize preview shared by the picture objects of this editor.
    QRubberBand* rubberBand() const;

    const QList<ZRTextObject*>& textObjects() const { return m_textObjects; }
    const QList<ZRTextObject*>& documentObjects() const { return m_documentObjects; }

    // The object of the kind the media asks for (a picture for no media, an invalid
    // type or an image), neither placed nor registered; null for any other type.
    ZRTextObject* createTextObject(ZRMedia* media, QSize size);
    // Places a new object at the text cursor as one undo step.
    void registerTextObject(ZRTextObject* object);
    // Turns the unbound placeholder image characters between the two positions into
    // objects, recording one undo step for all of them. Only placeholder names bind:
    // an image character naming a path or address stays a plain picture character
    // and nothing is read from the file system for it.
    void bindTextObjects(int from, int to);
    void connectPlayerSignals(ZRTextObject* object);
    // The media of a placeholder name ("zrimage_", "zrformula_", "zrvideo_",
    // "zraudio_") from the media container, checked for its type; null otherwise.
    virtual ZRMedia* mediaForSource(const QString& source, int* imageError, int mediaType);
    static bool isMediaPlaceholderName(const QString& name);

    // Used by the undo records: move objects between the two lists.
    void takeDocumentObject(ZRTextObject* object);
    void returnDocumentObject(ZRTextObject* object);
    void forgetTextObject(ZRTextObject* object);

    bool isPlayerHovered() const { return m_playerHovered; }

    Kind mediaPlayerOwnerKind() const override { return Kind::TextEdit; }
    int mediaPlayerTextEditType() const override { return m_textEditType; }
    int mediaPlayerLearnViewMark() const override { return m_learnViewEditor; }

    // Process-wide flags the learn view sets: while a card is put into its text areas
    // the editors skip their contents-change bookkeeping; while learning, objects
    // neither start drags nor open the formula dialog.
    static void setSuppressContentsChange(bool suppress);
    static bool contentsChangeSuppressed();
    static void setLearningModeActive(bool active);
    static bool learningModeActive();

signals:
    void textMustBeSaved();
    void formatMerged();
    void signalDisableTypeChange();
    // A gap of this editor got the focus.
    void signalInputOfTexteditFocused(ZRTextEdit* edit);

public slots:
    // Opens the formula dialog for a new formula or for the formula of the object.
    void slotInsertLatexFormula(ZRMedia* media = nullptr,
                                ZRImageTextObject* imageTextObject = nullptr);
    void contentsChange(int from, int charsRemoved, int charsAdded);
    void slotPlayerEntered();
    void slotPlayerLeft();

protected:
    // Every key edit is one edit block, so the record of objects a key deleted joins
    // the key's own undo step. Edits made by callers with a cursor should run inside
    // an edit block for the same reason.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectContentsChange();
    // Stops players and detaches gaps whose character left the document.
    static void retireObject(ZRTextObject* object);

    std::unique_ptr<ZRTextObjectInterface> m_pTextObjectInterface;
    ZRMediaContainer* m_pMediaContainer = nullptr;
    QList<ZRTextObject*> m_textObjects;
    QList<ZRTextObject*> m_documentObjects;
    QPointer<QRubberBand> m_pRubberBand;
    int m_textEditType = Answer;
    bool m_playerHovered = false;
    ZRFileCard* m_pFileCard = nullptr;
    int m_learnViewEditor = 0;
};
