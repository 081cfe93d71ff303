#pragma once

#include <QWidget>

// The main window's central widget: never makes the window keep the minimum size of
// its pages.
class ZRCentralWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZRCentralWidget(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
};
