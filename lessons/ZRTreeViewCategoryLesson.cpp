#include "ZRTreeViewCategoryLesson.h"
#include "ZRLessonCommands.h"

#include "ZRCategory.h"
#include "ZRCurrentSelection.h"
#include "ZRCustomTreeviewDropIndicator.h"
#include "ZRDialog.h"
#include "ZRFileCard.h"
#include "ZRInputDialog.h"
#include "ZRInternalEventService.h"
#include "ZRLesson.h"
#include "ZRLessonDragData.h"
#include "ZRLessonQueries.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaService.h"
#include "ZRTextTable.h"
#include "ZRTreeItemDelegate.h"
#include "ZRTreeviewHeaderView.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
constexpr qint64 kHeaderTitle = 30631;
constexpr qint64 kNoCategoryForMediaLesson = 28736;
constexpr qint64 kReadOnlyCategoryForMediaLesson = 28737;
constexpr qint64 kMediaLessonChosen = 28738;
constexpr qint64 kFavouriteToolTip = 17622;
constexpr qint64 kTitleInUseTitle = 24872;
constexpr qint64 kTitleInUseText = 3850;
constexpr qint64 kButtonOk = 16234;
constexpr qint64 kRemoveTitle = 12968;
constexpr qint64 kRemoveText = 2419;
constexpr qint64 kYes = 13214;
constexpr qint64 kNo = 15677;
constexpr qint64 kFavouriteNotice = 21171;
constexpr qint64 kDropProgress = 23850;
constexpr qint64 kNoticeTitle = 15132;
constexpr qint64 kImageRefused = 24388;
constexpr qint64 kUnsupportedTitle = 32418;
constexpr qint64 kUnsupportedText = 29198;
constexpr qint64 kEpubRefused = 26411;
constexpr qint64 kVideoRefused = 21258;
constexpr qint64 kErrorTitle = 18137;

// Deletes the temporary tag-free copy of a dropped MP3 file on every path.
class TemporaryCopy
{
public:
    TemporaryCopy() = default;
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;
    ~TemporaryCopy()
    {
        if (!m_path.isEmpty() && QFile::exists(m_path) && !QFile::remove(m_path)) {
            ZRLogger::instance()->error(QStringLiteral(
                "ZRTextEdit::insertFromMimeData: Could not delete Temporary MP3-Media-File!"));
        }
    }
    void set(const QString& path) { m_path = path; }

private:
    QString m_path;
};
} // namespace

ZRTreeViewCategoryLesson::ZRTreeViewCategoryLesson(QWidget* parent)
    : QTreeView(parent)
    , m_pDropMediaService(std::make_unique<ZRMediaService>(ZRMediaService::ImportMode))
    , m_pImportProgressDialog(std::make_unique<ZRDialog>(
          nullptr, Qt::white, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint))
    , m_pHeaderView(new ZRTreeviewHeaderView(ZRTextTable::text(kHeaderTitle), this))
    , m_pMediaService(std::make_unique<ZRMediaService>(ZRMediaService::ImportMode))
    , m_pDelegate(std::make_unique<ZRTreeItemDelegate>(true))
{
    setObjectName(QStringLiteral("treeViewCategoryLesson"));
    setItemDelegate(m_pDelegate.get());
    setDropIndicatorShown(true);
    m_pHeaderView->setSectionsMovable(false);
    m_pHeaderView->setButtonToolTip(ZRTextTable::text(kFavouriteToolTip));
    connect(m_pHeaderView, &ZRTreeviewHeaderView::signalFavouriteFilterSwitched, this,
            &ZRTreeViewCategoryLesson::slotCurrentEditModeChanged);
    setHeader(m_pHeaderView);
    connect(&m_categoryLessonModel, &ZRCategoryLessonModel::signalLessonTitleAlreadyInUse, this,
            &ZRTreeViewCategoryLesson::slotLessonHasToBeRenamed);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    auto* indicator = new ZRCustomTreeviewDropIndicator(style());
    indicator->setParent(this);
    setStyle(indicator);

    m_pImportProgressDialog->setFixedSize(300, 100);
    auto* layout = new QVBoxLayout(m_pImportProgressDialog->centralWidget());
    auto* label = new QLabel(ZRTextTable::text(kDropProgress), m_pImportProgressDialog.get());
    m_pImportProgressBar = new QProgressBar(m_pImportProgressDialog.get());
    m_pImportProgressBar->setTextVisible(false);
    layout->addWidget(label);
    layout->addWidget(m_pImportProgressBar);
    QProgressBar* bar = m_pImportProgressBar;
    connect(m_pDropMediaService.get(), &ZRMediaService::signalBytesTotal, bar,
            [bar](qint64 total) { bar->setMaximum(int(std::min<qint64>(total, INT_MAX))); });
    connect(m_pDropMediaService.get(), &ZRMediaService::signalBytesProcessed, bar,
            [bar](qint64 done) { bar->setValue(int(std::min<qint64>(done, INT_MAX))); });
    connect(m_pDropMediaService.get(), &ZRMediaService::signalFilesaved,
            m_pImportProgressDialog.get(), &QDialog::accept);
    connect(&m_categoryLessonModel, &ZRCategoryLessonModel::signalLessonDragAndDropped, this,
            &ZRTreeViewCategoryLesson::slotUpdateViewToDroppedLesson);
}

ZRTreeViewCategoryLesson::~ZRTreeViewCategoryLesson()
{
    setModel(nullptr);
    setItemDelegate(nullptr);
    // The drop copy ends before its dialog goes.
    m_pDropMediaService.reset();
    m_pImportProgressDialog.reset();
}

QSize ZRTreeViewCategoryLesson::minimumSizeHint() const
{
    return QSize(0, 0);
}

void ZRTreeViewCategoryLesson::setContextMenu(QMenu* menu)
{
    m_pContextMenu = menu;
}

void ZRTreeViewCategoryLesson::retranslate()
{
    m_pHeaderView->setTitle(ZRTextTable::text(kHeaderTitle));
    m_pHeaderView->setButtonToolTip(ZRTextTable::text(kFavouriteToolTip));
}

void ZRTreeViewCategoryLesson::clearView()
{
    m_categoryLessonModel.resetTree();
    setModel(nullptr);
}

bool ZRTreeViewCategoryLesson::mayChangeLessons() const
{
    const ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    return !selection->hasNoCategory() && !selection->isCategoryReadOnly();
}

void ZRTreeViewCategoryLesson::loadFilecardsIfNeeded(ZRLesson* lesson)
{
    if (!lesson || (lesson->hasFilecards() && !lesson->filecardsModified())) {
        return;
    }
    lesson->filecards().clear();
    lesson->setFilecardCount(0);
    if (ZRLessonQueries::isOpen() && !ZRLessonQueries::loadAllFilecardsForLesson(lesson)) {
        // Left marked as modified, the lesson reads its cards again when next chosen.
        ZRLogger::instance()->error(
            QStringLiteral("The cards of lesson %1 could not all be read").arg(lesson->id()));
        return;
    }
    lesson->setFilecardsModified(false);
}

void ZRTreeViewCategoryLesson::clearCurrentLesson()
{
    ZRCurrentSelection::instance()->setCurrentLesson(nullptr);
    if (selectionModel()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    emit signalSelectionHasChanged(nullptr);
}

bool ZRTreeViewCategoryLesson::askQuestion(qint64 titleId, qint64 textId, bool defaultYes)
{
    return ZRInputDialog::question(this, ZRTextTable::text(titleId), ZRTextTable::text(textId),
                                   ZRTextTable::text(kYes), ZRTextTable::text(kNo), defaultYes);
}

void ZRTreeViewCategoryLesson::selectionChanged(const QItemSelection& selected,
                                                const QItemSelection&)
{
    for (const QModelIndex& index : selected.indexes()) {
        ZRLesson* lesson = m_categoryLessonModel.lesson(index);
        if (lesson) {
            ZRCurrentSelection::instance()->setCurrentLesson(lesson);
            loadFilecardsIfNeeded(lesson);
        }
        emit signalSelectionHasChanged(lesson);
    }
    viewport()->update();
}

void ZRTreeViewCategoryLesson::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        slotMenuActionRemoveLesson();
    } else {
        QTreeView::keyPressEvent(event);
    }
    m_categoryLessonModel.refreshLayout();
}

void ZRTreeViewCategoryLesson::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if ((event->button() == Qt::LeftButton || event->button() == Qt::RightButton) &&
        !index.isValid()) {
        clearCurrentLesson();
    }
    m_categoryLessonModel.refreshLayout();
    QTreeView::mousePressEvent(event);
}

void ZRTreeViewCategoryLesson::mouseMoveEvent(QMouseEvent* event)
{
    if (indexAt(event->pos()).isValid()) {
        m_categoryLessonModel.refreshLayout();
    }
    QTreeView::mouseMoveEvent(event);
}

void ZRTreeViewCategoryLesson::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (mayChangeLessons()) {
        QTreeView::mouseDoubleClickEvent(event);
    }
}

bool ZRTreeViewCategoryLesson::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if ((trigger == DoubleClicked || trigger == EditKeyPressed) && !mayChangeLessons()) {
        return false;
    }
    return QTreeView::edit(index, trigger, event);
}

void ZRTreeViewCategoryLesson::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_pContextMenu) {
        m_pContextMenu->exec(event->globalPos());
    }
}

void ZRTreeViewCategoryLesson::slotMenuActionRenameLesson()
{
    if (!mayChangeLessons()) {
        return;
    }
    QAbstractItemView::edit(currentIndex());
    emit signalDataChanged(true);
}

void ZRTreeViewCategoryLesson::slotLessonHasToBeRenamed(const QString& title)
{
    ZRInputDialog::showError(nullptr, ZRTextTable::text(kTitleInUseTitle),
                             ZRTextTable::text(kTitleInUseText).arg(title),
                             ZRTextTable::text(kButtonOk));
}

ZRLesson* ZRTreeViewCategoryLesson::slotMenuActionAddLesson(const QString& title)
{
    return slotMenuActionAddLesson(title, false);
}

ZRLesson* ZRTreeViewCategoryLesson::slotMenuActionAddLesson(const QString& title,
                                                            bool multimediaLesson)
{
    return addLessonHere(title, multimediaLesson, nullptr);
}

ZRLesson* ZRTreeViewCategoryLesson::addLessonHere(const QString& title, bool multimediaLesson,
                                                  ZRMedia* media)
{
    if (!mayChangeLessons()) {
        return nullptr;
    }
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    ZRCategory* category = selection->getCurrentCategory();
    ZRLesson* current = selection->getCurrentLesson();
    ZRLesson* lesson = nullptr;
    QModelIndex parentIndex;
    if (!current) {
        lesson = category->createLesson(title);
    } else {
        if (current->mediaType()) {
            return nullptr;
        }
        lesson = current->createSublesson(title);
        parentIndex = currentIndex();
    }
    if (!lesson) {
        return nullptr;
    }
    lesson->setMediaType(multimediaLesson || media);
    const int parentId = current ? current->id() : 0;
    // Stored before the tree shows it: a lesson the database lacks never appears.
    ZRCommandResult stored = ZRCommandResult::done();
    if (media) {
        lesson->setLessonType(media->typeValue());
        stored = ZRLessonCommands::addMediaLesson(*lesson, category->id(), parentId, *media);
    } else {
        stored = ZRLessonCommands::addLesson(*lesson, category->id(), parentId);
    }
    if (!stored.isDone()) {
        if (current) {
            current->removeSublesson(lesson);
        } else {
            category->removeLesson(lesson);
        }
        delete lesson;
        ZRInputDialog::showError(this, ZRTextTable::text(kErrorTitle), stored.message(),
                                 ZRTextTable::text(kButtonOk));
        return nullptr;
    }
    if (model() != &m_categoryLessonModel) {
        setModel(&m_categoryLessonModel);
    }
    const int row = m_categoryLessonModel.addLesson(lesson, parentIndex);
    if (row == -1) {
        return nullptr;
    }
    if (parentIndex.isValid()) {
        expand(parentIndex);
    }
    emit signalNewLessonInsert(lesson);
    selection->setCurrentLesson(lesson);
    selection->setCurrentFileCard(nullptr);
    setCurrentIndex(m_categoryLessonModel.index(row, 0, parentIndex));
    emit signalSelectionHasChanged(lesson);
    return lesson;
}

QString ZRTreeViewCategoryLesson::mediaLessonRefusal() const
{
    const ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    if (selection->hasNoCategory()) {
        return ZRTextTable::text(kNoCategoryForMediaLesson);
    }
    if (selection->isCategoryReadOnly()) {
        return ZRTextTable::text(kReadOnlyCategoryForMediaLesson);
    }
    const ZRLesson* current = selection->getCurrentLesson();
    if (current && current->mediaType()) {
        return ZRTextTable::text(kMediaLessonChosen).arg(current->title());
    }
    return QString();
}

ZRLesson* ZRTreeViewCategoryLesson::addMediaLesson(const QString& title)
{
    return slotMenuActionAddLesson(title, true);
}

void ZRTreeViewCategoryLesson::reselectCurrentLesson()
{
    QItemSelectionModel* selection = selectionModel();
    if (!selection || !selection->currentIndex().isValid()) {
        return;
    }
    const QModelIndex current = selection->currentIndex();
    selection->select(QModelIndex(), QItemSelectionModel::Clear);
    selection->select(current, QItemSelectionModel::Select);
}

void ZRTreeViewCategoryLesson::slotMenuActionRemoveLesson()
{
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    if (!mayChangeLessons() || selection->hasNoLesson()) {
        return;
    }
    if (!askQuestion(kRemoveTitle, kRemoveText, false)) {
        return;
    }
    ZRLesson* lesson = selection->getCurrentLesson();
    const QModelIndex current = currentIndex();
    ZRLesson* next = nullptr;
    if (qobject_cast<ZRLesson*>(lesson->parent())) {
        next = m_categoryLessonModel.lesson(current.parent());
    } else {
        const QModelIndex below = current.sibling(current.row() + 1, current.column());
        const QModelIndex above = current.sibling(current.row() - 1, current.column());
        next = below.isValid() ? m_categoryLessonModel.lesson(below)
                               : (above.isValid() ? m_categoryLessonModel.lesson(above) : nullptr);
    }
    const ZRCommandResult deleted = ZRLessonCommands::deleteLesson(*lesson);
    if (!deleted.isDone()) {
        ZRInputDialog::showError(nullptr, ZRTextTable::text(18137), deleted.message(),
                                 ZRTextTable::text(16234), ZRErrorObj());
        return;
    }
    emit signalLessonWillBeDeleted(lesson);
    selection->setCurrentLesson(next);
    m_categoryLessonModel.removeLesson(current.row(), current.parent(), lesson,
                                       selection->getCurrentCategory());
    lesson->clear();
    lesson->deleteLater();
    if (next) {
        loadFilecardsIfNeeded(next);
        QModelIndex nextIndex;
        if (m_categoryLessonModel.indexOfLessonInTree(nextIndex, next)) {
            const QSignalBlocker blocker(this);
            selectionModel()->setCurrentIndex(nextIndex, QItemSelectionModel::ClearAndSelect);
        }
    }
    emit signalSelectionHasChanged(next);
    emit signalDataChanged(true);
}

void ZRTreeViewCategoryLesson::slotMoveLesson(QAction* action)
{
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    if (!action || !mayChangeLessons() || selection->hasNoLesson()) {
        return;
    }
    ZRCategory* source = selection->getCurrentCategory();
    ZRLesson* lesson = selection->getCurrentLesson();
    bool ok = false;
    const int targetId = action->data().toInt(&ok);
    ZRCategory* target =
        ok ? ZRUserController::instance()->getCurrentUser()->categoryById(targetId) : nullptr;
    if (!target || target->isReadOnly() || target->id() == source->id()) {
        return;
    }
    const ZRCommandResult moved = ZRLessonCommands::moveLessonToCategory(*lesson, *target);
    if (!moved.isDone()) {
        ZRInputDialog::showError(this, ZRTextTable::text(18137), moved.message(),
                                 ZRTextTable::text(16234), ZRErrorObj());
        return;
    }
    if (qobject_cast<ZRCategory*>(lesson->parent())) {
        source->removeLesson(lesson);
    } else if (auto* parentLesson = qobject_cast<ZRLesson*>(lesson->parent())) {
        parentLesson->removeSublesson(lesson);
    }
    // The moved lesson lives on only in storage: the target category loads it again.
    selection->setCurrentLesson(nullptr);
    selection->setCurrentFileCard(nullptr);
    m_categoryLessonModel.setLessons(source, false);
    emit signalDataChanged(true);
    emit signalSelectionHasChanged(nullptr);
    emit signalLessonMove(source, target, lesson);
    target->setLessonsModified(true);
}

void ZRTreeViewCategoryLesson::slotCategoryChanged(ZRCategory* currentCategory)
{
    if (!currentCategory) {
        return;
    }
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    selection->setCurrentLesson(nullptr);
    selection->setCurrentFileCard(nullptr);
    m_categoryLessonModel.setLessons(currentCategory, false);
    if (model() != &m_categoryLessonModel) {
        setModel(&m_categoryLessonModel);
    }
    const QModelIndex first = m_categoryLessonModel.index(0, 0, QModelIndex());
    ZRLesson* lesson = m_categoryLessonModel.lesson(first);
    selection->setCurrentLesson(lesson);
    if (lesson) {
        loadFilecardsIfNeeded(lesson);
        setCurrentIndex(first);
    } else {
        emit signalSelectionHasChanged(nullptr);
    }
}

void ZRTreeViewCategoryLesson::slotUpdateView()
{
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        dataChanged(current, current);
    }
}

void ZRTreeViewCategoryLesson::slotUpdateViewToDroppedLesson()
{
    ZRLesson* lesson = ZRCurrentSelection::instance()->getCurrentLesson();
    QModelIndex index;
    if (lesson && m_categoryLessonModel.indexOfLessonInTree(index, lesson)) {
        setCurrentIndex(index);
        selectionModel()->select(index, QItemSelectionModel::Select);
    }
}

void ZRTreeViewCategoryLesson::slotImportVideo()
{
    if (mayChangeLessons()) {
        m_pMediaService->importVideoIntoLesson(this);
    }
}

void ZRTreeViewCategoryLesson::slotImportEpub()
{
    if (mayChangeLessons()) {
        m_pMediaService->importEpubIntoLesson(this);
    }
}

void ZRTreeViewCategoryLesson::slotImportAttachment()
{
    if (mayChangeLessons()) {
        m_pMediaService->selectAndImportAttachment(this);
    }
}

void ZRTreeViewCategoryLesson::slotCurrentEditModeChanged(ZRSpecialFilecardFilter mode)
{
    if (mode == FAVOURITE_FILECARDS) {
        ZRInternalEventService::instance()->showEventNotice(
            UserRemindedAboutSpecialFilecardFilterLessonTree, ZRTextTable::text(kFavouriteNotice));
    }
    ZRCurrentSelection::instance()->setLessonTreeFilterMode(mode);
    slotUpdateView();
    m_categoryLessonModel.refreshLayout();
    emit signalFavouriteFilterSwitched(mode);
}

void ZRTreeViewCategoryLesson::dragEnterEvent(QDragEnterEvent* event)
{
    QTreeView::dragEnterEvent(event);
    event->accept();
}

void ZRTreeViewCategoryLesson::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeView::dragMoveEvent(event);
    event->accept();
}

void ZRTreeViewCategoryLesson::dropEvent(QDropEvent* event)
{
    if (!mayChangeLessons()) {
        event->ignore();
        return;
    }
    clearCurrentLesson();
    const QMimeData* mimeData = event->mimeData();
    if (mimeData->hasUrls()) {
        bool ignoreEvent = false;
        if (!dropFiles(mimeData->urls(), ignoreEvent)) {
            if (ignoreEvent) {
                event->ignore();
            }
            return;
        }
    } else if (mimeData->hasFormat(ZRLessonDragData::mimeType())) {
        // Lesson rows are taken only from this tree: the records name lessons by id,
        // and another source's ids mean nothing here.
        if (event->source() != this) {
            event->ignore();
            return;
        }
        emit signalDataChanged(true);
        const QModelIndex dropIndex = indexAt(event->pos());
        QTreeView::dropEvent(event);
        // The model moved the rows itself: the drag must not remove anything.
        event->setDropAction(Qt::CopyAction);
        const QModelIndex after = indexAt(event->pos());
        const QModelIndex target = after.isValid() ? after : dropIndex;
        if (target.isValid()) {
            setCurrentIndex(target);
            expand(target);
        }
    }
    for (const QString& format : mimeData->formats()) {
        if (format.contains(QLatin1String("image"))) {
            event->ignore();
            return;
        }
    }
}

bool ZRTreeViewCategoryLesson::dropFiles(const QList<QUrl>& urls, bool& ignoreEvent)
{
    const QList<QByteArray> imageFormats = QImageReader::supportedImageFormats();
    for (const QUrl& url : urls) {
        const QFileInfo info(url.toLocalFile());
        const QByteArray suffix = info.suffix().toLower().toLatin1();
        if (!suffix.isEmpty() && imageFormats.contains(suffix)) {
            ZRInputDialog::showError(this, ZRTextTable::text(kNoticeTitle),
                                     ZRTextTable::text(kImageRefused),
                                     ZRTextTable::text(kButtonOk));
            ignoreEvent = true;
            return false;
        }
        if (!url.scheme().contains(QLatin1String("file"))) {
            continue;
        }
        bool found = false;
        int type = 0;
        m_pDropMediaService->getMediaTypeOfSuffix(found, type, info.suffix());
        if (!found) {
            ZRInputDialog::showError(this, ZRTextTable::text(kUnsupportedTitle),
                                     ZRTextTable::text(kUnsupportedText),
                                     ZRTextTable::text(kButtonOk));
            return false;
        }
        switch (type) {
        case EPUB:
            ZRInputDialog::showError(this, ZRTextTable::text(kNoticeTitle),
                                     ZRTextTable::text(kEpubRefused), ZRTextTable::text(kButtonOk));
            return false;
        case VIDEO:
            ZRInputDialog::showError(this, ZRTextTable::text(kNoticeTitle),
                                     ZRTextTable::text(kVideoRefused),
                                     ZRTextTable::text(kButtonOk));
            return false;
        case ATTACHMENT:
            m_pMediaService->importAttachmentIntoLesson(this, info.filePath());
            return false;
        case AUDIO:
            if (!importDroppedAudio(url)) {
                return false;
            }
            break;
        default:
            return false;
        }
    }
    return true;
}

bool ZRTreeViewCategoryLesson::importDroppedAudio(const QUrl& url)
{
    // Every audio file of a drop becomes a top-level lesson of its own.
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    if (!selection->hasNoLesson()) {
        clearCurrentLesson();
    }
    ZRMedia media;
    const QFileInfo info(url.toLocalFile());
    QString path = url.toLocalFile();
    bool stripped = false;
    m_pDropMediaService->stripMp3Tags(path, stripped);
    TemporaryCopy temporary;
    if (stripped) {
        temporary.set(path);
    }
    try {
        m_pDropMediaService->openSourceAndTarget(path, media.mediaName(), false);
        m_pImportProgressBar->setValue(0);
        m_pImportProgressDialog->show();
        m_pDropMediaService->startCopyInBackground();
    } catch (const std::runtime_error& error) {
        const QString text = QString::fromUtf8(error.what());
        ZRLogger::instance()->error(
            QStringLiteral("Media can not be imported into tree (%1)").arg(text));
        ZRInputDialog::showError(nullptr, ZRTextTable::text(kErrorTitle), text,
                                 ZRTextTable::text(kButtonOk));
        return false;
    }
    media.setOriginalName(info.fileName());
    media.setTypeValue(AUDIO);
    // The lesson takes the title the tree makes unique from the file name; it and its
    // medium are stored together or not at all.
    if (!addLessonHere(info.fileName(), true, &media)) {
        m_pDropMediaService->cancelCopy();
        return false;
    }
    reselectCurrentLesson();
    return true;
}
