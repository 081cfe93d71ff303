#include "ZRCategory.h"
#include "ZRCategoryDao.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREntityStore.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRFilecardDao.h"
#include "ZRGenericDao.h"
#include "ZRLearnSelectionDao.h"
#include "ZRLesson.h"
#include "ZRLessonDao.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaDao.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"
#include "ZRUser.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using ZRTestSql::count;
using ZRTestSql::exec;
using ZRTestSql::inTransaction;

// Lessons against a real enciphered user database: storing trees, unique titles of
// imported lessons, loading in tree order, the lesson path, deletion with everything
// a lesson holds, expiry, the rename check and the lesson operations of the
// categories and lessons that store through the facade.
class tst_LessonDao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storesAndLoadsATreeOfThreeLevels();
    void newLessonIsStoredChangedAndReadBackUnchanged();
    void storesListsInOneTransaction();
    void storesDownloadedLessonsWithTheirIdMaps();
    void handsExamIdsDownTheTree();
    void examIdUpdateEndsOnACycleOfParents();
    void attachesMediaOfMediaLessonsToTheirFirstCard();
    void loadsSublessonsAndTheMediaOfATree();
    void ordersLessonIdsInTreeOrder_data();
    void ordersLessonIdsInTreeOrder();
    void buildsTheLessonPath();
    void lessonPathEndsAtACycle();
    void importedLessonsGetUniqueTitles_data();
    void importedLessonsGetUniqueTitles();
    void importMatchesByUserLessonId();
    void loadingSkipsRemovedSublessonsAndCutsCycles();
    void deletesALessonWithEverythingItHolds();
    void facadeLoadsAndDeletesCardsOfTheCardStore();
    void deletingTheRowAloneLeavesTheCards();
    void failingMarkDeletesNothing_data();
    void failingMarkDeletesNothing();
    void disablesExpiredLessonsOnly();
    void checksWhetherALessonCanBeRenamed_data();
    void checksWhetherALessonCanBeRenamed();
    void renameCheckRefusesWhenItCannotCheck();
    void countsCardsAndLessons();
    void categoryStoresTheLessonsItTakesInAndKeepsTheirPlaces();
    void lessonKeepsThePlacesOfTheSublessonsLeft();

private:
    ZRLessonDao* lessonDao() { return m_pLessonDao; }
    int storeCategory(const QString& title);
    ZRLesson* storeLesson(ZRLesson* lesson, int categoryId, int parentId, const QString& title,
                          int orderId = 0);
    int insertCard(int lessonId);

    ZRTestDatabase m_database;
    ZRLessonDao* m_pLessonDao = nullptr;
    ZRCategoryDao* m_pCategoryDao = nullptr;
    ZRLearnSelectionDao* m_pLearnSelectionDao = nullptr;
    QList<ZRLesson*> m_lessons;
};

void tst_LessonDao::initTestCase()
{
    QVERIFY(m_database.open());
    // The DAOs as the facade created and wired them.
    ZRDatabase* db = getDatabase();
    m_pLessonDao = db->lessonDao();
    m_pLearnSelectionDao = db->learnSelectionDao();
    m_pCategoryDao = db->categoryDao();
    // The categories and lessons store what they reorder through the facade.
    QCOMPARE(ZREntityStore::instance(), static_cast<ZREntityStore*>(db));
}

void tst_LessonDao::init()
{
    QVERIFY(m_database.clearContent());
}

void tst_LessonDao::cleanup()
{
    qDeleteAll(m_lessons);
    m_lessons.clear();
}

int tst_LessonDao::storeCategory(const QString& title)
{
    ZRCategory category;
    category.setTitle(title);
    category.setChanged(true);
    if (!m_pCategoryDao->storeCategory(&category, 1)) {
        return 0;
    }
    return category.id();
}

ZRLesson* tst_LessonDao::storeLesson(ZRLesson* lesson, int categoryId, int parentId,
                                     const QString& title, int orderId)
{
    if (!lesson) {
        lesson = new ZRLesson();
        m_lessons.append(lesson);
    }
    lesson->setTitle(title);
    lesson->setOrderID(orderId);
    lesson->setCategoryKey(categoryId);
    lesson->setParentKey(parentId);
    lesson->setChanged(true);
    if (!m_pLessonDao->storeLesson(lesson, categoryId, parentId)) {
        return nullptr;
    }
    return lesson;
}

int tst_LessonDao::insertCard(int lessonId)
{
    QSqlQuery query(QSqlDatabase::database(ZRGenericDao::defaultConnectionName()));
    query.prepare(QStringLiteral("INSERT INTO ZRFileCard (title, fk_lesson_filecard, changed) "
                                 "VALUES ('card', ?, 0)"));
    query.bindValue(0, lessonId);
    if (!query.exec() || !query.exec(QStringLiteral("SELECT last_insert_rowid()")) ||
        !query.next()) {
        return 0;
    }
    return query.value(0).toInt();
}

void tst_LessonDao::storesAndLoadsATreeOfThreeLevels()
{
    const int categoryId = storeCategory(QStringLiteral("Languages"));
    QVERIFY(categoryId > 0);
    ZRLesson* a = storeLesson(nullptr, categoryId, 0, QStringLiteral("A"), 1);
    ZRLesson* second = storeLesson(nullptr, categoryId, 0, QStringLiteral("Second"), 0);
    QVERIFY(a && second);
    ZRLesson* b = storeLesson(nullptr, categoryId, a->id(), QStringLiteral("B"), 0);
    QVERIFY(b);
    ZRLesson* b2 = storeLesson(nullptr, categoryId, a->id(), QStringLiteral("B2"), 1);
    QVERIFY(b2);
    ZRLesson* c = storeLesson(nullptr, categoryId, b->id(), QStringLiteral("C"), 0);
    QVERIFY(c);
    QVERIFY(a->id() > 0 && b->id() > 0 && c->id() > 0);

    ZRUser user;
    ZRCategory category;
    QVERIFY(m_pCategoryDao->loadCategoryRecursive(user, categoryId, category));
    QCOMPARE(category.title(), QStringLiteral("Languages"));
    QCOMPARE(category.lessons().size(), 2);

    ZRLesson* loadedA = nullptr;
    for (ZRLesson* lesson : category.lessons()) {
        QCOMPARE(lesson->parentKey(), 0);
        QCOMPARE(lesson->parent_ref(), 0);
        if (lesson->id() == a->id()) {
            loadedA = lesson;
        }
    }
    QVERIFY(loadedA);
    QCOMPARE(loadedA->title(), QStringLiteral("A"));
    QCOMPARE(loadedA->orderID(), 1);
    QCOMPARE(loadedA->categoryKey(), categoryId);
    QCOMPARE(loadedA->sublessons().size(), 2);

    ZRLesson* loadedB = nullptr;
    for (ZRLesson* lesson : loadedA->sublessons()) {
        QCOMPARE(lesson->parentKey(), a->id());
        if (lesson->id() == b->id()) {
            loadedB = lesson;
            QCOMPARE(lesson->orderID(), 0);
            QCOMPARE(lesson->title(), QStringLiteral("B"));
        } else {
            QCOMPARE(lesson->id(), b2->id());
            QCOMPARE(lesson->orderID(), 1);
            QCOMPARE(lesson->title(), QStringLiteral("B2"));
        }
    }
    QVERIFY(loadedB);
    QCOMPARE(loadedB->sublessons().size(), 1);
    ZRLesson* loadedC = loadedB->sublessons().first();
    QCOMPARE(loadedC->id(), c->id());
    QCOMPARE(loadedC->parentKey(), b->id());
    QCOMPARE(loadedC->title(), QStringLiteral("C"));
    QCOMPARE(loadedC->orderID(), 0);
    QVERIFY(!loadedC->hasSublessons());
}

void tst_LessonDao::newLessonIsStoredChangedAndReadBackUnchanged()
{
    const int categoryId = storeCategory(QStringLiteral("K"));
    // Never uploaded, unchanged and active: the store flags it changed first.
    ZRLesson lesson;
    lesson.setTitle(QStringLiteral("Fresh"));
    lesson.setChanged(false);
    lesson.setLastModified(1000);
    QVERIFY(m_pLessonDao->storeLesson(&lesson, categoryId, 0));
    QVERIFY(lesson.id() > 0);
    QVERIFY(!lesson.isChanged());
    QCOMPARE(count(QStringLiteral("SELECT changed FROM ZRLesson WHERE id = %1").arg(lesson.id())),
             1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE id = %1 AND "
                                  "fk_parent_lesson IS NULL AND object_changed_timestamp > 1000")
                       .arg(lesson.id())),
             1);

    // A changed row is read with the flag set and the stored time.
    QVERIFY(
        exec(QStringLiteral("UPDATE ZRLesson SET object_changed_timestamp = 123456, changed = 1, "
                            "expirationDate = 5000 WHERE id = %1")
                 .arg(lesson.id())));
    ZRLesson loaded;
    QVERIFY(m_pLessonDao->loadLesson(nullptr, lesson.id(), loaded));
    QVERIFY(loaded.isChanged());
    QCOMPARE(loaded.lastModified(), 123456);
    QCOMPARE(loaded.expirationDate(), 5000);
    QCOMPARE(loaded.parent_ref(), 0);
    QCOMPARE(loaded.filecardCount(), 0);

    // A media lesson whose media row is missing has no lesson type.
    QVERIFY(
        exec(QStringLiteral("UPDATE ZRLesson SET mediaType = 1, mediaName = 'gone' WHERE id = %1")
                 .arg(lesson.id())));
    ZRLesson media;
    QVERIFY(m_pLessonDao->loadLesson(nullptr, lesson.id(), media));
    QVERIFY(media.mediaType());
    QCOMPARE(media.lessonType(), -1);

    // A deleted row is read only when asked for.
    QVERIFY(exec(QStringLiteral("UPDATE ZRLesson SET deleted = 1 WHERE id = %1").arg(lesson.id())));
    ZRLesson deleted;
    QVERIFY(!m_pLessonDao->loadLesson(nullptr, lesson.id(), deleted));
    QVERIFY(m_pLessonDao->loadLesson(nullptr, lesson.id(), deleted, true));
    QCOMPARE(deleted.statusValue(), int(REMOVED));
}

void tst_LessonDao::storesListsInOneTransaction()
{
    const int categoryId = storeCategory(QStringLiteral("K"));
    ZRLesson first;
    first.setTitle(QStringLiteral("First"));
    ZRLesson second;
    second.setTitle(QStringLiteral("Second"));
    QVERIFY(m_pLessonDao->storeLesson(QList<ZRLesson*>{&first, &second}, categoryId));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE fk_category = %1 AND "
                                  "fk_parent_lesson IS NULL")
                       .arg(categoryId)),
             2);

    // Each under its own keys; a failing lesson takes the whole list back.
    QVERIFY(
        exec(QStringLiteral("CREATE TEMP TRIGGER refuse_bad BEFORE INSERT ON ZRLesson "
                            "WHEN NEW.title = 'Bad' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    ZRLesson child;
    child.setTitle(QStringLiteral("Child"));
    child.setCategoryKey(categoryId);
    child.setParentKey(first.id());
    ZRLesson bad;
    bad.setTitle(QStringLiteral("Bad"));
    bad.setCategoryKey(categoryId);
    QVERIFY(!m_pLessonDao->storeLesson(QList<ZRLesson*>{&child, &bad}));
    QVERIFY(exec(QStringLiteral("DROP TRIGGER refuse_bad")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE title = 'Child'")), 0);
    QVERIFY(m_pLessonDao->storeLesson(QList<ZRLesson*>{&child}));
    QCOMPARE(count(QStringLiteral("SELECT fk_parent_lesson FROM ZRLesson WHERE title = 'Child'")),
             first.id());
}

void tst_LessonDao::storesDownloadedLessonsWithTheirIdMaps()
{
    const int categoryId = storeCategory(QStringLiteral("K"));
    QList<ZRLesson*> downloaded;
    for (int i = 0; i < 3; ++i) {
        auto* lesson = new ZRLesson();
        m_lessons << lesson;
        lesson->setTitle(QStringLiteral("Downloaded %1").arg(i));
        lesson->setCategoryKey(categoryId);
        // The last two carry the same cloud id: the later one wins in the maps.
        lesson->setCloudID(i == 0 ? 100 : 200);
        lesson->setChanged(false);
        lesson->setLastModified(1000 + i);
        downloaded << lesson;
    }
    ZRHashMapID ids;
    ZRHashMapTimestamp times;
    QVERIFY(m_pLessonDao->storeLessonSync(downloaded, ids, times));
    QCOMPARE(ids.size(), 2);
    QCOMPARE(ids.value(100), downloaded.at(0)->id());
    QCOMPARE(ids.value(200), downloaded.at(2)->id());
    QCOMPARE(times.value(200), 1002);
    // A downloaded lesson is stored unchanged.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE changed = 0")), 3);
}

void tst_LessonDao::handsExamIdsDownTheTree()
{
    const int categoryId = storeCategory(QStringLiteral("K"));
    ZRLesson* top = storeLesson(nullptr, categoryId, 0, QStringLiteral("Exam"));
    ZRLesson* sub = storeLesson(nullptr, categoryId, top->id(), QStringLiteral("Part"));
    ZRLesson* subsub = storeLesson(nullptr, categoryId, sub->id(), QStringLiteral("Task"));
    ZRLesson* plain = storeLesson(nullptr, categoryId, 0, QStringLiteral("Plain"));
    ZRLesson* plainSub = storeLesson(nullptr, categoryId, plain->id(), QStringLiteral("Sub"));
    QVERIFY(exec(
        QStringLiteral("UPDATE ZRLesson SET learngroupexam = 77 WHERE id = %1").arg(top->id())));
    QVERIFY(exec(QStringLiteral("UPDATE ZRLesson SET learngroupexam = 5 WHERE id = %1")
                     .arg(plainSub->id())));
    m_pLessonDao->updateExamIds();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE learngroupexam = 77")), 3);
    QCOMPARE(
        count(
            QStringLiteral("SELECT learngroupexam FROM ZRLesson WHERE id = %1").arg(subsub->id())),
        77);
    // A parent without an exam leaves its sub-lessons' exam ids alone.
    QCOMPARE(count(QStringLiteral("SELECT learngroupexam FROM ZRLesson WHERE id = %1")
                       .arg(plainSub->id())),
             5);
}

void tst_LessonDao::examIdUpdateEndsOnACycleOfParents()
{
    // A damaged download: lessons 1, 3, 2 and 5 lead round in a circle of parents,
    // with exam ids that each run of the update hands on round it for ever.
    const int categoryId = storeCategory(QStringLiteral("K"));
    QList<int> ids;
    for (int i = 1; i <= 5; ++i) {
        ids.append(storeLesson(nullptr, categoryId, 0, QString::number(i))->id());
    }
    const int parents[] = {2, 4, 1, 1, 0};
    const int exams[] = {3, 2, 3, 1, 0};
    for (int i = 0; i < 5; ++i) {
        QVERIFY(
            exec(QStringLiteral("UPDATE ZRLesson SET fk_parent_lesson = %1, learngroupexam = %2 "
                                "WHERE id = %3")
                     .arg(ids.at(parents[i]))
                     .arg(exams[i])
                     .arg(ids.at(i))));
    }
    const qint64 start = ZRTestLog::size();
    m_pLessonDao->updateExamIds();
    QVERIFY(ZRTestLog::since(start).contains(
        QStringLiteral("ZRLessonDao::updateExamIds: the parents of some lessons form a cycle")));
}

void tst_LessonDao::attachesMediaOfMediaLessonsToTheirFirstCard()
{
    const int categoryId = storeCategory(QStringLiteral("K"));
    ZRLesson* video = storeLesson(nullptr, categoryId, 0, QStringLiteral("Video"));
    video->setMediaType(true);
    video->setMediaName(QStringLiteral("clip-1"));
    ZRLesson* empty = storeLesson(nullptr, categoryId, 0, QStringLiteral("Empty"));
    empty->setMediaType(true);
    empty->setMediaName(QStringLiteral("clip-2"));
    const int card = insertCard(video->id());
    insertCard(video->id());
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRMedia (mediaName, type, fk_lesson) VALUES "
                                "('clip-1', 2, %1), ('clip-2', 2, %2)")
                     .arg(video->id())
                     .arg(empty->id())));
    QSqlQuery query(QSqlDatabase::database(ZRGenericDao::defaultConnectionName()));
    m_pLessonDao->attachMediaToFirstFilecard({video, empty}, query);
    QCOMPARE(count(QStringLiteral("SELECT fk_filecard FROM ZRMedia WHERE mediaName = 'clip-1'")),
             card);
    QCOMPARE(count(QStringLiteral("SELECT fk_filecard FROM ZRMedia WHERE mediaName = 'clip-2'")),
             0);

    // The media lesson reads its kind and the imported name from its media row.
    QVERIFY(
        exec(QStringLiteral("UPDATE ZRLesson SET mediaType = 1, mediaName = 'clip-1' WHERE id = %1")
                 .arg(video->id())));
    QVERIFY(exec(QStringLiteral("UPDATE ZRMedia SET originalName = 'holiday.mp4' WHERE mediaName = "
                                "'clip-1'")));
    ZRLesson loaded;
    QVERIFY(m_pLessonDao->loadLesson(nullptr, video->id(), loaded));
    QCOMPARE(loaded.lessonType(), 2);
    QCOMPARE(loaded.originalMediaName(), QStringLiteral("holiday.mp4"));
    QCOMPARE(loaded.filecardCount(), 2);
}

void tst_LessonDao::loadsSublessonsAndTheMediaOfATree()
{
    const int categoryId = storeCategory(QStringLiteral("K"));
    ZRLesson* top = storeLesson(nullptr, categoryId, 0, QStringLiteral("Top"));
    for (int order : {2, 0, 1}) {
        QVERIFY(
            storeLesson(nullptr, categoryId, top->id(), QStringLiteral("S%1").arg(order), order));
    }
    QList<ZRLesson*> ordered;
    QVERIFY(m_pLessonDao->loadSublessons(ordered, categoryId, top->id(), true));
    QCOMPARE(ordered.size(), 3);
    for (int i = 0; i < ordered.size(); ++i) {
        QCOMPARE(ordered.at(i)->orderID(), i);
        QCOMPARE(ordered.at(i)->parentKey(), top->id());
        QCOMPARE(ordered.at(i)->parent(), nullptr);
    }
    QList<ZRLesson*> topLevel;
    QVERIFY(m_pLessonDao->loadSublessons(topLevel, categoryId));
    QCOMPARE(topLevel.size(), 1);
    QCOMPARE(topLevel.first()->id(), top->id());

    QVERIFY(exec(
        QStringLiteral("INSERT INTO ZRMedia (mediaName, type, fk_lesson) VALUES ('top', 7, %1), "
                       "('sub', 8, %2), ('gone', 8, %2)")
            .arg(top->id())
            .arg(ordered.at(1)->id())));
    QVERIFY(exec(QStringLiteral("UPDATE ZRMedia SET deleted = 1 WHERE mediaName = 'gone'")));
    QList<ZRMedia*> media;
    QVERIFY(m_pLessonDao->loadAllMediaForLessonAndSublesson(categoryId, top->id(), media));
    QStringList names;
    for (ZRMedia* item : qAsConst(media)) {
        names << item->mediaName();
    }
    QCOMPARE(names, (QStringList{QStringLiteral("top"), QStringLiteral("sub")}));
    qDeleteAll(media);
    qDeleteAll(ordered);
    qDeleteAll(topLevel);
}

void tst_LessonDao::ordersLessonIdsInTreeOrder_data()
{
    QTest::addColumn<QString>("rows"); // id:parent:order, ...
    QTest::addColumn<QList<int>>("given");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("example") << QStringLiteral("4:0:1,9:0:0,12:4:0") << QList<int>{4, 12, 9}
                             << QList<int>{9, 4, 12};
    QTest::newRow("empty") << QStringLiteral("4:0:1") << QList<int>{} << QList<int>{};
    QTest::newRow("deeper first") << QStringLiteral("1:0:0,2:1:0,3:2:0,4:1:1,5:0:1")
                                  << QList<int>{5, 4, 3, 2, 1} << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("equal order: later row first")
        << QStringLiteral("3:0:0,7:0:0") << QList<int>{3, 7} << QList<int>{7, 3};
    QTest::newRow("parent not given is a root by its key")
        << QStringLiteral("1:0:0,2:1:0,3:1:1,8:0:1") << QList<int>{8, 3, 2} << QList<int>{8, 2, 3};
    QTest::newRow("unknown ids drop out")
        << QStringLiteral("1:0:0") << QList<int>{99, 1} << QList<int>{1};
    QTest::newRow("cycle keeps its lessons")
        << QStringLiteral("1:0:0,2:3:0,3:2:0") << QList<int>{3, 2, 1} << QList<int>{1, 3, 2};
}

void tst_LessonDao::ordersLessonIdsInTreeOrder()
{
    QFETCH(QString, rows);
    QFETCH(QList<int>, given);
    QFETCH(QList<int>, expected);
    const int categoryId = storeCategory(QStringLiteral("Order"));
    for (const QString& row : rows.split(QLatin1Char(','))) {
        const QStringList parts = row.split(QLatin1Char(':'));
        QVERIFY(
            exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category, fk_parent_lesson, "
                                "orderID) VALUES (%1, 'L', %2, %3, %4)")
                     .arg(parts.at(0))
                     .arg(categoryId)
                     .arg(parts.at(1) == QLatin1String("0") ? QStringLiteral("NULL") : parts.at(1))
                     .arg(parts.at(2))));
    }
    // A lesson of another category is left out.
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category, orderID) "
                                "VALUES (99, 'other', %1, 0)")
                     .arg(categoryId + 1)));
    QList<int> ids = given;
    QVERIFY(m_pLessonDao->orderLessonIds(categoryId, ids));
    QCOMPARE(ids, expected);
}

void tst_LessonDao::buildsTheLessonPath()
{
    const int categoryId = storeCategory(QStringLiteral("K"));
    ZRLesson* a = storeLesson(nullptr, categoryId, 0, QStringLiteral("A"));
    ZRLesson* b = storeLesson(nullptr, categoryId, a->id(), QStringLiteral("B"));
    ZRLesson* c = storeLesson(nullptr, categoryId, b->id(), QStringLiteral("C"));
    QString path;
    QVERIFY(m_pLessonDao->getPathOfFilecard(c->id(), path));
    QCOMPARE(path, QStringLiteral("A / B / C"));

    path.clear();
    QVERIFY(m_pLessonDao->getPathOfFilecard(a->id(), path));
    QCOMPARE(path, QStringLiteral("A"));

    path.clear();
    QVERIFY(!m_pLessonDao->getPathOfFilecard(4711, path));
    QVERIFY(path.isEmpty());

    // Lessons of general content under a general-content parent show that title.
    QVERIFY(exec(QStringLiteral("UPDATE ZRLesson SET generalContent = 1 WHERE id IN (%1, %2)")
                     .arg(b->id())
                     .arg(c->id())));
    path.clear();
    QVERIFY(m_pLessonDao->getPathOfFilecard(c->id(), path));
    QCOMPARE(path, QStringLiteral("A / B / Allgemeine Inhalte"));
}

void tst_LessonDao::lessonPathEndsAtACycle()
{
    const int categoryId = storeCategory(QStringLiteral("K"));
    ZRLesson* a = storeLesson(nullptr, categoryId, 0, QStringLiteral("A"));
    ZRLesson* b = storeLesson(nullptr, categoryId, a->id(), QStringLiteral("B"));
    // A damaged download: A hangs under its own child.
    QVERIFY(exec(QStringLiteral("UPDATE ZRLesson SET fk_parent_lesson = %1 WHERE id = %2")
                     .arg(b->id())
                     .arg(a->id())));
    QString path;
    const qint64 logStart = ZRTestLog::size();
    QVERIFY(m_pLessonDao->getPathOfFilecard(b->id(), path));
    QCOMPARE(path, QStringLiteral("A / B"));
    QVERIFY(ZRTestLog::since(logStart).contains(QStringLiteral("form a cycle")));
}

void tst_LessonDao::importedLessonsGetUniqueTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("underOtherParent");
    QTest::addColumn<QString>("userLessonId");
    QTest::addColumn<QString>("expected");

    QTest::newRow("next free number") << "T" << false << QString() << QStringLiteral("T 3");
    QTest::newRow("user lesson id keeps the title")
        << "T" << false << QStringLiteral("U-7") << QStringLiteral("T");
    QTest::newRow("another parent is free") << "T" << true << QString() << QStringLiteral("T");
    QTest::newRow("title holding a placeholder")
        << "Teil %1" << false << QString() << QStringLiteral("Teil %1 3");
}

void tst_LessonDao::importedLessonsGetUniqueTitles()
{
    QFETCH(QString, title);
    QFETCH(bool, underOtherParent);
    QFETCH(QString, userLessonId);
    QFETCH(QString, expected);
    const int categoryId = storeCategory(QStringLiteral("K"));
    ZRLesson* parent = storeLesson(nullptr, categoryId, 0, QStringLiteral("P"));
    ZRLesson* other = storeLesson(nullptr, categoryId, 0, QStringLiteral("Q"));
    for (const QString& taken :
         {title, title + QStringLiteral(" 1"), title + QStringLiteral(" 2")}) {
        QVERIFY(storeLesson(nullptr, categoryId, parent->id(), taken));
    }
    // A deleted sibling does not hold on to its title.
    ZRLesson* deleted =
        storeLesson(nullptr, categoryId, parent->id(), title + QStringLiteral(" 3"));
    QVERIFY(
        exec(QStringLiteral("UPDATE ZRLesson SET deleted = 1 WHERE id = %1").arg(deleted->id())));

    ZRLesson imported;
    imported.setTitle(title);
    imported.setUserLessonID(userLessonId);
    imported.setChanged(true);
    QList<ZRLesson*> mediaLessons;
    const int parentId = underOtherParent ? other->id() : parent->id();
    QVERIFY(
        m_pLessonDao->storeLessonListRecursive({&imported}, categoryId, mediaLessons, parentId));
    QCOMPARE(imported.title(), expected);
    QVERIFY(imported.id() > 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE id = %1 AND title = '%2' "
                                  "AND fk_parent_lesson = %3")
                       .arg(QString::number(imported.id()), expected, QString::number(parentId))),
             1);
    QVERIFY(mediaLessons.isEmpty());
}

void tst_LessonDao::importMatchesByUserLessonId()
{
    const int categoryId = storeCategory(QStringLiteral("K"));
    const int otherCategoryId = storeCategory(QStringLiteral("L"));
    ZRLesson* parent = storeLesson(nullptr, categoryId, 0, QStringLiteral("P"));
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category, fk_parent_lesson, "
                                "cloudID, userLessonID, expirationDate) "
                                "VALUES (40, 'Old', %1, %2, 777, 'U-1', 9000)")
                     .arg(categoryId)
                     .arg(parent->id())));

    // Stored once: written over that row, keeping its id, parent, cloud id and expiry.
    ZRLesson imported;
    imported.setTitle(QStringLiteral("New"));
    imported.setUserLessonID(QStringLiteral("U-1"));
    imported.setMediaType(true);
    imported.setChanged(true);
    QList<ZRLesson*> mediaLessons;
    QVERIFY(m_pLessonDao->storeLessonListRecursive({&imported}, otherCategoryId, mediaLessons, 0));
    QCOMPARE(imported.id(), 40);
    QCOMPARE(imported.cloudID(), 777);
    QCOMPARE(imported.expirationDate(), 9000);
    QCOMPARE(mediaLessons, QList<ZRLesson*>{&imported});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE id = 40 AND title = 'New' "
                                  "AND fk_category = %1 AND fk_parent_lesson = %2")
                       .arg(otherCategoryId)
                       .arg(parent->id())),
             1);

    // Stored twice: the import stops at that lesson.
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category, userLessonID) "
                                "VALUES (41, 'Twin', %1, 'U-1')")
                     .arg(categoryId)));
    ZRLesson twice;
    twice.setTitle(QStringLiteral("Twice"));
    twice.setUserLessonID(QStringLiteral("U-1"));
    const qint64 logStart = ZRTestLog::size();
    QVERIFY(!m_pLessonDao->storeLessonListRecursive({&twice}, categoryId, mediaLessons, 0));
    QVERIFY(ZRTestLog::since(logStart).contains(QStringLiteral("U-1")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE title = 'Twice'")), 0);
}

void tst_LessonDao::loadingSkipsRemovedSublessonsAndCutsCycles()
{
    const int categoryId = storeCategory(QStringLiteral("K"));
    ZRLesson* a = storeLesson(nullptr, categoryId, 0, QStringLiteral("A"));
    ZRLesson* b = storeLesson(nullptr, categoryId, a->id(), QStringLiteral("B"));
    ZRLesson* removed = storeLesson(nullptr, categoryId, a->id(), QStringLiteral("Removed"));
    QVERIFY(
        exec(QStringLiteral("UPDATE ZRLesson SET deleted = 1 WHERE id = %1").arg(removed->id())));

    ZRCategory category;
    category.setId(categoryId);
    ZRLesson loaded;
    QVERIFY(m_pLessonDao->loadLessonRecursive(category, a->id(), loaded));
    QCOMPARE(loaded.sublessons().size(), 1);
    QCOMPARE(loaded.sublessons().first()->id(), b->id());

    // A damaged tree: A is also a child of B. Loading A ends, B keeps no copy of A.
    QVERIFY(exec(QStringLiteral("UPDATE ZRLesson SET fk_parent_lesson = %1 WHERE id = %2")
                     .arg(b->id())
                     .arg(a->id())));
    ZRLesson cyclic;
    const qint64 logStart = ZRTestLog::size();
    QVERIFY(m_pLessonDao->loadLessonRecursive(category, a->id(), cyclic));
    QCOMPARE(cyclic.sublessons().size(), 1);
    QVERIFY(!cyclic.sublessons().first()->hasSublessons());
    QVERIFY(ZRTestLog::since(logStart).contains(QStringLiteral("own ancestor")));

    QList<int> ids{a->id(), b->id()};
    QVERIFY(m_pLessonDao->orderLessonIds(categoryId, ids));
    QCOMPARE(ids.size(), 2);
}

void tst_LessonDao::deletesALessonWithEverythingItHolds()
{
    const int categoryId = storeCategory(QStringLiteral("K"));
    ZRLesson* top = storeLesson(nullptr, categoryId, 0, QStringLiteral("Top"));
    ZRLesson* sub = storeLesson(nullptr, categoryId, top->id(), QStringLiteral("Sub"));
    ZRLesson* subsub = storeLesson(nullptr, categoryId, sub->id(), QStringLiteral("SubSub"));
    // Exists in the database but is not loaded into the object: left alone.
    ZRLesson* unloaded = storeLesson(nullptr, categoryId, top->id(), QStringLiteral("Unloaded"));
    ZRLesson* bystander = storeLesson(nullptr, categoryId, 0, QStringLiteral("Bystander"));

    ZRLesson tree;
    tree.setId(top->id());
    auto* subObject = new ZRLesson();
    subObject->setId(sub->id());
    auto* subsubObject = new ZRLesson();
    subsubObject->setId(subsub->id());
    subObject->appendSublesson(subsubObject);
    tree.appendSublesson(subObject);

    QList<int> doomedCards;
    for (int lessonId : {top->id(), sub->id(), subsub->id()}) {
        doomedCards << insertCard(lessonId);
    }
    const int keptCard = insertCard(bystander->id());
    const int unloadedCard = insertCard(unloaded->id());
    QList<int> allCards = doomedCards;
    allCards << keptCard << unloadedCard;
    for (int card : qAsConst(allCards)) {
        QVERIFY(
            exec(QStringLiteral("INSERT INTO ZRFilecardLearningMethod (fk_filecard) VALUES (%1)")
                     .arg(card)));
        QVERIFY(exec(QStringLiteral("INSERT INTO ZRFilecardStatistics (fk_filecard) VALUES (%1)")
                         .arg(card)));
        QVERIFY(exec(
            QStringLiteral("INSERT INTO ZRFilecardUserdata (fk_filecard) VALUES (%1)").arg(card)));
        QVERIFY(exec(QStringLiteral("INSERT INTO ZRMedia (mediaName, fk_filecard) VALUES ('m', %1)")
                         .arg(card)));
        QVERIFY(exec(QStringLiteral("INSERT INTO ZRFileCardMC (file_id) VALUES (%1)").arg(card)));
        QVERIFY(exec(
            QStringLiteral("INSERT INTO ZRAnswerInputItem (fk_filecard) VALUES (%1)").arg(card)));
    }
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRMedia (mediaName, fk_lesson) VALUES ('video', %1)")
                     .arg(sub->id())));
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRMedia (mediaName, fk_lesson) VALUES ('kept', %1)")
                     .arg(bystander->id())));
    int learnSelectionId = 0;
    QVERIFY(m_pLearnSelectionDao->createEmptyLearnSelection(learnSelectionId, categoryId, 0));
    QVERIFY(m_pLearnSelectionDao->addLessonToLearnSelection(learnSelectionId, sub->id()));
    QVERIFY(m_pLearnSelectionDao->addLessonToLearnSelection(learnSelectionId, bystander->id()));
    QVERIFY(exec(
        QStringLiteral("UPDATE ZRLearnSelection SET changed = 0, object_changed_timestamp = 5")));

    QVERIFY(m_pLessonDao->deleteLessonWithAllSubobjects(&tree));

    const QString doomed = ZRGenericDao::joinIds(doomedCards);
    const QString kept = QStringLiteral("%1, %2").arg(keptCard).arg(unloadedCard);
    const QString deletedRow = QStringLiteral("deleted = 1 AND changed = 1 AND "
                                              "object_changed_timestamp > 5");
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE id IN (%1, %2, %3) AND %4")
                       .arg(top->id())
                       .arg(sub->id())
                       .arg(subsub->id())
                       .arg(deletedRow)),
             3);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE deleted = 0")), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRFileCard WHERE id IN (%1) AND %2")
                       .arg(doomed, deletedRow)),
             3);
    for (const QString& table :
         {QStringLiteral("ZRFilecardLearningMethod"), QStringLiteral("ZRFilecardStatistics"),
          QStringLiteral("ZRFilecardUserdata"), QStringLiteral("ZRMedia")}) {
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE fk_filecard IN (%2) AND %3")
                           .arg(table, doomed, deletedRow)),
                 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE fk_filecard IN (%2) AND "
                                      "deleted = 0")
                           .arg(table, kept)),
                 2);
    }
    QCOMPARE(
        count(
            QStringLiteral("SELECT COUNT(*) FROM ZRFileCardMC WHERE file_id IN (%1)").arg(doomed)),
        0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRFileCardMC")), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRAnswerInputItem WHERE fk_filecard IN "
                                  "(%1)")
                       .arg(doomed)),
             0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRAnswerInputItem")), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRMedia WHERE mediaName = 'video' AND %1")
                       .arg(deletedRow)),
             1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRMedia WHERE mediaName = 'kept' AND "
                                  "deleted = 0")),
             1);
    QList<int> selected;
    QVERIFY(m_pLearnSelectionDao->loadAllLessonsOfALearnSelection(selected, learnSelectionId));
    QCOMPARE(selected, QList<int>{bystander->id()});
    QCOMPARE(count(QStringLiteral("SELECT changed FROM ZRLearnSelection WHERE id = %1")
                       .arg(learnSelectionId)),
             1);

    // A lesson without cards: the card statements change nothing and succeed.
    ZRLesson empty;
    empty.setId(bystander->id());
    QVERIFY(exec(QStringLiteral("DELETE FROM ZRFileCard WHERE fk_lesson_filecard = %1")
                     .arg(bystander->id())));
    QVERIFY(m_pLessonDao->deleteLessonWithAllSubobjects(&empty));
    QCOMPARE(
        count(QStringLiteral("SELECT deleted FROM ZRLesson WHERE id = %1").arg(bystander->id())),
        1);
}

void tst_LessonDao::facadeLoadsAndDeletesCardsOfTheCardStore()
{
    ZRDatabase* db = getDatabase();
    const int categoryId = storeCategory(QStringLiteral("K"));
    ZRLesson* top = storeLesson(nullptr, categoryId, 0, QStringLiteral("Top"));
    ZRLesson* sub = storeLesson(nullptr, categoryId, top->id(), QStringLiteral("Sub"));
    QList<ZRFileCard*> cards;
    for (ZRLesson* lesson : {top, sub}) {
        auto* card = new ZRFileCard(nullptr);
        cards << card;
        card->setTypeValue(1);
        card->setTitleHtml(QStringLiteral("title"));
        card->setQuestionHtml(QStringLiteral("<p>question</p>"));
        card->setAnswerHtml(QStringLiteral("<p>answer</p>"));
        auto* option = new ZRMultipleChoiceOption(card);
        option->setAnswerHtml(QStringLiteral("<p>option</p>"));
        card->addMultipleChoiceOption(option);
        QVERIFY(db->storeFilecard(card, lesson->id()));
    }
    qDeleteAll(cards);
    QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM ZRFilecardLearningMethod")) > 0);
    QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM ZRFileCardMC")) == 2);

    ZRUser user;
    ZRCategory category;
    QVERIFY(db->loadCategoryRecursive(user, categoryId, category));
    QCOMPARE(category.lessons().size(), 1);
    ZRLesson* loaded = category.lessons().first();
    QCOMPARE(loaded->filecards().size(), 1);
    QCOMPARE(loaded->filecardCount(), 1);
    QCOMPARE(loaded->sublessons().size(), 1);
    QCOMPARE(loaded->sublessons().first()->filecards().size(), 1);
    QString path;
    QVERIFY(db->getPathOfFilecard(sub->id(), path));
    QCOMPARE(path, QStringLiteral("Top / Sub"));

    QVERIFY(db->deleteLessonWithAllSubobjects(loaded));
    for (const QString& table :
         {QStringLiteral("ZRLesson"), QStringLiteral("ZRFileCard"),
          QStringLiteral("ZRFilecardLearningMethod"), QStringLiteral("ZRFilecardStatistics")}) {
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE deleted = 0").arg(table)), 0);
    }
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRFileCardMC")), 0);
    ZRCategory reloaded;
    QVERIFY(db->loadCategoryRecursive(user, categoryId, reloaded));
    QVERIFY(reloaded.lessons().isEmpty());
}

void tst_LessonDao::deletingTheRowAloneLeavesTheCards()
{
    const int categoryId = storeCategory(QStringLiteral("K"));
    ZRLesson* lesson = storeLesson(nullptr, categoryId, 0, QStringLiteral("Only the row"));
    insertCard(lesson->id());
    QVERIFY(exec(QStringLiteral("UPDATE ZRLesson SET changed = 0")));
    QVERIFY(m_pLessonDao->deleteLesson(lesson));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE deleted = 1 AND "
                                  "changed = 1")),
             1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRFileCard WHERE deleted = 0")), 1);
    // The object in memory is not changed by the deletion.
    QCOMPARE(lesson->statusValue(), int(ACTIVE));
}

void tst_LessonDao::failingMarkDeletesNothing_data()
{
    // Which lesson of a top lesson with two sub-lessons refuses its deletion mark.
    QTest::addColumn<int>("refusing");
    QTest::newRow("the lesson itself") << 0;
    QTest::newRow("its first sub-lesson") << 1;
    QTest::newRow("its last sub-lesson") << 2;
}

void tst_LessonDao::failingMarkDeletesNothing()
{
    QFETCH(int, refusing);
    const int categoryId = storeCategory(QStringLiteral("K"));
    ZRLesson* top = storeLesson(nullptr, categoryId, 0, QStringLiteral("Top"));
    const QList<ZRLesson*> stored{
        top, storeLesson(nullptr, categoryId, top->id(), QStringLiteral("First")),
        storeLesson(nullptr, categoryId, top->id(), QStringLiteral("Second"))};
    for (ZRLesson* lesson : stored) {
        QVERIFY(exec(QStringLiteral("INSERT INTO ZRFileCardMC (file_id) VALUES (%1)")
                         .arg(insertCard(lesson->id()))));
    }
    QVERIFY(
        exec(QStringLiteral("CREATE TEMP TRIGGER refuse_mark BEFORE UPDATE OF deleted ON ZRLesson "
                            "WHEN NEW.id = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                 .arg(stored.at(refusing)->id())));

    ZRLesson tree;
    tree.setId(top->id());
    for (ZRLesson* lesson : stored.mid(1)) {
        auto* object = new ZRLesson();
        object->setId(lesson->id());
        tree.appendSublesson(object);
    }
    QVERIFY(!m_pLessonDao->deleteLessonWithAllSubobjects(&tree));
    QVERIFY(exec(QStringLiteral("DROP TRIGGER refuse_mark")));

    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE deleted <> 0")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRFileCard WHERE deleted <> 0")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRFileCardMC")), 3);
    // The connection is out of the transaction again.
    QVERIFY(!inTransaction());
    QVERIFY(m_pLessonDao->deleteLesson(stored.at(1)));
}

void tst_LessonDao::disablesExpiredLessonsOnly()
{
    const int categoryId = storeCategory(QStringLiteral("K"));
    const qlonglong now = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch();
    QVERIFY(exec(
        QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category, expirationDate, changed, "
                       "object_changed_timestamp) VALUES "
                       "(1, 'never', %1, 0, 0, 7), (2, 'past', %1, %2, 0, 7), "
                       "(3, 'future', %1, %3, 0, 7)")
            .arg(categoryId)
            .arg(now - 60000)
            .arg(now + 3600000)));
    bool disabled = false;
    QVERIFY(m_pLessonDao->disableExpiredLessons(disabled));
    QVERIFY(disabled);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE deleted = 1")), 1);
    QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRLesson WHERE id = 2")), 1);
    // The expiry stays local: nothing is queued as the learner's deletion.
    QCOMPARE(count(QStringLiteral("SELECT changed FROM ZRLesson WHERE id = 2")), 0);
    // Nothing further has expired.
    QVERIFY(m_pLessonDao->disableExpiredLessons(disabled));
    QVERIFY(!disabled);
}

void tst_LessonDao::checksWhetherALessonCanBeRenamed_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("underParent");
    QTest::addColumn<bool>("moving");
    QTest::addColumn<bool>("protectedCategory");
    QTest::addColumn<bool>("expected");

    QTest::newRow("sibling has it") << "Sibling" << true << false << false << false;
    QTest::newRow("own title") << "Self" << true << false << false << true;
    QTest::newRow("free title") << "Free" << true << false << false << true;
    QTest::newRow("taken elsewhere only") << "Top" << true << false << false << true;
    QTest::newRow("top level taken") << "Top" << false << false << false << false;
    QTest::newRow("moving into category") << "Top" << false << true << false << false;
    QTest::newRow("protected category") << "Free" << true << false << true << false;
}

void tst_LessonDao::checksWhetherALessonCanBeRenamed()
{
    QFETCH(QString, title);
    QFETCH(bool, underParent);
    QFETCH(bool, moving);
    QFETCH(bool, protectedCategory);
    QFETCH(bool, expected);
    const int categoryId = storeCategory(QStringLiteral("K"));
    ZRLesson* top = storeLesson(nullptr, categoryId, 0, QStringLiteral("Top"));
    ZRLesson* self = storeLesson(nullptr, categoryId, top->id(), QStringLiteral("Self"));
    QVERIFY(storeLesson(nullptr, categoryId, top->id(), QStringLiteral("Sibling")));
    if (protectedCategory) {
        QVERIFY(
            exec(QStringLiteral("UPDATE ZRCategory SET exam = 1 WHERE id = %1").arg(categoryId)));
    }
    QCOMPARE(m_pLessonDao->lessonCanBeRenamed(self->id(), title, categoryId, moving,
                                              underParent ? top->id() : 0),
             expected);
}

void tst_LessonDao::renameCheckRefusesWhenItCannotCheck()
{
    const int categoryId = storeCategory(QStringLiteral("K"));
    ZRLesson* top = storeLesson(nullptr, categoryId, 0, QStringLiteral("Top"));
    QVERIFY(m_pLessonDao->lessonCanBeRenamed(top->id(), QStringLiteral("Free"), categoryId));
    QVERIFY(exec(QStringLiteral("ALTER TABLE ZRCategory RENAME TO ZRCategoryAway")));
    const bool whileAway =
        m_pLessonDao->lessonCanBeRenamed(top->id(), QStringLiteral("Free"), categoryId);
    QVERIFY(exec(QStringLiteral("ALTER TABLE ZRCategoryAway RENAME TO ZRCategory")));
    QVERIFY(!whileAway);

    ZRLessonDao unconnected(QStringLiteral("no such connection"), nullptr);
    QVERIFY(!unconnected.lessonCanBeRenamed(top->id(), QStringLiteral("Free"), categoryId));
}

void tst_LessonDao::countsCardsAndLessons()
{
    const int categoryId = storeCategory(QStringLiteral("K"));
    ZRLesson* top = storeLesson(nullptr, categoryId, 0, QStringLiteral("Top"));
    ZRLesson* sub = storeLesson(nullptr, categoryId, top->id(), QStringLiteral("Sub"));
    insertCard(top->id());
    insertCard(top->id());
    const int gone = insertCard(top->id());
    QVERIFY(exec(QStringLiteral("UPDATE ZRFileCard SET deleted = 1 WHERE id = %1").arg(gone)));
    QCOMPARE(m_pLessonDao->getFilecardCountForLesson(top->id()), 2);
    QCOMPARE(m_pLessonDao->getFilecardCountForLesson(4711), 0);
    QCOMPARE(m_pLessonDao->getLessonCountForCategory(categoryId), 2);

    ZRCategory category;
    category.setId(categoryId);
    ZRBusinessLogicObjectList<ZRLesson> lessons;
    QVERIFY(m_pLessonDao->loadAllLessonsForCategory(&category, lessons));
    QCOMPARE(lessons.size(), 2);
    for (ZRLesson* lesson : lessons) {
        QCOMPARE(lesson->parent(), &category);
        QCOMPARE(lesson->filecardCount(), lesson->id() == top->id() ? 2 : 0);
    }
    Q_UNUSED(sub);
}

void tst_LessonDao::categoryStoresTheLessonsItTakesInAndKeepsTheirPlaces()
{
    const int categoryId = storeCategory(QStringLiteral("K"));
    ZRCategory category;
    category.setId(categoryId);
    QList<ZRLesson*> created;
    for (const QString& title :
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}) {
        ZRLesson* lesson = category.createLesson(title);
        QVERIFY(m_pLessonDao->storeLesson(lesson, categoryId, 0));
        created << lesson;
    }
    // A dropped lesson with a title already there is renamed and stored.
    auto* dropped = new ZRLesson();
    dropped->setTitle(QStringLiteral("A"));
    dropped->setCategoryKey(categoryId);
    category.addLesson(dropped);
    QVERIFY(dropped->id() > 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE id = %1 AND title = 'A 2' "
                                  "AND orderID = 4")
                       .arg(dropped->id())),
             1);

    // The lessons after a removed one keep their places and stay unchanged: none of them
    // is uploaded over another computer's edit of it.
    QVERIFY(exec(QStringLiteral("UPDATE ZRLesson SET changed = 0")));
    category.removeLesson(created.at(1));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE changed = 1")), 0);
    const QList<int> places{0, 2, 3, 4};
    const QList<ZRLesson*> kept{created.at(0), created.at(2), created.at(3), dropped};
    for (int i = 0; i < kept.size(); ++i) {
        QCOMPARE(kept.at(i)->orderID(), places.at(i));
        QCOMPARE(
            count(
                QStringLiteral("SELECT orderID FROM ZRLesson WHERE id = %1").arg(kept.at(i)->id())),
            places.at(i));
    }
    // One that has to move for the order of the list is stored with its new place.
    category.lessons().move(0, 3);
    category.renumberLessons();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE changed = 1")), 1);
    QCOMPARE(count(QStringLiteral("SELECT orderID FROM ZRLesson WHERE id = %1 AND changed = 1")
                       .arg(created.at(0)->id())),
             5);
    delete created.at(1);
}

void tst_LessonDao::lessonKeepsThePlacesOfTheSublessonsLeft()
{
    const int categoryId = storeCategory(QStringLiteral("K"));
    ZRLesson* top = storeLesson(nullptr, categoryId, 0, QStringLiteral("Top"));
    QList<ZRLesson*> subs;
    for (const QString& title : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
        ZRLesson* sub = top->createSublesson(title);
        QVERIFY(m_pLessonDao->storeLesson(sub, categoryId, top->id()));
        subs << sub;
    }
    QVERIFY(exec(QStringLiteral("UPDATE ZRLesson SET changed = 0")));
    top->removeSublesson(subs.first());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE id IN (%1, %2) AND "
                                  "fk_parent_lesson = %3 AND changed = 0 AND orderID = CASE id "
                                  "WHEN %1 THEN 1 ELSE 2 END")
                       .arg(subs.at(1)->id())
                       .arg(subs.at(2)->id())
                       .arg(top->id())),
             2);
    delete subs.first();
}

QTEST_GUILESS_MAIN(tst_LessonDao)
#include "tst_lessondao.moc"
