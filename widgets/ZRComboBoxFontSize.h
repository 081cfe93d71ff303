#pragma once

#include <QComboBox>

// A combo box of the 57 font sizes from 6 to 72 points, written as Qt's general
// number format writes them ("6", "7.5", "72"). Not editable: only sizes of the
// list can be chosen. Every change of the current item emits the new size.
class ZRComboBoxFontSize : public QComboBox
{
    Q_OBJECT
public:
    explicit ZRComboBoxFontSize(QWidget* parent = nullptr);

    // The sizes in list order.
    static QList<float> fontSizes();
    // Selects the size when the list has it; any other size changes nothing.
    void setCurrentFontSize(float size);
    // The current size; 0 when no item is current.
    float currentFontSize() const;

signals:
    void currentFontSizeChanged(float newFontSize);

public slots:
    // Connected to QComboBox's signal of the same name; emits currentFontSizeChanged.
    void currentIndexChanged(int index);
};
