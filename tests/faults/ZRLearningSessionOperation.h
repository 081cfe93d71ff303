#pragma once

#include "ZRFaultOperation.h"

#include <functional>

// Books answers in a learning session as the learning page does: the learn controller of
// the random method draws a card, the learner answers it right or wrong, and the answer's
// statistic, the card's box and counts and the learning history land in one transaction.
// Each answer the controller reports booked is acknowledged. After any disturbance the
// database holds the state after some whole number of answers (at least those
// acknowledged) and the user data rows of the cards drawn so far, and the next session
// books its answers on top of it.
class ZRLearningSessionOperation : public ZRFaultOperation
{
public:
    static constexpr int kAnswers = 40;

    QString name() const override { return QStringLiteral("learning-session"); }
    QStringList steps() const override;
    bool prepare(ZRFaultEnvironment& env) override;
    bool run(ZRFaultEnvironment& env, int round) override;
    void check(ZRFaultEnvironment& env, int round, const QStringList& acknowledged) override;

private:
    using Callback = std::function<void(const QString&)>;
    // The session of the round on the open database; calls answered after each answer the
    // controller reports booked, and drawn after each draw (which gives a card without one
    // its user data row) and once the session is stopped. False when the controller
    // refuses an answer.
    static bool learn(int round, const Callback& answered, const Callback& drawn);
};
