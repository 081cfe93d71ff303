#include "ZRLearnController.h"

#include "ZRAnswerStatistics.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDeviceEntity.h"
#include "ZRException.h"
#include "ZRFileCard.h"
#include "ZRLearnEngine.h"
#include "ZRLearnEngineFactory.h"
#include "ZRLearningHistoryManager.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRModelClock.h"
#include "ZRSystemInformation.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

namespace {
constexpr qint64 kStartFailedText = 10990;
constexpr qint64 kAnswerNotStoredText = 9498;

QDateTime localNow()
{
    return ZRModelClock::currentUtc().toLocalTime();
}

QMap<QString, qint64> zeroCounts()
{
    return {{QStringLiteral("right"), 0}, {QStringLiteral("wrong"), 0}};
}
} // namespace

ZRLearnController::ZRLearnController(ZRLearningMethod method, QList<int> lessonIds, QObject* parent)
    : ZRLearnController(ZRLearnEngineFactory::createLearnEngine(method, lessonIds), parent)
{}

ZRLearnController::ZRLearnController(std::unique_ptr<ZRLearnEngine> engine, QObject* parent)
    : QObject(parent), m_pEngine(std::move(engine)), m_answerCounts(zeroCounts())
{}

ZRLearnController::~ZRLearnController()
{
    // The manager stores the history on its way out, before the engine goes.
    m_pHistoryManager.reset();
}

void ZRLearnController::startLearning()
{
    try {
        m_answerCounts = zeroCounts();
        if (!m_pHistoryManager) {
            m_pHistoryManager =
                std::make_unique<ZRLearningHistoryManager>(m_pEngine->learningMethod());
            connect(this, &ZRLearnController::signalFileCardDrawn, m_pHistoryManager.get(),
                    &ZRLearningHistoryManager::slotControllerDrewFileCard);
        }
        drawNextFileCard();
    } catch (const ZRException& e) {
        ZRLogger::instance()->error(QStringLiteral("%1 %2").arg(
            ZRTextTable::text(kStartFailedText), QString::fromUtf8(e.what()).trimmed()));
    }
}

ZRFileCard* ZRLearnController::drawFromEngine()
{
    if (m_pEngine->learningMethod() != ZRLearningMethod::random()) {
        return m_pEngine->getNextFileCard();
    }
    ZRFileCard* card = nullptr;
    for (int attempt = 0; attempt < kRecentDrawAttempts; ++attempt) {
        card = m_pEngine->getNextFileCard();
        if (!m_recentCardIds.contains(card->id())) {
            break;
        }
    }
    m_recentCardIds.append(card->id());
    while (m_recentCardIds.size() > kRecentCards) {
        m_recentCardIds.removeFirst();
    }
    ZRLogger::instance()->notice(
        QStringLiteral("Filecard drawn from box %1")
            .arg(card->currentBoxForLearningMethod(m_pEngine->learningMethod())));
    return card;
}

void ZRLearnController::drawNextFileCard()
{
    m_pAnswerStatistics.reset();
    m_pDrawnCard = nullptr;
    ZRFileCard* card = nullptr;
    try {
        card = drawFromEngine();
    } catch (const ZRException&) {
        emit signalFileCardDrawn(nullptr);
        return;
    }
    m_pDrawnCard = card;
    createAnswerStatistics(card);
    emit signalFileCardDrawn(card);
}

void ZRLearnController::createAnswerStatistics(ZRFileCard* card)
{
    auto statistics = std::make_unique<ZRAnswerStatistics>(nullptr);
    statistics->setStartTime(localNow());
    const ZRLearningMethod method = m_pEngine->learningMethod();
    statistics->setCurrentBox(card->currentBoxForLearningMethod(method));
    ZRDeviceEntity device;
    device.setHardwareID(m_pEngine->device().hardwareID());
    statistics->setDevice(device);
    statistics->setCard_ref(card->cloudID());
    statistics->setFilecardKey(card->id());
    statistics->setMethod_ref(method.id());
    m_pAnswerStatistics = std::move(statistics);
}

bool ZRLearnController::answer(bool right)
{
    if (!m_pAnswerStatistics || m_pDrawnCard == nullptr) {
        return false;
    }
    ZRTransactionGuard guard;
    std::unique_ptr<ZRAnswerStatistics> statistics = std::move(m_pAnswerStatistics);
    statistics->setRightAnswer(right);
    if (!statistics->answerDateTime().isValid()) {
        statistics->setAnswerTime(localNow());
    }
    if (!guard.isActive() ||
        !getDatabase()->storeAnswerStatistics(statistics.get(), m_pDrawnCard->id())) {
        // Without its statistic the answer is not booked at all.
        guard.rollback();
        ZRLogger::instance()->error(ZRTextTable::text(kAnswerNotStoredText));
        return false;
    }
    statistics.reset();

    const QString count = right ? QStringLiteral("right") : QStringLiteral("wrong");
    m_answerCounts[count] += 1;
    const bool booked =
        right ? m_pEngine->answerRight(m_pDrawnCard) : m_pEngine->answerWrong(m_pDrawnCard);
    if (!booked) {
        // The box the engine moved the card to is not in the database.
        m_pEngine->takeBackAnswer();
        ZRLogger::instance()->error(ZRTextTable::text(kAnswerNotStoredText));
    }
    if (m_pHistoryManager) {
        m_pHistoryManager->filecardAnswered(right);
    }
    if (!guard.commit()) {
        // Nothing of the answer reached the database (SQLite may have rolled the
        // transaction back at a failed write): it is not counted either.
        m_answerCounts[count] -= 1;
        if (booked) {
            m_pEngine->takeBackAnswer();
        }
        if (m_pHistoryManager) {
            m_pHistoryManager->filecardAnswerNotStored(right);
        }
        ZRLogger::instance()->error(ZRTextTable::text(kAnswerNotStoredText));
        return false;
    }
    // The statistic and the history keep the answer, but the card stayed in its box:
    // the caller must learn that the answer did not move it.
    return booked;
}

bool ZRLearnController::fileCardAnsweredRight()
{
    return answer(true);
}

bool ZRLearnController::fileCardAnsweredWrong()
{
    return answer(false);
}

void ZRLearnController::stopLearning()
{
    if (m_pHistoryManager) {
        disconnect(this, &ZRLearnController::signalFileCardDrawn, m_pHistoryManager.get(),
                   &ZRLearningHistoryManager::slotControllerDrewFileCard);
        m_pHistoryManager.reset();
    }
    m_pAnswerStatistics.reset();
}

int ZRLearnController::numberOfFileCards() const
{
    return m_pEngine->numberOfFileCards();
}

int ZRLearnController::numberOfFileCardsToRepeat() const
{
    return m_pEngine->numberOfFileCardsToRepeat();
}

QList<int> ZRLearnController::fileCardsPerBox() const
{
    return m_pEngine->fileCardsPerBox();
}

const ZRLesson* ZRLearnController::sessionLesson(int lessonKey)
{
    const auto known = m_lessons.find(lessonKey);
    if (known != m_lessons.end()) {
        return known->second.get();
    }
    auto lesson = std::make_unique<ZRLesson>(nullptr);
    if (!getDatabase()->loadLesson(nullptr, lessonKey, *lesson, false)) {
        return nullptr;
    }
    return m_lessons.emplace(lessonKey, std::move(lesson)).first->second.get();
}

qint64 ZRLearnController::learnedSeconds() const
{
    return m_pHistoryManager ? m_pHistoryManager->elapsedSeconds() : 0;
}
