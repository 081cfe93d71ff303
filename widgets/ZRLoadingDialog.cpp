#include "ZRLoadingDialog.h"

#include "ZRApplicationIdentity.h"
#include "ui_ZRLoadingDialog.h"

ZRLoadingDialog::ZRLoadingDialog(QWidget* parent)
    : QDialog(parent, Qt::WindowFlags()), m_pUi(std::make_unique<Ui::ZRLoadingDialog>())
{
    m_pUi->setupUi(this);
    setWindowTitle(ZRApplicationIdentity::kApplicationName);
    m_pUi->widget->start();
    m_pUi->widget->show();
}

ZRLoadingDialog::~ZRLoadingDialog() = default;

ZRLoadingSymbol* ZRLoadingDialog::loadingSymbol() const
{
    return m_pUi->widget;
}
