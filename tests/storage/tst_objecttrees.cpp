#include "ZRAnswerInputItem.h"
#include "ZRBusinessLogicObjectDao.h"
#include "ZRCategory.h"
#include "ZRCategoryDao.h"
#include "ZRConfig.h"
#include "ZRDatabase.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRFilecardDao.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRFilecardStatistics.h"
#include "ZRFilecardUserdata.h"
#include "ZRFilecardUserdataNote.h"
#include "ZRImportedMedia.h"
#include "ZRLearnSelection.h"
#include "ZRLesson.h"
#include "ZRLessonDao.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaDao.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRSyncIdMaps.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"
#include "ZRUser.h"

#include <QSqlQuery>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using ZRTestSql::exec;

namespace {

// The content tables an import writes.
const char* const kContentTables[] = {"ZRCategory",
                                      "ZRLesson",
                                      "ZRFileCard",
                                      "ZRFileCardMC",
                                      "ZRAnswerInputItem",
                                      "ZRMedia",
                                      "ZRFilecardLearningMethod",
                                      "ZRFilecardStatistics"};

// The target of every import: category 1 of user 1.
const int kUserId = 1;
const int kTargetCategory = 1;

// Where a store is made to fail: a trigger on the table, when the new row matches.
struct FailurePoint
{
    const char* table;
    const char* when;
};

enum class ListStore
{
    Categories,
    Lessons,
    Cards,
    Media
};

} // namespace

Q_DECLARE_METATYPE(ListStore)

// The store of imported object trees and the loading of changed objects for the upload,
// through the facade on a real enciphered user database.
class tst_ObjectTrees : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void importedTreeIsStoredInOneCallAndLoadsBackEqual();
    void looseCardsGoWhereTheLessonIdSays_data();
    void looseCardsGoWhereTheLessonIdSays();
    void mediaWithoutOwnerCardKeepsItsKey();
    void failingStoreLeavesNothingAndTheRetryStoresOnce_data();
    void failingStoreLeavesNothingAndTheRetryStoresOnce();
    void importJoinsTheCallersTransaction();
    void listStoreCalledAloneStillCommits_data();
    void listStoreCalledAloneStillCommits();

    void changedObjectsOfEverySynchronisedTable_data();
    void changedObjectsOfEverySynchronisedTable();
    void changedCardsComeWithTheirOptionsAndItems();
    void changedLearnSelectionCarriesItsLessonsCloudIds();
    void loadedChangeTimesLetTheFlagClearingFinishTheUpload();
    void tableNamesOutsideTheListRunNoStatement_data();
    void tableNamesOutsideTheListRunNoStatement();
    void failingStatementIsLoggedAndAnswersFalse();

private:
    static ZRDatabase* db() { return ZRTestDatabase::database(); }
    static int count(const QString& table, const QString& where = QStringLiteral("1"))
    {
        return ZRTestSql::count(
            QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where));
    }
    static QString contentCounts();
    static QString looseCardsTitle() { return ZRTextTable::text(16684); }

    // An import as the XML reader hands it over (owned by m_import): a category with a
    // lesson, a sub-lesson and cards of all four types, a top lesson with a sub-lesson,
    // two loose cards, media of a loose card and of a card in the category, and a learn
    // selection, which the store skips.
    QList<ZRBusinessLogicObject*> makeImport();
    static ZRFileCard* makeCard(int type, const QString& name, int order);
    // Every object of the import that the store gives an id: the categories, lessons,
    // cards, options and media.
    QList<const ZRBusinessLogicObject*> storedObjects() const;

    // The tree as text, the input items as they stand or, with itemsByOrder, in the
    // order of their order ids (the order every loader gives them).
    static QString describeCard(const ZRFileCard& card, bool itemsByOrder = false);
    static QString describeLesson(const ZRLesson& lesson, int depth, bool itemsByOrder = false);

    // One changed and one unchanged row in every synchronised table, next to the
    // content an import leaves.
    void addChangedRowsOfEveryTable();
    static QList<ZRBusinessLogicObject*> loadChanged(const QString& table, bool* ok = nullptr);

    ZRTestDatabase m_database;
    std::vector<std::unique_ptr<ZRBusinessLogicObject>> m_import;
};

void tst_ObjectTrees::initTestCase()
{
    ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
    QVERIFY(m_database.open());
    ZRUser user;
    user.setUsername(QStringLiteral("anna"));
    user.setUserid(QStringLiteral("cloud-user"));
    QVERIFY(db()->storeUser(&user));
    QCOMPARE(user.id(), kUserId);
}

void tst_ObjectTrees::init()
{
    QVERIFY(m_database.clearContent());
    for (const char* table : {"ZRLearningHistory", "ZROption"}) {
        QVERIFY(exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
    }
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRCategory (id, title, fk_user, cloudID, changed) "
                                "VALUES (1, 'Ziel', 1, 9001, 0)")));
}

void tst_ObjectTrees::cleanup()
{
    m_import.clear();
    QVERIFY(exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_import")));
    QVERIFY(exec(QStringLiteral("DROP TABLE IF EXISTS temp.ZRFilecardUserdataNote")));
    QVERIFY(!ZRTestSql::inTransaction());
}

void tst_ObjectTrees::cleanupTestCase()
{
    m_database.close();
}

QString tst_ObjectTrees::contentCounts()
{
    QStringList counts;
    for (const char* table : kContentTables) {
        counts.append(
            QStringLiteral("%1=%2").arg(QLatin1String(table)).arg(count(QLatin1String(table))));
    }
    return counts.join(QLatin1Char(' '));
}

ZRFileCard* tst_ObjectTrees::makeCard(int type, const QString& name, int order)
{
    auto* card = new ZRFileCard(nullptr);
    card->setTypeValue(type);
    card->setOrderID(order);
    card->setTitleHtml(name);
    card->setQuestionHtml(QStringLiteral("<p>Frage %1</p>").arg(name));
    card->setAnswerHtml(QStringLiteral("<p>Antwort %1</p>").arg(name));
    card->setCribHtml(QStringLiteral("<p>Hilfe %1</p>").arg(name));
    if (type == FILECARD_MULTIPLECHOICE) {
        for (int i = 0; i < 3; ++i) {
            auto* option = new ZRMultipleChoiceOption(card);
            option->setAnswerHtml(QStringLiteral("<p>%1 option %2</p>").arg(name).arg(i));
            option->setState(i == 1);
            card->addMultipleChoiceOption(option);
        }
    } else if (type == FILECARD_CLOZE) {
        // Stored in the opposite order of their order ids.
        for (int i = 2; i >= 1; --i) {
            auto* item = new ZRAnswerInputItem(card);
            item->setAnswer(QStringLiteral("%1 gap %2").arg(name).arg(i));
            item->setUuid(QStringLiteral("%1-uuid-%2").arg(name).arg(i));
            item->setOrderID(i);
            card->addAnswerInputItem(item);
        }
    }
    return card;
}

QList<ZRBusinessLogicObject*> tst_ObjectTrees::makeImport()
{
    auto* category = new ZRCategory();
    category->setTitle(QStringLiteral("Sprachen"));
    auto* words = new ZRLesson();
    words->setTitle(QStringLiteral("Vokabeln"));
    words->setOrderID(1);
    words->appendFileCard(makeCard(FILECARD_TEXT, QStringLiteral("text"), 1));
    words->appendFileCard(makeCard(FILECARD_MULTIPLECHOICE, QStringLiteral("choice"), 2));
    words->appendFileCard(makeCard(FILECARD_CLOZE, QStringLiteral("cloze"), 3));
    words->appendFileCard(makeCard(FILECARD_VOCABULARY, QStringLiteral("vocab"), 4));
    auto* verbs = new ZRLesson();
    verbs->setTitle(QStringLiteral("Verben"));
    verbs->appendFileCard(makeCard(FILECARD_MULTIPLECHOICE, QStringLiteral("verb"), 1));
    words->appendSublesson(verbs);
    // As the reader builds it: taken into the list, not stored.
    category->lessons().append(words);

    auto* maths = new ZRLesson();
    maths->setTitle(QStringLiteral("Mathe"));
    maths->setOrderID(5);
    maths->appendFileCard(makeCard(FILECARD_CLOZE, QStringLiteral("sum"), 1));
    auto* fractions = new ZRLesson();
    fractions->setTitle(QStringLiteral("Brüche"));
    fractions->appendFileCard(makeCard(FILECARD_TEXT, QStringLiteral("half"), 1));
    maths->appendSublesson(fractions);

    ZRFileCard* looseText = makeCard(FILECARD_TEXT, QStringLiteral("loose 1"), 1);
    ZRFileCard* looseChoice = makeCard(FILECARD_MULTIPLECHOICE, QStringLiteral("loose 2"), 2);

    auto* looseMedia = new ZRImportedMedia();
    looseMedia->setTypeValue(IMAGE);
    looseMedia->setData(QByteArray("loose picture bytes"));
    looseMedia->setOwner(looseChoice);
    auto* treeMedia = new ZRImportedMedia();
    treeMedia->setTypeValue(IMAGE);
    treeMedia->setData(QByteArray("tree picture bytes"));
    treeMedia->setOwner(words->filecards().at(2));

    auto* selection = new ZRLearnSelection();

    QList<ZRBusinessLogicObject*> list{category,  looseMedia,  maths,    looseText,
                                       selection, looseChoice, treeMedia};
    for (ZRBusinessLogicObject* object : list) {
        m_import.emplace_back(object);
    }
    return list;
}

QList<const ZRBusinessLogicObject*> tst_ObjectTrees::storedObjects() const
{
    QList<const ZRBusinessLogicObject*> objects;
    std::function<void(const ZRLesson&)> addLesson = [&](const ZRLesson& lesson) {
        objects.append(&lesson);
        for (const ZRFileCard* card : lesson.filecards()) {
            objects.append(card);
            for (const ZRMultipleChoiceOption* option : card->multipleChoiceOptions()) {
                objects.append(option);
            }
        }
        for (const ZRLesson* sublesson : lesson.sublessons()) {
            addLesson(*sublesson);
        }
    };
    for (const auto& object : m_import) {
        if (const auto* category = qobject_cast<const ZRCategory*>(object.get())) {
            objects.append(category);
            for (const ZRLesson* lesson : category->lessons()) {
                addLesson(*lesson);
            }
        } else if (const auto* lesson = qobject_cast<const ZRLesson*>(object.get())) {
            addLesson(*lesson);
        } else if (const auto* card = qobject_cast<const ZRFileCard*>(object.get())) {
            objects.append(card);
            for (const ZRMultipleChoiceOption* option : card->multipleChoiceOptions()) {
                objects.append(option);
            }
        } else if (qobject_cast<const ZRMedia*>(object.get())) {
            objects.append(object.get());
        }
    }
    return objects;
}

QString tst_ObjectTrees::describeCard(const ZRFileCard& card, bool itemsByOrder)
{
    QString text = QStringLiteral("card %1 [%2|%3|%4|%5]")
                       .arg(card.typeValue())
                       .arg(card.title(), card.questionHtml(), card.answerHtml(), card.cribHtml());
    for (const ZRMultipleChoiceOption* option : card.multipleChoiceOptions()) {
        text += QStringLiteral(" option[%1|%2]").arg(option->answerHtml()).arg(option->state());
    }
    QList<ZRAnswerInputItem*> items = card.answerInputItems();
    if (itemsByOrder) {
        std::stable_sort(items.begin(), items.end(),
                         [](const ZRAnswerInputItem* a, const ZRAnswerInputItem* b) {
                             return a->orderID() < b->orderID();
                         });
    }
    for (const ZRAnswerInputItem* item : qAsConst(items)) {
        text += QStringLiteral(" item[%1|%2|%3]")
                    .arg(item->answer(), item->uuid())
                    .arg(item->orderID());
    }
    return text;
}

QString tst_ObjectTrees::describeLesson(const ZRLesson& lesson, int depth, bool itemsByOrder)
{
    const QString indent(2 * depth, QLatin1Char(' '));
    QString text = indent + QStringLiteral("lesson %1\n").arg(lesson.title());
    for (const ZRFileCard* card : lesson.filecards()) {
        text +=
            indent + QStringLiteral("  ") + describeCard(*card, itemsByOrder) + QLatin1Char('\n');
    }
    for (const ZRLesson* sublesson : lesson.sublessons()) {
        text += describeLesson(*sublesson, depth + 1, itemsByOrder);
    }
    return text;
}

QList<ZRBusinessLogicObject*> tst_ObjectTrees::loadChanged(const QString& table, bool* ok)
{
    QList<ZRBusinessLogicObject*> objects;
    const bool loaded = db()->loadChangedObjectsOfType(table, objects);
    if (ok != nullptr) {
        *ok = loaded;
    }
    return objects;
}

// ---- Imported object trees --------------------------------------------------------

void tst_ObjectTrees::importedTreeIsStoredInOneCallAndLoadsBackEqual()
{
    QList<ZRBusinessLogicObject*> list = makeImport();
    // What the import holds, as the tree reads before it is stored.
    auto* category = qobject_cast<ZRCategory*>(list.at(0));
    auto* maths = qobject_cast<ZRLesson*>(list.at(2));
    QString expectedCategory = QStringLiteral("category Sprachen\n");
    for (const ZRLesson* lesson : category->lessons()) {
        expectedCategory += describeLesson(*lesson, 1, true);
    }
    // The new lesson of the loose cards comes first: its order id is 0.
    const QString expectedTarget = QStringLiteral("category Ziel\n  lesson ") + looseCardsTitle() +
                                   QLatin1Char('\n') + QStringLiteral("    ") +
                                   describeCard(*qobject_cast<ZRFileCard*>(list.at(3)), true) +
                                   QLatin1Char('\n') + QStringLiteral("    ") +
                                   describeCard(*qobject_cast<ZRFileCard*>(list.at(5)), true) +
                                   QLatin1Char('\n') + describeLesson(*maths, 1, true);

    QVERIFY(db()->storeBusinessLogicListRecursive(list, kUserId, kTargetCategory));
    for (const ZRBusinessLogicObject* object : storedObjects()) {
        QVERIFY2(object->id() > 0, object->metaObject()->className());
    }
    QCOMPARE(contentCounts(), QStringLiteral("ZRCategory=2 ZRLesson=5 ZRFileCard=9 ZRFileCardMC=9 "
                                             "ZRAnswerInputItem=4 ZRMedia=2 "
                                             "ZRFilecardLearningMethod=27 "
                                             "ZRFilecardStatistics=9"));
    QCOMPARE(count(QStringLiteral("ZRLearnSelection")), 0);

    ZRUser user;
    user.setId(kUserId);
    for (const auto& [categoryId, expected] : {std::make_pair(category->id(), expectedCategory),
                                               std::make_pair(kTargetCategory, expectedTarget)}) {
        ZRCategory loaded;
        QVERIFY(db()->loadCategoryRecursive(user, categoryId, loaded));
        QString actual = QStringLiteral("category %1\n").arg(loaded.title());
        for (const ZRLesson* lesson : loaded.lessons()) {
            actual += describeLesson(*lesson, 1);
        }
        QCOMPARE(actual, expected);
    }

    // Each media belongs to the card whose text refers to it.
    for (int index : {1, 6}) {
        const auto* media = qobject_cast<ZRImportedMedia*>(list.at(index));
        QSqlQuery query(ZRTestDatabase::connection());
        query.prepare(QStringLiteral("SELECT fk_filecard, data FROM ZRMedia WHERE mediaName = ?"));
        query.addBindValue(media->mediaName());
        QVERIFY(query.exec() && query.next());
        QCOMPARE(query.value(0).toInt(), media->owner()->id());
        QCOMPARE(query.value(1).toByteArray(), media->data());
    }
}

void tst_ObjectTrees::looseCardsGoWhereTheLessonIdSays_data()
{
    QTest::addColumn<bool>("intoLesson");
    QTest::addColumn<bool>("withCards");
    QTest::addColumn<int>("newLessons");

    QTest::newRow("no lesson: a new one") << false << true << 1;
    QTest::newRow("a lesson id: that lesson") << true << true << 0;
    QTest::newRow("categories only: none") << false << false << 0;
}

void tst_ObjectTrees::looseCardsGoWhereTheLessonIdSays()
{
    QFETCH(bool, intoLesson);
    QFETCH(bool, withCards);
    QFETCH(int, newLessons);

    QVERIFY(m_database.addLesson(50, kTargetCategory, 0));
    const int lessonId = intoLesson ? 50 : 0;
    QList<ZRBusinessLogicObject*> list = makeImport();
    QList<ZRBusinessLogicObject*> stored{list.at(0)};
    if (withCards) {
        stored << list.at(2) << list.at(3) << list.at(5);
    }

    // Twice: a second new lesson takes the next free title.
    for (int round = 1; round <= 2; ++round) {
        for (const ZRBusinessLogicObject* object : storedObjects()) {
            const_cast<ZRBusinessLogicObject*>(object)->setId(0);
        }
        QVERIFY(db()->storeBusinessLogicListRecursive(stored, kUserId, kTargetCategory, lessonId));
        QCOMPARE(count(QStringLiteral("ZRLesson"),
                       QStringLiteral("title LIKE '%1%'").arg(looseCardsTitle())),
                 round * newLessons);
        if (!withCards) {
            continue;
        }
        const auto* card = qobject_cast<ZRFileCard*>(list.at(3));
        const int cardLesson = ZRTestSql::count(
            QStringLiteral("SELECT fk_lesson_filecard FROM ZRFileCard WHERE id = %1")
                .arg(card->id()));
        const auto* maths = qobject_cast<ZRLesson*>(list.at(2));
        const int parent = ZRTestSql::count(
            QStringLiteral("SELECT IFNULL(fk_parent_lesson, 0) FROM ZRLesson WHERE id = %1")
                .arg(maths->id()));
        QCOMPARE(parent, lessonId);
        if (intoLesson) {
            QCOMPARE(cardLesson, 50);
        } else {
            const QString title =
                ZRTestSql::value(
                    QStringLiteral("SELECT title FROM ZRLesson WHERE id = %1").arg(cardLesson))
                    .toString();
            QCOMPARE(title,
                     round == 1 ? looseCardsTitle() : looseCardsTitle() + QStringLiteral(" 1"));
            QCOMPARE(
                ZRTestSql::count(QStringLiteral("SELECT fk_category FROM ZRLesson WHERE id = %1")
                                     .arg(cardLesson)),
                kTargetCategory);
        }
    }
}

void tst_ObjectTrees::mediaWithoutOwnerCardKeepsItsKey()
{
    QList<ZRBusinessLogicObject*> list = makeImport();
    auto* orphan = new ZRImportedMedia();
    orphan->setFilecardKey(77);
    auto* plain = new ZRMedia();
    plain->setFilecardKey(78);
    m_import.emplace_back(orphan);
    m_import.emplace_back(plain);
    QList<ZRBusinessLogicObject*> media{orphan, plain};

    QTest::ignoreMessage(QtDebugMsg, "card of media is null");
    QTest::ignoreMessage(QtDebugMsg, "card of media is null");
    QVERIFY(db()->storeBusinessLogicListRecursive(media, kUserId, kTargetCategory));
    QCOMPARE(count(QStringLiteral("ZRMedia"), QStringLiteral("fk_filecard IN (77, 78)")), 2);
    // Media alone make no lesson for cards.
    QCOMPARE(count(QStringLiteral("ZRLesson")), 0);
}

void tst_ObjectTrees::failingStoreLeavesNothingAndTheRetryStoresOnce_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("when");

    QTest::newRow("the new lesson for loose cards")
        << "ZRLesson" << QStringLiteral("NEW.title = '%1'").arg(looseCardsTitle());
    QTest::newRow("a sub-lesson of the category") << "ZRLesson"
                                                  << "NEW.title = 'Verben'";
    QTest::newRow("a top lesson's sub-lesson") << "ZRLesson"
                                               << "NEW.title = 'Brüche'";
    QTest::newRow("an option of a loose card") << "ZRFileCardMC"
                                               << "NEW.answer LIKE '%loose 2%'";
    QTest::newRow("an input item") << "ZRAnswerInputItem"
                                   << "NEW.answer LIKE 'sum%'";
    QTest::newRow("the last media") << "ZRMedia"
                                    << "NEW.data = CAST('tree picture bytes' AS BLOB)";
}

void tst_ObjectTrees::failingStoreLeavesNothingAndTheRetryStoresOnce()
{
    QFETCH(QString, table);
    QFETCH(QString, when);

    const QString before = contentCounts();
    QVERIFY(exec(QStringLiteral("CREATE TRIGGER fail_import BEFORE INSERT ON %1 WHEN %2 BEGIN "
                                "SELECT RAISE(ABORT, 'import forced to fail'); END")
                     .arg(table, when)));
    QList<ZRBusinessLogicObject*> list = makeImport();
    QVERIFY(!db()->storeBusinessLogicListRecursive(list, kUserId, kTargetCategory));
    QCOMPARE(contentCounts(), before);
    for (const ZRBusinessLogicObject* object : storedObjects()) {
        QVERIFY2(object->id() == 0, object->metaObject()->className());
    }

    QVERIFY(exec(QStringLiteral("DROP TRIGGER fail_import")));
    QVERIFY(db()->storeBusinessLogicListRecursive(list, kUserId, kTargetCategory));
    QCOMPARE(contentCounts(), QStringLiteral("ZRCategory=2 ZRLesson=5 ZRFileCard=9 ZRFileCardMC=9 "
                                             "ZRAnswerInputItem=4 ZRMedia=2 "
                                             "ZRFilecardLearningMethod=27 "
                                             "ZRFilecardStatistics=9"));
    QCOMPARE(count(QStringLiteral("ZRCategory"), QStringLiteral("title = 'Sprachen'")), 1);
}

void tst_ObjectTrees::importJoinsTheCallersTransaction()
{
    const QString before = contentCounts();
    QList<ZRBusinessLogicObject*> list = makeImport();
    {
        ZRTransactionGuard caller;
        QVERIFY(caller.isActive());
        QVERIFY(db()->storeBusinessLogicListRecursive(list, kUserId, kTargetCategory));
        QVERIFY(ZRTestSql::inTransaction());
        QVERIFY(count(QStringLiteral("ZRFileCard")) > 0);
        caller.rollback();
    }
    QCOMPARE(contentCounts(), before);
    for (const ZRBusinessLogicObject* object : storedObjects()) {
        QCOMPARE(object->id(), 0);
    }
}

void tst_ObjectTrees::listStoreCalledAloneStillCommits_data()
{
    QTest::addColumn<ListStore>("store");
    QTest::addColumn<QString>("table");
    QTest::newRow("categories") << ListStore::Categories << "ZRCategory";
    QTest::newRow("lessons") << ListStore::Lessons << "ZRLesson";
    QTest::newRow("cards") << ListStore::Cards << "ZRFileCard";
    QTest::newRow("media") << ListStore::Media << "ZRMedia";
}

void tst_ObjectTrees::listStoreCalledAloneStillCommits()
{
    QFETCH(ListStore, store);
    QFETCH(QString, table);

    QVERIFY(m_database.addLesson(50, kTargetCategory, 0));
    const int before = count(table);
    QList<ZRBusinessLogicObject*> list = makeImport();
    QList<ZRLesson*> mediaLessons;
    bool stored = false;
    switch (store) {
    case ListStore::Categories:
        stored = db()->categoryDao()->storeCategoryListRecursive(
            {qobject_cast<ZRCategory*>(list.at(0))}, kUserId, mediaLessons);
        break;
    case ListStore::Lessons:
        stored = db()->lessonDao()->storeLessonListRecursive({qobject_cast<ZRLesson*>(list.at(2))},
                                                             kTargetCategory, mediaLessons, 0);
        break;
    case ListStore::Cards:
        stored = db()->filecardDao()->storeFilecardList({qobject_cast<ZRFileCard*>(list.at(3))}, 50,
                                                        false, true);
        break;
    case ListStore::Media: {
        QList<ZRMedia*> media{qobject_cast<ZRMedia*>(list.at(1))};
        stored = db()->mediaDao()->storeMedia(media);
        break;
    }
    }
    QVERIFY(stored);
    QVERIFY(!ZRTestSql::inTransaction());
    QVERIFY(count(table) > before);
}

// ---- Changed objects --------------------------------------------------------------

void tst_ObjectTrees::addChangedRowsOfEveryTable()
{
    // The cards of the import are new, so they and their lessons, categories and media
    // await upload; their learning records do not.
    QList<ZRBusinessLogicObject*> list = makeImport();
    QVERIFY(db()->storeBusinessLogicListRecursive(list, kUserId, kTargetCategory));
    const QStringList rows{
        QStringLiteral("INSERT INTO ZRFilecardUserdata (id, cloudID, object_changed_timestamp, "
                       "deleted, changed, is_favourite, fk_filecard) VALUES (1, 0, 1700000000101, "
                       "0, 1, 1, 1), (2, 33, 1700000000102, 0, 0, 0, 2), (3, 34, 1700000000103, 1, "
                       "1, 0, 3)"),
        QStringLiteral("INSERT INTO ZRFilecardUserdataNote (id, cloudID, object_changed_timestamp, "
                       "deleted, changed, text, orderID, fk_filecardUserdata_note) VALUES (1, 0, "
                       "1700000000201, 0, 1, 'Notiz', 1, 1), (2, 0, 1700000000202, 0, 0, 'alt', "
                       "2, 1)"),
        QStringLiteral("INSERT INTO ZRLearnSelection (id, fk_learning_method, fk_category, "
                       "object_changed_timestamp, changed, deleted) VALUES (1, 1, 1, "
                       "1700000000301, 1, 0), (2, 0, 1, 1700000000302, 0, 0)"),
        QStringLiteral(
            "UPDATE ZRFilecardLearningMethod SET changed = 1, "
            "object_changed_timestamp = 1700000000400 + id WHERE id IN ((SELECT min(id) FROM "
            "ZRFilecardLearningMethod), (SELECT max(id) FROM ZRFilecardLearningMethod))"),
        QStringLiteral("INSERT INTO ZRLearningHistory (id, fk_user, durationSecs, dateTimestamp, "
                       "fk_learning_method_id, object_changed_timestamp, changed, deviceID) VALUES "
                       "(1, 1, 60, 1700000000000, 1, 1700000000501, 1, 'DEVICE'), (2, 1, 30, "
                       "1699990000000, 1, 1700000000502, 0, 'DEVICE')"),
        QStringLiteral(
            "UPDATE ZRFilecardStatistics SET changed = 1, rightAnswerCount = 3, "
            "object_changed_timestamp = 1700000000600 + id WHERE id = (SELECT min(id) + 3 FROM "
            "ZRFilecardStatistics)"),
        QStringLiteral("INSERT INTO ZROption (option_key, option_value, object_changed_timestamp, "
                       "changed) VALUES ('box_1_days', '2', 1700000000701, 1), ('box_2_days', "
                       "'3', 1, 0)"),
        // A changed, deleted lesson; an unchanged lesson, card and media beside the
        // changed ones.
        QStringLiteral("UPDATE ZRLesson SET deleted = 1, object_changed_timestamp = "
                       "1700000000801 WHERE title = 'Brüche'"),
        QStringLiteral("UPDATE ZRLesson SET changed = 0 WHERE title = 'Verben'"),
        QStringLiteral("UPDATE ZRFileCard SET changed = 0 WHERE title = 'half'"),
        QStringLiteral("INSERT INTO ZRMedia (type, mediaName, changed) VALUES (1, 'old.png', 0)"),
    };
    for (const QString& row : rows) {
        QVERIFY(exec(row));
    }
}

void tst_ObjectTrees::changedObjectsOfEverySynchronisedTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("className");

    QTest::newRow("category") << "ZRCategory"
                              << "ZRCategory";
    QTest::newRow("lesson") << "ZRLesson"
                            << "ZRLesson";
    QTest::newRow("card") << "ZRFileCard"
                          << "ZRFileCard";
    QTest::newRow("card user data") << "ZRFilecardUserdata"
                                    << "ZRFilecardUserdata";
    QTest::newRow("note") << "ZRFilecardUserdataNote"
                          << "ZRFilecardUserdataNote";
    QTest::newRow("media") << "ZRMedia"
                           << "ZRMedia";
    QTest::newRow("learn selection") << "ZRLearnSelection"
                                     << "ZRLearnSelection";
    QTest::newRow("card learning method") << "ZRFilecardLearningMethod"
                                          << "ZRFilecardLearningMethod";
    QTest::newRow("learning history") << "ZRLearningHistory"
                                      << "ZRLearningHistory";
    QTest::newRow("card statistics") << "ZRFilecardStatistics"
                                     << "ZRFilecardStatistics";
    QTest::newRow("option") << "ZROption"
                            << "ZRConfig";
}

void tst_ObjectTrees::changedObjectsOfEverySynchronisedTable()
{
    QFETCH(QString, table);
    QFETCH(QString, className);

    addChangedRowsOfEveryTable();
    // Ids, change times and deleted flags of the changed rows, in id order.
    QList<int> ids;
    QList<qlonglong> times;
    QList<int> statuses;
    QSqlQuery rows(ZRTestDatabase::connection());
    const bool hasDeleted = table != QLatin1String("ZROption");
    QVERIFY(
        rows.exec(QStringLiteral("SELECT id, object_changed_timestamp, %2 FROM %1 WHERE "
                                 "changed = 1 ORDER BY id")
                      .arg(table, hasDeleted ? QStringLiteral("deleted") : QStringLiteral("0"))));
    while (rows.next()) {
        ids.append(rows.value(0).toInt());
        times.append(rows.value(1).toLongLong());
        statuses.append(rows.value(2).toInt() == 1 ? REMOVED : ACTIVE);
    }
    QVERIFY(!ids.isEmpty());
    QVERIFY2(count(table, QStringLiteral("changed = 0")) > 0, "an unchanged row stays behind");

    bool ok = false;
    QList<ZRBusinessLogicObject*> objects = loadChanged(table, &ok);
    std::vector<std::unique_ptr<ZRBusinessLogicObject>> owned(objects.begin(), objects.end());
    QVERIFY(ok);
    QList<int> loadedIds;
    QList<qlonglong> loadedTimes;
    QList<int> loadedStatuses;
    for (const ZRBusinessLogicObject* object : qAsConst(objects)) {
        QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
        QVERIFY(object->parent() == nullptr);
        QVERIFY(object->isChanged());
        loadedIds.append(object->id());
        loadedTimes.append(object->lastModified());
        loadedStatuses.append(object->statusValue());
    }
    QCOMPARE(loadedIds, ids);
    QCOMPARE(loadedTimes, times);
    if (table != QLatin1String("ZRLearningHistory")) {
        QCOMPARE(loadedStatuses, statuses);
    }
}

void tst_ObjectTrees::changedCardsComeWithTheirOptionsAndItems()
{
    addChangedRowsOfEveryTable();
    QList<ZRBusinessLogicObject*> objects = loadChanged(QStringLiteral("ZRFileCard"));
    std::vector<std::unique_ptr<ZRBusinessLogicObject>> owned(objects.begin(), objects.end());
    QCOMPARE(objects.size(), 8);
    QSet<int> withOptions;
    QSet<int> withItems;
    for (const ZRBusinessLogicObject* object : qAsConst(objects)) {
        const auto* card = qobject_cast<const ZRFileCard*>(object);
        QVERIFY(card != nullptr);
        // The same as loading the card alone.
        ZRFileCard alone;
        QVERIFY(db()->loadFilecard(card->id(), alone));
        QCOMPARE(describeCard(*card), describeCard(alone));
        QCOMPARE(card->lesson_ref(), alone.lesson_ref());
        if (!card->multipleChoiceOptions().isEmpty()) {
            withOptions.insert(card->typeValue());
        }
        if (!card->answerInputItems().isEmpty()) {
            withItems.insert(card->typeValue());
            QCOMPARE(card->answerInputItems().first()->orderID(), qlonglong(1));
        }
    }
    QCOMPARE(withOptions, QSet<int>{FILECARD_MULTIPLECHOICE});
    QCOMPARE(withItems, QSet<int>{FILECARD_CLOZE});
}

void tst_ObjectTrees::changedLearnSelectionCarriesItsLessonsCloudIds()
{
    addChangedRowsOfEveryTable();
    QVERIFY(exec(QStringLiteral("UPDATE ZRLesson SET cloudID = 700 + id")));
    const int second = ZRTestSql::count(QStringLiteral("SELECT max(id) FROM ZRLesson"));
    const int first = ZRTestSql::count(QStringLiteral("SELECT min(id) FROM ZRLesson"));
    // In the learner's order; a lesson row that is gone reads -1.
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRLearnSelection_Lesson (fk_learn_selection, "
                                "fk_lesson) VALUES (1, %1), (1, %2), (1, 999), (2, %2)")
                     .arg(second)
                     .arg(first)));
    QList<ZRBusinessLogicObject*> objects = loadChanged(QStringLiteral("ZRLearnSelection"));
    std::vector<std::unique_ptr<ZRBusinessLogicObject>> owned(objects.begin(), objects.end());
    QCOMPARE(objects.size(), 1);
    const auto* selection = qobject_cast<const ZRLearnSelection*>(objects.first());
    QVERIFY(selection != nullptr);
    QCOMPARE(selection->selectedLessonCloudIds(),
             (QList<qlonglong>{700 + second, 700 + first, -1}));
    QCOMPARE(selection->category_ref(), qlonglong(9001));
    QCOMPARE(selection->method_ref(), 1);
}

void tst_ObjectTrees::loadedChangeTimesLetTheFlagClearingFinishTheUpload()
{
    addChangedRowsOfEveryTable();
    int waiting = 0;
    QVERIFY(db()->changedObjectsCount(waiting));
    QVERIFY(waiting > 0);

    // The upload: every table in turn, each object recorded as it was loaded.
    ParameterizedMultiMap sent;
    const QStringList tables{QStringLiteral("ZRCategory"),
                             QStringLiteral("ZRLesson"),
                             QStringLiteral("ZRFileCard"),
                             QStringLiteral("ZRFilecardUserdata"),
                             QStringLiteral("ZRFilecardUserdataNote"),
                             QStringLiteral("ZRMedia"),
                             QStringLiteral("ZRLearnSelection"),
                             QStringLiteral("ZRFilecardLearningMethod"),
                             QStringLiteral("ZRLearningHistory"),
                             QStringLiteral("ZRFilecardStatistics"),
                             QStringLiteral("ZROption")};
    int loaded = 0;
    for (const QString& table : tables) {
        bool ok = false;
        QList<ZRBusinessLogicObject*> objects = loadChanged(table, &ok);
        std::vector<std::unique_ptr<ZRBusinessLogicObject>> owned(objects.begin(), objects.end());
        QVERIFY2(ok, qPrintable(table));
        for (const ZRBusinessLogicObject* object : qAsConst(objects)) {
            sent.insert(table, *object);
        }
        loaded += objects.size();
    }
    QCOMPARE(loaded, waiting);

    // A card edited while the upload ran keeps its flag for the next one.
    QVERIFY(exec(QStringLiteral("UPDATE ZRFileCard SET object_changed_timestamp = "
                                "object_changed_timestamp + 1 WHERE id = (SELECT min(id) FROM "
                                "ZRFileCard)")));
    QVERIFY(db()->disableChangedFlag(sent));
    QVERIFY(db()->changedObjectsCount(waiting));
    QCOMPARE(waiting, 1);
}

void tst_ObjectTrees::tableNamesOutsideTheListRunNoStatement_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("another table") << "ZRNews";
    QTest::newRow("the user table") << "ZRUser";
    QTest::newRow("other letter case") << "zrfilecard";
    QTest::newRow("a statement") << "ZRFileCard; DELETE FROM ZRLesson; --";
    QTest::newRow("empty") << "";
}

void tst_ObjectTrees::tableNamesOutsideTheListRunNoStatement()
{
    QFETCH(QString, table);

    addChangedRowsOfEveryTable();
    const QString before = contentCounts();
    auto* kept = new ZRConfig();
    QList<ZRBusinessLogicObject*> objects{kept};
    std::unique_ptr<ZRBusinessLogicObject> owner(kept);
    const qint64 logStart = ZRTestLog::size();
    QVERIFY(!db()->loadChangedObjectsOfType(table, objects));
    QCOMPARE(objects, QList<ZRBusinessLogicObject*>{kept});
    QCOMPARE(contentCounts(), before);
    const QString logged = ZRTestLog::since(logStart);
    QVERIFY2(logged.contains(QStringLiteral("refused")), qPrintable(logged));
    QVERIFY(!logged.contains(QStringLiteral("last query")));
}

void tst_ObjectTrees::failingStatementIsLoggedAndAnswersFalse()
{
    addChangedRowsOfEveryTable();
    // A temporary table of the same name hides the real one and has no changed column.
    QVERIFY(exec(QStringLiteral("CREATE TEMP TABLE ZRFilecardUserdataNote (x INTEGER)")));
    const qint64 logStart = ZRTestLog::size();
    bool ok = true;
    QList<ZRBusinessLogicObject*> objects =
        loadChanged(QStringLiteral("ZRFilecardUserdataNote"), &ok);
    QVERIFY(!ok);
    QVERIFY(objects.isEmpty());
    QVERIFY(ZRTestLog::since(logStart).contains(QStringLiteral("last error")));
}

QTEST_GUILESS_MAIN(tst_ObjectTrees)
#include "tst_objecttrees.moc"
