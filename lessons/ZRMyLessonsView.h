#pragma once

#include "ZRCloudReply.h"
#include "ZRContentExchangeRunner.h"
#include "ZREnumMapping.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QDropEvent;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QSplitter;
class QVBoxLayout;
class ZRCardEditorPane;
class ZRCategory;
class ZRCLTreeItem;
class ZRComboBoxCategoryFilter;
class ZREbookReader;
class ZRErrorObj;
class ZRFileCard;
class ZRLearnSelectionModel;
class ZRLesson;
class ZRMedia;
class ZRMediaPlayer2;
class ZRShareDialog;
class ZRTableViewFilecards;
class ZRTreeViewCategoryLesson;
class ZRTreeViewLearnSelection;
class ZRVideostreamer;

// The lessons page: category chooser, the chosen category's lesson tree, the learn
// selection of the category and current learning method, the card table of the chosen
// lesson and the card editor below it. A media lesson (audio, video, e-book,
// attachment) replaces table and editor by its player, video window, reader or open
// button.
//
// The main window builds the page once and keeps it. It calls setContextMenus once,
// reloadView when the page is shown (a no-op unless the page is marked for a reload:
// by every change ZRContentChanges announces, by markForReload, or by
// ZRCurrentSelection's reload flag, which the window and the sign-in set), commitCardEdits
// before that,
// updateCurrentSelection before it leaves the page, adjustCardTableColumns on resize,
// searchFileCards on every change of its search text and printFilecard for its print
// command; it connects its menu entries to the menuAction... slots and its learning-
// method, view-mode and box entries to the slots of those names, and listens to the
// signals below.
//
// Everything runs on the GUI thread; every question is modal.
class ZRMyLessonsView : public QWidget
{
    Q_OBJECT

public:
    // The page takes the card editor pane (a blank one when null).
    explicit ZRMyLessonsView(QWidget* parent = nullptr, ZRCardEditorPane* cardEditor = nullptr);
    ~ZRMyLessonsView() override;

    QSize minimumSizeHint() const override;

    // Tree, card table, chooser and learn-selection tree, in this order.
    void setContextMenus(QMenu* treeMenu, QMenu* tableMenu, QMenu* chooserMenu,
                         QMenu* learnSelectionMenu);
    void commitCardEdits();
    void updateCurrentSelection();
    void adjustCardTableColumns();
    // Index of the category chooser, 0 when negative.
    int currentCategoryIndex() const;
    // Filters: 0x1 all lessons, 0x2 question, 0x4 answer, 0x8 crib.
    void searchFileCards(const QString& text, int filters);
    void unsetUser();
    void showErrorMessage(const QString& text);
    // Lets the next reloadView read the page anew from the database.
    void markForReload() { m_reloadNeeded = true; }
    bool isReloadNeeded() const { return m_reloadNeeded; }

    // The move-all question's choice: a new group box without parent for a dialog.
    QGroupBox* createMoveAllChoice();
    // Appends the lesson's cards (loaded when not yet), then, when the option
    // "printSubLessons" is "1", those of its sub-lessons depth first.
    void collectFileCardsForPrint(QList<ZRFileCard*>& io_cards, ZRLesson* lesson);
    // Whether the lesson, its cards (deleted ones aside) and its sub-lessons are all
    // uploaded and unchanged.
    static bool isLessonUploaded(const ZRLesson* lesson);

    // Test seams: what the print command and the attachment opener do in the end.
    using PrintRunner = std::function<void(const QList<ZRFileCard*>& cards, QWidget* parent)>;
    void setPrintRunner(PrintRunner runner) { m_printRunner = std::move(runner); }
    using FileOpener = std::function<bool(const QString& path)>;
    void setFileOpener(FileOpener opener) { m_fileOpener = std::move(opener); }

    // The form's children.
    ZRComboBoxCategoryFilter* categoryChooser() const { return m_pComboBoxCategoryFilter; }
    ZRTreeViewCategoryLesson* lessonTree() const { return m_pTreeViewCategoryLesson; }
    ZRTreeViewLearnSelection* learnSelectionTree() const { return m_pTreeViewLearnSelection; }
    ZRTableViewFilecards* cardTable() const { return m_pTableViewFilecards; }
    ZRLearnSelectionModel* learnSelectionModel() const { return m_pLearnSelectionModel.get(); }
    ZRCardEditorPane* cardEditor() const { return m_pCardEditor.get(); }
    QPushButton* addToLearnSelectionButton() const { return m_pPushButtonAdd; }
    QPushButton* removeFromLearnSelectionButton() const { return m_pPushButtonRemove; }
    QWidget* mediaLessonWidget() const { return m_pMediaLessonWidget; }
    QSplitter* splitterOverall() const { return m_pSplitterOverall; }
    QSplitter* splitterRight() const { return m_pSplitterRight; }
    QScrollBar* mirroredHorizontalScrollBar() const { return m_pHScroll; }
    QScrollBar* mirroredVerticalScrollBar() const { return m_pVScroll; }
    ZRLesson* shownLesson() const { return m_pShownLesson; }
    int currentRow() const { return m_currentRow; }
    int shareChannel() const { return m_shareChannel; }
    ZRMediaPlayer2* mediaPlayer() const { return m_pMediaPlayer; }
    ZRVideostreamer* videoStreamer() const { return m_pVideoStreamer; }
    ZREbookReader* ebookReader() const { return m_pEbookReader; }
    QPushButton* attachmentButton() const { return m_pAttachmentButton; }
    QString attachmentPath() const { return m_attachmentPath; }

signals:
    void signalDataChanged(bool changed);
    void signalLeaveSearchStatus(QString text);
    void signalItemRemovedFromLearnSelection();
    void signalStartLearning();
    void signalHideSearchBar();
    void signalShowSearchBar();
    void signalSetPlaceholderText(bool show);
    void signalSetPushButtonFilecardEnabled(bool enabled);
    void signalSetPushButtonLessonEnabledToMainView(bool enabled);
    void signalSetCribTextEmpty();

public slots:
    void reloadView();
    void slotMainTabChanged(int index);
    void slotUserDataHasChanged(bool changed);
    void slotUserDataHasChanged();
    void slotCategoryChanged(ZRCategory* category);
    void slotTableViewFilecardsScrollBarRangeChanged(int min, int max);
    void slotSectionClicked(int column);
    void slotLessonImported(const ZRLesson* importedLesson);

    // Lesson choice and media lessons.
    void treeViewCategoryLessonClicked(ZRLesson* lesson);
    void slotSetPushButtonLessonEnabled(bool enabled);
    void showMultimediaLesson(ZRMediaType type);
    void slotHideMultimediaLesson();
    void slotSwitchVideoToLearnview();

    // Commands.
    void menuActionAddCategory();
    void menuActionAddLesson();
    void menuActionAddFileCard();
    void menuActionCopyFilecardSelection();
    void menuActionPasteFilecard();
    void menuActionRemoveCategory();
    void menuActionRenameCategory();
    void menuActionRenameLesson();
    void menuActionRemoveLesson();
    void menuActionRemoveFilecard();
    void printFilecard();
    void slotMoveAllFilecardsRecursiveChecked(bool checked);
    void slotMoveAllFilecardsOfThisLossonOnlyChecked(bool checked);

    // Moves. The action carries the box number (1 to 6) or the target category's id
    // in its data; without data its text is compared with the box names or the
    // category titles.
    void menuActionMoveCardToBox(QAction* action, bool wholeLesson);
    void menuActionMoveCardToBox(QAction* action);
    void menuActionMoveLessonToCategory(QAction* action);

    // Import, export and sharing. The CSV import, content import and export dialogs come
    // through the installed ZRContentExchangeRunner; without one these commands only set
    // the reload flag.
    void menuActionImportFromCSV();
    void menuActionImportContent();
    void menuActionStartExport();
    void menuActionExportCategory();
    void menuExportToPackage();
    void menuActionImportAudioLesson();
    void menuActionImportVideoLesson();
    void menuActionImportEpubLesson();
    void menuActionImportAttachmentLesson();
    // The channel comes from the action's data (1 Facebook, 2 e-mail, 3 link), else
    // from its text ("Facebook", "Email", "Link").
    void slotShareLesson(QAction* action);
    void slotReceivedLessonToken(const QString& token);
    void slotReceivingLessonTokenFailed(ZRErrorObj* error);
    void slotLessonShareFailed(ZRErrorObj* error);
    void slotOpenAttachment();

    // Learn selection, methods, paging and view modes.
    void slotAddCurrentTreeItemToLearnselection();
    void slotRemoveCurrentItemFromLearnSelection();
    void slotRemoveAllItemsFromLearnSelectionAndDatabase();
    void slotRemoveLessonFromLearnSelection(uint primaryKey);
    void slotAddNewCreatedLessonToTheModel(ZRLesson* newLesson);
    void slotGetCurrentLearnSelection(QList<int>& io_learnSelection);
    void slotGetCategory(int& category);
    void slotLessonHasMoved(ZRCategory* moveFromCategory, ZRCategory* moveToCategory,
                            ZRLesson* lessonToMove);
    void reloadLearnSelection();
    void slotClearSelectionFromLearnSelection();
    void slotSetOptionValueToLongTimeEngine();
    void slotSetOptionValueToRandomEngine();
    void slotSetOptionValueToSequenceEngine();
    // The stored learning method changed elsewhere (the options page): the card table
    // and the learn selection follow it.
    void slotLearningMethodChanged();
    void slotTableRowIndexHasChanged(int row);
    void slotPageFwd();
    void slotPageBackwd();
    void setCurrentCategoryComboboxIndex(int index);
    void slotSetViewToComplete();
    void slotSetViewToWithoutSidebar();
    void slotSetViewToFileCardOnly();
    void slotShowOrHideSideBar(bool show);
    void slotShowOrHideListOfFileCards(bool show);
    void slotDefaultFontChanged();
    void slotSplitterMoved(int pos, int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Whether a drop of cards comes from this page's card table (a drag it started).
    virtual bool isOwnCardDrag(const QDropEvent* event) const;

private:
    void setupForm();
    void connectSignals();
    void connectCardEditor();
    void retranslateTexts();
    bool askLessonTitle(QString& title);
    bool askPrintOptions();
    // Runs the content import dialog (when the program installed one) with the current
    // category and lesson as targets, hides the progress bar and marks the page for a
    // reload;
    // returns how the dialog ended (cancelled when none is installed).
    ZRContentExchangeRunner::Outcome execImportDialog();
    // After a file import: reload, choose a category the import made, renumber.
    void showImportedContent();
    // Handles a drop of card rows on the lesson tree; true when consumed.
    bool dropFileCards(QDropEvent* event);
    void prepareAttachmentLesson(const QString& path);
    void showMediaLesson(ZRLesson* lesson);
    // The card table's open-card column: the page shows the card's lesson, read anew.
    void showCardInItsLesson();
    void switchLearningMethod(int method);
    void addLessonToTheModel(ZRCLTreeItem* item);
    // The ids of every lesson below the item, depth first, then its own lesson's id.
    QList<int> lessonIdsOfItem(const ZRCLTreeItem* item) const;
    void moveLessonBetweenSelections(ZRCategory* from, ZRCategory* to, ZRLesson* lesson,
                                     bool& io_stop);
    ZRLesson* firstTreeLesson() const;
    bool lessonChoiceIsMedia() const;
    void endShareWait();
    void page(int step);

    QGridLayout* m_pGridLayout = nullptr;
    QSplitter* m_pSplitterOverall = nullptr;
    QWidget* m_pLayoutWidgetLeft = nullptr;
    QVBoxLayout* m_pVerticalLayoutLeft = nullptr;
    ZRComboBoxCategoryFilter* m_pComboBoxCategoryFilter = nullptr;
    QSplitter* m_pSplitter = nullptr;
    ZRTreeViewCategoryLesson* m_pTreeViewCategoryLesson = nullptr;
    QPushButton* m_pPushButtonAdd = nullptr;
    QLabel* m_pLabelLearnSelection = nullptr;
    QPushButton* m_pPushButtonRemove = nullptr;
    ZRTreeViewLearnSelection* m_pTreeViewLearnSelection = nullptr;
    QSplitter* m_pSplitterRight = nullptr;
    ZRTableViewFilecards* m_pTableViewFilecards = nullptr;
    QScrollBar* m_pHScroll = nullptr;
    QScrollBar* m_pVScroll = nullptr;
    QWidget* m_pMediaLessonWidget = nullptr;
    QHBoxLayout* m_pVideoWidgetLayout = nullptr;

    std::unique_ptr<ZRCardEditorPane> m_pCardEditor;
    std::unique_ptr<ZRLearnSelectionModel> m_pLearnSelectionModel;
    ZRLesson* m_pShownLesson = nullptr;
    int m_currentRow = 0;
    ZRMediaPlayer2* m_pMediaPlayer = nullptr;
    ZRVideostreamer* m_pVideoStreamer = nullptr;
    ZREbookReader* m_pEbookReader = nullptr;
    // The media record the shown player, window or reader works on.
    std::unique_ptr<ZRMedia> m_pShownMedia;
    QPushButton* m_pAttachmentButton = nullptr;
    QLabel* m_pAttachmentLabel = nullptr;
    QVBoxLayout* m_pAttachmentLayout = nullptr;
    QString m_attachmentPath;
    QProgressBar* m_pProgressBar = nullptr;
    QPointer<ZRShareDialog> m_pShareDialog;
    bool m_moveAllFilecardsRecursive = true;
    // Stored content changed since the page read it; a new page has read nothing yet.
    bool m_reloadNeeded = true;
    int m_sortClickState = 0;
    int m_lastSortedColumn = -1;
    int m_shareChannel = 0;
    // The sharing request waited for and the lesson's title.
    QPointer<ZRCloudReply> m_pShareRequest;
    QString m_shareLessonTitle;
    PrintRunner m_printRunner;
    FileOpener m_fileOpener;
};
