// The delimited-text import at scale: a file of 100,000 lines (three quarters text
// cards, a quarter multiple-choice cards with three options and their explanations)
// imported as a new lesson, beside
// - the same cards, already built with their card HTML, stored through the facade in one
//   list store (what the import costs beyond the storage itself);
// - reading, decoding and splitting the file alone.
// And the memory an import takes at its peak: a file of 200,000 short lines (5.4 MB) and
// a file whose one quoted field holds 5 MB, each beside the floor: the same rows written
// by bare SQL, one at a time, their values computed on the way.
#include "ZRCategory.h"
#include "ZRCsvCardHtml.h"
#include "ZRCsvFileImporter.h"
#include "ZRCsvRecordReader.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRLesson.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRTransactionGuard.h"

#include <QFile>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTextStream>

#include "ZRBenchDatabase.h"
#include "ZRBenchMemory.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const int kLines = 100000;
const int kCategoryId = 1;
const QString kKeyMaterial = QStringLiteral("0F1E2D3C4B5A69788796A5B4C3D2E1F00F1E2D3C");

QString g_filePath;

using ZRBenchDatabase::exec;

bool writeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    QByteArray bytes;
    for (int i = 0; i < kLines; ++i) {
        if (i % 4 == 3) {
            bytes += QStringLiteral("Welche Farbe hat Nr. %1?;Denk an den Himmel;2;1;blau;"
                                    "richtig;hellblau;auch richtig;grün;leider falsch\r\n")
                         .arg(i)
                         .toUtf8();
        } else {
            bytes += QStringLiteral("Frage %1: \"Übersetzung\" von Wort %2;Antwort %1;Hinweis "
                                    "%2\r\n")
                         .arg(i)
                         .arg(i % 997)
                         .toUtf8();
        }
    }
    return file.write(bytes) == bytes.size();
}

void clearContent()
{
    for (const char* table : {"ZRLesson", "ZRFileCard", "ZRFileCardMC", "ZRFilecardLearningMethod",
                              "ZRFilecardStatistics"}) {
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
}

// The file read and decoded, ready to be split into records.
ZRCsvRecordReader readFile()
{
    QFile file(g_filePath);
    file.open(QIODevice::ReadOnly);
    QByteArray bytes = file.readAll();
    QTextStream stream(&bytes);
    stream.setCodec("UTF-8");
    return ZRCsvRecordReader(stream.readAll(), QLatin1Char(';'));
}

void BM_CsvImport100k(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        clearContent();
        ZRCategory category;
        category.setId(kCategoryId);
        QFile file(g_filePath);
        ZRCsvFileImporter importer(&file);
        importer.setEncoding(QStringLiteral("UTF-8"));
        importer.setFont(QFont(QStringLiteral("Arial"), 12));
        state.ResumeTiming();
        if (!importer.importLesson(&category, QStringLiteral("Import"))) {
            state.SkipWithError("the import did not complete");
        }
        state.PauseTiming();
        if (category.lessons().size() != 1 ||
            ZRBenchDatabase::readAll(QStringLiteral("SELECT id FROM ZRFileCard"), 1) != kLines) {
            state.SkipWithError("the import made another number of cards");
        }
        state.ResumeTiming();
    }
    state.counters["lines_per_second"] = benchmark::Counter(
        double(kLines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The same cards, built beforehand with the importer's HTML, stored in one list store.
void BM_StoreSameCards100k_Facade(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        clearContent();
        ZRCategory category;
        category.setId(kCategoryId);
        ZRLesson* lesson = category.createLesson(QStringLiteral("Import"));
        const ZRCsvCardHtml html(QFont(QStringLiteral("Arial"), 12));
        ZRCsvRecordReader reader = readFile();
        QStringList fields;
        QList<ZRFileCard*> cards;
        while (reader.readRecord(fields)) {
            if (fields.size() < 4) {
                cards << lesson->createFileCard(QString(), html.toHtml(fields.at(0)),
                                                html.toHtml(fields.at(1)),
                                                html.toHtml(fields.value(2)));
                continue;
            }
            ZRFileCard* card = lesson->createFileCard(QString(), html.toHtml(fields.at(0)),
                                                      QString(), html.toHtml(fields.at(1)));
            card->setTypeValue(FILECARD_MULTIPLECHOICE);
            for (int o = 0; o < 3; ++o) {
                auto* option = new ZRMultipleChoiceOption(card);
                option->setAnswerHtml(html.toHtml(fields.at(4 + 2 * o)));
                option->setExplanationHtml(html.toHtml(fields.at(5 + 2 * o)));
                option->setHasExplanation(true);
                option->setState(o < 2);
                card->addMultipleChoiceOption(option);
            }
            cards << card;
        }
        state.ResumeTiming();
        ZRTransactionGuard transaction(getDatabase()->connectionName());
        if (!getDatabase()->storeLesson(lesson, kCategoryId, 0) ||
            !getDatabase()->storeFilecard(cards, lesson->id(), false) || !transaction.commit()) {
            state.SkipWithError("storing through the facade failed");
        }
    }
    state.counters["lines_per_second"] = benchmark::Counter(
        double(kLines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ReadAndSplit100k(benchmark::State& state)
{
    for (auto _ : state) {
        ZRCsvRecordReader reader = readFile();
        QStringList fields;
        int records = 0;
        while (reader.readRecord(fields)) {
            ++records;
        }
        benchmark::DoNotOptimize(records);
    }
    state.counters["lines_per_second"] = benchmark::Counter(
        double(kLines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// ---- Memory -------------------------------------------------------------------------

const int kShortLines = 200000;
QString g_shortLinesPath;
QString g_longFieldPath;

bool writeMemoryFiles(const QString& shortLines, const QString& longField)
{
    QByteArray lines;
    for (int i = 0; i < kShortLines; ++i) {
        lines += QStringLiteral("Wort %1;Antwort %1;Tipp\n")
                     .arg(i % 100000, 5, 10, QLatin1Char('0'))
                     .toUtf8();
    }
    QByteArray field = "Frage;\"";
    for (int i = 0; field.size() < 5 * 1024 * 1024; ++i) {
        field += QStringLiteral("Satz %1 mit \"\"Zitat\"\" und Zeile\n").arg(i).toUtf8();
    }
    field += "\";Hinweis\n";
    QFile a(shortLines);
    QFile b(longField);
    return a.open(QIODevice::WriteOnly) && a.write(lines) == lines.size() &&
           b.open(QIODevice::WriteOnly) && b.write(field) == field.size();
}

// The rise of the resident memory over the run, at its peak, in MiB.
template <typename Run>
double peakRiseMiB(Run run)
{
    const long before = ZRBenchMemory::statusKb("VmRSS");
    ZRBenchMemory::resetPeak();
    run();
    return double(ZRBenchMemory::statusKb("VmHWM") - before) / 1024.0;
}

void importForMemory(benchmark::State& state, const QString& path, int cards)
{
    double rise = 0;
    for (auto _ : state) {
        clearContent();
        ZRCategory category;
        category.setId(kCategoryId);
        QFile file(path);
        ZRCsvFileImporter importer(&file);
        importer.setEncoding(QStringLiteral("UTF-8"));
        importer.setFont(QFont(QStringLiteral("Arial"), 12));
        bool imported = false;
        rise = peakRiseMiB(
            [&] { imported = importer.importLesson(&category, QStringLiteral("Import")); });
        if (!imported ||
            ZRBenchDatabase::readAll(QStringLiteral("SELECT id FROM ZRFileCard"), 1) != cards) {
            state.SkipWithError("the import did not store every card");
        }
    }
    state.counters["peak_rise_MiB"] = rise;
}

// The floor: the rows the import writes, by bare SQL, one at a time in one transaction,
// the card HTML of each made just before it is written.
void bareSqlForMemory(benchmark::State& state, const QString& path, int cards)
{
    double rise = 0;
    for (auto _ : state) {
        clearContent();
        rise = peakRiseMiB([&] {
            const ZRCsvCardHtml html(QFont(QStringLiteral("Arial"), 12));
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            QTextStream stream(&file);
            stream.setCodec("UTF-8");
            ZRCsvRecordReader reader(&stream, QLatin1Char(';'));
            ZRTransactionGuard transaction(getDatabase()->connectionName());
            QSqlQuery insert(ZRBenchDatabase::connection());
            insert.prepare(QStringLiteral(
                "INSERT INTO ZRFileCard (orderID, spec, question, answer, crib, "
                "fk_lesson_filecard, plain_question, plain_answer, plain_crib, changed) "
                "VALUES (?, 0, ?, ?, ?, 1, ?, ?, ?, 1)"));
            QStringList fields;
            int order = 0;
            while (reader.readRecord(fields)) {
                insert.bindValue(0, order++);
                for (int f = 0; f < 3; ++f) {
                    insert.bindValue(1 + f, html.toHtml(fields.value(f)));
                    insert.bindValue(4 + f, fields.value(f));
                }
                ZRBenchDatabase::exec(insert);
            }
            transaction.commit();
        });
        if (ZRBenchDatabase::readAll(QStringLiteral("SELECT id FROM ZRFileCard"), 1) != cards) {
            state.SkipWithError("bare SQL did not write every row");
        }
    }
    state.counters["peak_rise_MiB"] = rise;
}

void BM_CsvImportMemory200kLines(benchmark::State& state)
{
    importForMemory(state, g_shortLinesPath, kShortLines);
}

void BM_BareSqlMemory200kLines(benchmark::State& state)
{
    bareSqlForMemory(state, g_shortLinesPath, kShortLines);
}

void BM_CsvImportMemoryQuotedField5MB(benchmark::State& state)
{
    importForMemory(state, g_longFieldPath, 1);
}

void BM_BareSqlMemoryQuotedField5MB(benchmark::State& state)
{
    bareSqlForMemory(state, g_longFieldPath, 1);
}

} // namespace

BENCHMARK(BM_CsvImportMemory200kLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareSqlMemory200kLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CsvImportMemoryQuotedField5MB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareSqlMemoryQuotedField5MB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CsvImport100k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StoreSameCards100k_Facade)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadAndSplit100k)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QGuiApplication app(argc, argv);
    if (!ZRBenchDatabase::open(dir, kKeyMaterial)) {
        return 1;
    }
    g_filePath = dir.filePath(QStringLiteral("cards.csv"));
    g_shortLinesPath = dir.filePath(QStringLiteral("short-lines.csv"));
    g_longFieldPath = dir.filePath(QStringLiteral("long-field.csv"));
    if (!writeFile(g_filePath) || !writeMemoryFiles(g_shortLinesPath, g_longFieldPath) ||
        !exec(QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (%1, 'Kategorie')")
                  .arg(kCategoryId))) {
        return 1;
    }
    return ZRBenchDatabase::run(
        argc, argv,
        "a file of 100,000 lines: 75,000 text cards, 25,000 multiple-choice cards with three "
        "options and explanations",
        "BM_StoreSameCards100k_Facade: the same cards, built beforehand, stored through the "
        "facade in one list store; BM_ReadAndSplit100k: reading, decoding and splitting alone; "
        "BM_BareSqlMemory*: the rows of the memory runs written by bare SQL one at a time "
        "(peak_rise_MiB: the rise of the resident memory at its peak)",
        QStringLiteral("Scale: %1 lines imported as one lesson on an enciphered file.\n"
                       "BM_CsvImport100k stands beside BM_StoreSameCards100k_Facade (the same "
                       "cards stored through the facade, their building not timed) and "
                       "BM_ReadAndSplit100k (the file read and split into records).")
                .arg(kLines) +
            QStringLiteral("\nMemory: %1 lines of 5.4 MB, and one record with a quoted field of "
                           "5 MB, each beside the same rows written by bare SQL.")
                .arg(kShortLines));
}
