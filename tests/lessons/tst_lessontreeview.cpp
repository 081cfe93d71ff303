#include "ZRCategory.h"
#include "ZRComboBoxCategoryFilter.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDialog.h"
#include "ZRDialogWatch.h"
#include "ZRFileCard.h"
#include "ZRFileDialogHandler.h"
#include "ZRIODevice.h"
#include "ZRLesson.h"
#include "ZRLessonDragData.h"
#include "ZRLessonTreeFixture.h"
#include "ZRMedia.h"
#include "ZRMediaObjectInserter.h"
#include "ZRMediaService.h"
#include "ZRSettingsService.h"
#include "ZRTestMpeg.h"
#include "ZRTestSupport.h"
#include "ZRTestUsers.h"
#include "ZRTextTable.h"
#include "ZRTreeViewCategoryLesson.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QAction>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <memory>

namespace {
constexpr int kResponderTurns = 20;
const QString kUser = QStringLiteral("tree@example.org");
const QString kUserId = QStringLiteral("2f6c1d9e-4b3a-4e8f-9c71-5d0a8b6e3f14");

class RecordingInserter : public ZRMediaObjectInserter
{
public:
    void insertMediaObject(ZRMedia* media, const QSize& size) override
    {
        names << media->mediaName();
        sizes << size;
    }
    QStringList names;
    QList<QSize> sizes;
};
} // namespace

// The tree with its drop handling in reach: a drop event sent from outside a running
// drag never reaches a widget.
class DropTree : public ZRTreeViewCategoryLesson
{
public:
    using ZRTreeViewCategoryLesson::dropEvent;
};

// The category chooser, the category and lesson tree with its commands and drops, and
// the media-lesson imports, over a real enciphered database and a real media folder.
class tst_LessonTreeView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void chooserAddsWithUniqueTitles();
    void chooserArrangesLessonsAndRemovesCategories();
    void addingLessons();
    void removingLessonsSelectsTheNext();
    void reloadingALessonDestroysItsOldCards();
    void movingALessonByCategoryId();
    void lessonMoveThatCannotBeStoredChangesNothing_data();
    void lessonMoveThatCannotBeStoredChangesNothing();
    void lessonRowsMoveOnlyWithinTheTree();
    void refusedFileDrops_data();
    void refusedFileDrops();
    void droppedMp3BecomesAMediaLesson();
    void twoAudioFilesMakeTwoLessons();
    void droppedAudioThatCannotBeStoredChangesNothing_data();
    void droppedAudioThatCannotBeStoredChangesNothing();
    void nothingDropsIntoAReadOnlyCategory();
    void lessonImports_data();
    void lessonImports();
    void importsWithoutANewLessonChangeNothing_data();
    void importsWithoutANewLessonChangeNothing();
    void attachmentLimits_data();
    void attachmentLimits();
    void videoIntoACard();

private:
    ZRCategory* addCategory(const QString& title, bool readOnly = false);
    // Lesson "L" with "S" under it and "SS" under that, stored in the category; answers L.
    ZRLesson* addThreeLevels(ZRCategory* category);
    // The tree shows the category, made the current one.
    void showCategory(DropTree& tree, ZRCategory* category);
    QString sourceFile(const QString& name, const QByteArray& bytes);
    void dropUrls(DropTree& tree, const QList<QUrl>& urls, const QString& extraFormat = QString());
    QStringList mediaFolderNames() const;
    int mediaRows(const QString& condition) const;

    ZRLessonTreeFixture m_fixture;
    QTemporaryDir m_dir;
    QString m_mediaFolder;
};

void tst_LessonTreeView::initTestCase()
{
    QVERIFY(QDir::homePath().startsWith(QDir::tempPath()));
    QVERIFY(m_fixture.open());
    qRegisterMetaType<ZRCategory*>();
    qRegisterMetaType<ZRLesson*>();
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kUser, kUserId);
    m_mediaFolder = ZRSettingsService::getMediaDirectory();
}

void tst_LessonTreeView::init()
{
    QVERIFY(m_fixture.reset());
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    user->categoryList().clear();
    user->setUsername(kUser);
    user->setId(1);
    ZRFileDialogHandler::clearNextFileNames();
    QDir folder(m_mediaFolder);
    for (const QString& name : mediaFolderNames()) {
        QVERIFY(folder.remove(name));
    }
}

ZRCategory* tst_LessonTreeView::addCategory(const QString& title, bool readOnly)
{
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    ZRCategory* category = user->createCategory(title, 1);
    category->setExamCategory(readOnly);
    if (!getDatabase()->storeCategory(category, 1)) {
        qWarning() << "category not stored";
    }
    return category;
}

QString tst_LessonTreeView::sourceFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    if (!ZRTestSupport::writeFile(path, bytes)) {
        qWarning() << "cannot write" << path;
    }
    return path;
}

QStringList tst_LessonTreeView::mediaFolderNames() const
{
    return QDir(m_mediaFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

int tst_LessonTreeView::mediaRows(const QString& condition) const
{
    return ZRLessonTreeFixture::scalar(
        QStringLiteral("SELECT count(*) FROM ZRMedia WHERE deleted = 0 AND %1").arg(condition));
}

ZRLesson* tst_LessonTreeView::addThreeLevels(ZRCategory* category)
{
    ZRLesson* lesson = m_fixture.addLesson(category, nullptr, QStringLiteral("L"));
    ZRLesson* sub = m_fixture.addLesson(category, lesson, QStringLiteral("S"));
    m_fixture.addLesson(category, sub, QStringLiteral("SS"));
    return lesson;
}

void tst_LessonTreeView::showCategory(DropTree& tree, ZRCategory* category)
{
    ZRCurrentSelection::instance()->setCurrentCategory(category);
    tree.slotCategoryChanged(category);
}

void tst_LessonTreeView::dropUrls(DropTree& tree, const QList<QUrl>& urls,
                                  const QString& extraFormat)
{
    QMimeData data;
    data.setUrls(urls);
    if (!extraFormat.isEmpty()) {
        data.setData(extraFormat, QByteArray("x"));
    }
    QDropEvent event(QPoint(5, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    tree.dropEvent(&event);
}

void tst_LessonTreeView::chooserAddsWithUniqueTitles()
{
    addCategory(QStringLiteral("T"));
    addCategory(QStringLiteral("T 2"));
    ZRComboBoxCategoryFilter chooser;
    chooser.refreshCombobox();
    QCOMPARE(chooser.count(), 2);
    QSignalSpy changed(&chooser, &ZRComboBoxCategoryFilter::signalCurrentCategoryChanged);
    chooser.slotAddCategory(QStringLiteral("T"));
    ZRCategory* current = ZRCurrentSelection::instance()->getCurrentCategory();
    QVERIFY(current);
    QCOMPARE(current->title(), QStringLiteral("T 3"));
    QCOMPARE(chooser.currentText(), QStringLiteral("T 3"));
    QCOMPARE(changed.last().first().value<ZRCategory*>(), current);
    // One empty learn selection per learning method.
    QCOMPARE(ZRLessonTreeFixture::scalar(
                 QStringLiteral("SELECT count(*) FROM ZRLearnSelection WHERE fk_category = %1")
                     .arg(current->id())),
             3);
    chooser.slotAddCategory(QStringLiteral("New"));
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentCategory()->title(), QStringLiteral("New"));
    // Two categories of one title: the chooser finds each by its id.
    addCategory(QStringLiteral("Twin"));
    ZRCategory* other = addCategory(QStringLiteral("Twin 2"));
    other->setTitle(QStringLiteral("Twin"));
    QVERIFY(getDatabase()->storeCategory(other, 1));
    const int otherId = other->id();
    chooser.refreshCombobox();
    QVERIFY(chooser.setCurrentCategoryById(otherId));
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentCategory()->id(), otherId);
}

void tst_LessonTreeView::chooserArrangesLessonsAndRemovesCategories()
{
    ZRCategory* category = addCategory(QStringLiteral("C"));
    ZRLesson* a = m_fixture.addLesson(category, nullptr, QStringLiteral("A"));
    m_fixture.addLesson(category, a, QStringLiteral("A1"));
    m_fixture.addLesson(category, nullptr, QStringLiteral("B"));
    ZRComboBoxCategoryFilter chooser;
    chooser.refreshCombobox();
    ZRCategory* loaded = ZRCurrentSelection::instance()->getCurrentCategory();
    QVERIFY(loaded);
    QCOMPARE(loaded->lessons().size(), 2);
    QCOMPARE(loaded->lessons().first()->sublessons().size(), 1);
    QCOMPARE(loaded->lessons().first()->sublessons().first()->title(), QStringLiteral("A1"));
    QSignalSpy willBeDeleted(&chooser, &ZRComboBoxCategoryFilter::signalLessonWillBeDeleted);
    QSignalSpy changed(&chooser, &ZRComboBoxCategoryFilter::signalCurrentCategoryChanged);
    chooser.slotMenuActionRemoveCategory();
    QCOMPARE(willBeDeleted.count(), 2);
    QCOMPARE(chooser.count(), 0);
    QVERIFY(ZRCurrentSelection::instance()->hasNoCategory());
    QCOMPARE(changed.last().first().value<ZRCategory*>(), nullptr);
    QCOMPARE(ZRLessonTreeFixture::scalar(
                 QStringLiteral("SELECT count(*) FROM ZRLesson WHERE deleted = 0")),
             0);
}

void tst_LessonTreeView::addingLessons()
{
    ZRCategory* category = addCategory(QStringLiteral("C"));
    ZRLesson* media = m_fixture.addLesson(category, nullptr, QStringLiteral("Song"), 0, 3);
    DropTree tree;
    tree.slotCategoryChanged(category);
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    selection->setCurrentCategory(category);
    QCOMPARE(selection->getCurrentLesson(), media);
    QVERIFY(!tree.slotMenuActionAddLesson(QStringLiteral("X")));
    tree.clearCurrentLesson();
    QSignalSpy inserted(&tree, &ZRTreeViewCategoryLesson::signalNewLessonInsert);
    ZRLesson* first = tree.slotMenuActionAddLesson(QStringLiteral("X"));
    QVERIFY(first);
    tree.clearCurrentLesson();
    ZRLesson* second = tree.slotMenuActionAddLesson(QStringLiteral("X"));
    QCOMPARE(second->title(), QStringLiteral("X 2"));
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(selection->getCurrentLesson(), second);
    ZRLesson* sub = tree.slotMenuActionAddLesson(QStringLiteral("Sub"));
    QCOMPARE(sub->parentKey(), second->id());
    QVERIFY(tree.isExpanded(tree.currentIndex().parent()));
    QCOMPARE(m_fixture.storedLessons(category->id()),
             (QStringList{"Song:0:-", "X:1:-", "X 2:2:-", "Sub:0:X 2"}));
    category->setExamCategory(true);
    QVERIFY(!tree.slotMenuActionAddLesson(QStringLiteral("Y")));
}

void tst_LessonTreeView::removingLessonsSelectsTheNext()
{
    ZRCategory* category = addCategory(QStringLiteral("C"));
    ZRLesson* a = m_fixture.addLesson(category, nullptr, QStringLiteral("A"));
    ZRLesson* a1 = m_fixture.addLesson(category, a, QStringLiteral("A1"));
    m_fixture.addLesson(category, nullptr, QStringLiteral("B"));
    DropTree tree;
    ZRCurrentSelection::instance()->setCurrentCategory(category);
    tree.slotCategoryChanged(category);
    QModelIndex index;
    QVERIFY(tree.categoryLessonModel()->indexOfLessonInTree(index, a1));
    tree.setCurrentIndex(index);
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentLesson(), a1);
    QSignalSpy selected(&tree, &ZRTreeViewCategoryLesson::signalSelectionHasChanged);
    {
        ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
        QTest::keyClick(&tree, Qt::Key_Delete);
        QVERIFY(watch.shown());
    }
    QCOMPARE(selected.last().first().value<ZRLesson*>(), a);
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentLesson(), a);
    {
        ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
        tree.slotMenuActionRemoveLesson();
    }
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentLesson()->title(), QStringLiteral("B"));
    {
        ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
        tree.slotMenuActionRemoveLesson();
    }
    QVERIFY(ZRCurrentSelection::instance()->hasNoLesson());
    QCOMPARE(selected.last().first().value<ZRLesson*>(), nullptr);
    QCOMPARE(m_fixture.storedLessons(category->id()), QStringList());
}

void tst_LessonTreeView::reloadingALessonDestroysItsOldCards()
{
    ZRCategory* category = addCategory(QStringLiteral("C"));
    ZRLesson* a = m_fixture.addLesson(category, nullptr, QStringLiteral("A"));
    ZRLesson* b = m_fixture.addLesson(category, nullptr, QStringLiteral("B"));
    m_fixture.addCard(a, 0, QStringLiteral("<p>Q1</p>"), QStringLiteral("<p>A1</p>"));
    m_fixture.addCard(a, 1, QStringLiteral("<p>Q2</p>"), QStringLiteral("<p>A2</p>"));
    DropTree tree;
    ZRCurrentSelection::instance()->setCurrentCategory(category);
    tree.slotCategoryChanged(category);
    QModelIndex onA;
    QModelIndex onB;
    QVERIFY(tree.categoryLessonModel()->indexOfLessonInTree(onA, a));
    QVERIFY(tree.categoryLessonModel()->indexOfLessonInTree(onB, b));
    // Chosen again after its cards changed, the lesson reads them afresh: each card read
    // before must be destroyed (not only freed), or it would stay among the lesson's
    // children and be deleted a second time with the lesson at sign-out or exit.
    for (int reload = 0; reload < 2; ++reload) {
        QList<QPointer<ZRFileCard>> before;
        for (ZRFileCard* card : a->filecards()) {
            before << card;
        }
        QCOMPARE(before.size(), 2);
        a->setFilecardsModified(true);
        tree.setCurrentIndex(onB);
        tree.setCurrentIndex(onA);
        QCOMPARE(ZRCurrentSelection::instance()->getCurrentLesson(), a);
        QVERIFY(!a->filecardsModified());
        for (const QPointer<ZRFileCard>& card : before) {
            QVERIFY2(card.isNull(), "a card read before was not destroyed");
        }
        QCOMPARE(a->filecards().size(), 2);
        QCOMPARE(a->filecards().first()->parent(), a);
    }
}

void tst_LessonTreeView::movingALessonByCategoryId()
{
    ZRCategory* source = addCategory(QStringLiteral("Source"));
    ZRCategory* target = addCategory(QStringLiteral("Target"));
    ZRCategory* exam = addCategory(QStringLiteral("Exam"), true);
    m_fixture.addLesson(target, nullptr, QStringLiteral("T"));
    ZRLesson* lesson = addThreeLevels(source);
    DropTree tree;
    showCategory(tree, source);
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    QCOMPARE(selection->getCurrentLesson(), lesson);
    QAction toExam(QStringLiteral("Target"));
    toExam.setData(exam->id());
    tree.slotMoveLesson(&toExam);
    QAction toSame(QStringLiteral("Target"));
    toSame.setData(source->id());
    tree.slotMoveLesson(&toSame);
    QCOMPARE(m_fixture.storedLessons(target->id()), QStringList{"T:0:-"});
    // The action's text names another category: only its data counts.
    QAction move(QStringLiteral("Exam"));
    move.setData(target->id());
    QSignalSpy moved(&tree, &ZRTreeViewCategoryLesson::signalLessonMove);
    tree.slotMoveLesson(&move);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(m_fixture.storedLessons(target->id()),
             (QStringList{"T:0:-", "L:1:-", "S:0:L", "SS:0:S"}));
    QVERIFY(selection->hasNoLesson());
    QVERIFY(target->lessonsModified());
    QCOMPARE(tree.model()->rowCount(), 0);
}

void tst_LessonTreeView::lessonMoveThatCannotBeStoredChangesNothing_data()
{
    QTest::addColumn<QString>("failing");
    QTest::newRow("the moved lesson") << "L";
    QTest::newRow("a sub-lesson") << "S";
    QTest::newRow("the deepest sub-lesson") << "SS";
}

void tst_LessonTreeView::lessonMoveThatCannotBeStoredChangesNothing()
{
    QFETCH(QString, failing);
    ZRCategory* source = addCategory(QStringLiteral("Quelle"));
    ZRCategory* target = addCategory(QStringLiteral("Ziel"));
    m_fixture.addLesson(target, nullptr, QStringLiteral("T"));
    ZRLesson* lesson = addThreeLevels(source);
    DropTree tree;
    showCategory(tree, source);
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    QCOMPARE(selection->getCurrentLesson(), lesson);
    QVERIFY(m_fixture.failLessonWritesTitled(failing));
    const QStringList before = m_fixture.storedLessons(source->id());
    const int order = lesson->orderID();

    QAction move(QStringLiteral("Ziel"));
    move.setData(target->id());
    QSignalSpy moved(&tree, &ZRTreeViewCategoryLesson::signalLessonMove);
    {
        ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns, QStringLiteral("ok")));
        tree.slotMoveLesson(&move);
        QVERIFY(watch.shown());
        QCOMPARE(watch.labelText(QStringLiteral("label")),
                 ZRTextTable::text(30907).arg(QStringLiteral("L"), QStringLiteral("Ziel")));
    }
    QCOMPARE(moved.count(), 0);
    QCOMPARE(m_fixture.storedLessons(source->id()), before);
    QCOMPARE(m_fixture.storedLessons(target->id()), QStringList{"T:0:-"});
    QCOMPARE(QList<ZRLesson*>(source->lessons()), QList<ZRLesson*>{lesson});
    QCOMPARE(lesson->orderID(), order);
    QCOMPARE(selection->getCurrentLesson(), lesson);
    QCOMPARE(tree.model()->rowCount(), 1);
}

void tst_LessonTreeView::lessonRowsMoveOnlyWithinTheTree()
{
    ZRCategory* category = addCategory(QStringLiteral("C"));
    ZRLesson* a = m_fixture.addLesson(category, nullptr, QStringLiteral("A"));
    ZRLesson* b = m_fixture.addLesson(category, nullptr, QStringLiteral("B"));
    DropTree tree;
    ZRCurrentSelection::instance()->setCurrentCategory(category);
    tree.slotCategoryChanged(category);
    tree.resize(300, 300);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QMimeData data;
    data.setData(ZRLessonDragData::mimeType(),
                 ZRLessonDragData::encode({{b->id(), 1, 0, QStringLiteral("B")}}));
    QModelIndex onA;
    QVERIFY(tree.categoryLessonModel()->indexOfLessonInTree(onA, a));
    const QPoint pos = tree.visualRect(onA).center();
    QDropEvent foreign(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    foreign.accept();
    tree.dropEvent(&foreign);
    QVERIFY(!foreign.isAccepted());
    QCOMPARE(m_fixture.storedLessons(category->id()), (QStringList{"A:0:-", "B:1:-"}));
}

void tst_LessonTreeView::refusedFileDrops_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("message");
    QTest::newRow("picture") << "bild.png" << qint64(24388);
    QTest::newRow("archive") << "pack.zip" << qint64(29198);
    QTest::newRow("book") << "buch.epub" << qint64(26411);
    QTest::newRow("video") << "film.mp4" << qint64(21258);
}

void tst_LessonTreeView::refusedFileDrops()
{
    QFETCH(QString, name);
    QFETCH(qint64, message);
    ZRCategory* category = addCategory(QStringLiteral("C"));
    DropTree tree;
    ZRCurrentSelection::instance()->setCurrentCategory(category);
    tree.slotCategoryChanged(category);
    const QString path = sourceFile(name, QByteArray("content"));
    ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
    dropUrls(tree, {QUrl::fromLocalFile(path)});
    QTRY_VERIFY(watch.shown());
    QVERIFY(watch.saw(message));
    QCOMPARE(m_fixture.storedLessons(category->id()), QStringList());
    QCOMPARE(mediaRows(QStringLiteral("1")), 0);
}

void tst_LessonTreeView::droppedMp3BecomesAMediaLesson()
{
    ZRCategory* category = addCategory(QStringLiteral("C"));
    m_fixture.addLesson(category, nullptr, QStringLiteral("lied.mp3"));
    DropTree tree;
    ZRCurrentSelection::instance()->setCurrentCategory(category);
    tree.slotCategoryChanged(category);
    const QString path = sourceFile(QStringLiteral("lied.mp3"), ZRTestMpeg::mpegFrames(40));
    {
        TagLib::MPEG::File file(QFile::encodeName(path).constData());
        QVERIFY(file.isValid());
        file.ID3v2Tag(true)->setTitle("Lied");
        QVERIFY(file.save());
    }
    // A web link beside it is passed over.
    dropUrls(tree, {QUrl(QStringLiteral("https://example.org/x.mp3")), QUrl::fromLocalFile(path)});
    ZRLesson* lesson = ZRCurrentSelection::instance()->getCurrentLesson();
    QVERIFY(lesson);
    QCOMPARE(lesson->lessonType(), 3);
    QVERIFY(lesson->mediaType());
    // The tree's unique title stays.
    QCOMPARE(lesson->title(), QStringLiteral("lied.mp3 2"));
    QVERIFY(tree.dropMediaService()->waitForCopyToEnd(10000));
    QTRY_VERIFY(!tree.importProgressDialog()->isVisible());
    QCOMPARE(mediaRows(QStringLiteral("type = 3 AND fk_lesson = %1 AND mediaName = '%2'")
                           .arg(lesson->id())
                           .arg(lesson->mediaName())),
             1);
    // Only the enciphered copy is left in the media folder, no temporary copy.
    QCOMPARE(mediaFolderNames(), QStringList{lesson->mediaName()});
    QCOMPARE(ZRLessonTreeFixture::scalar(
                 QStringLiteral("SELECT mediaType FROM ZRLesson WHERE id = %1").arg(lesson->id())),
             1);
}

void tst_LessonTreeView::twoAudioFilesMakeTwoLessons()
{
    ZRCategory* category = addCategory(QStringLiteral("C"));
    DropTree tree;
    ZRCurrentSelection::instance()->setCurrentCategory(category);
    tree.slotCategoryChanged(category);
    const QString first = sourceFile(QStringLiteral("eins.wav"), QByteArray(5000, 'a'));
    const QString second = sourceFile(QStringLiteral("zwei.wav"), QByteArray(7000, 'b'));
    QSignalSpy inserted(&tree, &ZRTreeViewCategoryLesson::signalNewLessonInsert);
    dropUrls(tree, {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    QVERIFY(tree.dropMediaService()->waitForCopyToEnd(10000));
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(m_fixture.storedLessons(category->id()),
             (QStringList{"eins.wav:0:-", "zwei.wav:1:-"}));
    QCOMPARE(mediaRows(QStringLiteral("type = 3")), 2);
    QCOMPARE(ZRLessonTreeFixture::scalar(QStringLiteral(
                 "SELECT count(DISTINCT m.fk_lesson) FROM ZRMedia m JOIN ZRLesson l ON "
                 "l.id = m.fk_lesson AND l.mediaName = m.mediaName")),
             2);
    QCOMPARE(mediaFolderNames().size(), 2);
}

void tst_LessonTreeView::droppedAudioThatCannotBeStoredChangesNothing_data()
{
    QTest::addColumn<QString>("failingTable");
    QTest::newRow("the lesson") << "ZRLesson";
    QTest::newRow("its medium") << "ZRMedia";
}

// The media lesson and its medium are stored together or not at all: the tree shows no
// lesson the database lacks, and no medium is left without its lesson.
void tst_LessonTreeView::droppedAudioThatCannotBeStoredChangesNothing()
{
    QFETCH(QString, failingTable);
    ZRCategory* category = addCategory(QStringLiteral("C"));
    m_fixture.addLesson(category, nullptr, QStringLiteral("Vokabeln"));
    DropTree tree;
    ZRCurrentSelection::instance()->setCurrentCategory(category);
    tree.slotCategoryChanged(category);
    tree.clearCurrentLesson();
    QVERIFY(ZRLessonTreeFixture::exec(QStringLiteral("DROP TRIGGER IF EXISTS forced_failure")));
    QVERIFY(ZRLessonTreeFixture::exec(QStringLiteral("CREATE TRIGGER forced_failure BEFORE INSERT "
                                                     "ON %1 BEGIN SELECT RAISE(ABORT, 'forced "
                                                     "failure'); END")
                                          .arg(failingTable)));
    const QString path = sourceFile(QStringLiteral("hoerspiel.wav"), QByteArray(5000, 'a'));
    QSignalSpy inserted(&tree, &ZRTreeViewCategoryLesson::signalNewLessonInsert);
    bool told = false;
    {
        ZRDialogWatch watch(QStringLiteral("ok"), 1, kResponderTurns);
        dropUrls(tree, {QUrl::fromLocalFile(path)});
        told = watch.sawText(ZRTextTable::text(30949).arg(QStringLiteral("hoerspiel.wav")));
    }
    QVERIFY(tree.dropMediaService()->waitForCopyToEnd(10000));
    QVERIFY(ZRLessonTreeFixture::exec(QStringLiteral("DROP TRIGGER forced_failure")));
    QVERIFY(told);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(m_fixture.storedLessons(category->id()), QStringList{"Vokabeln:0:-"});
    QCOMPARE(mediaRows(QStringLiteral("1")), 0);
    QCOMPARE(category->lessons().size(), 1);
    QCOMPARE(tree.model()->rowCount(), 1);
}

void tst_LessonTreeView::nothingDropsIntoAReadOnlyCategory()
{
    ZRCategory* category = addCategory(QStringLiteral("Exam"), true);
    ZRLesson* lesson = m_fixture.addLesson(category, nullptr, QStringLiteral("L"));
    DropTree tree;
    ZRCurrentSelection::instance()->setCurrentCategory(category);
    tree.slotCategoryChanged(category);
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentLesson(), lesson);
    const QString path = sourceFile(QStringLiteral("ton.wav"), QByteArray(100, 'a'));
    dropUrls(tree, {QUrl::fromLocalFile(path)});
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentLesson(), lesson);
    QCOMPARE(m_fixture.storedLessons(category->id()), QStringList{"L:0:-"});
    QVERIFY(mediaFolderNames().isEmpty());
}

void tst_LessonTreeView::lessonImports_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("fileCopied");
    QTest::newRow("video") << 0 << "Film.MP4" << 6 << true;
    QTest::newRow("book") << 1 << "buch.epub" << 7 << false;
    QTest::newRow("attachment") << 2 << "Report.PDF" << 8 << true;
}

void tst_LessonTreeView::lessonImports()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(bool, fileCopied);
    ZRCategory* category = addCategory(QStringLiteral("C"));
    DropTree tree;
    ZRCurrentSelection::instance()->setCurrentCategory(category);
    tree.slotCategoryChanged(category);
    const QByteArray bytes("the file's bytes");
    ZRFileDialogHandler::setNextFileName(sourceFile(name, bytes));
    switch (kind) {
    case 0:
        tree.slotImportVideo();
        break;
    case 1:
        tree.slotImportEpub();
        break;
    default:
        tree.slotImportAttachment();
        break;
    }
    ZRLesson* lesson = ZRCurrentSelection::instance()->getCurrentLesson();
    QVERIFY(lesson);
    QCOMPARE(lesson->lessonType(), type);
    QCOMPARE(lesson->title(), name);
    QVERIFY(lesson->mediaName().endsWith(QLatin1Char('.') + QFileInfo(name).suffix()));
    QCOMPARE(mediaRows(QStringLiteral("type = %1 AND fk_lesson = %2 AND originalName = '%3'")
                           .arg(type)
                           .arg(lesson->id())
                           .arg(name)),
             1);
    ZRMedia stored;
    QVERIFY(getDatabase()->loadMediaByMediaName(stored, lesson->mediaName(), false));
    if (fileCopied) {
        const QString file = m_mediaFolder + QLatin1Char('/') + lesson->mediaName();
        if (type == 6) {
            // A video lies enciphered like every other medium.
            QVERIFY(ZRTestSupport::readFile(file) != bytes);
            ZRIODevice device(file, nullptr, ZRIODevice::Enciphered);
            QVERIFY(device.open(QIODevice::ReadOnly));
            QCOMPARE(device.readAll(), bytes);
        } else {
            QCOMPARE(ZRTestSupport::readFile(file), bytes);
        }
    } else {
        QCOMPARE(stored.data(), bytes);
        QVERIFY(mediaFolderNames().isEmpty());
    }
    // Reloaded from storage, the lesson is a media lesson of that type.
    ZRLesson reloaded;
    QVERIFY(getDatabase()->loadLesson(nullptr, lesson->id(), reloaded, false));
    QCOMPARE(reloaded.lessonType(), type);
}

void tst_LessonTreeView::importsWithoutANewLessonChangeNothing_data()
{
    QTest::addColumn<int>("situation");
    QTest::newRow("no category") << 0;
    QTest::newRow("read-only category") << 1;
    QTest::newRow("multimedia lesson chosen") << 2;
}

void tst_LessonTreeView::importsWithoutANewLessonChangeNothing()
{
    QFETCH(int, situation);
    ZRCategory* category = addCategory(QStringLiteral("C"), situation == 1);
    ZRLesson* media = m_fixture.addLesson(category, nullptr, QStringLiteral("Song"), 0, 3);
    media->setMediaName(QStringLiteral("song.mp3"));
    DropTree tree;
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    selection->setCurrentCategory(category);
    tree.slotCategoryChanged(category);
    if (situation == 0) {
        selection->setCurrentCategory(nullptr);
    }
    ZRLesson* before = selection->getCurrentLesson();
    const QString expected = situation == 0 ? ZRTextTable::text(28736)
                             : situation == 1
                                 ? ZRTextTable::text(28737)
                                 : ZRTextTable::text(28738).arg(QStringLiteral("Song"));
    // The import runs on the tree's service directly: the tree's slots would stop earlier.
    // Each import says why it cannot be made, before a file is chosen.
    ZRFileDialogHandler::setNextFileName(sourceFile(QStringLiteral("Film.mp4"), "video"));
    for (int kind = 0; kind < 3; ++kind) {
        ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
        switch (kind) {
        case 0:
            QVERIFY(!tree.mediaService()->importVideoIntoLesson(&tree));
            break;
        case 1:
            QVERIFY(!tree.mediaService()->importEpubIntoLesson(&tree));
            break;
        default:
            QVERIFY(!tree.mediaService()->importAttachmentIntoLesson(
                &tree, sourceFile(QStringLiteral("a.pdf"), "pdf")));
            break;
        }
        QTRY_VERIFY(watch.shown());
        QVERIFY2(watch.sawText(expected), qPrintable(expected));
    }
    // The video chooser never opened: its answer is still waiting.
    QCOMPARE(ZRFileDialogHandler::pendingFileNames(), 1);
    ZRFileDialogHandler::clearNextFileNames();
    QCOMPARE(selection->getCurrentLesson(), before);
    QCOMPARE(media->lessonType(), 3);
    QCOMPARE(media->mediaName(), QStringLiteral("song.mp3"));
    QCOMPARE(media->title(), QStringLiteral("Song"));
    QCOMPARE(mediaRows(QStringLiteral("1")), 0);
    QVERIFY(mediaFolderNames().isEmpty());
    QCOMPARE(m_fixture.storedLessons(category->id()), QStringList{"Song:0:-"});
}

void tst_LessonTreeView::attachmentLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("message");
    QTest::newRow("largest") << "a.pdf" << qint64(10485760) << qint64(0);
    QTest::newRow("one byte more") << "a.pdf" << qint64(10485761) << qint64(25279);
    QTest::newRow("empty") << "a.pdf" << qint64(0) << qint64(14560);
    QTest::newRow("wrong suffix") << "a.log" << qint64(10) << qint64(10511);
}

void tst_LessonTreeView::attachmentLimits()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(qint64, message);
    ZRCategory* category = addCategory(QStringLiteral("C"));
    DropTree tree;
    ZRCurrentSelection::instance()->setCurrentCategory(category);
    tree.slotCategoryChanged(category);
    const QString path = sourceFile(name, QByteArray(int(size), 'x'));
    ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
    const bool imported = tree.mediaService()->importAttachmentIntoLesson(&tree, path);
    QCOMPARE(imported, message == 0);
    if (message != 0) {
        QTRY_VERIFY(watch.shown());
        const QString expected = message == 10511
                                     ? ZRTextTable::text(message).arg(QStringLiteral(
                                           ".doc, .docx, .odt, .pdf, .txt, .rtf, .xls, .xlsx, "
                                           ".ods, .csv, .ppt, .pptx, .odp, .eml, .html, .md"))
                                     : ZRTextTable::text(message).arg(10);
        QVERIFY(watch.sawText(expected));
        QCOMPARE(m_fixture.storedLessons(category->id()), QStringList());
    } else {
        QCOMPARE(m_fixture.storedLessons(category->id()), QStringList{"a.pdf:0:-"});
    }
}

void tst_LessonTreeView::videoIntoACard()
{
    ZRCategory* category = addCategory(QStringLiteral("C"));
    ZRLesson* lesson = m_fixture.addLesson(category, nullptr, QStringLiteral("L"));
    ZRFileCard card(lesson);
    card.setChanged(true);
    QVERIFY(getDatabase()->storeFilecard(&card, lesson->id(), false));
    ZRMediaService service(ZRMediaService::ImportMode);
    RecordingInserter edit;
    ZRFileDialogHandler::setNextFileName(sourceFile(QStringLiteral("clip.webm"), "video bytes"));
    QVERIFY(service.importVideoIntoFilecard(&card, &edit));
    QCOMPARE(edit.names.size(), 1);
    QVERIFY(edit.sizes.first().isEmpty());
    QCOMPARE(mediaRows(QStringLiteral("type = 6 AND fk_filecard = %1 AND mediaName = '%2'")
                           .arg(card.id())
                           .arg(edit.names.first())),
             1);
    QCOMPARE(mediaFolderNames(), QStringList{edit.names.first()});
    // An empty file is refused with the card message.
    ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
    ZRFileDialogHandler::setNextFileName(sourceFile(QStringLiteral("leer.webm"), QByteArray()));
    QVERIFY(!service.importVideoIntoFilecard(&card, &edit));
    QTRY_VERIFY(watch.shown());
    QVERIFY(watch.saw(27926));
    QCOMPARE(edit.names.size(), 1);
}

QTEST_MAIN(tst_LessonTreeView)
#include "tst_lessontreeview.moc"
