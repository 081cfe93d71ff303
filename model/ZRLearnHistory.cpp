#include "ZRLearnHistory.h"

ZRLearnHistory::ZRLearnHistory(int first, int second, int third, int fourth, QObject* parent)
    : QObject(parent), m_first(first), m_second(second), m_third(third), m_fourth(fourth)
{}
