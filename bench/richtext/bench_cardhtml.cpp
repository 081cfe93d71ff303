// Card HTML: 1,000 card texts converted each way by the converter (one hidden page
// reused for every text) beside the bare cost of one page load and script per text
// and beside Qt's own rich-text round trip; the housekeeping of 10,000 stored cards
// beside reading the same rows with bare SQL.
#include "ZRBenchCardTexts.h"
#include "ZRBenchDatabase.h"
#include "ZRBenchSandbox.h"
#include "ZRCardHtmlConverter.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRHousekeepingDAO.h"
#include "ZRHtmlProcessor.h"

#include <QApplication>
#include <QEventLoop>
#include <QSqlQuery>
#include <QTextCursor>
#include <QTextDocument>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <benchmark/benchmark.h>

namespace {

const QString kKeyMaterial = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");
const int kTexts = 1000;
const int kCards = 10000;

// An editor-form card text as the editor writes it: formatting, an indented
// paragraph, a picture and a sound.
QString editorText(int n)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Question %1 ").arg(n), bold);
    cursor.insertText(QStringLiteral("with some plain words around it"), QTextCharFormat());
    QTextBlockFormat indented;
    indented.setIndent(1);
    cursor.insertBlock(indented);
    QTextImageFormat image;
    image.setName(QStringLiteral("zrimage_{1f0c%1-aa}.png").arg(n));
    image.setWidth(120);
    cursor.insertImage(image);
    QTextImageFormat sound;
    sound.setName(QStringLiteral("zraudio_%1.mp3").arg(n));
    cursor.insertImage(sound);
    return document.toHtml();
}

QStringList editorTexts()
{
    QStringList texts;
    for (int n = 0; n < kTexts; ++n) {
        texts << editorText(n);
    }
    return texts;
}

QStringList storedTexts()
{
    QStringList texts = editorTexts();
    for (QString& text : texts) {
        ZRHtmlProcessor::instance()->prepareHtmlForStorage(text, false, true);
    }
    return texts;
}

void BM_ToStoredForm1k(benchmark::State& state)
{
    const QStringList texts = editorTexts();
    for (auto _ : state) {
        for (QString text : texts) {
            ZRHtmlProcessor::instance()->prepareHtmlForStorage(text, false, true);
            benchmark::DoNotOptimize(text);
        }
    }
    state.counters["texts/s"] = benchmark::Counter(static_cast<double>(kTexts * state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

void BM_ToEditorForm1k(benchmark::State& state)
{
    const QStringList texts = storedTexts();
    for (auto _ : state) {
        for (QString text : texts) {
            ZRHtmlProcessor::instance()->prepareHtmlForEditor(text, false, true);
            benchmark::DoNotOptimize(text);
        }
    }
    state.counters["texts/s"] = benchmark::Counter(static_cast<double>(kTexts * state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

// The download's share: the stored form of the editor's and the CSV importer's pages
// (questions and answers, every card's own number) brought back to the editor form, as
// a synchronisation converts every downloaded text.
void BM_DownloadedPagesToEditorForm20k(benchmark::State& state)
{
    const int texts = 20000;
    QStringList stored;
    for (int imported = 0; imported < 2; ++imported) {
        const ZRBenchCardTexts::Texts page = ZRBenchCardTexts::cardTexts(imported == 1);
        for (QString text : {page.question, page.answer}) {
            ZRHtmlProcessor::instance()->prepareHtmlForStorage(text, false, true);
            stored << text;
        }
    }
    QStringList pages;
    for (int n = 0; n < texts; ++n) {
        pages << QString(stored.at(n % stored.size()))
                     .replace(ZRBenchCardTexts::number(), QString::number(n / stored.size()));
    }
    for (auto _ : state) {
        for (QString text : pages) {
            ZRHtmlProcessor::instance()->prepareHtmlForEditor(text, false, true);
            benchmark::DoNotOptimize(text);
        }
    }
    state.counters["texts/s"] = benchmark::Counter(static_cast<double>(texts * state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

// The floor of one script step: a page load and one script, nothing converted.
void BM_BarePageStep1k(benchmark::State& state)
{
    const QStringList texts = editorTexts();
    QWebEngineProfile profile;
    QWebEnginePage page(&profile);
    for (auto _ : state) {
        for (const QString& text : texts) {
            QEventLoop loop;
            const auto loaded =
                QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
            page.setHtml(text, QUrl());
            loop.exec();
            QObject::disconnect(loaded);
            QVariant result;
            page.runJavaScript(QStringLiteral("document.body.outerHTML"),
                               QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
                                   result = value;
                                   loop.quit();
                               });
            loop.exec();
            benchmark::DoNotOptimize(result);
        }
    }
    state.counters["texts/s"] = benchmark::Counter(static_cast<double>(kTexts * state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

// Qt's own rich-text round trip of the same texts.
void BM_QTextDocumentRoundTrip1k(benchmark::State& state)
{
    const QStringList texts = editorTexts();
    for (auto _ : state) {
        for (const QString& text : texts) {
            QTextDocument document;
            document.setHtml(text);
            benchmark::DoNotOptimize(document.toHtml());
        }
    }
    state.counters["texts/s"] = benchmark::Counter(static_cast<double>(kTexts * state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

bool fillCards()
{
    QSqlDatabase db = ZRBenchDatabase::connection();
    db.transaction();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO ZRFileCard (id, spec, question, answer, crib, "
                                 "fk_lesson_filecard) VALUES (?, 0, ?, ?, '', 1)"));
    const QString text = editorText(7);
    for (int id = 1; id <= kCards; ++id) {
        query.addBindValue(id);
        query.addBindValue(text);
        query.addBindValue(text);
        if (!ZRBenchDatabase::exec(query)) {
            return false;
        }
    }
    return db.commit();
}

// The housekeeping's own work over 10,000 cards (read in batches, one transaction
// per card) with the converter passed through (arg 0) or the real one (arg 1).
void BM_Housekeeping10k(benchmark::State& state)
{
    ZRCardHtmlConverter passThrough;
    ZRCardHtmlConverter::install(state.range(0) == 0 ? &passThrough : ZRHtmlProcessor::instance());
    for (auto _ : state) {
        benchmark::DoNotOptimize(getDatabase()->runHousekeeping(nullptr));
    }
    ZRCardHtmlConverter::install(ZRHtmlProcessor::instance());
    state.counters["cards/s"] = benchmark::Counter(static_cast<double>(kCards * state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

void BM_ReadCards10k_BareSQL(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery query(ZRBenchDatabase::connection());
        query.setForwardOnly(true);
        query.exec(QStringLiteral("SELECT * FROM ZRFileCard"));
        int rows = 0;
        while (query.next()) {
            benchmark::DoNotOptimize(query.value(4).toString());
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["cards/s"] = benchmark::Counter(static_cast<double>(kCards * state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ToStoredForm1k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ToEditorForm1k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DownloadedPagesToEditorForm20k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BarePageStep1k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_QTextDocumentRoundTrip1k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Housekeeping10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadCards10k_BareSQL)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    }
    QApplication app(argc, argv);
    ZRHtmlProcessor::instance();
    if (!ZRBenchDatabase::open(dir, kKeyMaterial) || !fillCards()) {
        return 1;
    }
    const int result = ZRBenchDatabase::run(
        argc, argv, "1,000 card texts each way; 10,000 stored cards",
        "one bare page load and script per text, QTextDocument; the cards read by bare SQL",
        QStringLiteral("Card HTML: 1,000 editor texts to the stored form and back (one hidden "
                       "page for all), beside a bare page step and Qt's rich-text round trip; "
                       "the housekeeping of 10,000 stored cards beside bare SQL."));
    ZRHtmlProcessor::deleteInstance();
    return result;
}
