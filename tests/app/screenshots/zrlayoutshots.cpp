// Shows a page or dialog of the layout scenes (tests/app/ZRLayoutScenes.h) at its default
// size for tests/app/layout-screenshots.sh:
//   zrlayoutshots NAME READY_FILE [WINDOW_PNG [PERCENT]]
//   zrlayoutshots --list
// NAME is a page scene ("options-longtime", "learn-vocabulary", ...) or a dialog scene
// ("dialog-result", ...). READY_FILE is created once it has settled; WINDOW_PNG, when
// given, receives the window alone; PERCENT scales the application's font (100). The
// faults the layout test would report are printed to the standard error. With
// LAYOUT_OPEN_COMBO naming a combo box, its list is opened for the picture of the screen.
// --list prints the names of every scene.
#include "ZRLayoutFit.h"
#include "ZRLayoutScenes.h"
#include "ZRMainView.h"
#include "ZRScreenshotShot.h"

#include <QApplication>
#include <QComboBox>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc == 2 && QByteArray(argv[1]) == "--list") {
        std::printf("%s\n",
                    qPrintable((ZRLayoutScenes::pageScenes() + ZRLayoutScenes::dialogScenes())
                                   .join(QLatin1Char(' '))));
        return 0;
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    ZRScreenshotShot::Arguments arguments;
    if (!arguments.read(argc, argv, "zrlayoutshots NAME READY_FILE [WINDOW_PNG [PERCENT]]")) {
        return 2;
    }
    const int percent = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 100;
    ZRLayoutScenes scenes;
    if (!scenes.open()) {
        std::fprintf(stderr, "the database did not open\n");
        return 1;
    }
    ZRLayoutScenes::setFontScale(percent);
    QWidget* window = nullptr;
    std::unique_ptr<QWidget> dialog;
    if (ZRLayoutScenes::pageScenes().contains(arguments.name)) {
        if (!scenes.showPage(arguments.name)) {
            return 1;
        }
        window = scenes.mainWindow();
    } else if (ZRLayoutScenes::dialogScenes().contains(arguments.name)) {
        dialog = scenes.showDialog(arguments.name);
        window = dialog.get();
    }
    if (!window) {
        std::fprintf(stderr, "unknown scene %s\n", qPrintable(arguments.name));
        return 2;
    }
    for (const QString& fault : ZRLayoutScenes::rules().check(window)) {
        std::fprintf(stderr, "%s\n", qPrintable(fault));
    }
    if (qEnvironmentVariableIsSet("LAYOUT_OPEN_COMBO")) {
        for (auto* box :
             window->findChildren<QComboBox*>(qEnvironmentVariable("LAYOUT_OPEN_COMBO"))) {
            if (box->isVisible()) {
                box->setEnabled(true);
                box->showPopup();
                ZRLayoutScenes::settle(300);
                break;
            }
        }
    }
    ZRScreenshotShot::markWindowReady(window, arguments.readyFile, arguments.extra, 500);
    return application.exec();
}
