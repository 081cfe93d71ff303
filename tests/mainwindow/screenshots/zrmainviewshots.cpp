// Shows the main window for tests/mainwindow/screenshots.sh:
//   zrmainviewshots NAME READY_FILE
// NAME is one of: mainview-home, mainview-statistics, mainview-options (the window
// on that page after a sign-in), mainview-logomenu (the home page with the logo
// button's menu open). READY_FILE is created once the window shows what it should.
#include "ZRLogoPushButton.h"
#include "ZRMainToolBar.h"
#include "ZRMainView.h"
#include "ZRSettingsService.h"
#include "ZRTestDatabase.h"
#include "ZRTestUsers.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    qputenv("LC_ALL", "de_DE.UTF-8");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: zrmainviewshots NAME READY_FILE\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QString readyFile = QString::fromLocal8Bit(argv[2]);
    ZRSettingsService::setLanguage(QStringLiteral("DE"));

    const QString user = QStringLiteral("anna.berger@example.org");
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(user, QString());
    ZRTestDatabase database;
    if (!database.open() || !ZRTestDatabase::clearContent()) {
        std::fprintf(stderr, "the test database could not be opened\n");
        return 1;
    }
    ZRUser* learner = ZRUserController::instance()->getCurrentUser();
    learner->setUsername(user);
    learner->setFirstAndLastName(QStringLiteral("anna"), QStringLiteral("Berger"));

    ZRMainView window;
    window.show();
    window.move(0, 0);
    ZRMainToolBar* bar = window.mainToolBar();
    if (name == QLatin1String("mainview-statistics")) {
        bar->m_pStatisticsAction->trigger();
    } else if (name == QLatin1String("mainview-options")) {
        bar->m_pOptionsAction->trigger();
    } else if (name == QLatin1String("mainview-logomenu")) {
        QTimer::singleShot(800, [&window, bar]() {
            window.logoMenu()->popup(
                bar->m_pLogoButton->mapToGlobal(QPoint(0, bar->m_pLogoButton->height())));
        });
    }
    QTimer::singleShot(2000, [readyFile]() {
        QFile file(readyFile);
        file.open(QIODevice::WriteOnly);
    });
    return app.exec();
}
