#include "ZRLearningMethodDao.h"

ZRLearningMethodDao::ZRLearningMethodDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}
