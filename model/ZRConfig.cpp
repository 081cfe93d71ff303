#include "ZRConfig.h"

ZRConfig::ZRConfig(QObject* parent) : ZRBusinessLogicObject(parent) {}

ZRConfig::ZRConfig(const ZRConfig& other)
    : ZRBusinessLogicObject(nullptr), m_key(other.m_key), m_value(other.m_value)
{
    copyBaseState(other);
}

ZRConfig::~ZRConfig()
{
    clear();
}

void ZRConfig::clear()
{
    m_key.clear();
    m_value.clear();
    setChanged(false);
}
