#include "ZRComboBoxLearningMethods.h"

ZRComboBoxLearningMethods::ZRComboBoxLearningMethods(QWidget* parent)
    : QComboBox(parent), m_learningMethods(ZRLearningMethod::allLearningMethods())
{
    // The method travels in signals, queued ones too.
    qRegisterMetaType<ZRLearningMethod>("ZRLearningMethod");
    refillItems();
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ZRComboBoxLearningMethods::currentIndexChanged);
}

void ZRComboBoxLearningMethods::refillItems()
{
    const int current = currentIndex();
    clear();
    for (int i = 0; i < m_learningMethods.size(); ++i) {
        addItem(m_learningMethods.at(i).name(), i);
    }
    setCurrentIndex(current == -1 ? 0 : current);
}

ZRLearningMethod ZRComboBoxLearningMethods::currentLearningMethod() const
{
    const int index = currentIndex();
    return index >= 0 && index < m_learningMethods.size() ? m_learningMethods.at(index)
                                                          : ZRLearningMethod::random();
}

void ZRComboBoxLearningMethods::currentIndexChanged(int index)
{
    const int i = itemData(index, Qt::UserRole).toInt();
    emit currentLearningMethodChanged(i >= 0 && i < m_learningMethods.size()
                                          ? m_learningMethods.at(i)
                                          : ZRLearningMethod::random());
}
