#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class Ui_PatchwellMainWindow;

// Patchwell's window: a small tool window with a busy bar, which the user can neither
// cancel nor close. `startDelay` milliseconds after it is built it installs the pending
// update package from the shared folder into the installation folder, reports a failure
// in a warning box and then accepts itself. Its texts follow the stored "Language"
// value as it stands ("EN" when there is none).
class PatchwellMainWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PatchwellMainWindow(QWidget* parent = nullptr, int startDelay = kStartDelay);
    ~PatchwellMainWindow() override;

    // Escape and the window's close button end here: a DEBUG line, and the window stays.
    void reject() override;

    const QString& language() const;
    // The folder installed into; Patchwell's own folder unless set otherwise.
    void setInstallationDirectory(const QString& folder);

    static constexpr int kStartDelay = 2000;

public slots:
    void updateMindorra();

private:
    std::unique_ptr<Ui_PatchwellMainWindow> ui;
    QString m_language;
    QString m_installationDirectory;
};
