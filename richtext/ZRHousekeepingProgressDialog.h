#pragma once

#include "ZRDatabaseHousekeepingService.h"
#include "ZRHousekeepingProgress.h"

#include <QPointer>

#include <memory>

class QProgressDialog;
class QWidget;

// The progress the learner sees while the stored card HTML is cleaned: a
// window-modal progress dialog over the active window, with the upgrade notice
// of the database opening as its label, no cancel, close or help button, hidden
// until the card pass shows it. The active window is disabled meanwhile.
class ZRHousekeepingProgressDialog : public ZRHousekeepingProgress
{
public:
    explicit ZRHousekeepingProgressDialog(QWidget* parent);
    ~ZRHousekeepingProgressDialog() override;

    void setMaximum(int maximum) override;
    void setValue(int value) override;
    void show() override;

    QProgressDialog* dialog() const { return m_pDialog.get(); }

    // Disables the active window, runs the cleaning with a dialog of this kind,
    // enables the window again and answers the cleaning's result.
    static bool run(const ZRDatabaseHousekeepingService::Cleaning& cleaning);
    // Installs run() as the housekeeping service's runner, or removes it.
    static void install();
    static void uninstall();

private:
    std::unique_ptr<QProgressDialog> m_pDialog;
};
