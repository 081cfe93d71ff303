#include "PatchwellMain.h"

#include "PatchwellMainWindow.h"
#include "ZRApplicationIdentity.h"
#include "ZRLogger.h"

#include <QApplication>

namespace {

int startDelay()
{
    bool isNumber = false;
    const int delay = qEnvironmentVariableIntValue("PATCHWELL_START_DELAY_MS", &isNumber);
    if (isNumber && delay >= 0 && delay < PatchwellMainWindow::kStartDelay) {
        return delay;
    }
    return PatchwellMainWindow::kStartDelay;
}

} // namespace

int patchwellMain(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication application(argc, argv);
    // Mindorra's names, so that its settings (the language among them) are read.
    ZRApplicationIdentity::apply();
    qInstallMessageHandler(zrMessageHandler);
    ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
    int result = 0;
    {
        PatchwellMainWindow window(nullptr, startDelay());
        window.show();
        QObject::connect(&window, &QDialog::accepted, &application, &QCoreApplication::quit);
        result = application.exec();
        qInstallMessageHandler(nullptr);
    }
    return result;
}
