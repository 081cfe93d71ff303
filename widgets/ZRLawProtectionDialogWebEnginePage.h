#pragma once

#include "ZRDesktopLinkPage.h"

// The page of the legal-document view: links go to the desktop, the page keeps the
// document (ZRDesktopLinkPage).
class ZRLawProtectionDialogWebEnginePage : public ZRDesktopLinkPage
{
    Q_OBJECT
public:
    using ZRDesktopLinkPage::ZRDesktopLinkPage;
};
