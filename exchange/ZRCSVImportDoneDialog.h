#pragma once

#include "ZRWindowDragger.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class ZRCSVImportDoneDialog;
}

// The frameless, translucent message box after a completed delimited-text import: a
// title, a message (rich text) and, behind a show/hide button, the report lines of the
// records that failed. The button is there only when there are lines; the list starts
// hidden. Dragging the panel with the left mouse button moves it. Used with exec().
class ZRCSVImportDoneDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ZRCSVImportDoneDialog(QWidget* parent = nullptr);
    ~ZRCSVImportDoneDialog() override;

    void setContent(const QString& title, const QString& text, const QStringList& details);

public slots:
    void on_pushButtonShowHideDetails_clicked();
    void on_pushButtonOk_clicked();
    void retranslateUserInterface();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::ZRCSVImportDoneDialog> m_pUi;
    ZRWindowDragger m_dragger;
};
