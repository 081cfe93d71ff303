// Shows Patchwell's window the way the program does, so that screenshots.sh can
// photograph the X screen. Usage:
//   patchwellshots NAME READY_FILE
// NAME is one of: window (after Escape and a close request, which it ignores),
// window-pt (the stored language "PT"), failure (the warning box of a refused
// package). READY_FILE is created once the screen shows what NAME names.

#include "PatchwellMainWindow.h"
#include "ZRApplicationIdentity.h"
#include "ZRPublicSystemRegistryDAO.h"
#include "ZRRegistryKeys.h"
#include "ZRScreenshotShot.h"
#include "ZRSettingsService.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ZRScreenshotShot::Arguments arguments;
    if (!arguments.read(argc, argv, "patchwellshots NAME READY_FILE")) {
        return 2;
    }
    ZRApplicationIdentity::apply();
    const QString name = arguments.name;
    QTemporaryDir installation;

    ZRPublicSystemRegistryDAO().writeToSystemRegistry(
        ZRRegistryKeys::kLanguage,
        name == QLatin1String("window-pt") ? QStringLiteral("PT") : QStringLiteral("EN"));
    const bool failure = name == QLatin1String("failure");
    if (failure) {
        // A package without its digest file, which the installation refuses.
        QFile package(ZRSettingsService::getProgramUpdateFilePath());
        package.open(QIODevice::WriteOnly);
        QDataStream stream(&package);
        stream << QStringLiteral("/a.txt") << qCompress(QByteArray("a"));
    }

    PatchwellMainWindow window(nullptr, failure ? 300 : 600000);
    window.setInstallationDirectory(installation.path());
    ZRScreenshotShot::centre(&window);
    window.show();

    QTimer::singleShot(300, [&window]() {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &escape);
        if (QWindow* handle = window.windowHandle()) {
            handle->close();
        }
    });
    ZRScreenshotShot::markReadyLater(arguments.readyFile, 1200);
    return app.exec();
}
