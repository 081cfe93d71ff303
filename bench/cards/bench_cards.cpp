// Card storage at scale, each operation measured three ways on the same enciphered file
// opened as a signed-in learner's is, the card texts as the editor and the CSV importer
// write them:
//   *_DAO             through the card DAO;
//   *_BareSQL         the floor: the same rows written or read by bare SQL statements,
//                     every value written computed beforehand;
//   *_BareSQLObjects  the same bare SQL, taking the values from the cards or building the
//                     cards from the rows by setting their fields directly: the
//                     realistic limit of the DAO.
// The operations:
// - FirstStore10k: a new lesson of 10,000 cards (a quarter multiple choice with three
//   options) stored with three learning-method rows and one statistics row per card;
// - ReStore10k: the same 10,000 cards, stored before, stored again after an edit, with
//   their progress;
// - LoadLesson10k/0 and /1: a lesson of 10,000 cards whose cards have progress rows and
//   user data, loaded without (0) and with (1) the progress;
// - Representations100k: the learning representations of 100,000 cards in 20 lessons;
// - Search100k: the card search over those 100,000 cards.
// Every benchmark works on lessons of its own, so they may run in any order or alone.
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRFilecardRepresentation.h"
#include "ZRGenericDao.h"
#include "ZRLesson.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRSystemInformation.h"

#include <QGuiApplication>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <QVector>

#include "ZRBenchCardTexts.h"
#include "ZRBenchDatabase.h"
#include "ZRBenchObjects.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

const int kLessonCards = 10000;
const int kManyCards = 100000;
const int kManyLessons = 20;
const int kFirstManyLesson = 100;
const QString kKeyMaterial = QStringLiteral("FEDCBA9876543210FEDCBA9876543210FEDCBA98");

// The lessons of the benchmarks, one for each way of each operation.
enum LessonId
{
    FirstStoreDao = 1,
    FirstStoreBare = 2,
    FirstStoreObjects = 3,
    ReStoreDao = 4,
    ReStoreBare = 5,
    ReStoreObjects = 6,
    LoadLesson = 7
};

using ZRBenchDatabase::connection;
using ZRBenchDatabase::exec;

// The first learned time of the cards with progress; each card and method later.
const qlonglong kFirstLearned = 1767600000000LL;

QString hardwareId()
{
    static const QString id = ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString();
    return id;
}

// The texts of card i as the editor (even cards) or the CSV importer (odd ones) write
// them, and of its options.
QString cardText(const QString& page, int i)
{
    return QString(page).replace(ZRBenchCardTexts::number(), QString::number(i));
}

const ZRBenchCardTexts::Texts& textsOf(int i)
{
    static const ZRBenchCardTexts::Texts edited = ZRBenchCardTexts::cardTexts(false);
    static const ZRBenchCardTexts::Texts imported = ZRBenchCardTexts::cardTexts(true);
    return i % 2 == 0 ? edited : imported;
}

QString optionText(int o)
{
    return ZRBenchCardTexts::editorPage(QStringLiteral("Antwort %1").arg(o + 1));
}

// New cards as the editor or an import makes them: a quarter multiple choice with three
// options, the learning records a new card has.
QList<ZRFileCard*> makeLesson()
{
    QList<ZRFileCard*> cards;
    cards.reserve(kLessonCards);
    for (int i = 0; i < kLessonCards; ++i) {
        auto* card = new ZRFileCard(nullptr);
        card->setTypeValue(i % 4 == 1 ? FILECARD_MULTIPLECHOICE : FILECARD_TEXT);
        card->setOrderID(i);
        card->setQuestionHtml(cardText(textsOf(i).question, i));
        card->setAnswerHtml(cardText(textsOf(i).answer, i));
        if (card->typeValue() == FILECARD_MULTIPLECHOICE) {
            for (int o = 0; o < 3; ++o) {
                auto* option = new ZRMultipleChoiceOption(card);
                option->setState(o == 0);
                option->setAnswerHtml(optionText(o));
                card->addMultipleChoiceOption(option);
            }
        }
        cards.append(card);
    }
    return cards;
}

// Learning progress as after some weeks: boxes, times and counts that differ from card
// to card.
void giveProgress(QList<ZRFileCard*>& cards)
{
    for (int i = 0; i < cards.size(); ++i) {
        ZRFileCard* card = cards.at(i);
        QList<ZRFilecardLearningMethod>& methods = card->learningMethods();
        for (int m = 0; m < methods.size(); ++m) {
            methods[m].setCurrentBox(1 + (i + m) % 6);
            methods[m].setLastLearnedDateTime(QDateTime::fromMSecsSinceEpoch(
                kFirstLearned + (qlonglong(i) * 97 + m * 13) * 1000 + i % 1000, Qt::UTC));
            methods[m].setActivated(i % 3 != 0);
        }
        for (ZRFilecardStatistics& statistics : card->statistics()) {
            statistics.setRightAnswerCount(i % 7);
            statistics.setWrongAnswerCount(i % 5);
        }
    }
}

void clearLesson(int lessonId)
{
    const QString cards =
        QStringLiteral("(SELECT id FROM ZRFileCard WHERE fk_lesson_filecard = %1)").arg(lessonId);
    exec(QStringLiteral("DELETE FROM ZRFileCardMC WHERE file_id IN %1").arg(cards));
    exec(QStringLiteral("DELETE FROM ZRFilecardLearningMethod WHERE fk_filecard IN %1").arg(cards));
    exec(QStringLiteral("DELETE FROM ZRFilecardStatistics WHERE fk_filecard IN %1").arg(cards));
    exec(QStringLiteral("DELETE FROM ZRFilecardUserdata WHERE fk_filecard IN %1").arg(cards));
    exec(QStringLiteral("DELETE FROM ZRFileCard WHERE fk_lesson_filecard = %1").arg(lessonId));
}

// ---------------------------------------------------------------------------------------
// The bare statements of a store: a plain insert for a new row and the replacing insert
// for a stored one, per table, prepared once per store.

struct BareStore
{
    explicit BareStore(bool replace)
        : card(connection())
        , option(connection())
        , method(connection())
        , statistics(connection())
        , clearOptions(connection())
        , markMedia(connection())
    {
        const QString verb = replace
                                 ? QStringLiteral("INSERT OR REPLACE INTO %1 (%2%3) VALUES (%4)")
                                 : QStringLiteral("INSERT INTO %1 (%2%3) VALUES (%4)");
        const QString id = replace ? QStringLiteral("id, ") : QString();
        auto prepare = [&](QSqlQuery& query, const char* table, const char* columns, int count) {
            QStringList marks;
            for (int i = 0; i < count + (replace ? 1 : 0); ++i) {
                marks << QStringLiteral("?");
            }
            if (!query.prepare(verb.arg(QLatin1String(table), id, QLatin1String(columns),
                                        marks.join(QStringLiteral(", "))))) {
                std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
            }
        };
        prepare(card, "ZRFileCard",
                "orderID, spec, title, question, answer, crib, fk_lesson_filecard, timestamp, "
                "plain_question, plain_answer, plain_crib, cloudID, object_changed_timestamp, "
                "deleted, changed, shared, isShareable, expirationDate, userCardID, "
                "maxAllowedMCAnswer, displayType, pretendPossibleAnswers, casesensitive",
                23);
        prepare(option, "ZRFileCardMC",
                "file_id, checkbox, answer, explanation, plain_answer, plain_explanation", 6);
        prepare(method, "ZRFilecardLearningMethod",
                "fk_filecard, currentBox, lastLearned, fk_learning_method_id, activated, "
                "cloudID, object_changed_timestamp, deleted, changed",
                9);
        prepare(statistics, "ZRFilecardStatistics",
                "fk_filecard, rightAnswerCount, wrongAnswerCount, hardwareID, card_cloudID, "
                "object_changed_timestamp, deleted, changed",
                8);
        clearOptions.prepare(QStringLiteral("DELETE FROM ZRFileCardMC WHERE file_id = ?"));
        markMedia.prepare(QStringLiteral("UPDATE ZRMedia SET changed = 1, "
                                         "object_changed_timestamp = ? WHERE fk_filecard = ? "
                                         "AND deleted = 0"));
    }

    QSqlQuery card;
    QSqlQuery option;
    QSqlQuery method;
    QSqlQuery statistics;
    QSqlQuery clearOptions;
    QSqlQuery markMedia;
};

// The ids of the rows of one bare lesson, card by card.
struct BareRows
{
    QVector<int> cards;
    QVector<std::array<int, 3>> options;
    QVector<std::array<int, 3>> methods;
    QVector<int> statistics;
};

// The values the bare stores bind, made once, so that they measure the statements alone.
struct BareValues
{
    QVector<QString> questions;
    QVector<QString> answers;
    QVector<QString> plainQuestions;
    QVector<QString> plainAnswers;
    QVector<std::array<QString, 3>> lastLearned;
    std::array<QString, 3> options;
    std::array<QString, 3> plainOptions;
    QString neverLearned;
};

const BareValues& bareValues()
{
    static const BareValues values = [] {
        BareValues made;
        // The plain texts as the program derives them from the pages, worked out here.
        ZRFileCard card(nullptr);
        for (int i = 0; i < kLessonCards; ++i) {
            card.setQuestionHtml(cardText(textsOf(i).question, i));
            card.setAnswerHtml(cardText(textsOf(i).answer, i));
            made.questions.append(card.questionHtml());
            made.answers.append(card.answerHtml());
            made.plainQuestions.append(card.plainQuestion());
            made.plainAnswers.append(card.plainAnswer());
            std::array<QString, 3> times;
            for (std::size_t m = 0; m < times.size(); ++m) {
                times[m] =
                    QDateTime::fromMSecsSinceEpoch(
                        kFirstLearned +
                        (qlonglong(i) * 97 + static_cast<qlonglong>(m) * 13) * 1000 + i % 1000)
                        .toString(Qt::ISODateWithMs);
            }
            made.lastLearned.append(times);
        }
        for (std::size_t o = 0; o < made.options.size(); ++o) {
            ZRMultipleChoiceOption option(nullptr);
            option.setAnswerHtml(optionText(static_cast<int>(o)));
            made.options[o] = option.answerHtml();
            made.plainOptions[o] = option.plainAnswer();
        }
        made.neverLearned = QDateTime::fromMSecsSinceEpoch(0).toString(Qt::ISODateWithMs);
        return made;
    }();
    return values;
}

// Writes the rows of a lesson of new cards, never learned (replace: over the rows of
// rows, with progress); rows receives the ids.
bool bareStore(int lessonId, bool replace, BareRows& rows)
{
    const BareValues& values = bareValues();
    if (!replace) {
        rows = BareRows();
        rows.cards.resize(kLessonCards);
        rows.options.resize(kLessonCards);
        rows.methods.resize(kLessonCards);
        rows.statistics.resize(kLessonCards);
    }
    const QString hardware = hardwareId();
    const qlonglong now = QDateTime::currentMSecsSinceEpoch();
    connection().transaction();
    BareStore store(replace);
    bool ok = true;
    for (int i = 0; ok && i < kLessonCards; ++i) {
        const bool multipleChoice = i % 4 == 1;
        QSqlQuery& card = store.card;
        int p = 0;
        if (replace) {
            card.bindValue(p++, rows.cards[i]);
        }
        card.bindValue(p++, i);
        card.bindValue(p++, multipleChoice ? 1 : 0);
        card.bindValue(p++, QString());
        card.bindValue(p++, values.questions.at(i));
        card.bindValue(p++, values.answers.at(i));
        card.bindValue(p++, QString());
        card.bindValue(p++, lessonId);
        card.bindValue(p++, QDateTime());
        card.bindValue(p++, values.plainQuestions.at(i));
        card.bindValue(p++, values.plainAnswers.at(i));
        card.bindValue(p++, QString());
        card.bindValue(p++, 0);
        card.bindValue(p++, now);
        card.bindValue(p++, 0);
        card.bindValue(p++, 1);
        card.bindValue(p++, 0);
        card.bindValue(p++, 1);
        card.bindValue(p++, 0);
        card.bindValue(p++, QString());
        card.bindValue(p++, 0);
        card.bindValue(p++, 0);
        card.bindValue(p++, 0);
        card.bindValue(p++, 0);
        ok = exec(card);
        if (!replace) {
            rows.cards[i] = card.lastInsertId().toInt();
        }
        const int id = rows.cards[i];
        if (multipleChoice && replace) {
            store.clearOptions.bindValue(0, id);
            ok = ok && exec(store.clearOptions);
        }
        for (std::size_t o = 0; ok && multipleChoice && o < 3; ++o) {
            QSqlQuery& option = store.option;
            int q = 0;
            if (replace) {
                option.bindValue(q++, rows.options[i][o]);
            }
            option.bindValue(q++, id);
            option.bindValue(q++, o == 0 ? 1 : 0);
            option.bindValue(q++, values.options[o]);
            option.bindValue(q++, QVariant(QVariant::String));
            option.bindValue(q++, values.plainOptions[o]);
            option.bindValue(q++, QString());
            ok = exec(option);
            if (!replace) {
                rows.options[i][o] = option.lastInsertId().toInt();
            }
        }
        for (std::size_t m = 0; ok && m < 3; ++m) {
            const int methodId = static_cast<int>(m);
            QSqlQuery& method = store.method;
            int q = 0;
            if (replace) {
                method.bindValue(q++, rows.methods[i][m]);
            }
            method.bindValue(q++, id);
            method.bindValue(q++, replace ? 1 + (i + methodId) % 6 : 1);
            method.bindValue(q++, replace ? values.lastLearned.at(i)[m] : values.neverLearned);
            method.bindValue(q++, methodId);
            method.bindValue(q++, replace && i % 3 != 0 ? 1 : 0);
            method.bindValue(q++, 0);
            method.bindValue(q++, now);
            method.bindValue(q++, 0);
            method.bindValue(q++, 1);
            ok = exec(method);
            if (!replace) {
                rows.methods[i][m] = method.lastInsertId().toInt();
            }
        }
        QSqlQuery& statistics = store.statistics;
        int q = 0;
        if (replace) {
            statistics.bindValue(q++, rows.statistics[i]);
        }
        statistics.bindValue(q++, id);
        statistics.bindValue(q++, replace ? i % 7 : 0);
        statistics.bindValue(q++, replace ? i % 5 : 0);
        statistics.bindValue(q++, hardware);
        statistics.bindValue(q++, 0);
        statistics.bindValue(q++, now);
        statistics.bindValue(q++, 0);
        statistics.bindValue(q++, 1);
        ok = ok && exec(statistics);
        if (!replace) {
            rows.statistics[i] = statistics.lastInsertId().toInt();
        }
        if (replace) {
            store.markMedia.bindValue(0, now);
            store.markMedia.bindValue(1, id);
            ok = ok && exec(store.markMedia);
        }
    }
    return connection().commit() && ok;
}

// Writes the cards' rows from the cards themselves, as the DAO must: the values their
// accessors give, the ids given back to new cards, options and records, the changed
// flags cleared.
bool storeObjects(QList<ZRFileCard*>& cards, int lessonId)
{
    const bool replace = cards.first()->id() != 0;
    connection().transaction();
    BareStore store(replace);
    bool ok = true;
    // Equal last-learned times (all of a new card's) are formatted once.
    bool hasText = false;
    QDateTime textTime;
    QVariant text;
    for (ZRFileCard* card : qAsConst(cards)) {
        if (!ok) {
            break;
        }
        const bool isNew = card->id() == 0;
        const qlonglong modified = card->lastModified();
        QSqlQuery& row = store.card;
        int p = 0;
        if (!isNew) {
            row.bindValue(p++, card->id());
        }
        row.bindValue(p++, card->orderID());
        row.bindValue(p++, card->typeValue());
        row.bindValue(p++, card->title());
        row.bindValue(p++, card->questionHtml());
        row.bindValue(p++, card->answerHtml());
        row.bindValue(p++, card->cribHtml());
        row.bindValue(p++, lessonId);
        row.bindValue(p++, card->timestamp());
        row.bindValue(p++, card->plainQuestion());
        row.bindValue(p++, card->plainAnswer());
        row.bindValue(p++, card->plainCrib());
        row.bindValue(p++, card->cloudID());
        row.bindValue(p++, modified);
        row.bindValue(p++, card->statusValue() == REMOVED ? 1 : 0);
        row.bindValue(p++, card->isChanged() ? 1 : 0);
        row.bindValue(p++, card->shared() ? 1 : 0);
        row.bindValue(p++, card->shareable() ? 1 : 0);
        row.bindValue(p++, card->expirationDate());
        row.bindValue(p++, card->userCardID());
        row.bindValue(p++, card->maxAllowedMCAnswer());
        row.bindValue(p++, card->displayTypeValue());
        row.bindValue(p++, card->pretendPossibleAnswers() ? 1 : 0);
        row.bindValue(p++, card->casesensitive() ? 1 : 0);
        ok = exec(row);
        if (isNew) {
            card->setId(row.lastInsertId().toInt());
        }
        if (card->typeValue() == FILECARD_MULTIPLECHOICE) {
            if (!isNew) {
                store.clearOptions.bindValue(0, card->id());
                ok = ok && exec(store.clearOptions);
            }
            for (ZRMultipleChoiceOption* option : card->multipleChoiceOptions()) {
                QSqlQuery& query = store.option;
                int q = 0;
                if (!isNew) {
                    query.bindValue(q++, option->id());
                }
                query.bindValue(q++, card->id());
                query.bindValue(q++, option->state() ? 1 : 0);
                query.bindValue(q++, option->answerHtml());
                query.bindValue(q++, option->hasExplanation() ? QVariant(option->explanationHtml())
                                                              : QVariant(QVariant::String));
                query.bindValue(q++, option->plainAnswer());
                query.bindValue(q++, option->plainExplanation());
                ok = ok && exec(query);
                if (option->id() == 0) {
                    option->setId(query.lastInsertId().toInt());
                }
                option->setChanged(false);
            }
        }
        for (ZRFilecardLearningMethod& method : card->learningMethods()) {
            QSqlQuery& query = store.method;
            int q = 0;
            if (!isNew) {
                query.bindValue(q++, method.id());
            }
            query.bindValue(q++, card->id());
            query.bindValue(q++, method.currentBox());
            const QDateTime& lastLearned = method.lastLearnedDateTime();
            if (!hasText || lastLearned != textTime) {
                text = lastLearned.isValid()
                           ? QVariant(lastLearned.toLocalTime().toString(Qt::ISODateWithMs))
                           : QVariant(QVariant::String);
                textTime = lastLearned;
                hasText = true;
            }
            query.bindValue(q++, text);
            query.bindValue(q++, method.method_ref());
            query.bindValue(q++, method.activated() ? 1 : 0);
            query.bindValue(q++, method.cloudID());
            query.bindValue(q++, method.lastModified());
            query.bindValue(q++, method.statusValue() == REMOVED ? 1 : 0);
            query.bindValue(q++, method.isChanged() ? 1 : 0);
            ok = ok && exec(query);
            if (method.id() == 0) {
                method.setId(query.lastInsertId().toInt());
            }
        }
        for (ZRFilecardStatistics& statistics : card->statistics()) {
            QSqlQuery& query = store.statistics;
            int q = 0;
            if (!isNew) {
                query.bindValue(q++, statistics.id());
            }
            query.bindValue(q++, card->id());
            query.bindValue(q++, statistics.rightAnswerCount());
            query.bindValue(q++, statistics.wrongAnswerCount());
            query.bindValue(q++, statistics.device().hardwareID());
            query.bindValue(q++, statistics.card_ref());
            query.bindValue(q++, statistics.lastModified());
            query.bindValue(q++, statistics.statusValue() == REMOVED ? 1 : 0);
            query.bindValue(q++, statistics.isChanged() ? 1 : 0);
            ok = ok && exec(query);
            if (statistics.id() == 0) {
                statistics.setId(query.lastInsertId().toInt());
            }
        }
        if (!isNew) {
            store.markMedia.bindValue(0, QDateTime::currentMSecsSinceEpoch());
            store.markMedia.bindValue(1, card->id());
            ok = ok && exec(store.markMedia);
        }
        card->setChanged(false);
    }
    return connection().commit() && ok;
}

// An edit of every card before it is stored again: the editor marks what it changed.
void edit(QList<ZRFileCard*>& cards)
{
    for (ZRFileCard* card : qAsConst(cards)) {
        card->setChanged(true);
    }
}

// ---------------------------------------------------------------------------------------
// First store and re-store. The DAO and the bare SQL with objects store the same cards
// the same way and differ only in the store they call.

bool storeByDao(QList<ZRFileCard*>& cards, int lessonId)
{
    return getDatabase()->storeFilecard(cards, lessonId, false);
}

// A new lesson made (untimed) and stored, its lesson cleared before each run.
template <typename Store>
void firstStore(benchmark::State& state, int lessonId, Store store)
{
    for (auto _ : state) {
        state.PauseTiming();
        clearLesson(lessonId);
        QList<ZRFileCard*> cards = makeLesson();
        state.ResumeTiming();
        if (!store(cards, lessonId)) {
            state.SkipWithError("storing failed");
        }
        state.PauseTiming();
        qDeleteAll(cards);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLessonCards);
}

// The cards, stored once with progress before the first measurement (and kept for the
// runs after it), edited (untimed) and stored again.
template <typename Store>
void reStore(benchmark::State& state, QList<ZRFileCard*>& cards, int lessonId, Store store)
{
    if (cards.isEmpty()) {
        cards = makeLesson();
        giveProgress(cards);
        if (!store(cards, lessonId)) {
            state.SkipWithError("the first store failed");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        edit(cards);
        state.ResumeTiming();
        if (!store(cards, lessonId)) {
            state.SkipWithError("storing failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kLessonCards);
}

void BM_FirstStore10k_DAO(benchmark::State& state)
{
    firstStore(state, FirstStoreDao, storeByDao);
}

void BM_FirstStore10k_BareSQL(benchmark::State& state)
{
    BareRows rows;
    for (auto _ : state) {
        state.PauseTiming();
        clearLesson(FirstStoreBare);
        state.ResumeTiming();
        if (!bareStore(FirstStoreBare, false, rows)) {
            state.SkipWithError("storing failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kLessonCards);
}

void BM_FirstStore10k_BareSQLObjects(benchmark::State& state)
{
    firstStore(state, FirstStoreObjects, storeObjects);
}

void BM_ReStore10k_DAO(benchmark::State& state)
{
    static QList<ZRFileCard*> cards;
    reStore(state, cards, ReStoreDao, storeByDao);
}

void BM_ReStore10k_BareSQL(benchmark::State& state)
{
    static BareRows rows;
    if (rows.cards.empty() && !bareStore(ReStoreBare, false, rows)) {
        state.SkipWithError("the first store failed");
        return;
    }
    for (auto _ : state) {
        if (!bareStore(ReStoreBare, true, rows)) {
            state.SkipWithError("storing failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kLessonCards);
}

void BM_ReStore10k_BareSQLObjects(benchmark::State& state)
{
    static QList<ZRFileCard*> cards;
    reStore(state, cards, ReStoreObjects, storeObjects);
}

// ---------------------------------------------------------------------------------------
// Loading a lesson whose cards have progress rows and user data.

// The bare statements of a lesson load: each table's rows of the lesson's cards.
QString ofLessonCards(const char* select, const char* table, const char* key)
{
    return QStringLiteral("SELECT %1 FROM %2 JOIN ZRFileCard AS f ON (%3 = f.id) WHERE "
                          "f.fk_lesson_filecard = ? AND f.deleted = 0")
        .arg(QLatin1String(select), QLatin1String(table), QLatin1String(key));
}

const QString kCardsOfLesson = QStringLiteral(
    "SELECT * FROM ZRFileCard WHERE fk_lesson_filecard = ? AND deleted = 0 ORDER BY orderID, id");
const QString kLessonCloudId = QStringLiteral("SELECT cloudID FROM ZRLesson WHERE id = ?");
const QString kOptionsOfLesson = ofLessonCards("o.*", "ZRFileCardMC AS o", "o.file_id");
const QString kUserdataOfLesson = ofLessonCards("u.*", "ZRFilecardUserdata AS u", "u.fk_filecard") +
                                  QStringLiteral(" ORDER BY u.id");
const QString kNotesOfLesson = QStringLiteral(
    "SELECT n.* FROM ZRFilecardUserdataNote AS n JOIN ZRFilecardUserdata AS u ON "
    "(n.fk_filecardUserdata_note = u.id) JOIN ZRFileCard AS f ON (u.fk_filecard = f.id) WHERE "
    "f.fk_lesson_filecard = ? AND f.deleted = 0 ORDER BY n.id");
const QString kMethodsOfLesson =
    ofLessonCards("m.*", "ZRFilecardLearningMethod AS m", "m.fk_filecard") +
    QStringLiteral(" ORDER BY m.fk_filecard, m.fk_learning_method_id");
const QString kStatisticsOfLesson =
    ofLessonCards("s.*", "ZRFilecardStatistics AS s", "s.fk_filecard") +
    QStringLiteral(" ORDER BY s.fk_filecard, s.id");

void BM_LoadLesson10k_DAO(benchmark::State& state)
{
    for (auto _ : state) {
        ZRLesson lesson(nullptr);
        lesson.setId(LoadLesson);
        if (!getDatabase()->loadAllFilecardsForLesson(&lesson, state.range(0) != 0)) {
            state.SkipWithError("loading failed");
        }
        benchmark::DoNotOptimize(lesson.filecards().size());
    }
    state.SetItemsProcessed(state.iterations() * kLessonCards);
}

void BM_LoadLesson10k_BareSQL(benchmark::State& state)
{
    const bool withProgress = state.range(0) != 0;
    QStringList statements = {kLessonCloudId, kCardsOfLesson, kOptionsOfLesson, kUserdataOfLesson,
                              kNotesOfLesson};
    if (withProgress) {
        statements << kMethodsOfLesson << kStatisticsOfLesson;
    }
    for (auto _ : state) {
        int rows = 0;
        for (const QString& statement : qAsConst(statements)) {
            QSqlQuery query(connection());
            if (!ZRBenchObjects::run(query, statement, LoadLesson)) {
                state.SkipWithError("a statement failed");
                return;
            }
            rows += ZRBenchObjects::readAll(query);
        }
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kLessonCards);
}

void BM_LoadLesson10k_BareSQLObjects(benchmark::State& state)
{
    using namespace ZRBenchObjects;
    const bool withProgress = state.range(0) != 0;
    for (auto _ : state) {
        ZRLesson lesson(nullptr);
        lesson.setId(LoadLesson);
        QSqlQuery query(connection());
        run(query, kLessonCloudId, LoadLesson);
        const qlonglong lessonRef = query.next() ? query.value(0).toLongLong() : -1;
        run(query, kCardsOfLesson, LoadLesson);
        QHash<int, ZRFileCard*> byId;
        byId.reserve(kLessonCards);
        while (query.next()) {
            ZRFileCard* card = newCard(&lesson);
            fillCard(card, query, lessonRef);
            byId.insert(card->id(), card);
            lesson.appendFileCard(card);
        }
        run(query, kOptionsOfLesson, LoadLesson);
        while (query.next()) {
            if (ZRFileCard* card = byId.value(query.value(1).toInt())) {
                addOption(card, query);
            }
        }
        QHash<int, ZRFileCard*> byUserdata;
        run(query, kUserdataOfLesson, LoadLesson);
        while (query.next()) {
            ZRFileCard* card = byId.value(query.value(6).toInt());
            if (card != nullptr && card->userdata().id() == 0) {
                fillUserdata(card, query);
                byUserdata.insert(card->userdata().id(), card);
            }
        }
        run(query, kNotesOfLesson, LoadLesson);
        while (query.next()) {
            if (ZRFileCard* card = byUserdata.value(query.value(7).toInt())) {
                addNote(card->userdata(), query);
            }
        }
        if (withProgress) {
            for (ZRFileCard* card : lesson.filecards()) {
                card->learningMethods().clear();
                card->statistics().clear();
            }
            run(query, kMethodsOfLesson, LoadLesson);
            while (query.next()) {
                if (ZRFileCard* card = byId.value(query.value(1).toInt())) {
                    card->learningMethods().append(learningMethod(query));
                }
            }
            run(query, kStatisticsOfLesson, LoadLesson);
            while (query.next()) {
                if (ZRFileCard* card = byId.value(query.value(1).toInt())) {
                    card->statistics().append(statistics(query));
                }
            }
        }
        benchmark::DoNotOptimize(lesson.filecards().size());
    }
    state.SetItemsProcessed(state.iterations() * kLessonCards);
}

// ---------------------------------------------------------------------------------------
// Representations and search over 100,000 cards.

QList<int> manyLessonIds()
{
    return ZRBenchDatabase::idRange(kFirstManyLesson, kManyLessons);
}

QString representationStatement()
{
    return QStringLiteral(
               "SELECT f.id, m.currentBox, m.id, m.lastLearned, m.activated FROM ZRFileCard AS f "
               "JOIN ZRFilecardLearningMethod AS m ON (m.fk_filecard = f.id) WHERE f.deleted = 0 "
               "AND f.fk_lesson_filecard IN (%1) AND m.fk_learning_method_id = 1 ORDER BY "
               "f.fk_lesson_filecard, f.orderID, f.id")
        .arg(ZRGenericDao::joinIds(manyLessonIds()));
}

void BM_Representations100k_DAO(benchmark::State& state)
{
    const QList<int> lessons = manyLessonIds();
    for (auto _ : state) {
        QVector<ZRFilecardRepresentation> result;
        if (!getDatabase()->loadFilecardRepresentationsBySelection(
                lessons, result, ZRLearningMethod(1), ZRSpecialFilecardFilter(0)) ||
            result.size() != kManyCards) {
            state.SkipWithError("wrong number of representations");
        }
    }
    state.SetItemsProcessed(state.iterations() * kManyCards);
}

void BM_Representations100k_BareSQL(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery query(connection());
        ZRBenchObjects::run(query, representationStatement());
        benchmark::DoNotOptimize(ZRBenchObjects::readAll(query));
    }
    state.SetItemsProcessed(state.iterations() * kManyCards);
}

void BM_Representations100k_BareSQLObjects(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery query(connection());
        ZRBenchObjects::run(query, representationStatement());
        QVector<ZRFilecardRepresentation> result;
        while (query.next()) {
            result.append(ZRFilecardRepresentation(
                query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(),
                QDateTime::fromString(query.value(3).toString(), Qt::ISODateWithMs),
                query.value(4).toBool()));
        }
        if (result.size() != kManyCards) {
            state.SkipWithError("wrong number of representations");
        }
    }
    state.SetItemsProcessed(state.iterations() * kManyCards);
}

const QString kSearchCards = QStringLiteral(
    "SELECT * FROM ZRFileCard WHERE deleted=0 AND (plain_question LIKE ? ESCAPE '!' OR "
    "plain_answer LIKE ? ESCAPE '!') ORDER BY shared, orderID");
const QString kSearchOptions = QStringLiteral(
    "SELECT ZRFileCard.* FROM ZRFileCard, ZRFileCardMC WHERE ZRFileCard.deleted=0 AND "
    "ZRFileCard.id = ZRFileCardMC.file_id AND (ZRFileCardMC.plain_answer LIKE ? ESCAPE '!' OR "
    "ZRFileCardMC.plain_explanation LIKE ? ESCAPE '!') ORDER BY orderID");
const QString kPattern = QStringLiteral("%word42%");

bool runSearch(QSqlQuery& query, const QString& statement)
{
    query.setForwardOnly(true);
    query.prepare(statement);
    query.bindValue(0, kPattern);
    query.bindValue(1, kPattern);
    return exec(query);
}

void BM_Search100k_DAO(benchmark::State& state)
{
    for (auto _ : state) {
        QList<ZRFileCard*> found;
        if (!getDatabase()->loadFilecardsBySearch(QStringLiteral("word42"), &found,
                                                  0x1 | 0x2 | 0x4)) {
            state.SkipWithError("the search failed");
            break;
        }
        state.counters["found"] = found.size();
        qDeleteAll(found);
    }
}

// The user data and the notes of the found cards.
QString userdataOfCards(const QList<int>& ids)
{
    return QStringLiteral("SELECT * FROM ZRFilecardUserdata WHERE fk_filecard IN (%1) ORDER BY id")
        .arg(ZRGenericDao::joinIds(ids));
}

QString notesOfCards(const QList<int>& ids)
{
    return QStringLiteral("SELECT n.* FROM ZRFilecardUserdataNote AS n JOIN ZRFilecardUserdata AS "
                          "u ON (n.fk_filecardUserdata_note = u.id) WHERE u.fk_filecard IN (%1) "
                          "ORDER BY n.id")
        .arg(ZRGenericDao::joinIds(ids));
}

void BM_Search100k_BareSQL(benchmark::State& state)
{
    for (auto _ : state) {
        QList<int> ids;
        for (const QString& statement : {kSearchCards, kSearchOptions}) {
            QSqlQuery query(connection());
            runSearch(query, statement);
            const int columns = query.record().count();
            while (query.next()) {
                for (int c = 0; c < columns; ++c) {
                    benchmark::DoNotOptimize(query.value(c));
                }
                ids.append(query.value(0).toInt());
            }
        }
        if (!ids.isEmpty()) {
            for (const QString& statement : {userdataOfCards(ids), notesOfCards(ids)}) {
                QSqlQuery query(connection());
                ZRBenchObjects::run(query, statement);
                benchmark::DoNotOptimize(ZRBenchObjects::readAll(query));
            }
        }
        state.counters["found"] = ids.size();
    }
}

void BM_Search100k_BareSQLObjects(benchmark::State& state)
{
    using namespace ZRBenchObjects;
    for (auto _ : state) {
        QList<ZRFileCard*> found;
        QHash<int, ZRFileCard*> byId;
        QHash<int, qlonglong> lessonRefs;
        QSqlQuery lesson(connection());
        lesson.prepare(kLessonCloudId);
        for (const QString& statement : {kSearchCards, kSearchOptions}) {
            QSqlQuery query(connection());
            runSearch(query, statement);
            while (query.next()) {
                const int id = query.value(0).toInt();
                if (byId.contains(id)) {
                    continue;
                }
                const int lessonKey = query.value(7).toInt();
                auto known = lessonRefs.constFind(lessonKey);
                if (known == lessonRefs.constEnd()) {
                    lesson.bindValue(0, lessonKey);
                    lesson.exec();
                    known = lessonRefs.insert(lessonKey,
                                              lesson.next() ? lesson.value(0).toLongLong() : -1);
                }
                ZRFileCard* card = newCard(nullptr);
                fillCard(card, query, *known);
                found.append(card);
                byId.insert(id, card);
            }
        }
        if (!byId.isEmpty()) {
            QSqlQuery query(connection());
            run(query, userdataOfCards(byId.keys()));
            QHash<int, ZRFileCard*> byUserdata;
            while (query.next()) {
                ZRFileCard* card = byId.value(query.value(6).toInt());
                if (card != nullptr && card->userdata().id() == 0) {
                    fillUserdata(card, query);
                    byUserdata.insert(card->userdata().id(), card);
                }
            }
            run(query, notesOfCards(byId.keys()));
            while (query.next()) {
                if (ZRFileCard* card = byUserdata.value(query.value(7).toInt())) {
                    addNote(card->userdata(), query);
                }
            }
        }
        state.counters["found"] = found.size();
        qDeleteAll(found);
    }
}

// ---------------------------------------------------------------------------------------
// The data every benchmark reads.

// 100,000 cards in 20 lessons, each with its three learning-method rows (last learned at
// times that differ from card to card) and its user-data row, written in bulk.
bool fillManyCards()
{
    for (int id : manyLessonIds()) {
        exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category) VALUES (%1, 'l', 2)")
                 .arg(id));
    }
    connection().transaction();
    // The texts as the editor and the CSV importer write them; the plain question names a
    // word the search looks for in every 97th card.
    QSqlQuery cards(connection());
    cards.prepare(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
            "INSERT INTO ZRFileCard (id, orderID, spec, title, question, answer, "
            "fk_lesson_filecard, plain_question, plain_answer, changed) SELECT 1000000 + i, i, 0, "
            "'', replace(CASE WHEN i % 2 = 0 THEN :q0 ELSE :q1 END, :n, i), replace(CASE WHEN i "
            "% 2 = 0 THEN :a0 ELSE :a1 END, :n, i), %2 + i % %3, replace(:pq, :n, i) || ' word' "
            "|| (i % 97), replace(:pa, :n, i), 0 FROM n")
            .arg(kManyCards)
            .arg(kFirstManyLesson)
            .arg(kManyLessons));
    cards.bindValue(QStringLiteral(":q0"), textsOf(0).question);
    cards.bindValue(QStringLiteral(":q1"), textsOf(1).question);
    cards.bindValue(QStringLiteral(":a0"), textsOf(0).answer);
    cards.bindValue(QStringLiteral(":a1"), textsOf(1).answer);
    cards.bindValue(QStringLiteral(":pq"), textsOf(0).plainQuestion);
    cards.bindValue(QStringLiteral(":pa"), textsOf(0).plainAnswer);
    cards.bindValue(QStringLiteral(":n"), ZRBenchCardTexts::number());
    bool ok = exec(cards);
    for (int method = 0; method < 3 && ok; ++method) {
        ok = exec(QStringLiteral("INSERT INTO ZRFilecardLearningMethod (fk_filecard, currentBox, "
                                 "lastLearned, fk_learning_method_id, activated) SELECT id, 1 + "
                                 "id % 6, strftime('%Y-%m-%dT%H:%M:%S', 1767600000 + (id - "
                                 "1000000) * 61 + %1 * 7, 'unixepoch') || '.' || substr('00' || "
                                 "(id % 1000), -3), %1, 1 FROM ZRFileCard WHERE id >= 1000000")
                      .arg(method));
    }
    ok = ok && exec(QStringLiteral("INSERT INTO ZRFilecardUserdata (fk_filecard) SELECT id FROM "
                                   "ZRFileCard WHERE id >= 1000000"));
    return connection().commit() && ok;
}

// The lesson the load benchmarks read: stored as the program stores it, with progress,
// every card with its user-data row (every tenth a favourite) and a note on every
// hundredth.
bool fillLoadLesson()
{
    QList<ZRFileCard*> cards = makeLesson();
    giveProgress(cards);
    const bool stored = getDatabase()->storeFilecard(cards, LoadLesson, false);
    qDeleteAll(cards);
    return stored &&
           exec(QStringLiteral("INSERT INTO ZRFilecardUserdata (fk_filecard, is_favourite, "
                               "changed) SELECT id, orderID % 10 = 0, 0 FROM ZRFileCard WHERE "
                               "fk_lesson_filecard = %1 ORDER BY id")
                    .arg(LoadLesson)) &&
           exec(QStringLiteral("INSERT INTO ZRFilecardUserdataNote (text, orderID, "
                               "fk_filecardUserdata_note) SELECT 'note ' || u.id, 0, u.id FROM "
                               "ZRFilecardUserdata AS u JOIN ZRFileCard AS f ON (f.id = "
                               "u.fk_filecard) WHERE f.fk_lesson_filecard = %1 AND f.orderID % "
                               "100 = 0")
                    .arg(LoadLesson));
}

} // namespace

BENCHMARK(BM_FirstStore10k_DAO)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstStore10k_BareSQL)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstStore10k_BareSQLObjects)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReStore10k_DAO)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReStore10k_BareSQL)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReStore10k_BareSQLObjects)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadLesson10k_DAO)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLesson10k_BareSQL)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLesson10k_BareSQLObjects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Representations100k_DAO)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Representations100k_BareSQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Representations100k_BareSQLObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search100k_DAO)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search100k_BareSQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search100k_BareSQLObjects)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QGuiApplication app(argc, argv);
    if (!ZRBenchDatabase::open(dir, kKeyMaterial)) {
        return 1;
    }
    for (int id : {FirstStoreDao, FirstStoreBare, FirstStoreObjects, ReStoreDao, ReStoreBare,
                   ReStoreObjects, LoadLesson}) {
        exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category) VALUES (%1, "
                            "'lesson %1', 1)")
                 .arg(id));
    }
    if (!fillManyCards() || !fillLoadLesson()) {
        std::fprintf(stderr, "filling the database failed\n");
        return 1;
    }

    return ZRBenchDatabase::runCompared(
        argc, argv,
        "a lesson of 10,000 cards (a quarter multiple choice with 3 options, each card with 3 "
        "learning-method rows and 1 statistics row); 100,000 further cards in 20 lessons",
        "*_BareSQL: the same rows written or read by bare SQL statements on the same "
        "enciphered file; *_BareSQLObjects: the same bare SQL with the cards' own values or "
        "building the same objects, the realistic limit",
        QStringLiteral(
            "Scale: lessons of %1 cards; representations and search over %2 cards.\n"
            "FirstStore: a new lesson stored with its progress rows; ReStore: the same cards "
            "stored again after an edit; LoadLesson/0 and /1: without and with progress.\n"
            "Each *_DAO time stands beside the *_BareSQL time of bare SQL writing or reading the "
            "same rows and the *_BareSQLObjects time of that SQL with the same objects.")
            .arg(kLessonCards)
            .arg(kManyCards));
}
