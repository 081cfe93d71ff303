#pragma once

#include "ZRProgramLanguagesModel.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class ZRLanguageSelectionDialog;
}
class QEvent;

// Asks for the program language at the first start: a welcome, the program languages in
// a combo box and Apply and Cancel. Every text of the dialog is shown in the language
// selected in the combo box (not in the program language), so the learner reads the
// dialog in the language being chosen. The result is only accepted or rejected; the
// caller reads the chosen code with selectedLanguage and stores it itself.
class ZRLanguageSelectionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ZRLanguageSelectionDialog(QWidget* parent = nullptr);
    ~ZRLanguageSelectionDialog() override;

    // The code ("DE", "EN" or "PT") of the language whose name the combo box shows;
    // empty when no language has that name.
    QString selectedLanguage() const;

public slots:
    void slotLangChanged(QString language);
    void retranslateUi();

protected:
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::ZRLanguageSelectionDialog> m_pUi;
    ZRProgramLanguagesModel m_languages;
};
