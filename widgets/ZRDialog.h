#pragma once

#include "ZRWindowDragger.h"

#include <QColor>
#include <QDialog>

#include <memory>

class QGraphicsDropShadowEffect;
namespace Ui {
class ZRDialog;
}

// A frameless dialog with a transparent window background and a drop shadow
// around its container. A derived dialog puts its content into centralWidget();
// the application style sheet gives the container its white, rounded panel.
class ZRDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ZRDialog(QWidget* parent = nullptr, const QColor& shadowColor = Qt::black,
                      Qt::WindowFlags flags = Qt::FramelessWindowHint);
    ~ZRDialog() override;

    QWidget* centralWidget() const;
    // The same margin on the outer layout, the container's layout and the
    // central widget's layout, when it has one.
    void setLayoutMargins(int margin);

    bool isDragging() const { return m_dragger.isDragging(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    ZRWindowDragger m_dragger;
    QGraphicsDropShadowEffect* m_pShadow = nullptr;
    std::unique_ptr<Ui::ZRDialog> m_pUi;
};
