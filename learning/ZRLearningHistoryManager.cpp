#include "ZRLearningHistoryManager.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRLearningHistory.h"
#include "ZRLearningHistoryDao.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRModelClock.h"
#include "ZRSystemInformation.h"
#include "ZRUserInputEvent.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QMap>

namespace {
// Every record is the local user's.
constexpr int kUserKey = 1;

QString textDate(qint64 msecsSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC).toString(Qt::TextDate);
}

} // namespace

ZRLearningHistoryManager::ZRLearningHistoryManager(ZRLearningMethod method, QObject* parent,
                                                   int idleLimitSeconds, int tickIntervalMs)
    : QObject(parent)
    , m_method(method)
    , m_boxCounts(method.id())
    , m_hardwareId(ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString())
    , m_idleLimitSeconds(idleLimitSeconds)
{
    log(QStringLiteral("Initialized with %1 second(s)").arg(m_idleLimitSeconds));
    log(QStringLiteral("For learning method \"%1\"").arg(m_method.name()));
    m_startMark = now();
    m_lastInput = m_startMark;
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
    m_pTimer = std::make_unique<QTimer>();
    m_pTimer->setInterval(tickIntervalMs);
    m_pTimer->setSingleShot(false);
    connect(m_pTimer.get(), &QTimer::timeout, this, &ZRLearningHistoryManager::timerTick);
    m_pTimer->start();
    emit learningHistoryTimerStarted();
}

ZRLearningHistoryManager::~ZRLearningHistoryManager()
{
    log(QStringLiteral("Deinitializing manager [ Stopping Timer, "));
    closeExamRecord();
    m_pTimer->stop();
    emit learningHistoryTimerStopped();
    m_pTimer->disconnect();
    m_pTimer.reset();
    if (m_pDayRecord) {
        log(QStringLiteral("Storing learning history object, "));
        if (!store(*m_pDayRecord, m_hardwareId)) {
            log(QStringLiteral("Coud not save Learning History before deletion while "
                               "deintialization of manager."));
        }
    }
    log(QStringLiteral("Deleting "));
    m_pDayRecord.reset();
    log(QStringLiteral("]"));
}

qint64 ZRLearningHistoryManager::now()
{
    return ZRModelClock::currentMSecsSinceEpoch();
}

void ZRLearningHistoryManager::log(const QString& text)
{
    ZRLogger::instance()->info(QStringLiteral("LearningHistoryManager > ") + text);
}

bool ZRLearningHistoryManager::store(ZRLearningHistory& record, const QString& hardwareId)
{
    return getDatabase()->storeLearningHistory(&record, kUserKey, hardwareId);
}

ZRLearningHistory* ZRLearningHistoryManager::currentLearningHistoryObjectReference()
{
    const bool outdated =
        !m_pDayRecord || ZRLearningHistoryDao::today() >
                             ZRLearningHistoryDao::dayOfTimestamp(m_pDayRecord->timestamp());
    if (!outdated) {
        return m_pDayRecord.get();
    }
    const bool replacing = bool(m_pDayRecord);
    if (replacing) {
        // While the clock runs, the old day keeps the time up to now.
        const qint64 current = now();
        if (isTimerRunning() && m_lastTick != 0 && current <= m_lastTick + kSuspendGapMs) {
            m_pDayRecord->setDurationInSeconds(int(m_baseSeconds + (current - m_startMark) / 1000));
        }
        log(QStringLiteral("Old history object from %1 must be replaced")
                .arg(textDate(m_pDayRecord->timestamp())));
        if (!store(*m_pDayRecord, m_hardwareId)) {
            log(QStringLiteral("Coud not save Learning History before deletion within "
                               "currentLearningHistoryObjectReference()"));
        }
        m_pDayRecord.reset();
    }

    m_pDayRecord = std::make_unique<ZRLearningHistory>(nullptr);
    m_baseSeconds = 0;
    if (getDatabase()->loadLearningHistoryForToday(m_pDayRecord.get(), m_method.id(), m_hardwareId,
                                                   0)) {
        log(QStringLiteral("Learning history Object from %1 was loaded. Valid for learning "
                           "method \"%2\".")
                .arg(textDate(m_pDayRecord->timestamp()), m_method.name()));
        m_baseSeconds = m_pDayRecord->durationInSeconds();
        m_startMark = now() - 999;
        return m_pDayRecord.get();
    }

    log(QStringLiteral("Creating a new history Object: %1").arg(textDate(now())));
    m_pDayRecord->setMethod_ref(m_method.id());
    m_pDayRecord->setDevice_ref(m_hardwareId);
    m_pDayRecord->setChanged(true);
    refreshBoxCounts(*m_pDayRecord);
    if (!store(*m_pDayRecord, m_hardwareId)) {
        log(QStringLiteral("Coud not save Learning History after creation within "
                           "currentLearningHistoryObjectReference()"));
    }
    if (replacing) {
        // The new day counts from now; the time before belongs to the old record.
        m_startMark = now();
    }
    return m_pDayRecord.get();
}

void ZRLearningHistoryManager::refreshBoxCounts(ZRLearningHistory& record)
{
    QMap<int, int> counts;
    int learnedToday = 0;
    if (!m_boxCounts.counts(0, counts, learnedToday)) {
        log(QStringLiteral("Error counting number of filecards in boxes."));
        return;
    }
    for (int box = 1; box <= 6; ++box) {
        record.setCardsInBox(box, counts.value(box, 0));
    }
    record.setChanged(true);
}

void ZRLearningHistoryManager::countCardsLearnedToday(ZRLearningHistory& record)
{
    QMap<int, int> counts;
    int learnedToday = 0;
    if (!m_boxCounts.counts(0, counts, learnedToday)) {
        log(QStringLiteral("Error counting number of filecards in boxes for today."));
        return;
    }
    record.setNumberOfFilecardAnswered(learnedToday);
}

qint64 ZRLearningHistoryManager::elapsedSeconds()
{
    const qint64 current = now();
    if (m_lastTick == 0) {
        m_lastTick = current;
    }
    return (current - m_startMark) / 1000;
}

void ZRLearningHistoryManager::timerTick()
{
    ZRLearningHistory* h = currentLearningHistoryObjectReference();
    const qint64 current = now();
    if (m_lastTick == 0) {
        m_lastTick = current;
    }
    const qint64 period = (current - m_startMark) / 1000;
    const qint64 idle = (current - m_lastInput) / 1000;

    if (current > m_lastTick + kSuspendGapMs) {
        m_pTimer->stop();
        log(QStringLiteral("Probably woke up from Hibernation. Learning should be stopped."));
        m_baseSeconds = m_pDayRecord->durationInSeconds();
        if (!store(*m_pDayRecord, m_hardwareId)) {
            log(QStringLiteral("Coud not save Learning History inside hibernation exception "
                               "handler."));
        }
        emit learningHistoryTimerStopped();
    } else {
        h->setDurationInSeconds(int(m_baseSeconds + period));
        bookExamTime();
        if (idle <= m_idleLimitSeconds) {
            emit learningHistoryTimerTick(h->durationInSeconds());
        } else {
            m_pTimer->stop();
            log(QStringLiteral("No user interaction registered. Sleeping."));
            m_baseSeconds = h->durationInSeconds();
            if (!store(*h, m_hardwareId)) {
                log(QStringLiteral(
                    "Coud not save Learning History before deletion after timer was stopped."));
            }
            emit learningHistoryTimerStopped();
        }
    }
    m_lastTick = current;
}

bool ZRLearningHistoryManager::eventFilter(QObject* watched, QEvent* event)
{
    if (ZRUserInputEvent::isUserInput(event->type())) {
        m_lastInput = now();
        if (!m_pTimer->isActive()) {
            log(QStringLiteral("Awaking timer from Sleep."));
            m_startMark = m_lastInput;
            m_examMark = m_lastInput;
            m_lastTick = m_startMark;
            m_pTimer->start();
            emit learningHistoryTimerStarted();
        }
    }
    return QObject::eventFilter(watched, event);
}

void ZRLearningHistoryManager::slotControllerDrewFileCard(ZRFileCard* fileCard)
{
    if (fileCard == nullptr) {
        return;
    }
    // The card before is no longer on screen: its exam keeps what it had.
    closeExamRecord();
    // Where the card stands, so that its answer moves it in the kept counts.
    m_boxCounts.cardWillChange(fileCard->id());
    const qlonglong exam = examOfLesson(fileCard->lessonKey());
    if (exam <= 0) {
        return;
    }
    m_examMark = now();
    m_pExamRecord = std::make_unique<ZRLearningHistory>(nullptr);
    if (!getDatabase()->loadLearningHistoryForToday(m_pExamRecord.get(), m_method.id(),
                                                    m_hardwareId, exam)) {
        m_pExamRecord->setMethod_ref(m_method.id());
        m_pExamRecord->setDevice_ref(m_hardwareId);
        m_pExamRecord->setExam_ref(exam);
    }
}

qlonglong ZRLearningHistoryManager::examOfLesson(int lessonKey)
{
    auto known = m_examOfLesson.constFind(lessonKey);
    if (known == m_examOfLesson.constEnd()) {
        ZRLesson lesson(nullptr);
        if (!getDatabase()->loadLesson(nullptr, lessonKey, lesson, true)) {
            // Counted as no exam, and not remembered, so the next answer asks again.
            return 0;
        }
        known = m_examOfLesson.insert(lessonKey, lesson.learnGroupExam());
    }
    return *known;
}

void ZRLearningHistoryManager::bookExamTime()
{
    if (!m_pExamRecord) {
        return;
    }
    const qint64 current = now();
    const qint64 delta = current - m_examMark;
    qDebug().noquote() << QStringLiteral("Add Time: %1").arg(delta);
    m_pExamRecord->setDurationInMs(m_pExamRecord->durationInMs() + delta);
    m_pExamRecord->setDurationInSeconds(int(m_pExamRecord->durationInMs() / 1000));
    m_examMark = current;
}

void ZRLearningHistoryManager::closeExamRecord()
{
    if (!m_pExamRecord) {
        return;
    }
    bookExamTime();
    const qlonglong exam = m_pExamRecord->exam_ref();
    QMap<int, int> counts;
    int learnedToday = 0;
    for (int box = 1; box <= 6; ++box) {
        m_pExamRecord->setCardsInBox(box, 0);
    }
    if (m_boxCounts.counts(exam, counts, learnedToday)) {
        for (int box = 1; box <= 6; ++box) {
            m_pExamRecord->setCardsInBox(box, counts.value(box, 0));
        }
        m_pExamRecord->setNumberOfFilecardAnswered(learnedToday);
    }
    m_pExamRecord->setChanged(true);
    store(*m_pExamRecord, m_pExamRecord->device_ref());
    m_pExamRecord.reset();
}

void ZRLearningHistoryManager::filecardAnswered(bool right)
{
    // The answer is written: the kept counts follow the card before anything reads them.
    m_boxCounts.cardChanged();
    if (m_pExamRecord) {
        if (right) {
            m_pExamRecord->setRightAnswerCount(m_pExamRecord->rightAnswerCount() + 1);
        } else {
            m_pExamRecord->setWrongAnswerCount(m_pExamRecord->wrongAnswerCount() + 1);
        }
    }
    closeExamRecord();
    ZRLearningHistory* h = currentLearningHistoryObjectReference();
    countCardsLearnedToday(*h);
    if (right) {
        log(QStringLiteral("Right answers plus one"));
        h->setRightAnswerCount(h->rightAnswerCount() + 1);
    } else {
        log(QStringLiteral("Wrong answers plus one"));
        h->setWrongAnswerCount(h->wrongAnswerCount() + 1);
    }
    refreshBoxCounts(*h);
    if (!store(*h, m_hardwareId)) {
        log(QStringLiteral("Coud not save Learning History within filecardAnswered()"));
    }
}

void ZRLearningHistoryManager::filecardAnswerNotStored(bool right)
{
    if (!m_pDayRecord) {
        return;
    }
    if (right) {
        m_pDayRecord->setRightAnswerCount(qMax(0, m_pDayRecord->rightAnswerCount() - 1));
    } else {
        m_pDayRecord->setWrongAnswerCount(qMax(0, m_pDayRecord->wrongAnswerCount() - 1));
    }
    // The counts followed the card into its new box, which the database no longer holds.
    m_boxCounts.takeBackLastChange();
    countCardsLearnedToday(*m_pDayRecord);
    refreshBoxCounts(*m_pDayRecord);
}
