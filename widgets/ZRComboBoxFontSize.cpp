#include "ZRComboBoxFontSize.h"

namespace {
const float kFontSizes[] = {
    6,  7,  7.5,  8,    9,  10, 10.5, 11,   12, 13, 13.5, 14,   14.5, 15, 16,   17, 18, 19, 19.5,
    20, 21, 22,   22.5, 23, 24, 25,   25.5, 26, 27, 28,   28.5, 29,   30, 31.5, 32, 33, 34, 34.5,
    35, 36, 37.5, 38,   39, 40, 40.5, 41,   42, 43, 43.5, 44,   45,   46, 46.5, 47, 48, 54, 72};

QString sizeText(float size)
{
    return QString::number(size, 'g', 6);
}
} // namespace

ZRComboBoxFontSize::ZRComboBoxFontSize(QWidget* parent) : QComboBox(parent)
{
    for (float size : kFontSizes) {
        addItem(sizeText(size));
    }
    setEditable(false);
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ZRComboBoxFontSize::currentIndexChanged);
}

QList<float> ZRComboBoxFontSize::fontSizes()
{
    QList<float> sizes;
    for (float size : kFontSizes) {
        sizes.append(size);
    }
    return sizes;
}

void ZRComboBoxFontSize::setCurrentFontSize(float size)
{
    const int index = findText(sizeText(size), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        setCurrentIndex(index);
    }
}

float ZRComboBoxFontSize::currentFontSize() const
{
    return currentIndex() < 0 ? 0.0f : currentText().toFloat();
}

void ZRComboBoxFontSize::currentIndexChanged(int index)
{
    Q_UNUSED(index)
    const float size = currentFontSize();
    if (size != 0.0f) {
        emit currentFontSizeChanged(size);
    }
}
