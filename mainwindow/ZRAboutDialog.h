#pragma once

#include "ZRTranslucentDialog.h"
#include "ui_ZRAboutDialog.h"

#include <QPointer>

class ZRAboutDialogWebPage;

// The about box: the program's logo, name, version, build number and build stamp,
// and below them the licence agreement of the program language in a web view
// whose links open in the desktop's browser (web and mail addresses only). A
// translucent dialog without OK and Cancel: the close button and Escape end it.
// Run it with exec(); it keeps no state. The licence view runs no scripts, loads no
// local files and has no context menu.
class ZRAboutDialog : public ZRTranslucentDialog
{
    Q_OBJECT
public:
    explicit ZRAboutDialog(QWidget* parent = nullptr);
    ~ZRAboutDialog() override;

    // The names the box shows; the edition decides which logo picture it takes.
    static const char* const kProductName;
    static const char* const kEditionName;

public slots:
    // Sets every text, the licence included, in the program language.
    void retranslateUi();

private:
    Ui::ZRAboutDialog m_aboutUi;
    QPointer<ZRAboutDialogWebPage> m_pWebPage;
};
