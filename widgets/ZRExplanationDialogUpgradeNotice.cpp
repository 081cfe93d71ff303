#include "ZRExplanationDialogUpgradeNotice.h"

#include "ZRExplanationDialog.h"

ZRExplanationDialogUpgradeNotice::ZRExplanationDialogUpgradeNotice() = default;

ZRExplanationDialogUpgradeNotice::~ZRExplanationDialogUpgradeNotice()
{
    close();
}

void ZRExplanationDialogUpgradeNotice::show(const QString& text)
{
    close();
    m_pDialog = ZRExplanationDialog::openWaitingNotice(nullptr, text);
}

void ZRExplanationDialogUpgradeNotice::close()
{
    if (m_pDialog) {
        m_pDialog->accept();
        delete m_pDialog;
    }
    m_pDialog = nullptr;
}
