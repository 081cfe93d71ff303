#include "ZRSettingsDialog.h"

#include "ui_ZRSettingsDialog.h"

ZRSettingsDialog::ZRSettingsDialog(QWidget* parent)
    : QDialog(parent), m_pUi(std::make_unique<Ui::ZRSettingsDialog>())
{
    m_pUi->setupUi(this);
}

ZRSettingsDialog::~ZRSettingsDialog() = default;
