#include "ZRLearningMethod.h"

#include "ZRTextTable.h"

namespace {
const qint64 TEXT_RANDOM = 14046;
const qint64 TEXT_LONG_TIME = 19204;
const qint64 TEXT_SEQUENCE = 29085;
const qint64 TEXT_UNKNOWN = 30400;
} // namespace

ZRLearningMethod::ZRLearningMethod(int id) : m_id(id >= 0 && id <= 2 ? id : 0) {}

QString ZRLearningMethod::name() const
{
    switch (m_id) {
    case 0:
        return ZRTextTable::text(TEXT_RANDOM);
    case 1:
        return ZRTextTable::text(TEXT_LONG_TIME);
    case 2:
        return ZRTextTable::text(TEXT_SEQUENCE);
    default:
        return ZRTextTable::text(TEXT_UNKNOWN);
    }
}

ZRLearningMethod ZRLearningMethod::random()
{
    return ZRLearningMethod(0);
}

ZRLearningMethod ZRLearningMethod::longTime()
{
    return ZRLearningMethod(1);
}

ZRLearningMethod ZRLearningMethod::sequence()
{
    return ZRLearningMethod(2);
}

QList<ZRLearningMethod> ZRLearningMethod::allLearningMethods()
{
    return {random(), longTime(), sequence()};
}

QList<int> ZRLearningMethod::allLearningMethodIds()
{
    return {0, 1, 2};
}
