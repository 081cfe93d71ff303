#include "ZRInputDialogErrorDialog.h"

#include "ZRInputDialog.h"

void ZRInputDialogErrorDialog::showMessage(const QString& title, const QString& text,
                                           const QString& buttonText)
{
    ZRInputDialog::showError(nullptr, title, text, buttonText, ZRErrorObj());
}

void ZRInputDialogErrorDialog::install()
{
    static ZRInputDialogErrorDialog dialog;
    ZRErrorDialog::install(&dialog);
}
