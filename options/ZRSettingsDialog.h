#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class ZRSettingsDialog;
}

// A plain dialog with a page of program settings (a language choice) and an empty
// page of user settings. Its controls change nothing; Escape and the window's close
// button reject it.
class ZRSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ZRSettingsDialog(QWidget* parent = nullptr);
    ~ZRSettingsDialog() override;

private:
    std::unique_ptr<Ui::ZRSettingsDialog> m_pUi;
};
