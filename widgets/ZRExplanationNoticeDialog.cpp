#include "ZRExplanationNoticeDialog.h"

#include "ZRExplanationDialog.h"
#include "ZRInternalEventService.h"

bool ZRExplanationNoticeDialog::showNotice(const QString& text)
{
    return ZRExplanationDialog::showNotice(nullptr, text);
}

void ZRExplanationNoticeDialog::install()
{
    static ZRExplanationNoticeDialog dialog;
    ZRInternalEventService::instance()->setEventDialog(&dialog);
}
