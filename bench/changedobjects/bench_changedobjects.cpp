// The first upload after a large import: a tree of 100,000 cards (a quarter of them
// multiple-choice cards with three options, a quarter cloze cards with two gaps) in 100
// lessons is stored with one call of the imported-tree store, then the changed objects
// of every synchronised table are loaded as the upload loads them, beside one bare SQL
// query per table (the changed rows of the eleven tables and the options and gaps of the
// cards) on the same enciphered file.
#include "ZRAnswerInputItem.h"
#include "ZRBusinessLogicObject.h"
#include "ZRCategory.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRLesson.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRUser.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "ZRBenchCardTexts.h"
#include "ZRBenchDatabase.h"
#include "ZRBenchObjects.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const int kCards = 100000;
const int kLessons = 100;
const QString kKeyMaterial = QStringLiteral("5A5B5C5D5E5F606162636465666768696A6B6C6D");

const QStringList kTables{QStringLiteral("ZRCategory"),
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

ZRFileCard* makeCard(int n)
{
    auto* card = new ZRFileCard(nullptr);
    const int type = n % 4;
    card->setTypeValue(type);
    card->setOrderID(n);
    card->setTitleHtml(QStringLiteral("Card %1").arg(n));
    // The texts as the editor (even cards) and the CSV importer (odd ones) write them.
    static const ZRBenchCardTexts::Texts texts[] = {ZRBenchCardTexts::cardTexts(false),
                                                    ZRBenchCardTexts::cardTexts(true)};
    const QString number = QString::number(n);
    card->setQuestionHtml(
        QString(texts[n % 2].question).replace(ZRBenchCardTexts::number(), number));
    card->setAnswerHtml(QString(texts[n % 2].answer).replace(ZRBenchCardTexts::number(), number));
    if (type == FILECARD_MULTIPLECHOICE) {
        for (int o = 0; o < 3; ++o) {
            auto* option = new ZRMultipleChoiceOption(card);
            option->setAnswerHtml(QStringLiteral("<p>option %1 of %2</p>").arg(o).arg(n));
            option->setState(o == 0);
            card->addMultipleChoiceOption(option);
        }
    } else if (type == FILECARD_CLOZE) {
        for (int i = 0; i < 2; ++i) {
            auto* item = new ZRAnswerInputItem(card);
            item->setAnswer(QStringLiteral("gap %1 of %2").arg(i).arg(n));
            item->setOrderID(i);
            card->addAnswerInputItem(item);
        }
    }
    return card;
}

// The import, stored as the XML import stores it.
bool importTree()
{
    ZRCategory category;
    category.setTitle(QStringLiteral("Imported"));
    for (int l = 0; l < kLessons; ++l) {
        auto* lesson = new ZRLesson();
        lesson->setTitle(QStringLiteral("Lesson %1").arg(l));
        for (int c = 0; c < kCards / kLessons; ++c) {
            lesson->appendFileCard(makeCard(l * (kCards / kLessons) + c));
        }
        category.lessons().append(lesson);
    }
    QList<ZRBusinessLogicObject*> list{&category};
    QElapsedTimer timer;
    timer.start();
    const bool stored = getDatabase()->storeBusinessLogicListRecursive(list, 1, 1);
    std::printf("Storing the import of %d cards took %lld ms.\n", kCards,
                static_cast<long long>(timer.elapsed()));
    return stored;
}

void BM_LoadChangedObjects100k_DAO(benchmark::State& state)
{
    int objects = 0;
    for (auto _ : state) {
        objects = 0;
        for (const QString& table : kTables) {
            QList<ZRBusinessLogicObject*> list;
            const bool loaded = getDatabase()->loadChangedObjectsOfType(table, list);
            objects += list.size();
            state.PauseTiming();
            qDeleteAll(list);
            if (!loaded) {
                state.SkipWithError(qPrintable(QStringLiteral("loading %1 failed").arg(table)));
                return;
            }
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = objects;
}
BENCHMARK(BM_LoadChangedObjects100k_DAO)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadChangedObjects100k_BareSQL(benchmark::State& state)
{
    QStringList statements;
    for (const QString& table : kTables) {
        statements.append(QStringLiteral("SELECT * FROM %1 WHERE changed = 1").arg(table));
    }
    statements.append(QStringLiteral("SELECT * FROM ZRFileCardMC"));
    statements.append(QStringLiteral("SELECT * FROM ZRAnswerInputItem"));
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const QString& statement : qAsConst(statements)) {
            QSqlQuery query(ZRBenchDatabase::connection());
            query.setForwardOnly(true);
            if (!query.exec(statement)) {
                state.SkipWithError("a bare query failed");
                return;
            }
            rows += ZRBenchObjects::readAll(query);
        }
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_LoadChangedObjects100k_BareSQL)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QGuiApplication app(argc, argv);
    if (!ZRBenchDatabase::open(dir, kKeyMaterial)) {
        return 1;
    }
    ZRUser user;
    user.setUsername(QStringLiteral("bench"));
    if (!getDatabase()->storeUser(&user) ||
        !ZRBenchDatabase::exec(QStringLiteral(
            "INSERT INTO ZRCategory (id, title, fk_user) VALUES (1, 'Target', 1)")) ||
        !importTree()) {
        return 1;
    }
    return ZRBenchDatabase::runCompared(
        argc, argv, "100,000 imported cards in 100 lessons, all awaiting their first upload",
        "*_BareSQL: one bare SELECT of the changed rows per synchronised table, plus the "
        "options and gaps, every column read, on the same enciphered file",
        QStringLiteral("Scale: %1 cards (a quarter with three options, a quarter with two "
                       "gaps) in %2 lessons, stored by one import.\n"
                       "BM_LoadChangedObjects100k_DAO loads the changed objects of all eleven "
                       "synchronised tables as the upload does (row readers, cards with their "
                       "options and gaps); it stands beside one bare query per table.")
            .arg(kCards)
            .arg(kLessons));
}
