#pragma once

#include "ZRGenericDao.h"

// The store of the learning methods themselves. The three methods are fixed in the
// program (ZRLearningMethod), so it has no operation of its own yet; the facade owns
// it like every other DAO.
class ZRLearningMethodDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRLearningMethodDao(const QString& connectionName, QObject* parent);
};
