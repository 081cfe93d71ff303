#pragma once

#include <QStackedWidget>

// A page stack that never makes its window keep the minimum size of its pages:
// its minimum size hint is 0 x 0.
class ZRStackedWidget : public QStackedWidget
{
    Q_OBJECT
public:
    explicit ZRStackedWidget(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
};
