#include "ZRLearnEngineFactory.h"

#include "ZRException.h"
#include "ZRLearnEngineLongTime.h"
#include "ZRLearnEngineRandom.h"
#include "ZRLearnEngineSequence.h"
#include "ZRLearningOptions.h"
#include "ZRTextTable.h"

#include <QVector>

namespace {
constexpr qint64 kRandomSetupText = 10423;
constexpr qint64 kLongTimeSetupText = 18997;
constexpr qint64 kUnknownMethodText = 21518;

QVector<int> boxProbabilities()
{
    QVector<int> p(6, 0);
    loadBoxProbabilities(p[0], p[1], p[2], p[3], p[4], p[5]);
    return p;
}

QVector<int> boxDays()
{
    QVector<int> d(6, 0);
    loadBoxDays(d[0], d[1], d[2], d[3], d[4], d[5]);
    return d;
}

int activationBufferSize()
{
    QString text;
    loadOptionValue(QStringLiteral("activation_buffer_size"), text);
    const int size = text.toInt(nullptr, 10);
    return size < 1 ? 1 : size;
}

[[noreturn]] void throwSetupFailed(qint64 textId)
{
    throw ZRException(ZRTextTable::text(textId), ZRException::EngineSetupFailed);
}
} // namespace

std::unique_ptr<ZRLearnEngine> ZRLearnEngineFactory::createLearnEngine(ZRLearningMethod method,
                                                                       QList<int> lessonIds)
{
    return createLearnEngine(method.id(), lessonIds);
}

std::unique_ptr<ZRLearnEngine> ZRLearnEngineFactory::createLearnEngine(int methodId,
                                                                       QList<int> lessonIds)
{
    std::unique_ptr<ZRLearnEngine> engine;
    switch (methodId) {
    case 0:
        try {
            engine =
                std::make_unique<ZRLearnEngineRandom>(boxProbabilities(), activationBufferSize());
            engine->loadFileCards(lessonIds);
        } catch (const ZRException&) {
            throwSetupFailed(kRandomSetupText);
        }
        break;
    case 1:
        try {
            engine = std::make_unique<ZRLearnEngineLongTime>(boxProbabilities(), boxDays());
            engine->loadFileCards(lessonIds);
        } catch (const ZRException&) {
            throwSetupFailed(kLongTimeSetupText);
        }
        break;
    case 2:
        engine = std::make_unique<ZRLearnEngineSequence>();
        engine->loadFileCards(lessonIds);
        break;
    default:
        throwSetupFailed(kUnknownMethodText);
    }
    return engine;
}
