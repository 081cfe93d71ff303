#pragma once

#include <QList>

// Tests menu conditions (ZRMenuCondition codes) against the current selection and the
// card clipboard. Holds no data; every call reads the selection anew.
class ZRMenuConditionEvaluator
{
public:
    // Whether every condition holds, tested in list order up to the first that fails.
    // A code the evaluator does not know is passed over; an empty list holds.
    bool allHold(QList<int> conditions) const;

private:
    bool holds(int condition) const;
};
