#pragma once

#include <QObject>

// A plain record of one learning step: four integers, in constructor order.
class ZRLearnHistory : public QObject
{
    Q_OBJECT

public:
    ZRLearnHistory(int first, int second, int third, int fourth, QObject* parent = nullptr);

    int first() const { return m_first; }
    int second() const { return m_second; }
    int third() const { return m_third; }
    int fourth() const { return m_fourth; }

private:
    int m_first;
    int m_second;
    int m_third;
    int m_fourth;
};
