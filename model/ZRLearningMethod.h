#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// The learning method id: 0 random, 1 long-time (six boxes with day intervals),
// 2 sequence. Any other number becomes 0.
class ZRLearningMethod
{
public:
    explicit ZRLearningMethod(int id = 0);

    int id() const { return m_id; }
    // The translated name in the program language.
    QString name() const;

    static ZRLearningMethod random();
    static ZRLearningMethod longTime();
    static ZRLearningMethod sequence();
    static QList<ZRLearningMethod> allLearningMethods();
    static QList<int> allLearningMethodIds();

    bool operator==(const ZRLearningMethod& other) const { return m_id == other.m_id; }
    bool operator!=(const ZRLearningMethod& other) const { return m_id != other.m_id; }

private:
    int m_id;
};
Q_DECLARE_METATYPE(ZRLearningMethod)
