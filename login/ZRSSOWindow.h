#pragma once

#include <QWidget>

class QCloseEvent;

// The top-level window that holds the single-sign-on page. The learner never closes it:
// every close request is refused and becomes signalHideSSOWindowClicked(), on which the
// single-sign-on controller hides the window and offers a fresh sign-on page.
class ZRSSOWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ZRSSOWindow(QWidget* parent = nullptr);

signals:
    void signalHideSSOWindowClicked();

protected:
    void closeEvent(QCloseEvent* event) override;
};
