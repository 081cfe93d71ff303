#pragma once

#include "ZRFaultOperation.h"

#include <functional>

// Stores a lesson tree of 1,000 cards (a lesson with sub-lessons two levels deep, cards of
// every type) as an import does, loads it back and deletes it with everything it holds.
// Each of the two is all or nothing: the database holds the tree before, after storing or
// after deleting it, and nothing in between (but the user data rows the loading between
// the two gives the cards, which it writes lesson by lesson).
class ZRLessonTreeOperation : public ZRFaultOperation
{
public:
    static constexpr int kCards = 1000;

    QString name() const override { return QStringLiteral("lesson-tree"); }
    QStringList steps() const override;
    bool prepare(ZRFaultEnvironment& env) override;
    bool run(ZRFaultEnvironment& env, int round) override;
    void check(ZRFaultEnvironment& env, int round, const QStringList& acknowledged) override;

private:
    using Callback = std::function<void(const QString&)>;
    // The operation on the open database; acknowledges through ack. loaded is called once
    // the stored tree is loaded again: the loading gives each card that has none its user
    // data row, lesson by lesson.
    static bool storeAndDelete(int round, const Callback& ack, const Callback& loaded);
};
