#pragma once

#include "ZRDialog.h"

#include <memory>

namespace Ui {
class ZRSetUpProxy;
}

// How the program reaches the cloud service and the update feed: no proxy, the
// system's proxy or a manually entered HTTP proxy, optionally with user and password.
// Shows the stored settings when built and stores the chosen ones on OK through the
// network manager, which applies them from the next request on; Cancel stores
// nothing. The password stays in the enciphered store and is never logged.
class ZRSetUpProxy : public ZRDialog
{
    Q_OBJECT
public:
    explicit ZRSetUpProxy(QWidget* parent = nullptr);
    ~ZRSetUpProxy() override;

private slots:
    void slotAccepted();
    void slotEvaluateRadioButtons();
    void slotEvaluateCheckBox();

private:
    void loadProxySettings();
    void retranslateUi();

    std::unique_ptr<Ui::ZRSetUpProxy> m_pUi;
};
