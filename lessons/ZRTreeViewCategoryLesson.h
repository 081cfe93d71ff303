#pragma once

#include "ZRCategoryLessonModel.h"
#include "ZRContextMenuOwner.h"
#include "ZREnumMapping.h"
#include "ZRMediaLessonTarget.h"

#include <QMenu>
#include <QPointer>
#include <QTreeView>

#include <memory>

class QAction;
class QProgressBar;
class ZRCategory;
class ZRDialog;
class ZRLesson;
class ZRMedia;
class ZRMediaService;
class ZRTreeItemDelegate;
class ZRTreeviewHeaderView;

// The category and lesson tree of the lessons page: the lessons and sub-lessons of the
// category chosen in the category chooser. It owns its model, keeps the current lesson
// of ZRCurrentSelection in step with its selection, loads a lesson's cards when it is
// selected and carries out the lesson commands (add, rename, remove, move to another
// category, import a media lesson). Drops: files from the file system (audio files
// become media lessons, copied enciphered in the background under a progress dialog;
// a document becomes an attachment lesson; pictures, videos and books are refused with
// a message) and lesson rows dragged within this tree. Lesson rows and anything else
// from another source are not taken. Card rows of the card table are the page's to
// handle (it filters the tree's events).
//
// Every command is refused silently without a current category, in a read-only one,
// and (where a lesson is needed) without a current lesson. GUI thread only.
class ZRTreeViewCategoryLesson : public QTreeView,
                                 public ZRContextMenuOwner,
                                 public ZRMediaLessonTarget
{
    Q_OBJECT
public:
    explicit ZRTreeViewCategoryLesson(QWidget* parent = nullptr);
    ~ZRTreeViewCategoryLesson() override;

    ZRCategoryLessonModel* categoryLessonModel() { return &m_categoryLessonModel; }
    ZRTreeviewHeaderView* headerView() const { return m_pHeaderView; }
    QSize minimumSizeHint() const override;
    void setContextMenu(QMenu* menu) override;
    QMenu* contextMenu() const { return m_pContextMenu; }
    void retranslate();
    void clearView();
    // Loads the lesson's cards from storage when none are loaded or it is marked.
    void loadFilecardsIfNeeded(ZRLesson* lesson);
    void clearCurrentLesson();
    // The question before a lesson is removed (text 12968, 2419), No focused unless
    // defaultYes.
    bool askQuestion(qint64 titleId, qint64 textId, bool defaultYes);
    // The progress dialog of dropped audio files.
    ZRDialog* importProgressDialog() const { return m_pImportProgressDialog.get(); }
    QProgressBar* importProgressBar() const { return m_pImportProgressBar; }
    ZRMediaService* dropMediaService() const { return m_pDropMediaService.get(); }
    ZRMediaService* mediaService() const { return m_pMediaService.get(); }

    // ZRMediaLessonTarget: the media imports' new lesson (slotMenuActionAddLesson with
    // multimediaLesson true); null when the tree added none.
    ZRLesson* addMediaLesson(const QString& title) override;
    void reselectCurrentLesson() override;
    // Why no media lesson can be added now (no category, a read-only one, a media lesson
    // chosen); empty when one can.
    QString mediaLessonRefusal() const override;

signals:
    void signalSelectionHasChanged(ZRLesson* lesson);
    void signalDataChanged(bool changed);
    void signalLessonWillBeDeleted(ZRLesson* lesson);
    void signalNewLessonInsert(ZRLesson* lesson);
    void signalLessonMove(ZRCategory* moveFromCategory, ZRCategory* moveToCategory,
                          ZRLesson* lessonToMove);
    void signalFavouriteFilterSwitched(ZRSpecialFilecardFilter mode);

public slots:
    void slotMenuActionRenameLesson();
    void slotMenuActionRemoveLesson();
    // Adds a lesson (a sub-lesson of the current one when there is one) and makes it
    // current; the new lesson, or null when none was added.
    ZRLesson* slotMenuActionAddLesson(const QString& title, bool multimediaLesson);
    ZRLesson* slotMenuActionAddLesson(const QString& title);
    // The target category is the one whose id is the action's data (an int).
    void slotMoveLesson(QAction* action);
    void slotCategoryChanged(ZRCategory* currentCategory);
    void slotUpdateView();
    void slotLessonHasToBeRenamed(const QString& title);
    void slotUpdateViewToDroppedLesson();
    void slotImportVideo();
    void slotImportEpub();
    void slotImportAttachment();
    void slotCurrentEditModeChanged(ZRSpecialFilecardFilter mode);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    bool mayChangeLessons() const;
    // A new lesson (a media lesson of the medium, when one is given) below the current
    // lesson or at the top of the current category, shown once it is stored; null when
    // none may be added here or storing failed (the learner is told).
    ZRLesson* addLessonHere(const QString& title, bool multimediaLesson, ZRMedia* media);
    // The file loop of a drop: false when the whole drop stops (the event is ignored
    // when ignoreEvent is set).
    bool dropFiles(const QList<QUrl>& urls, bool& ignoreEvent);
    // One dropped audio file as a top-level media lesson; false when the drop stops.
    bool importDroppedAudio(const QUrl& url);

    ZRCategoryLessonModel m_categoryLessonModel;
    QPointer<QMenu> m_pContextMenu;
    std::unique_ptr<ZRMediaService> m_pDropMediaService;
    std::unique_ptr<ZRDialog> m_pImportProgressDialog;
    QProgressBar* m_pImportProgressBar = nullptr;
    ZRTreeviewHeaderView* m_pHeaderView;
    std::unique_ptr<ZRMediaService> m_pMediaService;
    std::unique_ptr<ZRTreeItemDelegate> m_pDelegate;
};
