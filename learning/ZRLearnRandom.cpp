#include "ZRLearnRandom.h"

#include "ZRModelClock.h"

#include <random>

namespace {

std::mt19937& generator()
{
    static std::mt19937 instance;
    return instance;
}

std::optional<quint32>& fixedSeed()
{
    static std::optional<quint32> seed;
    return seed;
}

} // namespace

void ZRLearnRandom::seedFromClock()
{
    const std::optional<quint32>& fixed = fixedSeed();
    seed(fixed ? *fixed : quint32(ZRModelClock::currentMSecsSinceEpoch() / 1000));
}

void ZRLearnRandom::seed(quint32 value)
{
    generator().seed(value);
}

int ZRLearnRandom::next()
{
    return int(generator()() & quint32(kMax));
}

void ZRLearnRandom::setFixedSeed(std::optional<quint32> seed)
{
    fixedSeed() = seed;
}
