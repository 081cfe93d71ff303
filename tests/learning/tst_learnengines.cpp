#include "ZRAnswerInputItem.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRException.h"
#include "ZRFileCard.h"
#include "ZRFilecardLearningMethodDao.h"
#include "ZRLearnEngineFactory.h"
#include "ZRLearnEngineLongTime.h"
#include "ZRLearnEngineRandom.h"
#include "ZRLearnEngineSequence.h"
#include "ZRLearnRandom.h"
#include "ZRLearningFixture.h"
#include "ZRModelClock.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRTestClock.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"
#include "ZRTextTable.h"

#include <QSet>
#include <QtTest>

#include <memory>

using F = ZRLearningFixture;

namespace {

// The code of the ZRException a call throws; 0 when it throws none.
template <typename Call>
int thrownCode(Call call)
{
    try {
        call();
    } catch (const ZRException& e) {
        return e.errorCode();
    }
    return 0;
}

QVector<int> defaultProbabilities()
{
    return {50, 30, 10, 5, 3, 2};
}

QVector<int> defaultDays()
{
    return {1, 3, 10, 30, 50, 80};
}

// The ids of the cards an engine hands out in a row, until it has none (0 stands for a
// draw without a card).
QList<int> drawIds(ZRLearnEngine& engine, int draws)
{
    QList<int> ids;
    for (int i = 0; i < draws; ++i) {
        try {
            ids.append(engine.getNextFileCard()->id());
        } catch (const ZRException& e) {
            if (e.errorCode() != ZRException::NextCardFailed) {
                throw;
            }
            ids.append(0);
        }
    }
    return ids;
}

} // namespace

// The three learning engines and their factory on a real enciphered user database.
class tst_LearnEngines : public QObject
{
    Q_OBJECT
private:
    ZRLearningFixture m_fixture;

private slots:
    void initTestCase()
    {
        ZRLearnRandom::setFixedSeed(20260310);
        QVERIFY(m_fixture.open());
    }

    void cleanupTestCase()
    {
        m_fixture.close();
        ZRLearnRandom::setFixedSeed(std::nullopt);
    }

    void init()
    {
        QVERIFY(m_fixture.reset());
        QVERIFY(F::addLesson(1));
        QVERIFY(F::addLesson(2));
    }

    // --- The factory ---------------------------------------------------------------

    void factoryRefusesUnusableSettings_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("box6");
        QTest::addColumn<bool>("dropBox2");
        QTest::addColumn<qint64>("messageText");
        QTest::newRow("unknown method 3") << 3 << "2" << false << qint64(21518);
        QTest::newRow("unknown method -1") << -1 << "2" << false << qint64(21518);
        QTest::newRow("random, sum 99") << 0 << "1" << false << qint64(10423);
        QTest::newRow("long-time, sum 99") << 1 << "1" << false << qint64(18997);
        QTest::newRow("random, box 2 missing") << 0 << "2" << true << qint64(10423);
        QTest::newRow("long-time, box 2 missing") << 1 << "2" << true << qint64(18997);
    }

    void factoryRefusesUnusableSettings()
    {
        QFETCH(int, method);
        QFETCH(QString, box6);
        QFETCH(bool, dropBox2);
        QFETCH(qint64, messageText);
        QVERIFY(F::setOption(QStringLiteral("box_6_prob"), box6));
        if (dropBox2) {
            QVERIFY(F::removeOption(QStringLiteral("box_2_prob")));
        }
        QString message;
        try {
            ZRLearnEngineFactory::createLearnEngine(method, {1});
            QFAIL("no exception");
        } catch (const ZRException& e) {
            QCOMPARE(int(e.errorCode()), int(ZRException::EngineSetupFailed));
            message = QString::fromUtf8(e.what());
        }
        QVERIFY2(message.contains(ZRTextTable::text(messageText)), qPrintable(message));
    }

    void factoryActivationBuffer_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("buffer");
        QTest::newRow("missing") << QString() << 1;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("negative") << "-5" << 1;
        QTest::newRow("not a number") << "many" << 1;
        QTest::newRow("seven") << "7" << 7;
    }

    void factoryActivationBuffer()
    {
        QFETCH(QString, stored);
        QFETCH(int, buffer);
        if (stored.isNull()) {
            QVERIFY(F::removeOption(QStringLiteral("activation_buffer_size")));
        } else {
            QVERIFY(F::setOption(QStringLiteral("activation_buffer_size"), stored));
        }
        QVERIFY(F::addCard(10, 1));
        const std::unique_ptr<ZRLearnEngine> engine =
            ZRLearnEngineFactory::createLearnEngine(ZRLearningMethod::random(), {1});
        auto* random = qobject_cast<ZRLearnEngineRandom*>(engine.get());
        QVERIFY(random != nullptr);
        QCOMPARE(random->activationBufferSize(), buffer);
        QCOMPARE(random->boxProbabilities(), defaultProbabilities());
        QCOMPARE(random->numberOfFileCards(), 1);
    }

    void factoryBuildsEachMethodWithItsCards()
    {
        QVERIFY(F::setOption(QStringLiteral("box_3_days"), QStringLiteral("12")));
        QVERIFY(F::addCard(10, 1, 2));
        QVERIFY(F::addCard(11, 2, 5));
        for (int method : {0, 1, 2}) {
            const std::unique_ptr<ZRLearnEngine> engine =
                ZRLearnEngineFactory::createLearnEngine(method, {1, 2});
            QCOMPARE(engine->learningMethod().id(), method);
            QCOMPARE(engine->numberOfFileCards(), 2);
            QCOMPARE(engine->fileCardsPerBox(), QList<int>({0, 1, 0, 0, 1, 0}));
        }
        const std::unique_ptr<ZRLearnEngine> longTime =
            ZRLearnEngineFactory::createLearnEngine(ZRLearningMethod::longTime(), {1});
        QCOMPARE(qobject_cast<ZRLearnEngineLongTime*>(longTime.get())->boxDays(),
                 QVector<int>({1, 3, 12, 30, 50, 80}));
        // Cards that cannot be read leave an engine without cards, not a failure.
        const std::unique_ptr<ZRLearnEngine> empty =
            ZRLearnEngineFactory::createLearnEngine(ZRLearningMethod::random(), {});
        QCOMPARE(thrownCode([&] { empty->getNextFileCard(); }), int(ZRException::NextCardFailed));
    }

    // --- Random numbers and the box choice -------------------------------------------

    void boxForDraw_data()
    {
        QTest::addColumn<QVector<int>>("probabilities");
        QTest::addColumn<int>("draw");
        QTest::addColumn<int>("box");
        const QVector<int> d = defaultProbabilities();
        const QList<QPair<int, int>> limits{{0, 1},  {49, 1}, {50, 2}, {79, 2}, {80, 3}, {89, 3},
                                            {90, 4}, {94, 4}, {95, 5}, {97, 5}, {98, 6}, {99, 6}};
        for (const auto& limit : limits) {
            QTest::addRow("default, %d", limit.first) << d << limit.first << limit.second;
        }
        const QVector<int> second{0, 100, 0, 0, 0, 0};
        QTest::newRow("only box 2, 0") << second << 0 << 2;
        QTest::newRow("only box 2, 99") << second << 99 << 2;
        const QVector<int> gap{50, 0, 50, 0, 0, 0};
        QTest::newRow("box 2 at 0 percent, 50") << gap << 50 << 3;
    }

    void boxForDraw()
    {
        QFETCH(QVector<int>, probabilities);
        QFETCH(int, draw);
        QFETCH(int, box);
        QCOMPARE(ZRLearnEngineRandom::boxForDraw(draw, probabilities), box);
    }

    void randomNumbers()
    {
        QCOMPARE(thrownCode([] { ZRLearnEngineRandom::randomBetween(-1, 3); }),
                 int(ZRException::EmptyRandomRange));
        QCOMPARE(thrownCode([] { ZRLearnEngineRandom::randomBetween(0, -1); }),
                 int(ZRException::EmptyRandomRange));
        QSet<int> seen;
        for (int i = 0; i < 400; ++i) {
            const int r = ZRLearnEngineRandom::randomBetween(3, 7);
            QVERIFY(r >= 3 && r <= 7);
            seen.insert(r);
        }
        QCOMPARE(seen.size(), 5);
        QCOMPARE(ZRLearnEngineRandom::randomBetween(4, 4), 4);
        // A fixed seed gives the same numbers again.
        ZRLearnRandom::seedFromClock();
        const int first = ZRLearnRandom::next();
        ZRLearnRandom::seedFromClock();
        QCOMPARE(ZRLearnRandom::next(), first);
        QCOMPARE(thrownCode([] {
                     ZRLearnEngineRandom({50, 30, 10, 5, 3, 1}, 30);
                 }),
                 int(ZRException::EngineSetupFailed));
    }

    // --- Random method -----------------------------------------------------------

    void randomBoxRules_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("activated");
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("newBox");
        QTest::newRow("new card right skips box 2") << 1 << false << true << 3;
        QTest::newRow("activated card right") << 1 << true << true << 2;
        QTest::newRow("box 3 right") << 3 << true << true << 4;
        QTest::newRow("box 6 right stays") << 6 << true << true << 6;
        QTest::newRow("box 1 wrong stays") << 1 << false << false << 1;
        QTest::newRow("box 4 wrong") << 4 << true << false << 3;
        QTest::newRow("box 6 wrong falls to 3") << 6 << true << false << 3;
    }

    void randomBoxRules()
    {
        QFETCH(int, box);
        QFETCH(bool, activated);
        QFETCH(bool, right);
        QFETCH(int, newBox);
        QVERIFY(F::addCard(10, 1, box, F::epoch(), activated));
        ZRLearnEngineRandom engine({100, 0, 0, 0, 0, 0}, 30);
        QVERIFY(engine.loadFileCards({1}));
        ZRFileCard card;
        QVERIFY(getDatabase()->loadFilecard(10, card));
        // Without a draw the card is found in the boxes by its id.
        QVERIFY(right ? engine.answerRight(&card) : engine.answerWrong(&card));
        QCOMPARE(F::storedBox(10, 0), newBox);
        QVERIFY(F::storedActivated(10, 0));
        QCOMPARE(F::rightAnswers(10), right ? 1 : 0);
        QCOMPARE(F::wrongAnswers(10), right ? 0 : 1);
        // The other methods keep their box.
        QCOMPARE(F::storedBox(10, 1), box);
        QList<int> perBox{0, 0, 0, 0, 0, 0};
        perBox[newBox - 1] = 1;
        QCOMPARE(engine.fileCardsPerBox(), perBox);
    }

    void randomFirstRightAnswersOfANewCard()
    {
        QVERIFY(F::addCard(10, 1));
        ZRLearnEngineRandom engine(defaultProbabilities(), 30);
        QVERIFY(engine.loadFileCards({1}));
        for (int expected : {3, 4, 5, 6, 6}) {
            ZRFileCard* card = engine.getNextFileCard();
            QCOMPARE(card->id(), 10);
            QVERIFY(engine.answerRight(card));
            QCOMPARE(F::storedBox(10, 0), expected);
        }
        QVERIFY(F::storedActivated(10, 0));
        QCOMPARE(F::rightAnswers(10), 5);
        QCOMPARE(engine.box(6).size(), 1);
    }

    void randomDrawsTheOnlyReachableCardAgain_data()
    {
        QTest::addColumn<QVector<int>>("probabilities");
        QTest::addColumn<QList<int>>("boxes");
        QTest::addColumn<int>("expected");
        QTest::newRow("only box 2 drawn, one card in it")
            << QVector<int>({0, 100, 0, 0, 0, 0}) << QList<int>({2, 1, 1, 1}) << 10;
        QTest::newRow("only box 1 drawn, box 1 empty")
            << QVector<int>({100, 0, 0, 0, 0, 0}) << QList<int>({3, 5, 5}) << 10;
        QTest::newRow("only box 4 drawn, box 4 empty, one card in box 2")
            << QVector<int>({0, 0, 0, 100, 0, 0}) << QList<int>({2, 6}) << 10;
    }

    void randomDrawsTheOnlyReachableCardAgain()
    {
        QFETCH(QVector<int>, probabilities);
        QFETCH(QList<int>, boxes);
        QFETCH(int, expected);
        for (int i = 0; i < boxes.size(); ++i) {
            QVERIFY(F::addCard(10 + i, 1, boxes.at(i), F::epoch(), true));
        }
        ZRLearnEngineRandom engine(probabilities, 30);
        QVERIFY(engine.loadFileCards({1}));
        const QList<int> ids = drawIds(engine, 50);
        QCOMPARE(ids, QList<int>() << QVector<int>(50, expected).toList());
    }

    void randomNeverHandsOutTheSameCardTwiceInARow()
    {
        for (int i = 0; i < 3; ++i) {
            QVERIFY(F::addCard(10 + i, 1, 2 + i, F::epoch(), true));
        }
        ZRLearnEngineRandom engine(defaultProbabilities(), 30);
        QVERIFY(engine.loadFileCards({1}));
        const QList<int> ids = drawIds(engine, 300);
        QSet<int> seen;
        for (int i = 0; i < ids.size(); ++i) {
            seen.insert(ids.at(i));
            if (i > 0) {
                QVERIFY2(ids.at(i) != ids.at(i - 1), qPrintable(QString::number(i)));
            }
        }
        QCOMPARE(seen, QSet<int>({10, 11, 12}));
    }

    void randomActivationBuffer()
    {
        QVERIFY(F::addCard(10, 1));
        QVERIFY(F::addCard(11, 1));
        ZRLearnEngineRandom engine({100, 0, 0, 0, 0, 0}, 1);
        QVERIFY(engine.loadFileCards({1}));
        const QList<int> ids = drawIds(engine, 30);
        // The one activated card is the only one drawn while it stays in box 1.
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), 1);
        int activated = 0;
        for (const ZRFilecardRepresentation& card : engine.box(1)) {
            activated += card.activated() ? 1 : 0;
        }
        QCOMPARE(activated, 1);
        // A wrong answer keeps it in box 1; a right one moves it out, and the other card
        // is activated in its place.
        ZRFileCard* card = engine.getNextFileCard();
        const int first = card->id();
        QVERIFY(engine.answerWrong(card));
        QCOMPARE(engine.getNextFileCard()->id(), first);
        QVERIFY(engine.answerRight(engine.getNextFileCard()));
        QCOMPARE(F::storedBox(first, 0), 2);
        QCOMPARE(engine.getNextFileCard()->id(), first == 10 ? 11 : 10);
    }

    void randomActivatesTheBufferSizeAtMost()
    {
        for (int i = 0; i < 20; ++i) {
            QVERIFY(F::addCard(10 + i, 1));
        }
        ZRLearnEngineRandom engine({100, 0, 0, 0, 0, 0}, 5);
        QVERIFY(engine.loadFileCards({1}));
        QSet<int> drawn;
        for (int id : drawIds(engine, 200)) {
            drawn.insert(id);
        }
        QCOMPARE(drawn.size(), 5);
        int activated = 0;
        for (const ZRFilecardRepresentation& card : engine.box(1)) {
            activated += card.activated() ? 1 : 0;
            QCOMPARE(card.activated(), drawn.contains(card.fileCardID()));
        }
        QCOMPARE(activated, 5);
        // Nothing is stored by drawing.
        QCOMPARE(ZRTestSql::count(QStringLiteral(
                     "SELECT count(*) FROM ZRFilecardLearningMethod WHERE activated = 1")),
                 0);
    }

    void answerWithoutStatisticsStoresNothing()
    {
        QVERIFY(F::addCard(10, 1, 2, F::epoch(), true, false));
        ZRLearnEngineRandom engine({0, 100, 0, 0, 0, 0}, 30);
        QVERIFY(engine.loadFileCards({1}));
        const ZRTestClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC));
        ZRFileCard* card = engine.getNextFileCard();
        const qint64 logStart = ZRTestLog::size();
        QVERIFY(!engine.answerRight(card));
        QVERIFY(ZRTestLog::since(logStart).contains(
            QStringLiteral("Could not load ZRFilecardStatistics object for filecard 9010")));
        QCOMPARE(F::storedBox(10, 0), 2);
        QCOMPARE(engine.box(2).size(), 1);
        // The card in memory has its last-learned time.
        QDateTime learned;
        card->lastLearned(ZRLearningMethod::random(), learned);
        QCOMPARE(learned.toMSecsSinceEpoch(), clock.msecs());
        QCOMPARE(ZRTestSql::value(QStringLiteral(
                     "SELECT lastLearned FROM ZRFilecardLearningMethod WHERE fk_filecard = 10 "
                     "AND fk_learning_method_id = 0")),
                 ZRFilecardLearningMethodDao::lastLearnedForBinding(F::epoch()));
    }

    void failedLearningMethodStoreLeavesTheStatistics()
    {
        QVERIFY(F::addCard(10, 1, 3, F::epoch(), true));
        ZRLearnEngineRandom engine({0, 0, 100, 0, 0, 0}, 30);
        QVERIFY(engine.loadFileCards({1}));
        QVERIFY(F::failOn(QStringLiteral("ZRFilecardLearningMethod"), QStringLiteral("UPDATE")));
        QVERIFY(F::failOn(QStringLiteral("ZRFilecardLearningMethod"), QStringLiteral("INSERT")));
        const bool answered = engine.answerRight(engine.getNextFileCard());
        QVERIFY(
            F::stopFailing(QStringLiteral("ZRFilecardLearningMethod"), QStringLiteral("UPDATE")));
        QVERIFY(
            F::stopFailing(QStringLiteral("ZRFilecardLearningMethod"), QStringLiteral("INSERT")));
        QVERIFY(!answered);
        QCOMPARE(F::storedBox(10, 0), 3);
        QCOMPARE(F::rightAnswers(10), 0);
    }

    // --- Long-time method ---------------------------------------------------------

    void longTimeDueDays_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("learned");
        QTest::addColumn<QString>("session");
        QTest::addColumn<bool>("due");
        QTest::newRow("box 3 on the 10th") << 3 << "2026-03-01T08:00:00"
                                           << "2026-03-10T20:00:00" << false;
        QTest::newRow("box 3 on the 11th") << 3 << "2026-03-01T08:00:00"
                                           << "2026-03-11T00:01:00" << true;
        QTest::newRow("box 3 later") << 3 << "2026-03-01T08:00:00"
                                     << "2026-03-25T12:00:00" << true;
        QTest::newRow("box 1 at 23:30, next morning") << 1 << "2026-03-01T23:30:00"
                                                      << "2026-03-02T00:10:00" << true;
        QTest::newRow("box 1 at 23:30, same evening") << 1 << "2026-03-01T23:30:00"
                                                      << "2026-03-01T23:50:00" << false;
        QTest::newRow("never learned") << 6 << QString() << "2026-03-01T10:00:00" << true;
        QTest::newRow("damaged box 9 as box 6, not yet") << 9 << "2026-03-01T08:00:00"
                                                         << "2026-05-19T12:00:00" << false;
        QTest::newRow("damaged box 9 as box 6, due") << 9 << "2026-03-01T08:00:00"
                                                     << "2026-05-20T12:00:00" << true;
        QTest::newRow("damaged box 0 as box 1") << 0 << "2026-03-01T08:00:00"
                                                << "2026-03-02T08:00:00" << true;
    }

    void longTimeDueDays()
    {
        QFETCH(int, box);
        QFETCH(QString, learned);
        QFETCH(QString, session);
        QFETCH(bool, due);
        const QDateTime learnedAt = learned.isEmpty() ? F::epoch() : F::local(learned);
        QVERIFY(F::addCard(10, 1, box, learnedAt));
        const ZRTestClock clock(F::local(session));
        const qint64 logStart = ZRTestLog::size();
        ZRLearnEngineLongTime engine(defaultProbabilities(), defaultDays());
        QCOMPARE(engine.sessionDay(), F::local(session).date());
        QVERIFY(engine.loadFileCards({1}));
        QCOMPARE(engine.numberOfFileCards(), due ? 1 : 0);
        QCOMPARE(ZRTestLog::since(logStart).contains(QStringLiteral("which does not exist")),
                 box < 1 || box > 6);
        if (due) {
            const int clamped = qBound(1, box, 6);
            QCOMPARE(engine.fileCardsPerBox().at(clamped - 1), 1);
            QVERIFY(engine.answerWrong(engine.getNextFileCard()));
            QCOMPARE(F::storedBox(10, 1), qMax(1, clamped - 1));
        } else {
            QCOMPARE(thrownCode([&] { engine.getNextFileCard(); }),
                     int(ZRException::NextCardFailed));
        }
    }

    void longTimeQuota_data()
    {
        QTest::addColumn<QString>("quota");
        QTest::addColumn<QList<int>>("taken");
        QTest::newRow("two") << "2" << QList<int>({10, 12});
        QTest::newRow("all") << "-1" << QList<int>({10, 12, 14, 15, 16});
        QTest::newRow("more than due") << "9" << QList<int>({10, 12, 14, 15, 16});
        QTest::newRow("zero") << "0" << QList<int>();
        QTest::newRow("missing") << QString() << QList<int>();
    }

    void longTimeQuota()
    {
        QFETCH(QString, quota);
        QFETCH(QList<int>, taken);
        const ZRTestClock clock(F::local(QStringLiteral("2026-03-10T10:00:00")));
        const QDateTime yesterday = F::local(QStringLiteral("2026-03-09T10:00:00"));
        // Cards 11 and 13 (box 2, learned yesterday) are not due.
        for (int id = 10; id <= 16; ++id) {
            const bool notDue = id == 11 || id == 13;
            QVERIFY(F::addCard(id, 1, notDue ? 2 : 1, notDue ? yesterday : F::epoch(), false, true,
                               0, id));
        }
        if (quota.isNull()) {
            QVERIFY(F::removeOption(QStringLiteral("filecards_per_day_longterm")));
        } else {
            QVERIFY(F::setOption(QStringLiteral("filecards_per_day_longterm"), quota));
        }
        ZRLearnEngineLongTime engine(defaultProbabilities(), defaultDays());
        QVERIFY(engine.loadFileCards({1}));
        QList<int> ids;
        for (const ZRFilecardRepresentation& card : engine.box(1)) {
            ids.append(card.fileCardID());
        }
        QCOMPARE(ids, taken);
        QCOMPARE(engine.numberOfFileCards(), taken.size());
        // Each taken card is handed out once.
        QList<int> drawn;
        for (int i = 0; i < taken.size(); ++i) {
            ZRFileCard* card = engine.getNextFileCard();
            drawn.append(card->id());
            QVERIFY(engine.answerRight(card));
        }
        std::sort(drawn.begin(), drawn.end());
        QCOMPARE(drawn, taken);
        QCOMPARE(thrownCode([&] { engine.getNextFileCard(); }), int(ZRException::NextCardFailed));
        QCOMPARE(engine.numberOfFileCards(), 0);
        QCOMPARE(engine.fileCardsPerBox(), QList<int>({0, taken.size(), 0, 0, 0, 0}));
    }

    void longTimeAnswers_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("newBox");
        QTest::newRow("right in box 6 stays") << 6 << true << 6;
        QTest::newRow("right in box 1") << 1 << true << 2;
        QTest::newRow("wrong in box 1 stays") << 1 << false << 1;
        QTest::newRow("wrong in box 4") << 4 << false << 3;
    }

    void longTimeAnswers()
    {
        QFETCH(int, box);
        QFETCH(bool, right);
        QFETCH(int, newBox);
        QVERIFY(F::addCard(10, 1, box));
        QVERIFY(F::addCard(11, 1, box));
        ZRLearnEngineLongTime engine(defaultProbabilities(), defaultDays());
        QVERIFY(engine.loadFileCards({1}));
        ZRFileCard* card = engine.getNextFileCard();
        const int drawn = card->id();
        const int other = drawn == 10 ? 11 : 10;
        // An answer for a card other than the one drawn stores nothing.
        ZRFileCard otherCard;
        QVERIFY(getDatabase()->loadFilecard(other, otherCard));
        QVERIFY(!engine.answerRight(&otherCard));
        QCOMPARE(F::storedBox(other, 1), box);
        QCOMPARE(F::rightAnswers(other), 0);

        QVERIFY(right ? engine.answerRight(card) : engine.answerWrong(card));
        QCOMPARE(F::storedBox(drawn, 1), newBox);
        QCOMPARE(F::storedBox(drawn, 0), box);
        QVERIFY(!F::storedActivated(drawn, 1));
        // Answered twice: the card has left the boxes.
        QVERIFY(!engine.answerRight(card));
        QCOMPARE(engine.numberOfFileCards(), 1);
        QList<int> perBox{0, 0, 0, 0, 0, 0};
        ++perBox[box - 1];
        ++perBox[newBox - 1];
        QCOMPARE(engine.fileCardsPerBox(), perBox);
    }

    void drawnCardCarriesOnlyItsOwnItems_data()
    {
        QTest::addColumn<int>("method");
        QTest::newRow("long-time") << 1;
        QTest::newRow("sequence") << 2;
        QTest::newRow("random") << 0;
    }

    void drawnCardCarriesOnlyItsOwnItems()
    {
        QFETCH(int, method);
        // Two cloze cards with gaps, a multiple-choice card with options and a text card.
        QVERIFY(F::addCard(10, 1, 1, F::epoch(), true, true, FILECARD_CLOZE, 1));
        QVERIFY(F::addInputItem(10, QStringLiteral("alpha"), QStringLiteral("u-10-1")));
        QVERIFY(F::addInputItem(10, QStringLiteral("beta"), QStringLiteral("u-10-2")));
        QVERIFY(F::addCard(11, 1, 1, F::epoch(), true, true, FILECARD_CLOZE, 2));
        QVERIFY(F::addInputItem(11, QStringLiteral("gamma"), QStringLiteral("u-11-1")));
        QVERIFY(F::addCard(12, 1, 1, F::epoch(), true, true, FILECARD_MULTIPLECHOICE, 3));
        QVERIFY(F::addOption(12, QStringLiteral("yes")));
        QVERIFY(F::addOption(12, QStringLiteral("no")));
        QVERIFY(F::addCard(13, 1, 1, F::epoch(), true, true, FILECARD_TEXT, 4));
        const QMap<int, QStringList> items{{10, {QStringLiteral("alpha"), QStringLiteral("beta")}},
                                           {11, {QStringLiteral("gamma")}},
                                           {12, {}},
                                           {13, {}}};
        const QMap<int, int> options{{10, 0}, {11, 0}, {12, 2}, {13, 0}};
        const std::unique_ptr<ZRLearnEngine> engine =
            ZRLearnEngineFactory::createLearnEngine(method, {1});
        QSet<int> seen;
        for (int i = 0; i < 12 && seen.size() < 4; ++i) {
            ZRFileCard* card = engine->getNextFileCard();
            seen.insert(card->id());
            QStringList answers;
            for (const ZRAnswerInputItem* item : card->answerInputItems()) {
                answers.append(item->answer());
            }
            QCOMPARE(answers, items.value(card->id()));
            QCOMPARE(card->multipleChoiceOptions().size(), options.value(card->id()));
            // Nothing of an earlier card stays behind as a child of the object.
            QCOMPARE(card->findChildren<ZRAnswerInputItem*>().size(),
                     items.value(card->id()).size());
            QCOMPARE(card->findChildren<ZRMultipleChoiceOption*>().size(),
                     options.value(card->id()));
            // A wrong answer keeps a random card in box 1, so every card comes round.
            QVERIFY(engine->answerWrong(card));
        }
        QCOMPARE(seen.size(), 4);
    }

    // --- Sequence method ---------------------------------------------------------

    void sequenceRounds_data()
    {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QList<int>>("draws");
        QTest::newRow("all right")
            << QList<bool>({true, true, true}) << QList<int>({10, 11, 12, 0, 0});
        QTest::newRow("B wrong once")
            << QList<bool>({true, false, true, true}) << QList<int>({10, 11, 12, 0, 11, 0, 0});
        QTest::newRow("B wrong twice, C wrong")
            << QList<bool>({true, false, false, false, true, true})
            << QList<int>({10, 11, 12, 0, 11, 12, 0, 11, 0, 0});
    }

    void sequenceRounds()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(QList<int>, draws);
        // Lessons [A, B] and [C], given in that order; lesson 2 holds the lower card ids
        // to show that the order of the lessons given counts, not their ids.
        QVERIFY(F::addLesson(3));
        QVERIFY(F::addCard(10, 3, 1, F::epoch(), false, true, 0, 1));
        QVERIFY(F::addCard(11, 3, 1, F::epoch(), false, true, 0, 2));
        QVERIFY(F::addCard(12, 2, 1, F::epoch(), false, true, 0, 1));
        ZRLearnEngineSequence engine;
        QVERIFY(engine.loadFileCards({3, 2}));
        QList<int> drawn;
        int answer = 0;
        for (int i = 0; i < draws.size(); ++i) {
            try {
                ZRFileCard* card = engine.getNextFileCard();
                drawn.append(card->id());
                QVERIFY(answer < answers.size());
                const bool right = answers.at(answer++);
                QVERIFY(right ? engine.answerRight(card) : engine.answerWrong(card));
            } catch (const ZRException& e) {
                QCOMPARE(int(e.errorCode()), int(ZRException::NextCardFailed));
                drawn.append(0);
                if (i == 3) {
                    QCOMPARE(engine.numberOfFileCards(), 3);
                    QCOMPARE(engine.numberOfFileCardsToRepeat(), answers.mid(0, 3).count(false));
                }
            }
        }
        QCOMPARE(drawn, draws);
        QCOMPARE(answer, answers.size());
    }

    void sequenceBoxes()
    {
        QVERIFY(F::addCard(10, 1, 1, F::epoch(), false, true, 0, 1));
        QVERIFY(F::addCard(11, 1, 6, F::epoch(), false, true, 0, 2));
        QVERIFY(F::addCard(12, 1, 2, F::epoch(), false, true, 0, 3));
        QVERIFY(F::addCard(13, 1, 4, F::epoch(), false, false, 0, 4));
        // A damaged row: box 0 is taken as box 1.
        QVERIFY(F::addCard(14, 1, 0, F::epoch(), false, true, 0, 5));
        ZRLearnEngineSequence engine;
        QVERIFY(engine.loadFileCards({1}));
        QCOMPARE(engine.fileCardsPerBox(), QList<int>({1, 1, 0, 1, 0, 1}));
        QVERIFY(engine.answerWrong(engine.getNextFileCard()));
        QVERIFY(engine.answerRight(engine.getNextFileCard()));
        QVERIFY(engine.answerRight(engine.getNextFileCard()));
        // Card 13 has no statistics record of this computer: false and not queued.
        QVERIFY(!engine.answerWrong(engine.getNextFileCard()));
        const qint64 logStart = ZRTestLog::size();
        QVERIFY(engine.answerRight(engine.getNextFileCard()));
        QVERIFY(ZRTestLog::since(logStart).contains(
            QStringLiteral("card 14 is stored in box 0, which does not exist")));
        QCOMPARE(F::storedBox(14, 2), 2);
        QCOMPARE(F::storedBox(10, 2), 1);
        QCOMPARE(F::storedBox(11, 2), 6);
        QCOMPARE(F::storedBox(12, 2), 3);
        QCOMPARE(F::storedBox(13, 2), 4);
        QCOMPARE(engine.fileCardsPerBox(), QList<int>({1, 1, 1, 1, 0, 1}));
        QCOMPARE(engine.numberOfFileCardsToRepeat(), 1);
        QCOMPARE(drawIds(engine, 3), QList<int>({0, 10, 0}));
    }

    void sequenceOrderOption_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("lessonOrder");
        QTest::newRow("0") << "0" << true;
        QTest::newRow("missing") << QString() << true;
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("1") << "1" << false;
    }

    void sequenceOrderOption()
    {
        QFETCH(QString, order);
        QFETCH(bool, lessonOrder);
        if (order.isNull()) {
            QVERIFY(F::removeOption(QStringLiteral("random_order_sequence")));
        } else {
            QVERIFY(F::setOption(QStringLiteral("random_order_sequence"), order));
        }
        QList<int> inLessonOrder;
        for (int i = 0; i < 12; ++i) {
            QVERIFY(F::addCard(20 + i, i < 6 ? 2 : 1, 1, F::epoch(), false, true, 0, i));
        }
        for (int i = 0; i < 12; ++i) {
            inLessonOrder.append(i < 6 ? 26 + i : 14 + i);
        }
        QList<QList<int>> sessions;
        for (quint32 seed : {1u, 2u}) {
            ZRLearnRandom::setFixedSeed(seed);
            ZRLearnEngineSequence engine;
            QVERIFY(engine.loadFileCards({1, 2}));
            sessions.append(drawIds(engine, 12));
        }
        ZRLearnRandom::setFixedSeed(20260310);
        QList<int> sorted = sessions.at(0);
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted.size(), 12);
        QCOMPARE(sorted.first(), 20);
        QCOMPARE(sorted.last(), 31);
        if (lessonOrder) {
            QCOMPARE(sessions.at(0), inLessonOrder);
            QCOMPARE(sessions.at(1), inLessonOrder);
        } else {
            QVERIFY(sessions.at(0) != sessions.at(1));
        }
    }

    void sequenceSkipsACardThatCannotBeLoaded()
    {
        QVERIFY(F::addCard(10, 1, 1, F::epoch(), false, true, 0, 1));
        QVERIFY(F::addCard(11, 1, 1, F::epoch(), false, true, 0, 2));
        QVERIFY(F::addCard(12, 1, 1, F::epoch(), false, true, 0, 3));
        ZRLearnEngineSequence engine;
        QVERIFY(engine.loadFileCards({1}));
        QVERIFY(ZRTestSql::exec(QStringLiteral("DELETE FROM ZRFileCard WHERE id = 11")));
        const qint64 logStart = ZRTestLog::size();
        QCOMPARE(drawIds(engine, 3), QList<int>({10, 12, 0}));
        QVERIFY(ZRTestLog::since(logStart).contains(QStringLiteral("card 11 could not be loaded")));
        QVERIFY(!engine.loadFileCards({}));
        QCOMPARE(engine.numberOfFileCards(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_LearnEngines)
#include "tst_learnengines.moc"
