#pragma once

#include "ZRKeptBoxCounts.h"
#include "ZRLearningMethod.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class ZRFileCard;
class ZRLearningHistory;

// Measures how long the learner really works and books it, with the answers, into the
// learning history: one record per local day, learning method and computer (the day
// record) and, while a card of an exam lesson is on screen, one record of that exam
// (the exam record). The learn controller makes one manager per session, tells it of
// drawn cards through slotControllerDrewFileCard() and of answers through
// filecardAnswered(), and deletes it at the end of the session.
//
// The clock:
// - it runs while the learner works: a tick every tick interval (1 s) books the time
//   since the start mark into the day record and the exam record;
// - after more than the idle limit (180 s) without mouse or keyboard input it sleeps:
//   the idle time up to that tick is counted, the day record is stored and
//   learningHistoryTimerStopped() is emitted;
// - a gap of more than a minute between two ticks (the computer was suspended) stops
//   it without counting the gap;
// - the next mouse or keyboard event anywhere in the application wakes it again
//   (learningHistoryTimerStarted()), counting on from the booked duration.
//
// Days are local calendar days (ZRLearningHistoryDao::today()). The day record is
// replaced at the first tick or answer on a later day: the old one is stored, and the
// new day counts from that moment on, so no time is booked twice. Every record is
// stored for user 1 under this computer's hardware id.
//
// All times come from the model clock; everything runs on the GUI thread.
class ZRLearningHistoryManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultIdleLimitSeconds = 180;
    static constexpr int kDefaultTickIntervalMs = 1000;
    // A longer gap between two ticks means that the computer was asleep.
    static constexpr qint64 kSuspendGapMs = 60000;

    // Installs itself as event filter on the application and starts the clock. Throws
    // ZRException code 23 when the hardware id of this computer cannot be read.
    explicit ZRLearningHistoryManager(ZRLearningMethod method, QObject* parent = nullptr,
                                      int idleLimitSeconds = kDefaultIdleLimitSeconds,
                                      int tickIntervalMs = kDefaultTickIntervalMs);
    // Books the exam record, stores both records and stops the clock.
    ~ZRLearningHistoryManager() override;

    // Books one answer, once the card's new box is written: into the exam record (which
    // is then closed and stored) and into the day record, whose box counts and cards
    // learned today are refreshed before it is stored. The counts are those of the
    // collection when the session first needed them, with every card answered since in
    // the box the database holds for it (ZRKeptBoxCounts); an answer never counts the
    // collection again.
    void filecardAnswered(bool right);
    // Takes back the answer filecardAnswered() counted into the day record when the
    // transaction that stored it did not commit, with the card's move in the box counts
    // and cards learned today, so that the next store of the record does not count it.
    void filecardAnswerNotStored(bool right);
    // The day record, loaded or created on first use and replaced once it is outdated;
    // it belongs to the manager.
    ZRLearningHistory* currentLearningHistoryObjectReference();
    // Whole seconds since the start of the running period.
    qint64 elapsedSeconds();

    bool isTimerRunning() const { return m_pTimer && m_pTimer->isActive(); }
    int idleLimitSeconds() const { return m_idleLimitSeconds; }
    // The record of the exam of the card on screen, or null; it belongs to the manager.
    ZRLearningHistory* examRecord() const { return m_pExamRecord.get(); }

signals:
    void learningHistoryTimerStarted();
    void learningHistoryTimerTick(int accuSeconds);
    void learningHistoryTimerStopped();

public slots:
    void timerTick();
    // Opens the exam record when the card belongs to an exam lesson (the exam of each
    // lesson is read at its first card of the session); a card drawn while another one's
    // exam record is open closes that record first. Notes where the card stands in the box
    // counts, which its answer then changes (the first draw of a session counts the
    // collection). Null changes nothing.
    void slotControllerDrewFileCard(ZRFileCard* fileCard);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static qint64 now();
    static void log(const QString& text);
    bool store(ZRLearningHistory& record, const QString& hardwareId);
    void refreshBoxCounts(ZRLearningHistory& record);
    void countCardsLearnedToday(ZRLearningHistory& record);
    // The exam of a lesson, read once per session and lesson.
    qlonglong examOfLesson(int lessonKey);
    void bookExamTime();
    void closeExamRecord();

    ZRLearningMethod m_method;
    // The box counts and cards learned today that the records get, counted once and then
    // moved along with each answered card.
    ZRKeptBoxCounts m_boxCounts;
    QString m_hardwareId;
    std::unique_ptr<ZRLearningHistory> m_pDayRecord;
    int m_idleLimitSeconds;
    std::unique_ptr<QTimer> m_pTimer;
    qint64 m_startMark = 0;
    qint64 m_lastInput = 0;
    qint64 m_lastTick = 0;
    qint64 m_examMark = 0;
    std::unique_ptr<ZRLearningHistory> m_pExamRecord;
    qint64 m_baseSeconds = 0;
    QHash<int, qlonglong> m_examOfLesson;
};
