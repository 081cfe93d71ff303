// The lessons page at scale: one category of 1,000 lessons (100 top-level lessons with 9
// sub-lessons each) and, in it, one lesson of 10,000 cards (the other lessons hold 10
// each; texts as the editor and the CSV importer write them), on an enciphered file opened
// as a signed-in learner's is. Each page operation runs beside the storage load it
// rests on, on the same file in the same run:
// - Page_ChooseCategory1000: the page shown afresh with the category chosen (reload, the
//   chooser, the lesson tree of 1,000 lessons, the learn selection), beside
//   Storage_LoadLessons1000 (the lessons load the chooser calls) and
//   Storage_LoadCategoryRecursive (the lesson storage's whole-category load, as
//   bench_lessons measures it);
// - Page_ChooseLesson10000: the lesson chosen in the tree (its cards loaded into the card
//   table, the first card into the card editor), beside Storage_LoadCards10000 (the card
//   load the tree calls for that lesson).
#include "ZRCategory.h"
#include "ZRCategoryDao.h"
#include "ZRCategoryLessonModel.h"
#include "ZRComboBoxCategoryFilter.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCardEditorPane.h"
#include "ZRFileCardsTableModel.h"
#include "ZRLesson.h"
#include "ZRMyLessonsView.h"
#include "ZRTableViewFilecards.h"
#include "ZRTreeViewCategoryLesson.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QApplication>

#include "ZRBenchCardTexts.h"
#include "ZRBenchDatabase.h"
#include "ZRBenchLessonTree.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const int kCategoryId = 1;
const int kOtherCategoryId = 2;
const int kTopLessons = 100;
const int kSublessonsPerTop = 9;
const int kLessons = kTopLessons * (1 + kSublessonsPerTop);
const int kBigLessonId = 1;
const int kBigLessonCards = 10000;
const int kCardsPerOtherLesson = 10;
const QString kKeyMaterial = QStringLiteral("1A2B3C4D5E6F70819203A4B5C6D7E8F901A2B3C4");

using ZRBenchDatabase::connection;
using ZRBenchDatabase::exec;

bool fillCategory()
{
    if (!exec(QStringLiteral("INSERT INTO ZRCategory (id, title, fk_user) VALUES (%1, "
                             "'Benchmark', 1), (%2, 'Klein', 1)")
                  .arg(kCategoryId)
                  .arg(kOtherCategoryId))) {
        return false;
    }
    QSqlDatabase db = connection();
    db.transaction();
    if (!ZRBenchLessonTree::insert(kCategoryId, kTopLessons, kSublessonsPerTop)) {
        return false;
    }
    // The big lesson's cards, then ten for every other lesson; each card seen once (its
    // user data), as after its first load. The texts are those the editor and the CSV
    // importer write.
    const bool filled =
        exec(QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < "
                 "%1) INSERT INTO ZRFileCard (orderID, title, question, answer, "
                 "fk_lesson_filecard, plain_question, plain_answer, changed) SELECT i, 't', "
                 "'<p>Question ' || i || '</p>', '<p>Answer ' || i || '</p>', %2, 'Question ' || "
                 "i, 'Answer ' || i, 0 FROM n")
                 .arg(kBigLessonCards)
                 .arg(kBigLessonId)) &&
        exec(QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < "
                 "%1) INSERT INTO ZRFileCard (orderID, title, question, answer, "
                 "fk_lesson_filecard, plain_question, plain_answer, changed) SELECT i %% %2, "
                 "'t', '<p>Q ' || i || '</p>', '<p>A ' || i || '</p>', 2 + i / %2, 'Q ' || i, "
                 "'A ' || i, 0 FROM n")
                 .arg((kLessons - 1) * kCardsPerOtherLesson)
                 .arg(kCardsPerOtherLesson)
                 .replace(QStringLiteral("%%"), QStringLiteral("%"))) &&
        exec(QStringLiteral("INSERT INTO ZRFilecardUserdata (fk_filecard, is_favourite, changed) "
                            "SELECT id, id % 10 = 0, 0 FROM ZRFileCard ORDER BY id")) &&
        ZRBenchCardTexts::writeTexts(connection());
    return filled && db.commit();
}

std::unique_ptr<ZRMyLessonsView> g_pPage;

ZRLesson* bigLesson()
{
    ZRCategory* category = ZRCurrentSelection::instance()->getCurrentCategory();
    if (category == nullptr) {
        return nullptr;
    }
    for (ZRLesson* lesson : category->lessons()) {
        if (lesson->id() == kBigLessonId) {
            return lesson;
        }
    }
    return nullptr;
}

void showCategory(int categoryId)
{
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    selection->setIds(categoryId, -1, -1);
    selection->setReloadNeeded(true);
    g_pPage->reloadView();
    QCoreApplication::processEvents();
}

void BM_Page_ChooseCategory1000(benchmark::State& state)
{
    int lessons = 0;
    for (auto _ : state) {
        showCategory(kCategoryId);
        ZRCategory* category = ZRCurrentSelection::instance()->getCurrentCategory();
        lessons = category ? category->lessons().size() : 0;
    }
    if (lessons != kTopLessons) {
        state.SkipWithError("the category did not show");
    }
    state.counters["topLessons"] = lessons;
}

void BM_Storage_LoadLessons1000(benchmark::State& state)
{
    int loadedCount = 0;
    for (auto _ : state) {
        ZRCategory category;
        category.setId(kCategoryId);
        ZRBusinessLogicObjectList<ZRLesson> loaded;
        if (!getDatabase()->loadAllLessonsForCategory(&category, loaded)) {
            state.SkipWithError("the lessons could not be read");
            break;
        }
        loadedCount = loaded.size();
    }
    state.counters["lessons"] = loadedCount;
}

void BM_Storage_LoadCategoryRecursive(benchmark::State& state)
{
    int lessons = 0;
    for (auto _ : state) {
        ZRUser user;
        ZRCategory category;
        if (!getDatabase()->categoryDao()->loadCategoryRecursive(user, kCategoryId, category)) {
            state.SkipWithError("loadCategoryRecursive failed");
            return;
        }
        lessons = category.lessons().size();
    }
    state.counters["topLessons"] = lessons;
}

void BM_Page_ChooseLesson10000(benchmark::State& state)
{
    showCategory(kCategoryId);
    ZRTreeViewCategoryLesson* tree = g_pPage->lessonTree();
    ZRCategoryLessonModel* model = tree->categoryLessonModel();
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Another lesson first, and the big one's cards read afresh.
        tree->setCurrentIndex(model->index(1, 0));
        QCoreApplication::processEvents();
        ZRLesson* lesson = bigLesson();
        if (lesson == nullptr) {
            state.SkipWithError("no lesson of 10,000 cards");
            return;
        }
        lesson->setFilecardsModified(true);
        state.ResumeTiming();
        tree->setCurrentIndex(model->index(0, 0));
        QCoreApplication::processEvents();
        rows = g_pPage->cardTable()->fileCardsModel()->rowCount();
    }
    if (rows != kBigLessonCards) {
        state.SkipWithError("the card table did not fill");
    }
    state.counters["cards"] = rows;
}

void BM_Storage_LoadCards10000(benchmark::State& state)
{
    int cards = 0;
    std::unique_ptr<ZRLesson> lesson;
    for (auto _ : state) {
        // The lesson of the run before goes outside the measured time.
        state.PauseTiming();
        lesson = std::make_unique<ZRLesson>();
        lesson->setId(kBigLessonId);
        lesson->setCategoryKey(kCategoryId);
        state.ResumeTiming();
        if (!getDatabase()->loadAllFilecardsForLesson(lesson.get(), true, false)) {
            state.SkipWithError("the cards could not be read");
            break;
        }
        cards = lesson->filecards().size();
    }
    lesson.reset();
    state.counters["cards"] = cards;
}

BENCHMARK(BM_Page_ChooseCategory1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Storage_LoadLessons1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Storage_LoadCategoryRecursive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page_ChooseLesson10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Storage_LoadCards10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (!ZRBenchDatabase::open(dir, kKeyMaterial) || !fillCategory()) {
        return 1;
    }
    ZRUserController::instance()->getCurrentUser()->setId(1);
    g_pPage = std::make_unique<ZRMyLessonsView>(nullptr, new ZRFileCardEditorPane);
    g_pPage->resize(1400, 900);
    g_pPage->show();
    benchmark::AddCustomContext("scale",
                                "one category of 1,000 lessons (100 top-level lessons with 9 "
                                "sub-lessons each), one lesson of 10,000 cards");
    benchmark::AddCustomContext("compared with", "Storage_*: the storage loads the page's "
                                                 "choices rest on, on the same enciphered file");
    std::printf("Scale: a category of %d lessons and a lesson of %d cards on the real lessons "
                "page (offscreen).\nPage_ChooseCategory1000 stands beside "
                "Storage_LoadLessons1000 and the lesson storage's Storage_LoadCategoryRecursive; "
                "Page_ChooseLesson10000 beside Storage_LoadCards10000.\n",
                kLessons, kBigLessonCards);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The page goes while its database is still open.
    g_pPage.reset();
    getDatabase()->closeDatabaseConnection();
    return 0;
}
