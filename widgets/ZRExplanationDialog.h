#pragma once

#include "ZRTranslucentDialog.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;

// An explanation with a "don't show again" box below it. Reduced to its text by
// showTextOnly(), it serves as a notice without buttons while the program works.
class ZRExplanationDialog : public ZRTranslucentDialog
{
    Q_OBJECT
public:
    explicit ZRExplanationDialog(QWidget* parent = nullptr);

    void setExplanationText(const QString& text);
    bool isCheckBoxChecked() const;
    // Hides the check box, its caption and every button; the user cannot close
    // the notice, its owner removes it.
    void showTextOnly();
    bool isTextOnly() const { return m_textOnly; }

    // Shows the explanation modally; answers whether the user ticked the box.
    static bool showNotice(QWidget* parent, const QString& text);
    // Shows the text as an application-modal notice without buttons and returns
    // at once; the caller deletes the dialog when its work is over.
    static ZRExplanationDialog* openWaitingNotice(QWidget* parent, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QCheckBox* m_pCheckBox = nullptr;
    QLabel* m_pExplanationLabel = nullptr;
    QLabel* m_pCheckBoxCaption = nullptr;
    QHBoxLayout* m_pCheckBoxRow = nullptr;
    bool m_textOnly = false;
};
