#pragma once

#include <QString>

class QWidget;

// The style sheets that the program's dialogs share.
class ZRStyleSheets
{
public:
    // The dark dialog panel of the translucent and message dialogs.
    static constexpr const char* kDialogStyleSheet =
        ":/qss/recources/qss/general/zrinputdialog.qss";
    // The look of the whole application, applied at start-up.
    static constexpr const char* kApplicationStyleSheet =
        ":/qss/recources/qss/general/applicationstylesheet.css";
    // The main window's sheet: the look of the common widgets on its pages.
    static constexpr const char* kMainViewStyleSheet = ":/qss/mainview_style";

    // The whole resource read as UTF-8; empty when it cannot be opened.
    static QString read(const QString& resourcePath);
    // Polishes the widget again with its own style, so that style sheet rules that select
    // on a dynamic property it changed take effect.
    static void repolish(QWidget* widget);
};
