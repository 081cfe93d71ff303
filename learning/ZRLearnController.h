#pragma once

#include "ZRLearningMethod.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

class ZRAnswerStatistics;
class ZRFileCard;
class ZRLearnEngine;
class ZRLearningHistoryManager;
class ZRLesson;

// One learning session of the learning page: owns the engine of the chosen learning
// method, draws cards and announces each with signalFileCardDrawn(), records one answer
// statistic per shown card (from the draw to the answer), passes each answer to the
// engine and keeps the learning-history manager informed. In the random method it also
// keeps the last ten cards from coming back too soon.
//
// Calling order: construct, connect to signalFileCardDrawn(), startLearning(); then for
// each announced card fileCardAnsweredRight() or fileCardAnsweredWrong() followed by
// drawNextFileCard(); finally stopLearning() and deletion.
//
// State contract for the learning page:
// - drawnFileCard() is the card announced last, or null after a draw that found none
//   (and before the first draw). It is the engine's object: valid until the next draw
//   or the controller's deletion, never to be deleted by the page.
// - answerStatistics() is the pending answer of the drawn card, already there when
//   signalFileCardDrawn() is emitted with a card, and null once the card is answered,
//   after a draw without a card and after stopLearning(). The page sets its answer time
//   when the learner reveals the answer; without it the time of the answer is used.
// - A null announcement means that the engine has nothing to give for now: the end of
//   the session in the random and long-time methods, the end of a round in the
//   sequence method, after which the page may draw again to start the repeat round.
// - Each announced card takes exactly one answer; an answer without a pending card
//   (after a null draw, or a second answer) is refused: it returns false and changes
//   nothing.
// - An answer lands as one: its answer statistic, the card's box and counts and the
//   learning history are stored in one transaction. True from an answer means that
//   transaction committed with the card in its new box.
class ZRLearnController : public QObject
{
    Q_OBJECT
public:
    // How many engine draws the random method makes to find a card not drawn recently.
    static constexpr int kRecentDrawAttempts = 40;
    // How many recently drawn cards the random method keeps back.
    static constexpr int kRecentCards = 10;

    // Builds the engine of the method for the lessons and loads their cards; passes on
    // ZRException code 37 when the engine cannot be set up.
    ZRLearnController(ZRLearningMethod method, QList<int> lessonIds, QObject* parent = nullptr);
    // Runs a session on an engine that is loaded already (not null).
    explicit ZRLearnController(std::unique_ptr<ZRLearnEngine> engine, QObject* parent = nullptr);
    ~ZRLearnController() override;

    // Sets the answer counts to 0, starts the learning history (once) and draws the
    // first card. Throws nothing: a failure is logged.
    void startLearning();
    // Draws the next card and announces it (or null).
    void drawNextFileCard();
    // Book an answer for the drawn card; false when there is none awaiting an answer.
    // False, with the failure logged, when the engine could not store the card's box:
    // the answer statistic and the history count the answer all the same, but the card
    // stays in its box, in the engine too. False, with the failure logged, when the
    // answer statistic cannot be stored or the transaction does not commit: then nothing
    // of the answer is in the database nor in the counts, nor in the engine's boxes
    // (fileCardsPerBox(), the cards to repeat, the next draws). Either way the card takes
    // no further answer.
    bool fileCardAnsweredRight();
    bool fileCardAnsweredWrong();
    // Stores and ends the learning history and drops the pending answer; the engine,
    // the counts and the drawn card stay until deletion.
    void stopLearning();

    int numberOfFileCards() const;
    int numberOfFileCardsToRepeat() const;
    QList<int> fileCardsPerBox() const;
    // Seconds learned in the running period of the learning history; 0 when no session
    // runs.
    qint64 learnedSeconds() const;
    // The answers of the session under "right" and "wrong".
    QMap<QString, qint64> answerCounts() const { return m_answerCounts; }
    ZRAnswerStatistics* answerStatistics() const { return m_pAnswerStatistics.get(); }
    ZRFileCard* drawnFileCard() const { return m_pDrawnCard; }
    ZRLearnEngine* engine() const { return m_pEngine.get(); }
    ZRLearningHistoryManager* historyManager() const { return m_pHistoryManager.get(); }
    // The cards drawn last in the random method, oldest first.
    const QList<int>& recentCardIds() const { return m_recentCardIds; }
    // The lesson of that key as the session first read it, card count included: each
    // lesson is read once per session, not at every card drawn from it, so changes made
    // to it meanwhile show in the next session. Null when it cannot be read (it is tried
    // again next time). Belongs to the controller.
    const ZRLesson* sessionLesson(int lessonKey);

signals:
    void signalFileCardDrawn(ZRFileCard* drawnFileCard);

private:
    ZRFileCard* drawFromEngine();
    void createAnswerStatistics(ZRFileCard* card);
    bool answer(bool right);

    ZRFileCard* m_pDrawnCard = nullptr;
    std::unique_ptr<ZRLearnEngine> m_pEngine;
    std::unique_ptr<ZRAnswerStatistics> m_pAnswerStatistics;
    std::unique_ptr<ZRLearningHistoryManager> m_pHistoryManager;
    QMap<QString, qint64> m_answerCounts;
    QList<int> m_recentCardIds;
    std::map<int, std::unique_ptr<ZRLesson>> m_lessons;
};
