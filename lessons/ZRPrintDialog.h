#pragma once

#include "ZRTranslucentDialog.h"

class QCheckBox;

// Asks for the two print options before a lesson is printed: the cribs ("printCrib")
// and the cards of the sub-lessons ("printSubLessons"). Both start as stored; accepting
// stores both as "1" or "0", cancelling stores nothing.
class ZRPrintDialog : public ZRTranslucentDialog
{
    Q_OBJECT

public:
    explicit ZRPrintDialog(QWidget* parent = nullptr);
    ~ZRPrintDialog() override;

    QCheckBox* printCribBox() const { return m_pCheckBoxPrintCrib; }
    QCheckBox* printSubLessonsBox() const { return m_pCheckBoxPrintSubLessons; }

public slots:
    void slotAccepted();
    void retranslateUi();

private:
    QCheckBox* m_pCheckBoxPrintCrib = nullptr;
    QCheckBox* m_pCheckBoxPrintSubLessons = nullptr;
};
