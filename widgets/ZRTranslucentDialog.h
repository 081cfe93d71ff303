#pragma once

#include "ZRWindowDragger.h"
#include "ui_ZRTranslucentDialog.h"

#include <QDialog>

// A frameless dialog painted as a dark, rounded panel by the dialog style sheet:
// a title row with a close button, a line, the content placeholder that a derived
// dialog fills, and an OK / Cancel row. OK accepts; Cancel and close reject.
class ZRTranslucentDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ZRTranslucentDialog(QWidget* parent = nullptr);
    ~ZRTranslucentDialog() override;

    QWidget* contentPlaceholder() const;
    void setOkButtonDefault();
    void setOkCancelVisible(bool visible);
    void hideCancelButton();
    // Note the order: top, left, right, bottom. Applies to the content area and
    // the button row alike.
    void setContentMargins(int top, int left, int right, int bottom);

    bool isDragging() const { return m_dragger.isDragging(); }

public slots:
    void retranslateUi();
    void setWindowTitle(QString title);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // The button row takes no room while neither OK nor Cancel is shown, so a notice
    // without buttons ends below its text; with a button back it has its margins
    // again. Derived dialogs that hide the buttons themselves call it afterwards.
    void updateButtonRow();

    // The form, for derived dialogs that reach its buttons.
    Ui::ZRTranslucentDialog m_ui;

private:
    ZRWindowDragger m_dragger;
    QMargins m_buttonRowMargins;
};
