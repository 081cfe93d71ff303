#pragma once

#include "ZRUpgradeNotice.h"

#include <QPointer>

class ZRExplanationDialog;

// The upgrade notice of the database opening as the explanation dialog in its
// text-only form: application-modal, without buttons, closed by the opening once
// the migration has run. Start-up installs one with ZRUpgradeNotice::install.
class ZRExplanationDialogUpgradeNotice : public ZRUpgradeNotice
{
public:
    ZRExplanationDialogUpgradeNotice();
    ~ZRExplanationDialogUpgradeNotice() override;

    void show(const QString& text) override;
    void close() override;

    // The dialog shown now, or nullptr.
    ZRExplanationDialog* dialog() const { return m_pDialog; }

private:
    QPointer<ZRExplanationDialog> m_pDialog;
};
