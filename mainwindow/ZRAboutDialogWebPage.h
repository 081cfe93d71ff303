#pragma once

#include "ZRDesktopLinkPage.h"

// The page of the about box's licence view: links go to the desktop, the page keeps
// the licence (ZRDesktopLinkPage).
class ZRAboutDialogWebPage : public ZRDesktopLinkPage
{
    Q_OBJECT
public:
    using ZRDesktopLinkPage::ZRDesktopLinkPage;
};
