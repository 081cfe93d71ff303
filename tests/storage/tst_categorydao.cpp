#include "ZRCategory.h"
#include "ZRCategoryDao.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRFilecardDao.h"
#include "ZRGenericDao.h"
#include "ZRLearnSelection.h"
#include "ZRLearnSelectionDao.h"
#include "ZRLesson.h"
#include "ZRLessonDao.h"
#include "ZRMediaDao.h"
#include "ZRTestDatabase.h"
#include "ZRTestSql.h"
#include "ZRUser.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <functional>

using ZRTestSql::count;
using ZRTestSql::exec;

// Categories and learn selections against a real user database: storing, unique
// titles, matching imported categories, loading with the lesson tree, deletion with
// the learn selections, and the learn-selection operations the lessons rely on.
class tst_CategoryDao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storesANewCategoryAndReplacesItsRow();
    void writesTheReadOnlyFlagAsItReads();
    void makesCategoryTitlesUnique();
    void matchesImportedCategoriesByUserCategoryId();
    void storesImportedCategoriesWithTheirLessons();
    void refreshesCategoriesFromAnIdList();
    void loadsAllCategoriesOfAUser();
    void loadsOnlyTopLevelLessonsIntoTheCategory();
    void loadsTheSameTreeAsLessonByLesson();
    void deletesACategoryWithItsLearnSelections();
    void storesLearnSelectionsAndTheirLessons();
    void resetsAnExistingLearnSelection();
    void countsOnlySingleLinksAsSelected();
    void removesALessonFromTheLearnSelectionsHoldingIt();
    void readsLearnSelectionFlagsStrictly();

private:
    ZRLesson* lesson(int categoryId, int parentId, const QString& title);
    void storeCards(ZRLesson* lesson, int number);
    // The category's lesson trees as loadLessonRecursive loads each top-level lesson.
    bool loadLessonByLesson(ZRUser& user, int categoryId, ZRCategory& cat);

    ZRTestDatabase m_database;
    ZRCategoryDao* m_pCategoryDao = nullptr;
    ZRLessonDao* m_pLessonDao = nullptr;
    ZRLearnSelectionDao* m_pLearnSelectionDao = nullptr;
    QList<QObject*> m_garbage;
};

void tst_CategoryDao::initTestCase()
{
    QVERIFY(m_database.open());
    // The DAOs as the facade created and wired them.
    ZRDatabase* db = getDatabase();
    m_pLessonDao = db->lessonDao();
    m_pLearnSelectionDao = db->learnSelectionDao();
    m_pCategoryDao = db->categoryDao();
}

void tst_CategoryDao::init()
{
    QVERIFY(m_database.clearContent());
}

void tst_CategoryDao::cleanup()
{
    qDeleteAll(m_garbage);
    m_garbage.clear();
}

ZRLesson* tst_CategoryDao::lesson(int categoryId, int parentId, const QString& title)
{
    auto* stored = new ZRLesson();
    m_garbage << stored;
    stored->setTitle(title);
    stored->setChanged(true);
    if (!m_pLessonDao->storeLesson(stored, categoryId, parentId)) {
        return nullptr;
    }
    return stored;
}

void tst_CategoryDao::storesANewCategoryAndReplacesItsRow()
{
    ZRCategory category;
    category.setTitle(QStringLiteral("Biology"));
    category.setChanged(false);
    category.setLastModified(1000);
    QVERIFY(m_pCategoryDao->storeCategory(&category, 3));
    QVERIFY(category.id() > 0);
    QVERIFY(!category.isChanged());
    // Never uploaded and unchanged: the security check flagged it before the write.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRCategory WHERE id = %1 AND "
                                  "changed = 1 AND fk_user = 3 AND object_changed_timestamp > 1000")
                       .arg(category.id())),
             1);

    const int id = category.id();
    category.setTitle(QStringLiteral("Botany"));
    category.setChanged(true);
    QVERIFY(m_pCategoryDao->storeCategory(&category, 3));
    QCOMPARE(category.id(), id);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRCategory")), 1);

    ZRCategory loaded;
    QVERIFY(m_pCategoryDao->loadCategory(nullptr, id, loaded));
    QCOMPARE(loaded.title(), QStringLiteral("Botany"));
    QVERIFY(loaded.isChanged());
    QCOMPARE(loaded.categoryKind(), 1);
    QCOMPARE(loaded.statusValue(), int(ACTIVE));
    QVERIFY(!m_pCategoryDao->loadCategory(nullptr, 4711, loaded));
}

void tst_CategoryDao::writesTheReadOnlyFlagAsItReads()
{
    ZRCategory exam;
    exam.setTitle(QStringLiteral("Exam"));
    exam.setExamCategory(true);
    QVERIFY(m_pCategoryDao->storeCategory(&exam, 1));
    QCOMPARE(
        count(QStringLiteral("SELECT commercial FROM ZRCategory WHERE id = %1").arg(exam.id())), 1);
    ZRCategory loaded;
    QVERIFY(m_pCategoryDao->loadCategory(nullptr, exam.id(), loaded));
    QVERIFY(loaded.examCategory());
    QVERIFY(loaded.isReadOnly());
}

void tst_CategoryDao::makesCategoryTitlesUnique()
{
    for (const QString& title : {QStringLiteral("T"), QStringLiteral("T 1")}) {
        ZRCategory taken;
        taken.setTitle(title);
        QVERIFY(m_pCategoryDao->storeCategory(&taken, 1));
    }
    QString title = QStringLiteral("T");
    QVERIFY(m_pCategoryDao->makeUniqueCategoryTitle(title, 0));
    QCOMPARE(title, QStringLiteral("T 2"));

    title = QStringLiteral("Free");
    QVERIFY(m_pCategoryDao->makeUniqueCategoryTitle(title, 0));
    QCOMPARE(title, QStringLiteral("Free"));

    // Its own row does not count against a category.
    const int own = count(QStringLiteral("SELECT id FROM ZRCategory WHERE title = 'T 1'"));
    title = QStringLiteral("T 1");
    QVERIFY(m_pCategoryDao->makeUniqueCategoryTitle(title, own));
    QCOMPARE(title, QStringLiteral("T 1"));

    // A count that fails answers false and leaves the title as it was.
    QVERIFY(exec(QStringLiteral("ALTER TABLE ZRCategory RENAME TO ZRCategoryAway")));
    title = QStringLiteral("T");
    const bool madeUnique = m_pCategoryDao->makeUniqueCategoryTitle(title, 0);
    QVERIFY(exec(QStringLiteral("ALTER TABLE ZRCategoryAway RENAME TO ZRCategory")));
    QVERIFY(!madeUnique);
    QCOMPARE(title, QStringLiteral("T"));
}

void tst_CategoryDao::matchesImportedCategoriesByUserCategoryId()
{
    QVERIFY(exec(
        QStringLiteral("INSERT INTO ZRCategory (id, title, cloudID, commercial, userCategoryID) "
                       "VALUES (20, 'Stored', 555, 1, 'C-1')")));
    ZRCategory imported;
    imported.setTitle(QStringLiteral("Imported"));
    imported.setUserCategoryID(QStringLiteral("C-1"));
    QVERIFY(m_pCategoryDao->storeCategoryByUserCategoryID(&imported, 1));
    QCOMPARE(imported.id(), 20);
    QCOMPARE(imported.cloudID(), 555);
    QVERIFY(imported.isCommercialFlagSet());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRCategory WHERE title = 'Imported' "
                                  "AND id = 20")),
             1);

    QVERIFY(exec(QStringLiteral("INSERT INTO ZRCategory (id, title, userCategoryID) "
                                "VALUES (21, 'Twin', 'C-1')")));
    ZRCategory twice;
    twice.setTitle(QStringLiteral("Twice"));
    twice.setUserCategoryID(QStringLiteral("C-1"));
    QVERIFY(!m_pCategoryDao->storeCategoryByUserCategoryID(&twice, 1));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRCategory WHERE title = 'Twice'")), 0);
}

void tst_CategoryDao::storesImportedCategoriesWithTheirLessons()
{
    ZRCategory existing;
    existing.setTitle(QStringLiteral("Maths"));
    QVERIFY(m_pCategoryDao->storeCategory(&existing, 1));

    ZRCategory imported;
    imported.setTitle(QStringLiteral("Maths"));
    ZRLesson* top = imported.createLesson(QStringLiteral("Algebra"));
    ZRLesson* sub = top->createSublesson(QStringLiteral("Groups"));
    sub->createFileCard(QStringLiteral("card"), QStringLiteral("<p>What is a group?</p>"),
                        QStringLiteral("<p>A set with an operation.</p>"), QString());
    ZRLesson* video = imported.createLesson(QStringLiteral("Lecture"));
    video->setMediaType(true);
    video->setMediaName(QStringLiteral("lecture-1"));
    QList<ZRLesson*> mediaLessons;
    QVERIFY(m_pCategoryDao->storeCategoryListRecursive({&imported}, 1, mediaLessons));
    QCOMPARE(imported.title(), QStringLiteral("Maths 1"));
    QVERIFY(imported.id() > 0 && imported.id() != existing.id());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE id = %1 AND "
                                  "fk_category = %2 AND fk_parent_lesson IS NULL")
                       .arg(top->id())
                       .arg(imported.id())),
             1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE id = %1 AND "
                                  "fk_category = %2 AND fk_parent_lesson = %3")
                       .arg(sub->id())
                       .arg(imported.id())
                       .arg(top->id())),
             1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRFileCard WHERE fk_lesson_filecard = %1 "
                                  "AND plain_question LIKE '%group%'")
                       .arg(sub->id())),
             1);
    QCOMPARE(mediaLessons, QList<ZRLesson*>{video});
}

void tst_CategoryDao::refreshesCategoriesFromAnIdList()
{
    ZRCategory first;
    first.setTitle(QStringLiteral("First"));
    ZRCategory second;
    second.setTitle(QStringLiteral("Second"));
    QVERIFY(m_pCategoryDao->storeCategory(&first, 1));
    QVERIFY(m_pCategoryDao->storeCategory(&second, 1));
    QVERIFY(exec(
        QStringLiteral("UPDATE ZRCategory SET title = 'Renamed' WHERE id = %1").arg(second.id())));

    ZRUser user;
    QList<ZRCategory*> categories{&first, &second};
    QVERIFY(m_pCategoryDao->refreshUserCategories(&user, categories));
    QCOMPARE(categories.size(), 2);
    QStringList titles;
    for (ZRCategory* category : categories) {
        QCOMPARE(category->parent(), &user);
        titles << category->title();
    }
    titles.sort();
    QCOMPARE(titles, (QStringList{QStringLiteral("First"), QStringLiteral("Renamed")}));

    QList<ZRCategory*> none;
    QVERIFY(m_pCategoryDao->refreshUserCategories(&user, none));
    QVERIFY(none.isEmpty());
}

void tst_CategoryDao::loadsAllCategoriesOfAUser()
{
    ZRUser user;
    user.setId(5);
    ZRBusinessLogicObjectList<ZRCategory> owned;
    // A new user has no category yet: that is no failure.
    QVERIFY(m_pCategoryDao->loadAllCategories(&user, owned));
    QVERIFY(owned.isEmpty());
    for (const QString& title : {QStringLiteral("A"), QStringLiteral("B")}) {
        ZRCategory category;
        category.setTitle(title);
        QVERIFY(m_pCategoryDao->storeCategory(&category, 5));
    }
    ZRCategory foreign;
    foreign.setTitle(QStringLiteral("Other user's"));
    QVERIFY(m_pCategoryDao->storeCategory(&foreign, 6));

    QVERIFY(m_pCategoryDao->loadAllCategories(&user, owned));
    QCOMPARE(owned.size(), 2);
    QCOMPARE(owned.at(0)->title(), QStringLiteral("A"));
    QList<ZRCategory*> plain;
    QVERIFY(m_pCategoryDao->loadAllCategories(&user, plain));
    QCOMPARE(plain.size(), 2);
    owned.clear(); // The plain list's categories are children of the user.
}

void tst_CategoryDao::loadsOnlyTopLevelLessonsIntoTheCategory()
{
    ZRCategory stored;
    stored.setTitle(QStringLiteral("K"));
    QVERIFY(m_pCategoryDao->storeCategory(&stored, 1));
    ZRLesson* a = lesson(stored.id(), 0, QStringLiteral("A"));
    ZRLesson* b = lesson(stored.id(), a->id(), QStringLiteral("B"));
    ZRLesson* z = lesson(stored.id(), 0, QStringLiteral("Z"));
    QVERIFY(a && b && z);

    ZRUser user;
    ZRCategory category;
    QVERIFY(m_pCategoryDao->loadCategoryRecursive(user, stored.id(), category));
    QCOMPARE(category.lessons().size(), 2);
    for (ZRLesson* top : category.lessons()) {
        QCOMPARE(top->parentKey(), 0);
        if (top->id() == a->id()) {
            QCOMPARE(top->sublessons().size(), 1);
            QCOMPARE(top->sublessons().first()->id(), b->id());
        }
    }
    QVERIFY(!m_pCategoryDao->loadCategoryRecursive(user, 4711, category));
}

void tst_CategoryDao::storeCards(ZRLesson* lesson, int number)
{
    for (int i = 0; i < number; ++i) {
        ZRFileCard card(nullptr);
        card.setTypeValue(1);
        card.setTitleHtml(QStringLiteral("%1 card %2").arg(lesson->title()).arg(i));
        card.setQuestionHtml(QStringLiteral("<p>question %1</p>").arg(i));
        card.setAnswerHtml(QStringLiteral("<p>answer</p>"));
        QVERIFY(getDatabase()->storeFilecard(&card, lesson->id()));
    }
}

bool tst_CategoryDao::loadLessonByLesson(ZRUser& user, int categoryId, ZRCategory& cat)
{
    if (!m_pCategoryDao->loadCategory(&user, categoryId, cat) ||
        !m_pLessonDao->loadAllLessonsForCategory(&cat, cat.lessons())) {
        return false;
    }
    ZRBusinessLogicObjectList<ZRLesson>& lessons = cat.lessons();
    int index = 0;
    while (index < lessons.size()) {
        ZRLesson* top = lessons.at(index);
        if (top->parentKey() != 0) {
            lessons.removeAt(index);
            top->deleteLater();
            continue;
        }
        if (!m_pLessonDao->loadLessonRecursive(cat, top->id(), *top)) {
            return false;
        }
        ++index;
    }
    return true;
}

namespace {
// Everything a loaded lesson tree shows: fields, counts, cards, Qt parents and order.
void describe(const ZRLesson* lesson, const QObject* category, int depth, QStringList& lines)
{
    QString cards;
    for (const ZRFileCard* card : lesson->filecards()) {
        cards += QStringLiteral("%1:%2 ").arg(card->id()).arg(card->title());
    }
    lines << QStringLiteral("%1%2 '%3' order %4 parent %5/%6 category %7/%8 cloud %9 count %10 "
                            "status %11 changed %12 modified %13 media %14/%15/%16 qtparent %17 "
                            "cards [%18]")
                 .arg(QString(depth * 2, QLatin1Char(' ')))
                 .arg(lesson->id())
                 .arg(lesson->title())
                 .arg(lesson->orderID())
                 .arg(lesson->parentKey())
                 .arg(lesson->parent_ref())
                 .arg(lesson->categoryKey())
                 .arg(lesson->category_ref())
                 .arg(lesson->cloudID())
                 .arg(lesson->filecardCount())
                 .arg(lesson->statusValue())
                 .arg(lesson->isChanged())
                 .arg(lesson->lastModified())
                 .arg(lesson->mediaType())
                 .arg(lesson->lessonType())
                 .arg(lesson->originalMediaName())
                 .arg(lesson->parent() == category)
                 .arg(cards);
    for (const ZRLesson* sublesson : lesson->sublessons()) {
        describe(sublesson, category, depth + 1, lines);
    }
}

QStringList describe(const ZRCategory& category)
{
    QStringList lines;
    for (const ZRLesson* lesson : category.lessons()) {
        describe(lesson, &category, 0, lines);
    }
    return lines;
}
} // namespace

void tst_CategoryDao::loadsTheSameTreeAsLessonByLesson()
{
    ZRCategory stored;
    stored.setTitle(QStringLiteral("K"));
    QVERIFY(m_pCategoryDao->storeCategory(&stored, 1));
    ZRCategory other;
    other.setTitle(QStringLiteral("Other"));
    QVERIFY(m_pCategoryDao->storeCategory(&other, 1));
    const int cat = stored.id();

    // Top-level lessons with equal and unequal order numbers, sub-lessons whose order
    // numbers run against their ids, a grandchild, cards and a deleted card.
    ZRLesson* a = lesson(cat, 0, QStringLiteral("A"));
    ZRLesson* b = lesson(cat, 0, QStringLiteral("B"));
    ZRLesson* c = lesson(cat, 0, QStringLiteral("C"));
    QVERIFY(a && b && c);
    ZRLesson* a1 = lesson(cat, a->id(), QStringLiteral("A1"));
    ZRLesson* a2 = lesson(cat, a->id(), QStringLiteral("A2"));
    ZRLesson* a3 = lesson(cat, a->id(), QStringLiteral("A3"));
    QVERIFY(a1 && a2 && a3);
    ZRLesson* a2x = lesson(cat, a2->id(), QStringLiteral("A2x"));
    ZRLesson* b1 = lesson(cat, b->id(), QStringLiteral("B1"));
    QVERIFY(a2x && b1);
    QVERIFY(exec(QStringLiteral("UPDATE ZRLesson SET orderID = 2 WHERE id = %1").arg(a->id())));
    QVERIFY(exec(QStringLiteral("UPDATE ZRLesson SET orderID = 1 WHERE id IN (%1, %2)")
                     .arg(b->id())
                     .arg(c->id())));
    QVERIFY(exec(QStringLiteral("UPDATE ZRLesson SET orderID = 3 WHERE id = %1").arg(a1->id())));
    QVERIFY(exec(QStringLiteral("UPDATE ZRLesson SET orderID = 1 WHERE id IN (%1, %2)")
                     .arg(a2->id())
                     .arg(a3->id())));
    storeCards(a, 2);
    storeCards(a1, 3);
    storeCards(a2x, 1);
    storeCards(b1, 2);
    QVERIFY(exec(QStringLiteral("UPDATE ZRFileCard SET deleted = 1 WHERE id = (SELECT MIN(id) FROM "
                                "ZRFileCard WHERE fk_lesson_filecard = %1)")
                     .arg(a1->id())));

    // A deleted sub-lesson with a live child, a deleted top-level lesson, a media
    // lesson without media row, parents that form a cycle, a lesson that is its own
    // parent, a lesson of another category under A and one here under a lesson there.
    ZRLesson* gone = lesson(cat, a->id(), QStringLiteral("Gone"));
    ZRLesson* orphan = lesson(cat, gone->id(), QStringLiteral("Orphan"));
    ZRLesson* goneTop = lesson(cat, 0, QStringLiteral("GoneTop"));
    QVERIFY(gone && orphan && goneTop);
    QVERIFY(m_pLessonDao->deleteLesson(gone));
    QVERIFY(m_pLessonDao->deleteLesson(goneTop));
    ZRLesson* media = lesson(cat, b->id(), QStringLiteral("Media"));
    QVERIFY(media);
    QVERIFY(exec(
        QStringLiteral("UPDATE ZRLesson SET mediaType = 1, mediaName = 'none.mp3' WHERE id = %1")
            .arg(media->id())));
    ZRLesson* x = lesson(cat, 0, QStringLiteral("X"));
    ZRLesson* y = lesson(cat, x->id(), QStringLiteral("Y"));
    ZRLesson* self = lesson(cat, 0, QStringLiteral("Self"));
    QVERIFY(x && y && self);
    QVERIFY(exec(QStringLiteral("UPDATE ZRLesson SET fk_parent_lesson = %1 WHERE id = %2")
                     .arg(y->id())
                     .arg(x->id())));
    QVERIFY(exec(
        QStringLiteral("UPDATE ZRLesson SET fk_parent_lesson = id WHERE id = %1").arg(self->id())));
    ZRLesson* elsewhere = lesson(other.id(), a->id(), QStringLiteral("Elsewhere"));
    ZRLesson* otherTop = lesson(other.id(), 0, QStringLiteral("OtherTop"));
    QVERIFY(elsewhere && otherTop);
    QVERIFY(lesson(cat, otherTop->id(), QStringLiteral("UnderOther")));

    ZRUser user;
    ZRCategory reference;
    QVERIFY(loadLessonByLesson(user, cat, reference));
    ZRCategory batched;
    QVERIFY(m_pCategoryDao->loadCategoryRecursive(user, cat, batched));
    const QStringList expected = describe(reference);
    QCOMPARE(describe(batched), expected);

    // The order and the pruning themselves, so that the comparison is not vacuous.
    QStringList shape;
    std::function<void(const ZRLesson*, int)> walk = [&](const ZRLesson* l, int depth) {
        shape << QString(depth, QLatin1Char('-')) + l->title() +
                     QStringLiteral("/%1").arg(l->filecards().size());
        for (const ZRLesson* s : l->sublessons()) {
            walk(s, depth + 1);
        }
    };
    for (const ZRLesson* top : batched.lessons()) {
        walk(top, 0);
    }
    QCOMPARE(
        shape,
        QStringList({QStringLiteral("B/0"), QStringLiteral("-B1/2"), QStringLiteral("-Media/0"),
                     QStringLiteral("C/0"), QStringLiteral("A/2"), QStringLiteral("-A2/0"),
                     QStringLiteral("--A2x/1"), QStringLiteral("-A3/0"), QStringLiteral("-A1/2")}));
    const ZRLesson* loadedA1 = batched.lessons().last()->sublessons().last();
    QCOMPARE(loadedA1->filecardCount(), 2);
    QCOMPARE(batched.lessons().first()->sublessons().last()->lessonType(), -1);

    // A category object that already holds lessons is loaded again the same way.
    QVERIFY(loadLessonByLesson(user, cat, reference));
    QVERIFY(m_pCategoryDao->loadCategoryRecursive(user, cat, batched));
    QCOMPARE(describe(batched), describe(reference));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_CategoryDao::deletesACategoryWithItsLearnSelections()
{
    ZRCategory category;
    category.setTitle(QStringLiteral("K"));
    QVERIFY(m_pCategoryDao->storeCategory(&category, 1));
    ZRLesson* a = lesson(category.id(), 0, QStringLiteral("A"));
    int random = 0;
    int sequence = 0;
    QVERIFY(m_pLearnSelectionDao->createEmptyLearnSelection(random, category.id(), 0));
    QVERIFY(m_pLearnSelectionDao->createEmptyLearnSelection(sequence, category.id(), 2));
    QVERIFY(m_pLearnSelectionDao->addLessonToLearnSelection(random, a->id()));
    QVERIFY(m_pLearnSelectionDao->addLessonToLearnSelection(sequence, a->id()));

    QVERIFY(m_pCategoryDao->deleteCategory(&category));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRCategory WHERE deleted = 1 AND "
                                  "changed = 1")),
             1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLearnSelection WHERE deleted = 1")), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLearnSelection_Lesson")), 0);
    // The lessons of the category are not touched here.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson WHERE deleted = 0")), 1);

    // A category without learn selections is only marked.
    ZRCategory plain;
    plain.setTitle(QStringLiteral("Plain"));
    QVERIFY(m_pCategoryDao->storeCategory(&plain, 1));
    QVERIFY(m_pCategoryDao->deleteCategory(QList<ZRCategory*>{&plain}));
    QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRCategory WHERE id = %1").arg(plain.id())),
             1);
}

void tst_CategoryDao::storesLearnSelectionsAndTheirLessons()
{
    ZRLearnSelection selection;
    selection.setCategoryKey(7);
    selection.setMethod_ref(1);
    selection.setLessonIds({30, 10, 20});
    selection.setStatusValue(CREATED);
    QVERIFY(m_pLearnSelectionDao->storeLearnSelection(selection));
    QVERIFY(selection.id() > 0);
    QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRLearnSelection WHERE id = %1")
                       .arg(selection.id())),
             0);
    QList<int> lessons;
    QVERIFY(m_pLearnSelectionDao->loadAllLessonsOfALearnSelection(lessons, selection.id()));
    QCOMPARE(lessons, (QList<int>{30, 10, 20}));

    // Stored again: the same row, the links rewritten in list order.
    const int id = selection.id();
    selection.setLessonIds({20, 40});
    QVERIFY(m_pLearnSelectionDao->storeLearnSelection(&selection));
    QCOMPARE(selection.id(), id);
    lessons.clear();
    QVERIFY(m_pLearnSelectionDao->loadAllLessonsOfALearnSelection(lessons, id));
    QCOMPARE(lessons, (QList<int>{20, 40}));

    selection.setLessonIds({});
    QVERIFY(m_pLearnSelectionDao->storeLearnSelection(selection));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLearnSelection_Lesson")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLearnSelection")), 1);

    int found = -1;
    QVERIFY(m_pLearnSelectionDao->getLearnSelectionId(found, 7, 1));
    QCOMPARE(found, id);
    QVERIFY(m_pLearnSelectionDao->getLearnSelectionId(found, 7, 2));
    QCOMPARE(found, 0);
    QVERIFY(!m_pLearnSelectionDao->loadLearnSelectionByCategory(7, 2));
    QScopedPointer<ZRLearnSelection> loaded(
        m_pLearnSelectionDao->loadLearnSelectionByCategory(7, 1));
    QVERIFY(loaded);
    QCOMPARE(loaded->id(), id);
    QCOMPARE(loaded->categoryKey(), 7);
    QCOMPARE(loaded->method_ref(), 1);
}

void tst_CategoryDao::resetsAnExistingLearnSelection()
{
    int id = 0;
    QVERIFY(m_pLearnSelectionDao->createEmptyLearnSelection(id, 3, 0));
    QVERIFY(id > 0);
    QVERIFY(m_pLearnSelectionDao->addLessonToLearnSelection(id, 11));
    QVERIFY(exec(QStringLiteral("UPDATE ZRLearnSelection SET changed = 0, deleted = 1")));
    int again = 0;
    QVERIFY(m_pLearnSelectionDao->createEmptyLearnSelection(again, 3, 0));
    QCOMPARE(again, id);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLearnSelection_Lesson")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLearnSelection WHERE changed = 1 AND "
                                  "deleted = 0")),
             1);
}

void tst_CategoryDao::countsOnlySingleLinksAsSelected()
{
    int id = 0;
    QVERIFY(m_pLearnSelectionDao->createEmptyLearnSelection(id, 3, 0));
    QVERIFY(m_pLearnSelectionDao->addLessonToLearnSelection(id, 11));
    QVERIFY(m_pLearnSelectionDao->addLessonToLearnSelection(id, 12));
    QVERIFY(m_pLearnSelectionDao->addLessonToLearnSelection(id, 12));
    bool linked = false;
    QVERIFY(m_pLearnSelectionDao->isLessonInLearnSelection(linked, id, 11));
    QVERIFY(linked);
    QVERIFY(m_pLearnSelectionDao->isLessonInLearnSelection(linked, id, 12));
    QVERIFY(!linked);
    QVERIFY(m_pLearnSelectionDao->isLessonInLearnSelection(linked, id, 13));
    QVERIFY(!linked);

    QVERIFY(m_pLearnSelectionDao->removeLessonFromLearnSelection(id, 11));
    QVERIFY(m_pLearnSelectionDao->isLessonInLearnSelection(linked, id, 11));
    QVERIFY(!linked);
}

void tst_CategoryDao::removesALessonFromTheLearnSelectionsHoldingIt()
{
    int holding = 0;
    int other = 0;
    QVERIFY(m_pLearnSelectionDao->createEmptyLearnSelection(holding, 3, 0));
    QVERIFY(m_pLearnSelectionDao->createEmptyLearnSelection(other, 3, 1));
    QVERIFY(m_pLearnSelectionDao->addLessonToLearnSelection(holding, 11));
    QVERIFY(m_pLearnSelectionDao->addLessonToLearnSelection(other, 12));
    QVERIFY(exec(
        QStringLiteral("UPDATE ZRLearnSelection SET changed = 0, object_changed_timestamp = 5")));

    QVERIFY(m_pLearnSelectionDao->removeLessonFromAllLearnSelections(11));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ZRLearnSelection_Lesson WHERE "
                                  "fk_lesson = 11")),
             0);
    QCOMPARE(
        count(QStringLiteral("SELECT changed FROM ZRLearnSelection WHERE id = %1").arg(holding)),
        1);
    QCOMPARE(count(QStringLiteral("SELECT changed FROM ZRLearnSelection WHERE id = %1").arg(other)),
             0);
    QList<qlonglong> cloudIds;
    QVERIFY(m_pLearnSelectionDao->loadLessonCloudIdsOfLearnSelection(cloudIds, other));
    QCOMPARE(cloudIds, QList<qlonglong>{-1}); // lesson 12 has no row
}

void tst_CategoryDao::readsLearnSelectionFlagsStrictly()
{
    QVERIFY(exec(
        QStringLiteral("INSERT INTO ZRLearnSelection (id, fk_learning_method, fk_category, "
                       "object_changed_timestamp, changed, deleted) VALUES (9, 2, 4, 777, 2, 2)")));
    QScopedPointer<ZRLearnSelection> loaded(
        m_pLearnSelectionDao->loadLearnSelectionByCategory(4, 2));
    QVERIFY(loaded);
    QVERIFY(!loaded->isChanged());
    QCOMPARE(loaded->statusValue(), int(REMOVED));
    QCOMPARE(loaded->lastModified(), 777);
    QCOMPARE(loaded->category_ref(), -1); // category 4 has no row

    // A deleted learn selection of an active category comes back.
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (4, 'K')")));
    QVERIFY(m_pLearnSelectionDao->reactivateDeletedLearnselectionOfActiveCategory(4));
    QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRLearnSelection WHERE id = 9")), 0);
    QCOMPARE(count(QStringLiteral("SELECT changed FROM ZRLearnSelection WHERE id = 9")), 1);
}

QTEST_GUILESS_MAIN(tst_CategoryDao)
#include "tst_categorydao.moc"
