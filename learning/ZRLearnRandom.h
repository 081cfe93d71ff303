#pragma once

#include <QtGlobal>

#include <optional>

// The random numbers of the learning methods: one process-wide generator, seeded with
// the current time in seconds (of the model clock) whenever a random or long-time
// engine is built and before the sequence engine shuffles its cards. Tests fix the
// seed, so that every run draws the same cards.
class ZRLearnRandom
{
public:
    // The largest number next() answers.
    static constexpr int kMax = 0x7fffffff;

    // Seeds with the fixed seed when one is set, else with the model clock's current
    // time in whole seconds since the epoch.
    static void seedFromClock();
    static void seed(quint32 value);
    // The next number, 0 to kMax inclusive, evenly spread.
    static int next();

    // Every later seedFromClock() seeds with this value; no value returns to the clock.
    static void setFixedSeed(std::optional<quint32> seed);
};
