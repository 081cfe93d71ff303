#pragma once

#include <QDialog>

#include <memory>

class ZRLoadingSymbol;
namespace Ui {
class ZRLoadingDialog;
}

// A plain dialog holding one loading symbol, which runs from the dialog's
// construction until the dialog is deleted. Showing it is the caller's part.
class ZRLoadingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ZRLoadingDialog(QWidget* parent = nullptr);
    ~ZRLoadingDialog() override;

    ZRLoadingSymbol* loadingSymbol() const;

private:
    std::unique_ptr<Ui::ZRLoadingDialog> m_pUi;
};
