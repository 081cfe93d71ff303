#pragma once

// The style sheets of the home page and its news pop-up (resources, read with
// ZRStyleSheets::read).
class ZRHomeStyleSheets
{
public:
    // The page, its columns, their entries and the header widgets.
    static constexpr const char* kHome = ":/qss/recources/qss/general/Homeview.css";
    // The news pop-up dialog.
    static constexpr const char* kNewsPopup = ":/qss/recources/qss/general/Newspopup.css";
    // The news HTML inside the pop-up's web view.
    static constexpr const char* kNewsPage = ":/qss/recources/qss/general/Webview.css";
};
