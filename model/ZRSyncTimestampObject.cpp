#include "ZRSyncTimestampObject.h"

#include "ZRModelClock.h"

ZRSyncTimestampObject::ZRSyncTimestampObject(QObject* parent)
    : QObject(parent), m_timestamp(ZRModelClock::currentUtc())
{}
