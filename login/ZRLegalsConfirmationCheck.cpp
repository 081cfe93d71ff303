#include "ZRLegalsConfirmationCheck.h"

#include "ZRLegalsChangedDialog.h"
#include "ZRLegalsNotConfirmedController.h"

ZRLegalsConfirmationCheck::ZRLegalsConfirmationCheck(QObject* parent)
    : QObject(parent)
    , m_pStep(new ZRLegalsNotConfirmedController(this))
    , m_question(&ZRLegalsChangedDialog::askForConfirmation)
{}

ZRLegalsConfirmationCheck::~ZRLegalsConfirmationCheck() = default;

bool ZRLegalsConfirmationCheck::checkLegalDocuments()
{
    if (m_pStep->run() || m_pStep->isOffline()) {
        return true;
    }
    if (!m_pStep->needsConfirmation() || !m_question()) {
        return false;
    }
    return m_pStep->confirmLegals(true);
}
