// Shows one options window and saves its picture: zroptionsshots NAME OUT_PNG.
// Names: proxy-none, proxy-manual, settings.
#include "ZRNetworkManager.h"
#include "ZRSetUpProxy.h"
#include "ZRSettingsDialog.h"
#include "ZRStyleSheets.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: zroptionsshots NAME OUT_PNG\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    app.setStyleSheet(
        ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kApplicationStyleSheet)));

    std::unique_ptr<QWidget> window;
    if (name == QLatin1String("proxy-none")) {
        ZRNetworkManager::instance()->setProxyType(0);
        window = std::make_unique<ZRSetUpProxy>();
    } else if (name == QLatin1String("proxy-manual")) {
        ZRNetworkManager::instance()->setManualProxyWithCredentials(
            2, QStringLiteral("proxy.example.test"), 3128, true, QStringLiteral("anna"),
            QStringLiteral("not-shown"));
        window = std::make_unique<ZRSetUpProxy>();
    } else if (name == QLatin1String("settings")) {
        window = std::make_unique<ZRSettingsDialog>();
    } else {
        std::fprintf(stderr, "unknown name\n");
        return 2;
    }
    window->show();
    QTimer::singleShot(700, [&]() {
        window->grab().save(out);
        app.quit();
    });
    return app.exec();
}
