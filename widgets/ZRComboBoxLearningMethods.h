#pragma once

#include "ZRLearningMethod.h"

#include <QComboBox>
#include <QList>

// A combo box of the three learning methods (random, long-time, sequence) under
// their names in the program language; item i carries i as its Qt::UserRole data.
// Every change of the current index emits the method; filling it while it is made
// emits nothing. refillItems() renews the names (after a language change) and keeps
// the current index, emitting on the way as the box is cleared and filled.
class ZRComboBoxLearningMethods : public QComboBox
{
    Q_OBJECT
public:
    explicit ZRComboBoxLearningMethods(QWidget* parent = nullptr);

    void refillItems();
    // The method at the current index; the random method when none is current.
    ZRLearningMethod currentLearningMethod() const;

signals:
    void currentLearningMethodChanged(ZRLearningMethod learningMethod);

public slots:
    // Connected to QComboBox's signal of the same name; emits currentLearningMethodChanged.
    void currentIndexChanged(int index);

private:
    QList<ZRLearningMethod> m_learningMethods;
};
