// Shows the dialogs of the login steps over a stand-in window, so that screenshots.sh
// can photograph the X screen. Usage:
//   zrloginshots NAME READY_FILE [COMPOSITED_PNG]
// NAME is one of:
//   legalschanged    the legals-changed dialog, the terms ticked;
//   legalsmissing    the same after OK: the message that both boxes are needed;
//   language         the language selection dialog in the program language;
//   language-pt      the same with Portuguese chosen.
// READY_FILE is created once the window has been painted; the script then takes the
// picture and ends the program. COMPOSITED_PNG, when given, receives the dialog drawn
// over the stand-in window, as a compositing desktop shows a translucent dialog.

#include "ZRLanguageSelectionDialog.h"
#include "ZRLegalsChangedDialog.h"
#include "ZRScreenshotShot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    ZRScreenshotShot::Arguments arguments;
    if (!arguments.read(argc, argv, "zrloginshots NAME READY_FILE [COMPOSITED_PNG]")) {
        return 2;
    }
    const QString& name = arguments.name;

    QWidget backdrop;
    ZRScreenshotShot::showPageBackdrop(&backdrop, QStringLiteral("Anmeldung"));

    std::unique_ptr<QDialog> dialog;
    if (name == QLatin1String("legalschanged") || name == QLatin1String("legalsmissing")) {
        auto* legals = new ZRLegalsChangedDialog;
        dialog.reset(legals);
        legals->findChild<QCheckBox*>(QStringLiteral("checkBoxGTC"))->setChecked(true);
        if (name == QLatin1String("legalsmissing")) {
            // OK with one box: the message comes on top and waits.
            QTimer::singleShot(300, legals, &ZRLegalsChangedDialog::accept);
        }
    } else if (name == QLatin1String("language") || name == QLatin1String("language-pt")) {
        auto* language = new ZRLanguageSelectionDialog;
        dialog.reset(language);
        if (name == QLatin1String("language-pt")) {
            language->findChild<QComboBox*>(QStringLiteral("comboBox"))->setCurrentIndex(2);
        }
    } else {
        std::fprintf(stderr, "unknown picture %s\n", qPrintable(name));
        return 2;
    }
    dialog->show();
    ZRScreenshotShot::centre(dialog.get());

    const QString composited = arguments.extra;
    ZRScreenshotShot::markReadyLater(arguments.readyFile, 900, [&backdrop, composited]() {
        if (!composited.isEmpty()) {
            ZRScreenshotShot::writeComposited(&backdrop, ZRScreenshotShot::shownWindows(&backdrop),
                                              composited);
        }
    });
    return application.exec();
}
