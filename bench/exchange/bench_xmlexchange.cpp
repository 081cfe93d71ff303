// The XML exchange at scale: a category holding one lesson of 10,000 cards (three
// quarters text cards, a quarter multiple-choice cards with three options) whose texts
// use 100 media (70 images, 20 sounds, 10 videos), beside
// - the same cards, built beforehand, stored through the facade in one list store (the
//   card storage's own store: what the import costs beyond storing);
// - reading the document alone, with the card texts batched through the hidden page and
//   one text per page run (on a tenth of the cards), which shows what the batching saves;
// - the import and export dialogs' local ways on the same category (the import with the
//   DTD validation, the export with its folder), and the validation alone beside xmllint
//   validating the same document against the same DTD.
#include "ZRCategory.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREnumMapping.h"
#include "ZRExchangeHtmlPage.h"
#include "ZRFileCard.h"
#include "ZRFileDialogHandler.h"
#include "ZRHtmlProcessor.h"
#include "ZRLesson.h"
#include "ZRMedia.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRTestUsers.h"
#include "ZRTransactionGuard.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRXMLExportDialog.h"
#include "ZRXMLFile.h"
#include "ZRXMLImportDialog.h"
#include "ZRXMLImporter.h"
#include "ZRXMLReader.h"
#include "ZRXML_Media.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include "ZRBenchDatabase.h"
#include "ZRBenchExchange.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const int kCards = 10000;
const int kSmallCards = 1000;
const int kMedia = 100;
const int kUserKey = 1;
const QString kKeyMaterial = QStringLiteral("0F1E2D3C4B5A69788796A5B4C3D2E1F00F1E2D3C");
const QString kUser = QStringLiteral("bench@example.org");
const QString kId = QStringLiteral("3c1d5e7f-9a2b-4c6d-8e0f-1a3b5c7d9e2f");

QString g_exportFolder;
QString g_documentPath;
QString g_smallDocumentPath;
int g_categoryId = 0;

using ZRBenchDatabase::exec;

QString page(const QString& body)
{
    return QStringLiteral("<html><head></head><body>%1</body></html>").arg(body);
}

// The cards of the lesson, and the media they use (the media of every hundredth card).
void buildCards(ZRLesson* lesson, QList<ZRXML_Media*>& media, int count)
{
    for (int i = 0; i < count; ++i) {
        auto* card = new ZRFileCard();
        card->setOrderID(i);
        QString reference;
        if (i % (count / kMedia) == 0 && media.size() < kMedia) {
            ZRXML_Media* medium = ZRBenchExchange::newMedium(media.size(), card, reference);
            media << medium;
        }
        card->setQuestionHtml(page(QStringLiteral("<p>Frage %1: Übersetzung von Wort %2 %3</p>")
                                       .arg(i)
                                       .arg(i % 997)
                                       .arg(reference)));
        card->setCribHtml(page(QStringLiteral("<p>Hinweis %1</p>").arg(i % 97)));
        if (i % 4 == 3) {
            card->setTypeValue(FILECARD_MULTIPLECHOICE);
            for (int o = 0; o < 3; ++o) {
                auto* option = new ZRMultipleChoiceOption(card);
                option->setAnswerHtml(page(QStringLiteral("<p>Option %1 zu %2</p>").arg(o).arg(i)));
                option->setState(o == 0);
                card->addMultipleChoiceOption(option);
            }
        } else {
            card->setAnswerHtml(page(QStringLiteral("<p>Antwort %1</p>").arg(i)));
        }
        lesson->filecards().append(card);
    }
}

// Stores the category once, with its media (sound and video files into the media folder).
bool storeCategory(const QString& title, int count, int& categoryId)
{
    auto* category = new ZRCategory();
    category->setTitle(title);
    auto* lesson = new ZRLesson();
    lesson->setTitle(QStringLiteral("Wortschatz"));
    category->lessons().append(lesson);
    QList<ZRXML_Media*> media;
    buildCards(lesson, media, count);
    if (!ZRBenchExchange::copyIntoMediaFolder(media, g_exportFolder)) {
        return false;
    }
    QList<ZRBusinessLogicObject*> list;
    for (ZRXML_Media* medium : media) {
        list << medium;
    }
    list << category;
    const bool stored = getDatabase()->storeBusinessLogicListRecursive(list, kUserKey, 0);
    categoryId = category->id();
    qDeleteAll(list);
    return stored;
}

bool exportCategory(int categoryId, const QString& folder, QString& documentPath)
{
    return ZRBenchExchange::exportCategory(kUserKey, categoryId, folder, documentPath);
}

// Removes what an import stored, keeping the exported category.
void removeImports()
{
    exec(QStringLiteral("DELETE FROM ZRFileCardMC WHERE file_id IN (SELECT id FROM "
                        "ZRFileCard WHERE fk_lesson_filecard IN (SELECT id FROM ZRLesson WHERE "
                        "fk_category <> %1))")
             .arg(g_categoryId));
    exec(QStringLiteral(
             "DELETE FROM ZRFileCard WHERE fk_lesson_filecard IN (SELECT id FROM ZRLesson "
             "WHERE fk_category <> %1)")
             .arg(g_categoryId));
    exec(QStringLiteral("DELETE FROM ZRLesson WHERE fk_category <> %1").arg(g_categoryId));
    exec(QStringLiteral("DELETE FROM ZRCategory WHERE id <> %1").arg(g_categoryId));
}

void BM_Export10k(benchmark::State& state)
{
    for (auto _ : state) {
        QString path;
        if (!exportCategory(g_categoryId, g_exportFolder + QStringLiteral("/run"), path)) {
            state.SkipWithError("the export failed");
        }
    }
    state.counters["cards_per_second"] = benchmark::Counter(
        double(kCards) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Import10k(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        removeImports();
        QFile file(g_documentPath);
        ZRXMLImporter importer(&file);
        state.ResumeTiming();
        if (!importer.importInto(kUserKey, 0)) {
            state.SkipWithError(qPrintable(importer.failure()));
        }
    }
    state.counters["cards_per_second"] = benchmark::Counter(
        double(kCards) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The same cards, built beforehand, stored in one list store of the card storage.
void BM_StoreSameCards10k_Facade(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        removeImports();
        exec(QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (%1, 'Ziel')")
                 .arg(g_categoryId + 1));
        ZRCategory category;
        category.setId(g_categoryId + 1);
        ZRLesson* lesson = category.createLesson(QStringLiteral("Wortschatz"));
        QList<ZRXML_Media*> media;
        buildCards(lesson, media, kCards);
        qDeleteAll(media);
        QList<ZRFileCard*> cards = lesson->filecards();
        state.ResumeTiming();
        ZRTransactionGuard transaction(getDatabase()->connectionName());
        if (!getDatabase()->storeLesson(lesson, category.id(), 0) ||
            !getDatabase()->storeFilecard(cards, lesson->id(), false) || !transaction.commit()) {
            state.SkipWithError("storing through the facade failed");
        }
    }
    state.counters["cards_per_second"] = benchmark::Counter(
        double(kCards) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void readDocument(benchmark::State& state, const QString& path, int batchSize, int cards)
{
    int runs = 0;
    ZRExchangeHtmlPage* page = ZRHtmlProcessor::instance()->exchangePage();
    for (auto _ : state) {
        QFile file(path);
        const int runsBefore = page->scriptRuns();
        ZRXMLReader reader(&file);
        reader.setBatchSize(batchSize);
        QList<ZRBusinessLogicObject*> objects = reader.readAll();
        state.PauseTiming();
        if (reader.failed() || objects.isEmpty()) {
            state.SkipWithError("the reading failed");
        }
        runs = page->scriptRuns() - runsBefore;
        reader.removeCopiedFiles();
        qDeleteAll(objects);
        state.ResumeTiming();
    }
    state.counters["cards_per_second"] = benchmark::Counter(
        double(cards) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["page_runs"] = runs;
}

void BM_Read10k_Batched(benchmark::State& state)
{
    readDocument(state, g_documentPath, 200, kCards);
}

void BM_Read1k_OneTextPerRun(benchmark::State& state)
{
    readDocument(state, g_smallDocumentPath, 1, kSmallCards);
}

void BM_Read1k_Batched(benchmark::State& state)
{
    readDocument(state, g_smallDocumentPath, 200, kSmallCards);
}

// The import dialog's local way, as OK runs it: validation against our DTD, reading, store.
void BM_DialogImport10k(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        removeImports();
        ZRXMLImportDialog dialog;
        dialog.slotOldImportToggled();
        ZRFileDialogHandler::setNextFileName(g_documentPath);
        dialog.slotXMLButtonClicked();
        state.ResumeTiming();
        dialog.accept();
        if (dialog.result() != QDialog::Accepted) {
            state.SkipWithError(qPrintable(dialog.errorMessage()));
            break;
        }
    }
    state.counters["cards_per_second"] = benchmark::Counter(
        double(kCards) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The export dialog's local way, as OK runs it, into a new file (and so a new folder).
void BM_DialogExport10k(benchmark::State& state)
{
    ZRCategory category;
    category.setId(g_categoryId);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = g_exportFolder + QStringLiteral("/dialog%1").arg(++run);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        ZRXMLExportDialog dialog;
        dialog.setCategory(&category);
        dialog.slotOldExportToggled();
        ZRFileDialogHandler::setNextFileName(folder + QStringLiteral("/karten.xml"));
        dialog.slotFileChooserClicked();
        state.ResumeTiming();
        dialog.accept();
        if (dialog.result() != QDialog::Accepted) {
            state.SkipWithError(qPrintable(dialog.errorMessage()));
            break;
        }
    }
    state.counters["cards_per_second"] = benchmark::Counter(
        double(kCards) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The validation alone, as the import runs it first.
void BM_Validate10k_ZRXMLFile(benchmark::State& state)
{
    const QString dtd = ZRXMLFile::dtdPaths().at(0);
    for (auto _ : state) {
        ZRXMLFile file(g_documentPath);
        if (!file.validateAgainstDtd(QString(), dtd)) {
            state.SkipWithError(qPrintable(file.takeLastError()));
            break;
        }
    }
}

// The same validation by libxml2's own command-line tool (a process start included).
void BM_Validate10k_Xmllint(benchmark::State& state)
{
    const QString dtd = ZRXMLFile::dtdPaths().at(0);
    for (auto _ : state) {
        QProcess xmllint;
        xmllint.start(
            QStringLiteral("xmllint"),
            {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"), dtd, g_documentPath});
        if (!xmllint.waitForFinished(60000) || xmllint.exitCode() != 0) {
            state.SkipWithError("xmllint failed");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_DialogImport10k)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_DialogExport10k)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Validate10k_ZRXMLFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Validate10k_Xmllint)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Export10k)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Import10k)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_StoreSameCards10k_Facade)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Read10k_Batched)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Read1k_Batched)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Read1k_OneTextPerRun)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (!ZRBenchDatabase::open(dir, kKeyMaterial)) {
        return 1;
    }
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kUser, kId);
    ZRUserController::instance()->getCurrentUser()->setUsername(kUser);
    ZRUserController::instance()->getCurrentUser()->setId(kUserKey);
    ZRHtmlProcessor processor;
    g_exportFolder = dir.filePath(QStringLiteral("export"));
    QDir().mkpath(g_exportFolder);
    int smallCategory = 0;
    if (!storeCategory(QStringLiteral("Gross"), kCards, g_categoryId) ||
        !storeCategory(QStringLiteral("Klein"), kSmallCards, smallCategory) ||
        !exportCategory(g_categoryId, g_exportFolder + QStringLiteral("/large"), g_documentPath) ||
        !exportCategory(smallCategory, g_exportFolder + QStringLiteral("/small"),
                        g_smallDocumentPath)) {
        std::fprintf(stderr, "the set-up failed\n");
        return 1;
    }
    // Only the large category stays; the imports are removed around it.
    exec(QStringLiteral(
             "DELETE FROM ZRFileCard WHERE fk_lesson_filecard IN (SELECT id FROM ZRLesson "
             "WHERE fk_category = %1)")
             .arg(smallCategory));
    exec(QStringLiteral("DELETE FROM ZRLesson WHERE fk_category = %1").arg(smallCategory));
    exec(QStringLiteral("DELETE FROM ZRCategory WHERE id = %1").arg(smallCategory));
    return ZRBenchDatabase::run(
        argc, argv,
        "a category with one lesson of 10,000 cards (7,500 text cards, 2,500 multiple-choice "
        "cards with three options) whose texts use 100 media (70 images, 20 sounds, 10 videos "
        "of 64 KiB)",
        "BM_StoreSameCards10k_Facade: the same cards, built beforehand, stored through the "
        "facade in one list store; BM_Read*: the reading alone, batched and one text per page "
        "run; BM_Validate10k_Xmllint: xmllint --dtdvalid on the same document and DTD",
        QStringLiteral("Scale: %1 cards and %2 media on an enciphered file.\n"
                       "BM_Export10k (load, media files, document) and BM_Import10k (read, "
                       "media import, one-transaction store) stand beside "
                       "BM_StoreSameCards10k_Facade; BM_Read1k_OneTextPerRun against "
                       "BM_Read1k_Batched shows the cost of a page run per text.\n"
                       "BM_DialogImport10k and BM_DialogExport10k run the dialogs' local "
                       "ways (validation, progress and folder included) beside "
                       "BM_Import10k and BM_Export10k.")
            .arg(kCards)
            .arg(kMedia));
}
