// Photographs the developer console's three pages: zrserverviewshots OUT_DIR
#include "ZRServerView.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    ZRServerView view;
    view.show();
    auto* tabs = view.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    int page = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&]() {
        view.grab().save(QStringLiteral("%1/serverview-%2.png").arg(folder).arg(page));
        if (++page >= tabs->count()) {
            application.quit();
            return;
        }
        tabs->setCurrentIndex(page);
    });
    timer.start(300);
    return application.exec();
}
