#include "ZRAnswerStatistics.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRException.h"
#include "ZRFileCard.h"
#include "ZRLearnController.h"
#include "ZRLearnEngineRandom.h"
#include "ZRLearnRandom.h"
#include "ZRLearningFixture.h"
#include "ZRLearningHistory.h"
#include "ZRLearningHistoryManager.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRModelClock.h"
#include "ZRTestClock.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"
#include "ZRTestTimeZone.h"
#include "ZRTextTable.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

using F = ZRLearningFixture;

namespace {

// The random engine, recording the card of every engine draw.
class RecordingRandomEngine : public ZRLearnEngineRandom
{
public:
    using ZRLearnEngineRandom::ZRLearnEngineRandom;

    ZRFileCard* getNextFileCard() override
    {
        ZRFileCard* card = ZRLearnEngineRandom::getNextFileCard();
        draws.append(card->id());
        return card;
    }

    QList<int> draws;
};

int answerRows(const QString& condition = QStringLiteral("1"))
{
    return ZRTestSql::count(
        QStringLiteral("SELECT count(*) FROM ZRAnswerStatistics WHERE %1").arg(condition));
}

qlonglong answerColumn(const QString& column, int card)
{
    return ZRTestSql::value(QStringLiteral("SELECT %1 FROM ZRAnswerStatistics WHERE fk_filecard "
                                           "= %2 ORDER BY answerTime DESC LIMIT 1")
                                .arg(column)
                                .arg(card))
        .toLongLong();
}

// The ids of the cards a controller announces, 0 for a null card, read when each is
// announced (the engine reuses one card object for every draw).
class Announcements : public QObject
{
public:
    explicit Announcements(ZRLearnController& controller)
    {
        connect(&controller, &ZRLearnController::signalFileCardDrawn, this,
                [this](ZRFileCard* card) { ids.append(card ? card->id() : 0); });
    }
    QList<int> ids;
};

// The stored history row of a method and exam (0: the day record), latest first: boxes 1
// to 6 and the cards learned today.
QList<int> storedCounts(int method, qlonglong exam)
{
    QSqlQuery query(ZRTestDatabase::connection());
    if (!query.exec(QStringLiteral("SELECT cardsInBox1, cardsInBox2, cardsInBox3, cardsInBox4, "
                                   "cardsInBox5, cardsInBox6, numberOfCardsViewed FROM "
                                   "ZRLearningHistory WHERE fk_learning_method_id = %1 AND exam "
                                   "= %2 ORDER BY id DESC LIMIT 1")
                        .arg(method)
                        .arg(exam)) ||
        !query.next()) {
        return {};
    }
    QList<int> counts;
    for (int column = 0; column < 7; ++column) {
        counts.append(query.value(column).toInt());
    }
    return counts;
}

// The same figures counted over the whole collection now.
QList<int> fullCounts(int method, qlonglong exam)
{
    QMap<int, int> boxes;
    QMap<int, int> today;
    if (!getDatabase()->retrieveNumberOfFilecardsInBoxes(boxes, method, QDateTime(), exam) ||
        !getDatabase()->retrieveNumberOfFilecardsInBoxes(today, method, ZRModelClock::currentUtc(),
                                                         exam)) {
        return {};
    }
    QList<int> counts;
    int learnedToday = 0;
    for (int box = 1; box <= 6; ++box) {
        counts.append(boxes.value(box));
        learnedToday += today.value(box);
    }
    counts.append(learnedToday);
    return counts;
}

} // namespace

// The learn controller running whole sessions on a real enciphered user database.
class tst_LearnController : public QObject
{
    Q_OBJECT
private:
    ZRLearningFixture m_fixture;

private slots:
    void initTestCase()
    {
        qRegisterMetaType<ZRFileCard*>();
        ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
        ZRLearnRandom::setFixedSeed(777);
        QVERIFY(m_fixture.open());
    }

    void cleanupTestCase()
    {
        m_fixture.close();
        ZRLearnRandom::setFixedSeed(std::nullopt);
    }

    void init()
    {
        QVERIFY(ZRTestSql::exec(QStringLiteral("DROP TRIGGER IF EXISTS forced")));
        QVERIFY(m_fixture.reset());
        QVERIFY(F::addLesson(1));
        QVERIFY(F::addLesson(2));
    }

    void randomKeepsRecentCardsBack_data()
    {
        QTest::addColumn<int>("cards");
        QTest::newRow("11 cards") << 11;
        QTest::newRow("25 cards") << 25;
    }

    void randomKeepsRecentCardsBack()
    {
        QFETCH(int, cards);
        for (int i = 0; i < cards; ++i) {
            QVERIFY(F::addCard(100 + i, 1, 1, F::epoch(), true));
        }
        auto engine = std::make_unique<RecordingRandomEngine>(QVector<int>{100, 0, 0, 0, 0, 0}, 30);
        QVERIFY(engine->loadFileCards({1}));
        RecordingRandomEngine* recording = engine.get();
        ZRLearnController controller(std::move(engine));
        controller.startLearning();

        QList<int> taken;
        int fallbacks = 0;
        int engineDraws = 0;
        for (int draw = 0; draw < 400; ++draw) {
            if (draw > 0) {
                controller.drawNextFileCard();
            }
            const QList<int> recent = taken.mid(qMax(0, taken.size() - 10));
            const QList<int> attempts = recording->draws.mid(engineDraws);
            engineDraws = recording->draws.size();
            const int id = controller.drawnFileCard()->id();
            QCOMPARE(attempts.last(), id);
            for (int i = 0; i < attempts.size() - 1; ++i) {
                QVERIFY(recent.contains(attempts.at(i)));
            }
            if (recent.contains(id)) {
                // Only when forty engine draws all hit recent cards.
                QCOMPARE(attempts.size(), 40);
                ++fallbacks;
            } else {
                QVERIFY(attempts.size() <= 40);
            }
            taken.append(id);
            QVERIFY(controller.recentCardIds().size() <= 10);
            QCOMPARE(controller.recentCardIds(), taken.mid(qMax(0, taken.size() - 10)));
        }
        if (cards == 11) {
            QVERIFY2(fallbacks > 0, "the seed never made forty draws hit recent cards");
        } else {
            QCOMPARE(fallbacks, 0);
        }
    }

    void randomWithOneCard()
    {
        QVERIFY(F::addCard(10, 1));
        auto engine =
            std::make_unique<RecordingRandomEngine>(QVector<int>{50, 30, 10, 5, 3, 2}, 30);
        QVERIFY(engine->loadFileCards({1}));
        RecordingRandomEngine* recording = engine.get();
        ZRLearnController controller(std::move(engine));
        Announcements drawn(controller);
        const qint64 logStart = ZRTestLog::size();
        controller.startLearning();
        const QList<bool> answers{true, true, false, true, false, false,
                                  true, true, true,  true, true,  false};
        for (bool right : answers) {
            QVERIFY(right ? controller.fileCardAnsweredRight()
                          : controller.fileCardAnsweredWrong());
            controller.drawNextFileCard();
        }
        QCOMPARE(drawn.ids.size(), answers.size() + 1);
        QCOMPARE(drawn.ids, QList<int>() << QVector<int>(answers.size() + 1, 10).toList());
        // Every draw after the first finds only the recent card, forty times.
        QCOMPARE(recording->draws.size(), 1 + 40 * answers.size());
        QCOMPARE(controller.recentCardIds(), QList<int>() << QVector<int>(10, 10).toList());
        QCOMPARE(controller.answerCounts().value(QStringLiteral("right")), qint64(8));
        QCOMPARE(controller.answerCounts().value(QStringLiteral("wrong")), qint64(4));
        QCOMPARE(answerRows(), 12);
        QCOMPARE(answerRows(QStringLiteral("rightAnswer = 1")), 8);
        QCOMPARE(F::rightAnswers(10), 8);
        QCOMPARE(F::wrongAnswers(10), 4);
        QVERIFY(ZRTestLog::since(logStart).contains(QStringLiteral("Filecard drawn from box 1")));
        controller.stopLearning();
        QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT rightAnswers FROM ZRLearningHistory")), 8);
        QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT wrongAnswers FROM ZRLearningHistory")), 4);
    }

    void pendingAnswerRecordsTheCardAndItsTimes()
    {
        QVERIFY(F::addCard(10, 1, 4, F::epoch(), true));
        QVERIFY(F::addCard(11, 1, 2, F::epoch(), true));
        ZRTestClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC));
        const qint64 t0 = clock.msecs();
        ZRLearnController controller(ZRLearningMethod::sequence(), {1});
        Announcements drawn(controller);
        ZRAnswerStatistics* atSignal = nullptr;
        connect(&controller, &ZRLearnController::signalFileCardDrawn, this,
                [&] { atSignal = controller.answerStatistics(); });
        controller.startLearning();
        ZRAnswerStatistics* pending = controller.answerStatistics();
        QVERIFY(pending != nullptr);
        QCOMPARE(atSignal, pending);
        QCOMPARE(pending->startTime(), t0);
        QCOMPARE(pending->startDateTime().timeSpec(), Qt::LocalTime);
        QCOMPARE(pending->currentBox(), 4);
        QCOMPARE(pending->card_ref(), qlonglong(9010));
        QCOMPARE(pending->filecardKey(), 10);
        QCOMPARE(pending->method_ref(), 2);
        QCOMPARE(pending->device().hardwareID(), F::hardwareId());
        // The page set the time the answer was revealed; it stays.
        pending->setAnswerTime(QDateTime::fromMSecsSinceEpoch(t0 + 5000));
        clock.set(QDateTime::fromMSecsSinceEpoch(t0 + 9000, Qt::UTC));
        QVERIFY(controller.fileCardAnsweredRight());
        QVERIFY(controller.answerStatistics() == nullptr);
        QCOMPARE(answerColumn(QStringLiteral("startTime"), 10), t0);
        QCOMPARE(answerColumn(QStringLiteral("answerTime"), 10), t0 + 5000);
        QCOMPARE(answerColumn(QStringLiteral("rightAnswer"), 10), 1LL);
        QCOMPARE(answerColumn(QStringLiteral("currentBox"), 10), 4LL);
        QCOMPARE(answerColumn(QStringLiteral("fk_learning_method_id"), 10), 2LL);
        QCOMPARE(answerColumn(QStringLiteral("card_cloudID"), 10), 9010LL);
        // Without one the time of the answer is taken.
        controller.drawNextFileCard();
        clock.set(QDateTime::fromMSecsSinceEpoch(t0 + 20000, Qt::UTC));
        QVERIFY(controller.fileCardAnsweredWrong());
        QCOMPARE(answerColumn(QStringLiteral("startTime"), 11), t0 + 9000);
        QCOMPARE(answerColumn(QStringLiteral("answerTime"), 11), t0 + 20000);
        QCOMPARE(answerColumn(QStringLiteral("rightAnswer"), 11), 0LL);
        QCOMPARE(F::storedBox(10, 2), 5);
        QCOMPARE(F::storedBox(11, 2), 1);
        QCOMPARE(drawn.ids, QList<int>({10, 11}));
    }

    void answersWithoutADrawnCardAreRefused()
    {
        // Long-time session with nothing due: the first draw announces no card.
        const ZRTestClock clock(F::local(QStringLiteral("2026-03-10T10:00:00")));
        QVERIFY(F::addCard(10, 1, 3, F::local(QStringLiteral("2026-03-09T10:00:00"))));
        ZRLearnController controller(ZRLearningMethod::longTime(), {1});
        Announcements drawn(controller);
        controller.startLearning();
        QCOMPARE(drawn.ids, QList<int>({0}));
        QVERIFY(controller.drawnFileCard() == nullptr);
        QVERIFY(controller.answerStatistics() == nullptr);
        QVERIFY(!controller.fileCardAnsweredRight());
        QVERIFY(!controller.fileCardAnsweredWrong());
        QCOMPARE(controller.answerCounts().value(QStringLiteral("right")), qint64(0));
        QCOMPARE(controller.answerCounts().value(QStringLiteral("wrong")), qint64(0));
        QCOMPARE(answerRows(), 0);
        QCOMPARE(F::storedBox(10, 1), 3);
        QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM ZRLearningHistory")), 0);
    }

    void aCardTakesOneAnswer()
    {
        QVERIFY(F::addCard(10, 1));
        QVERIFY(F::addCard(11, 1));
        ZRLearnController controller(ZRLearningMethod::longTime(), {1});
        Announcements drawn(controller);
        controller.startLearning();
        QVERIFY(controller.fileCardAnsweredRight());
        QVERIFY(!controller.fileCardAnsweredRight());
        QVERIFY(!controller.fileCardAnsweredWrong());
        QCOMPARE(answerRows(), 1);
        QCOMPARE(controller.answerCounts().value(QStringLiteral("right")), qint64(1));
        controller.drawNextFileCard();
        QVERIFY(controller.fileCardAnsweredWrong());
        controller.drawNextFileCard();
        QCOMPARE(drawn.ids.size(), 3);
        QCOMPARE(drawn.ids.last(), 0);
        QCOMPARE(controller.numberOfFileCards(), 0);
        QCOMPARE(controller.fileCardsPerBox(), QList<int>({1, 1, 0, 0, 0, 0}));
        QCOMPARE(answerRows(), 2);
    }

    void sequenceSessionWithARepeatRound()
    {
        QVERIFY(F::addCard(10, 1, 1, F::epoch(), false, true, 0, 1));
        QVERIFY(F::addCard(11, 1, 1, F::epoch(), false, true, 0, 2));
        QVERIFY(F::addCard(12, 2, 1, F::epoch(), false, true, 0, 1));
        ZRLearnController controller(ZRLearningMethod::sequence(), {1, 2});
        Announcements drawn(controller);
        controller.startLearning();
        const QList<bool> answers{true, false, true};
        for (bool right : answers) {
            QVERIFY(right ? controller.fileCardAnsweredRight()
                          : controller.fileCardAnsweredWrong());
            controller.drawNextFileCard();
        }
        QCOMPARE(drawn.ids, QList<int>({10, 11, 12, 0}));
        QCOMPARE(controller.numberOfFileCards(), 3);
        QCOMPARE(controller.numberOfFileCardsToRepeat(), 1);
        controller.drawNextFileCard();
        QVERIFY(controller.fileCardAnsweredRight());
        controller.drawNextFileCard();
        QCOMPARE(drawn.ids, QList<int>({10, 11, 12, 0, 11, 0}));
        QCOMPARE(F::storedBox(11, 2), 2);
        QCOMPARE(answerRows(), 4);
        QCOMPARE(controller.answerCounts().value(QStringLiteral("right")), qint64(3));
        QCOMPARE(controller.answerCounts().value(QStringLiteral("wrong")), qint64(1));
        // A restart counts anew and draws again.
        controller.startLearning();
        QCOMPARE(controller.answerCounts().value(QStringLiteral("right")), qint64(0));
        QCOMPARE(drawn.ids.last(), 0);
    }

    void engineFailureIsLoggedAndTheAnswerCounted()
    {
        QVERIFY(F::addCard(10, 1, 1, F::epoch(), false, false));
        ZRLearnController controller(ZRLearningMethod::sequence(), {1});
        controller.startLearning();
        const qint64 logStart = ZRTestLog::size();
        // The card has no statistics row of this computer: the engine books nothing and
        // the card stays in its box, which the answer tells.
        QVERIFY(!controller.fileCardAnsweredRight());
        QVERIFY(ZRTestLog::since(logStart).contains(ZRTextTable::text(9498)));
        QCOMPARE(answerRows(), 1);
        QCOMPARE(F::storedBox(10, 2), 1);
        QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT rightAnswers FROM ZRLearningHistory")), 1);
    }

    void anAnswerThatIsNotStoredIsNotBooked_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("raise");
        // ROLLBACK: a write after which SQLite rolls the whole transaction back by itself, as
        // at a full disk, at each of the answer's stores. ABORT: the statistic alone refused.
        QTest::newRow("transaction lost at the statistic") << "ZRAnswerStatistics"
                                                           << "INSERT"
                                                           << "ROLLBACK";
        // The card's box is stored over its row: an update.
        QTest::newRow("transaction lost at the box") << "ZRFilecardLearningMethod"
                                                     << "UPDATE"
                                                     << "ROLLBACK";
        QTest::newRow("transaction lost at the history") << "ZRLearningHistory"
                                                         << "INSERT"
                                                         << "ROLLBACK";
        QTest::newRow("statistic refused") << "ZRAnswerStatistics"
                                           << "INSERT"
                                           << "ABORT";
    }

    void anAnswerThatIsNotStoredIsNotBooked()
    {
        QFETCH(QString, table);
        QFETCH(QString, operation);
        QFETCH(QString, raise);
        QVERIFY(F::addCard(10, 1, 2, F::epoch(), false, true, 0, 1));
        QVERIFY(F::addCard(11, 1, 2, F::epoch(), false, true, 0, 2));
        ZRLearnController controller(ZRLearningMethod::sequence(), {1});
        controller.startLearning();
        QVERIFY(ZRTestSql::exec(QStringLiteral("CREATE TRIGGER forced BEFORE %1 ON %2 BEGIN "
                                               "SELECT RAISE(%3, 'forced failure'); END")
                                    .arg(operation, table, raise)));
        const qint64 logStart = ZRTestLog::size();
        QVERIFY(!controller.fileCardAnsweredRight());
        QVERIFY(ZRTestLog::since(logStart).contains(ZRTextTable::text(9498)));
        QVERIFY(!controller.fileCardAnsweredWrong());
        QCOMPARE(answerRows(), 0);
        QCOMPARE(F::storedBox(10, 2), 2);
        QCOMPARE(F::rightAnswers(10), 0);
        QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM ZRLearningHistory WHERE "
                                                 "rightAnswers > 0")),
                 0);
        QCOMPARE(controller.answerCounts().value(QStringLiteral("right")), qint64(0));
        // The day record the manager stores next counts nothing of it either.
        const ZRLearningHistory* day =
            controller.historyManager()->currentLearningHistoryObjectReference();
        QCOMPARE(day->rightAnswerCount(), 0);
        QCOMPARE(day->numberOfFilecardAnswered(), 0);
        QCOMPARE(day->cardsInBox2(), 2);
        QCOMPARE(day->cardsInBox3(), 0);

        // Once the database takes the writes again, the next answer is booked and counted
        // once, also in the learning history.
        QVERIFY(ZRTestSql::exec(QStringLiteral("DROP TRIGGER forced")));
        controller.drawNextFileCard();
        QCOMPARE(controller.drawnFileCard()->id(), 11);
        QVERIFY(controller.fileCardAnsweredRight());
        QCOMPARE(answerRows(), 1);
        QCOMPARE(F::storedBox(11, 2), 3);
        QCOMPARE(controller.answerCounts().value(QStringLiteral("right")), qint64(1));
        controller.stopLearning();
        QCOMPARE(
            ZRTestSql::count(QStringLiteral("SELECT sum(rightAnswers) FROM ZRLearningHistory")), 1);
    }

    void aFailedAnswerLeavesTheEngineBoxesAlone_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("raise");
        QTest::addColumn<int>("statistics");
        // ROLLBACK at the history: the transaction lost after the engine moved the card.
        // ABORT at the box: the engine's store of the box refused, the rest of the answer
        // (its statistic) committed. Neither answer moved the card: both answer false.
        const QList<QPair<QByteArray, ZRLearningMethod>> methods{
            {"sequence", ZRLearningMethod::sequence()},
            {"random", ZRLearningMethod::random()},
            {"long-time", ZRLearningMethod::longTime()}};
        for (const auto& [name, method] : methods) {
            QTest::newRow(("transaction lost, " + name).constData())
                << method.id() << QStringLiteral("ZRLearningHistory:ROLLBACK") << 0;
            QTest::newRow(("box refused, " + name).constData())
                << method.id() << QStringLiteral("ZRFilecardLearningMethod:ABORT") << 1;
        }
    }

    // The engine's boxes stay those of the database when an answer's box does not reach
    // it: the box counts, the cards to repeat and the next answers go on from there.
    void aFailedAnswerLeavesTheEngineBoxesAlone()
    {
        QFETCH(int, method);
        QFETCH(QString, raise);
        QFETCH(int, statistics);
        QVERIFY(F::addCard(10, 1, 2, F::epoch(), false, true, 0, 1));
        QVERIFY(F::addCard(11, 1, 2, F::epoch(), false, true, 0, 2));
        ZRLearnController controller(ZRLearningMethod(method), {1});
        controller.startLearning();
        QVERIFY(controller.drawnFileCard() != nullptr);
        const int first = controller.drawnFileCard()->id();
        const QList<int> boxes = controller.fileCardsPerBox();
        QCOMPARE(boxes, QList<int>({0, 2, 0, 0, 0, 0}));
        const int toRepeat = controller.numberOfFileCardsToRepeat();
        // A history is written as a new row, the card's box over its stored row.
        const QString table = raise.section(QLatin1Char(':'), 0, 0);
        const QString operation = table == QLatin1String("ZRFilecardLearningMethod")
                                      ? QStringLiteral("UPDATE")
                                      : QStringLiteral("INSERT");
        QVERIFY(ZRTestSql::exec(QStringLiteral("CREATE TRIGGER forced BEFORE %1 ON %2 BEGIN "
                                               "SELECT RAISE(%3, 'forced failure'); END")
                                    .arg(operation, table, raise.section(QLatin1Char(':'), 1))));
        QVERIFY(!controller.fileCardAnsweredWrong());
        QVERIFY(ZRTestSql::exec(QStringLiteral("DROP TRIGGER forced")));
        QCOMPARE(answerRows(), statistics);
        QCOMPARE(F::storedBox(first, method), 2);
        QCOMPARE(controller.fileCardsPerBox(), boxes);
        QCOMPARE(controller.numberOfFileCardsToRepeat(), toRepeat);

        // The next wrong answer moves its card once, in the database and in the engine.
        controller.drawNextFileCard();
        QVERIFY(controller.drawnFileCard() != nullptr);
        const int next = controller.drawnFileCard()->id();
        QVERIFY(controller.fileCardAnsweredWrong());
        QCOMPARE(F::storedBox(next, method), 1);
        QCOMPARE(controller.fileCardsPerBox(), QList<int>({1, 1, 0, 0, 0, 0}));
        if (ZRLearningMethod(method) == ZRLearningMethod::sequence()) {
            QCOMPARE(controller.numberOfFileCardsToRepeat(), toRepeat + 1);
        }
    }

    void stopLearningStoresTheHistory()
    {
        QVERIFY(F::addCard(10, 1));
        ZRTestClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC));
        ZRLearnController controller(ZRLearningMethod::random(), {1});
        controller.startLearning();
        QVERIFY(controller.historyManager() != nullptr);
        clock.set(QDateTime(QDate(2026, 3, 10), QTime(9, 0, 7), Qt::UTC));
        QCOMPARE(controller.learnedSeconds(), qint64(7));
        controller.historyManager()->timerTick();
        controller.stopLearning();
        QVERIFY(controller.historyManager() == nullptr);
        QVERIFY(controller.answerStatistics() == nullptr);
        QCOMPARE(controller.learnedSeconds(), qint64(0));
        QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT durationSecs FROM ZRLearningHistory")), 7);
        QVERIFY(!controller.fileCardAnsweredRight());
        QCOMPARE(answerRows(), 0);
        // The engine and its counts stay.
        QCOMPARE(controller.numberOfFileCards(), 1);
    }

    void keptBoxCountsMatchAFullCount_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("random") << ZRLearningMethod::random().id() << 11u;
        QTest::newRow("long-time") << ZRLearningMethod::longTime().id() << 12u;
        QTest::newRow("sequence") << ZRLearningMethod::sequence().id() << 13u;
    }

    // A session of random answers over a collection with an exam, cards learned today and
    // before, cards outside the session, a deleted card and a card without a lesson, across
    // local midnight and through an answer whose transaction is lost: after every answer the
    // day record and the exam record hold what a full count of the collection gives.
    void keptBoxCountsMatchAFullCount()
    {
        QFETCH(int, method);
        QFETCH(quint32, seed);
        const ZRTestTimeZone zone("Europe/Berlin");
        // 23:30 in Berlin; every answer a minute later.
        ZRTestClock clock(QDateTime(QDate(2026, 3, 10), QTime(22, 30), Qt::UTC));
        QVERIFY(F::addLesson(3, 7));
        QVERIFY(F::addLesson(4, 8));
        const QDateTime yesterday = F::local(QStringLiteral("2026-03-09T10:00:00"));
        const QDateTime today = F::local(QStringLiteral("2026-03-10T20:00:00.250"));
        const QDateTime learned[] = {F::epoch(), yesterday, today};
        int id = 100;
        for (const auto& [lesson, cards] : {std::pair<int, int>{1, 90}, {3, 30}, {4, 6}}) {
            for (int i = 0; i < cards; ++i, ++id) {
                QVERIFY(F::addCard(id, lesson, 1 + i % 6, learned[i % 3], i % 2 == 0, true, 0, i));
            }
        }
        QVERIFY(F::addCard(id, 1, 4, today, true));
        QVERIFY(ZRTestSql::exec(
            QStringLiteral("UPDATE ZRFileCard SET deleted = 1 WHERE id = %1").arg(id)));
        QVERIFY(F::addCard(id + 1, 99, 2, today, true));

        ZRLearnController controller{ZRLearningMethod(method), {1, 3}};
        controller.startLearning();
        QRandomGenerator random(seed);
        int answered = 0;
        for (int answer = 0; answer < 60; ++answer) {
            if (!controller.drawnFileCard()) {
                // A sequence round ended: the next draw starts the round of repetitions.
                controller.drawNextFileCard();
                if (!controller.drawnFileCard()) {
                    break;
                }
            }
            const bool exam = controller.drawnFileCard()->lessonKey() == 3;
            const bool right = random.bounded(3) != 0;
            const bool lost = answer == 17;
            if (lost) {
                QVERIFY(ZRTestSql::exec(QStringLiteral(
                    "CREATE TRIGGER forced BEFORE INSERT ON ZRLearningHistory BEGIN SELECT "
                    "RAISE(ROLLBACK, 'forced failure'); END")));
            }
            const bool stored =
                right ? controller.fileCardAnsweredRight() : controller.fileCardAnsweredWrong();
            QCOMPARE(stored, !lost);
            if (lost) {
                QVERIFY(ZRTestSql::exec(QStringLiteral("DROP TRIGGER forced")));
                // The next answer stores what the lost one took back.
            } else {
                ++answered;
                const QString where = QStringLiteral("answer %1 at %2")
                                          .arg(answer)
                                          .arg(ZRModelClock::currentUtc().toString(Qt::ISODate));
                QVERIFY2(storedCounts(method, 0) == fullCounts(method, 0), qPrintable(where));
                if (exam) {
                    QVERIFY2(storedCounts(method, 7) == fullCounts(method, 7), qPrintable(where));
                }
            }
            clock.set(ZRModelClock::currentUtc().addSecs(60));
            controller.drawNextFileCard();
        }
        QVERIFY2(answered >= 20, qPrintable(QString::number(answered)));
        controller.stopLearning();
        // Midnight lies behind: the last record is the new day's.
        QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM ZRLearningHistory WHERE "
                                                 "exam = 0")),
                 2);
        QCOMPARE(storedCounts(method, 0), fullCounts(method, 0));
    }

    // The learning page asks for the lesson of every card it shows: a session reads each
    // lesson once, with its card count, and the next session reads it anew.
    void lessonsAreReadOncePerSession()
    {
        QVERIFY(F::addCard(10, 1));
        QVERIFY(F::addCard(11, 1));
        QVERIFY(F::addCard(12, 2));
        ZRLearnController first(ZRLearningMethod::sequence(), {1, 2});
        first.startLearning();
        const ZRLesson* lesson = first.sessionLesson(1);
        QVERIFY(lesson != nullptr);
        QCOMPARE(lesson->filecardCount(), 2);
        QVERIFY(F::addCard(13, 1));
        QVERIFY(first.sessionLesson(1) == lesson);
        QCOMPARE(first.sessionLesson(1)->filecardCount(), 2);
        QCOMPARE(first.sessionLesson(2)->filecardCount(), 1);
        QVERIFY(first.sessionLesson(42) == nullptr);

        ZRLearnController next(ZRLearningMethod::sequence(), {1, 2});
        QCOMPARE(next.sessionLesson(1)->filecardCount(), 3);
    }

    void unusableOptionsRefuseTheSession()
    {
        QVERIFY(F::setOption(QStringLiteral("box_1_prob"), QStringLiteral("49")));
        int code = 0;
        try {
            ZRLearnController controller(ZRLearningMethod::random(), {1});
        } catch (const ZRException& e) {
            code = e.errorCode();
        }
        QCOMPARE(code, int(ZRException::EngineSetupFailed));
    }
};

QTEST_GUILESS_MAIN(tst_LearnController)
#include "tst_learncontroller.moc"
