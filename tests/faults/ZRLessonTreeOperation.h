#pragma once

#include "ZRFaultOperation.h"

#include <functional>

class ZRLesson;

// Stores a lesson tree of 1,000 cards (a lesson with sub-lessons two levels deep, cards of
// every type) as an import does, loads it back and deletes it with everything it holds.
// Each of the two is all or nothing: the database holds the tree before, after storing or
// after deleting it, and nothing in between (but the user data rows the loading between
// the two gives the cards, which it writes lesson by lesson).
class ZRLessonTreeOperation : public ZRFaultOperation
{
public:
    static constexpr int kCards = 1000;

    // unguarded (for the harness's check of itself): the tree is stored lesson by lesson,
    // each lesson's cards in a transaction of their own, as an import without its own
    // transaction would store it.
    explicit ZRLessonTreeOperation(bool unguarded = false) : m_unguarded(unguarded) {}

    QString name() const override;
    QStringList steps() const override;
    bool prepare(ZRFaultEnvironment& env) override;
    bool run(ZRFaultEnvironment& env, int round) override;
    void check(ZRFaultEnvironment& env, int round, const QStringList& acknowledged) override;

private:
    using Callback = std::function<void(const QString&)>;
    // The operation on the open database; acknowledges through ack. loaded is called once
    // the stored tree is loaded again: the loading gives each card that has none its user
    // data row, lesson by lesson.
    bool storeAndDelete(int round, const Callback& ack, const Callback& loaded) const;
    bool storeUnguarded(ZRLesson& lesson, int categoryId, int parentId) const;

    bool m_unguarded;
};
