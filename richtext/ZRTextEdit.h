#pragma once

#include "ZRMediaContainer.h"
#include "ZRMediaObjectInserter.h"
#include "ZRMediaPlayerOwner.h"
#include "ZRPlaceHolderTextEdit.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QTextCursor>
#include <QTextListFormat>
#include <QTimer>
#include <functional>
#include <memory>

class QMimeData;
class ZRLatexFormulaDialog;
class QProgressBar;
class QRubberBand;
class ZRDialog;
class ZRFileCard;
class ZRImageTextObject;
class ZRMedia;
class ZRMediaService;
class ZRSyntaxHighlighter;
class ZRTextObject;
class ZRTextObjectInterface;

// The rich-text editor of card texts: the question, answer and crib editors and the
// vocabulary fields of the card editor, the answer editors of multiple-choice cards
// and the read-only text areas of the learn view. It works on the editor form of
// card HTML (Qt rich text with placeholder images) and never converts it: toHtml()
// hands back what the business objects store.
//
// Embedded pictures, formulas, players and gaps are text objects (ZRTextObject): one
// object character each, with an overlay widget the document interface keeps over
// the character.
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
//
// Media: new pictures, formulas and sounds are stored for the media container's
// current card (setMediaProgressSource). Files are read only for paths the learner
// chose (a dropped file, a file dialog); names taken from card or pasted text are
// looked up as media names only, and another card's media are copied only under
// the rules of ZRMediaCopyRules. Links leave the program only through
// ZRExternalLink (web and mail addresses).
//
// - An object that leaves the document by an edit or an undo is retired, not
//   deleted: players stop, gaps let go of their text and of the editor (they no
//   longer count among its gaps) until an undo brings them back.
//
// Audio players placed in the editor ask it, as their owner, for its kind and
// learn-view mark (ZRMediaPlayerOwner).
//
// Modification: setHtml and clear leave an unmodified document without undo steps;
// textMustBeSaved asks the owner to store the text.
class ZRTextEdit : public ZRPlaceHolderTextEdit,
                   public ZRMediaObjectInserter,
                   public ZRMediaPlayerOwner
{
    Q_OBJECT
public:
    // The kind of card text an editor shows. An editor the owner gives no kind (the
    // crib editor) is Unspecified.
    enum ZRTextEditType
    {
        Answer = 0,
        Question = 1,
        QuestionPicture = 3,
        QuestionSound = 4,
        AnswerPicture = 5,
        AnswerSound = 6,
        Unspecified = 99
    };
    // The press state of the mouse handling.
    enum PressState
    {
        NothingPressed = 0,
        ObjectOrSelectionPressed = 2,
        LinkPressed = 3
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
    // The card editor's media container; its media service's progress drives the
    // editor's progress window while a file is copied.
    void setMediaProgressSource(ZRMediaContainer* container);
    void setMediaContainer(ZRMediaContainer* container) { setMediaProgressSource(container); }
    ZRMediaContainer* mediaContainer() const { return m_pMediaContainer; }
    void setRemoveRequested(bool requested) { m_removeRequested = requested; }
    bool isRemoveRequested() const { return m_removeRequested; }
    // The resize preview shared by the picture objects of this editor.
    QRubberBand* rubberBand() const;
    ZRMediaService* importService() const { return m_pMediaService.get(); }
    ZRDialog* progressDialog() const { return m_pProgressDialog.get(); }
    QProgressBar* progressBar() const { return m_pProgressBar; }
    QTimer* formatTimer() { return &m_formatTimer; }

    QSize sizeHint() const override { return QSize(10000, 30); }
    QSize minimumSizeHint() const override { return QSize(100, 30); }

    // The document as Qt rich text; for plain cloze cards only the body, with each
    // gap's look written into its tag.
    QString toHtml() const override;
    // Replaces the content by one centred picture or sound placeholder of the media,
    // the picture fitted into 615 x 132 pixels.
    void setMediaHtml(ZRMedia* media);
    // Gives an empty vocabulary field its look.
    void prepareVocabField();
    // Centres a vocabulary field's content vertically.
    void layoutVocabularyField();
    void centreVocabularyText() { layoutVocabularyField(); }
    void saveInputTexts();
    void restoreInputTexts();

    const QList<ZRTextObject*>& textObjects() const { return m_textObjects; }
    const QList<ZRTextObject*>& documentObjects() const { return m_documentObjects; }

    // The object of the kind the media asks for (a picture for no media, an invalid
    // type or an image), neither placed nor registered; null for any other type.
    ZRTextObject* createTextObject(ZRMedia* media, QSize size);
    // Places a new object at the text cursor as one undo step.
    void registerTextObject(ZRTextObject* object);
    // Embeds a stored media at the cursor (a picture takes its own size, fitted to
    // the editor) and asks for the text to be saved. The object shows a media held
    // by the media container: a media the container does not hold yet is copied
    // into it, so the caller keeps its own.
    void insertMediaObject(ZRMedia* media, const QSize& size) override;
    // Turns the unbound placeholder image characters between the two positions into
    // objects, recording one undo step for all of them. Only placeholder names bind:
    // an image character naming a path or address stays a plain picture character
    // and nothing is read from the file system for it.
    void bindTextObjects(int from, int to);
    void connectPlayerSignals(ZRTextObject* object);
    // Scales a picture to the viewport (a formula to 40 pixels high).
    void fitImageObject(ZRImageTextObject* object);
    // The media of a placeholder name ("zrimage_", "zrformula_", "zrvideo_",
    // "zraudio_") from the media container, checked for its type; any other source
    // is a file path the learner chose, read as a new picture (mediaType 1) or
    // imported as a sound or video (3, 2, 6). imageError gets 3 for a picture format
    // the program does not keep.
    virtual ZRMedia* mediaForSource(const QString& source, int* imageError, int mediaType);
    static bool isMediaPlaceholderName(const QString& name);
    ZRMedia* createImageMedia(int imageFormat, const QByteArray& imageData,
                              const QString& originalName, const QString& latexFormula);
    ZRMedia* createImageMediaFromImage(int imageFormat, const QImage& image,
                                       const QString& originalName, const QString& latexFormula);
    ZRMedia* importMediaFile(const QString& path, int mediaType);
    bool isSupportedImageFile(const QString& path, QByteArray* format) const;
    // Gives every picture or formula the pasted HTML names a media copy of its own
    // for the current card and rewrites the names.
    void duplicateMediaOfHtml(const QString& prefix, QString& html);
    void removeSelectionKeepingPlayers(const QStringList& playerTags, QTextCursor cursor);
    // The selection's mime data without audio and video objects, whose tags are
    // collected in playerTags when it is given.
    QMimeData* mimeDataWithoutPlayers(QStringList* playerTags) const;

    // Paste, drop and import.
    bool importImageFile(const QString& path);
    void importAudioFile(const QString& path);
    void insertImage(const QImage& image, const QString& originalName, int imageFormat);
    void insertHtmlWithMedia(QMimeData* source);

    // Formatting commands of the tool bar.
    void mergeFormatOnWordOrSelection(const QTextCharFormat& format,
                                      QTextCursor::SelectionType unit);
    void setSelectionBold(bool bold,
                          QTextCursor::SelectionType unit = QTextCursor::WordUnderCursor);
    void setSelectionItalic(bool italic);
    void setSelectionUnderline(bool underline);
    void setSelectionColor(const QColor& color);
    void setSelectionFontFamily(const QString& family);
    void setSelectionFontSize(const QString& pointSize);
    void toggleList(QTextListFormat::Style style);
    void changeIndent(int delta);
    void indentLeft() { changeIndent(-1); }
    void indentRight() { changeIndent(+1); }
    void formatVocabulary();
    void formatVocabularyWord(QTextCursor& cursor);
    void resetVocabularyFormat(QTextCursor& cursor);
    void insertLink();
    void removeLink();
    void insertClozeGap();
    void focusInputGapAtCursor();
    bool selectObjectUnderMouse();

    // Formulas.
    bool insertFormulaImage(const QByteArray& svgData, const QString& latexFormula);
    ZRMedia* createFormulaMedia(const QByteArray& svgData, const QString& latexFormula);
    void updateImageAndLatexFormula(ZRMedia* media);

    // Makes the formula dialogs the editors open (tests answer their own); an empty
    // factory returns to the program's dialog.
    using FormulaDialogFactory = std::function<ZRLatexFormulaDialog*(QWidget*, Qt::WindowFlags)>;
    static void setFormulaDialogFactory(FormulaDialogFactory factory);

    int pressState() const { return m_pressState; }
    bool isSuperscript() const { return m_superscript; }
    bool isSubscript() const { return m_subscript; }

    // Used by the undo records: move objects between the two lists.
    void takeDocumentObject(ZRTextObject* object);
    void returnDocumentObject(ZRTextObject* object);
    void forgetTextObject(ZRTextObject* object);

    bool isPlayerHovered() const { return m_playerHovered; }

    Kind mediaPlayerOwnerKind() const override { return Kind::TextEdit; }
    int mediaPlayerTextEditType() const override { return m_textEditType; }
    int mediaPlayerLearnViewMark() const override { return m_learnViewEditor; }

    // Process-wide flags the learn view sets: while a card is put into its text areas
    // the editors skip their contents-change bookkeeping and vocabulary layout; while
    // learning, objects neither start drags nor open the formula dialog.
    static void setSuppressContentsChange(bool suppress);
    static bool contentsChangeSuppressed();
    static void setLearningModeActive(bool active);
    static bool learningModeActive();

signals:
    void textMustBeSaved();
    void signalTexteditIsVisible();
    void signalSizeChanged(QSize size);
    void signalTexteditLostFocusSaveIt();
    void signalScrollpointChanged(int y);
    void signalTexteditClicked();
    void signalAddNewFilecard();
    // A gap of this editor got the focus.
    void signalInputOfTexteditFocused(ZRTextEdit* edit);
    void signalDisableTypeChange();
    void signalMCAdd();
    void signalMCRemove();
    void formatMerged();
    void notifyRanJavaScript();

public slots:
    void setHtml(const QString& text);
    void clear();
    void cut();
    void resetVerticalAlignment();
    // Opens the formula dialog for a new formula or for the formula of the object.
    void slotInsertLatexFormula(ZRMedia* media = nullptr,
                                ZRImageTextObject* imageTextObject = nullptr);
    void mousePressEvent(QMouseEvent* ev) override;
    void mouseMoveEvent(QMouseEvent* ev) override;
    void mouseReleaseEvent(QMouseEvent* ev) override;
    // Every key edit is one edit block, so the record of objects a key deleted joins
    // the key's own undo step. Edits made by callers with a cursor should run inside
    // an edit block for the same reason.
    void keyPressEvent(QKeyEvent* event) override;
    void contentsChange(int from, int charsRemoved, int charsAdded);
    void slotTimedOut();
    void documentSizeChanged(const QSizeF& newSize);
    void slotPlayerEntered();
    void slotPlayerLeft();
    void slotAdd();
    void slotRemove();
    void slotSelectionChanged();
    void slotCursorPositionChanged();
    void slotFormatVocabCard();

protected:
    bool event(QEvent* e) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void connectContentsChange();
    // Stops players and detaches gaps whose character left the document.
    static void retireObject(ZRTextObject* object);
    bool showsVocabularyCard() const;
    bool isPlainClozeCard() const;
    static bool isPlayerObject(const ZRTextObject* object);
    void markVocabularyWord();
    ZRMedia* imageMediaFromFile(const QString& path, int* imageError);
    // A new media named for this editor's field of a vocabulary card.
    ZRMedia* newMediaForCard(int questionKind, int answerKind) const;
    // The media the container holds under the media's name, else a copy of the editor.
    ZRMedia* heldMedia(ZRMedia* media);
    // Gaps: the font sizes written into loaded tags, the look written into handed-back
    // tags, the end of an object at clear(), and the focus moving into a gap.
    void applyGapFontSizes(const QString& html);
    void writeGapStyles(QString& html) const;
    void releaseTextObject(ZRTextObject* object);
    void focusGapOfCharacterBefore(const QTextCursor& cursor, int postFocusPosition);
    // The refusals and the import of one dropped or chosen media file; false when
    // the rest of a drop must stop.
    bool importDroppedMediaFile(const QString& path);
    void startDrag(const QTextCursor& cursorBefore);
    void linkEdgeTest();
    QPointF documentPoint(const QPoint& viewportPoint) const;

    std::unique_ptr<ZRTextObjectInterface> m_pTextObjectInterface;
    QMap<QString, QString> m_inputTexts;
    QPointer<ZRMediaContainer> m_pMediaContainer;
    QList<ZRTextObject*> m_textObjects;
    QList<ZRTextObject*> m_documentObjects;
    QPointF m_pressPosition;
    QPointer<ZRTextObject> m_pPressedObject;
    int m_pressState = NothingPressed;
    QPointer<QRubberBand> m_pRubberBand;
    QString m_pressedAnchor;
    int m_textEditType = Unspecified;
    std::unique_ptr<ZRDialog> m_pProgressDialog;
    QProgressBar* m_pProgressBar = nullptr;
    bool m_playerHovered = false;
    std::unique_ptr<ZRMediaService> m_pMediaService;
    bool m_droppedOnOwnSelection = false;
    bool m_removeRequested = false;
    bool m_allowObjectSelection = false;
    bool m_superscript = false;
    bool m_subscript = false;
    ZRFileCard* m_pFileCard = nullptr;
    QTimer m_formatTimer;
    int m_learnViewEditor = 0;
};
