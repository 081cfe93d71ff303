// Shows one options window and saves its picture: zroptionsshots NAME OUT_PNG.
// Names: proxy-none, proxy-manual, settings, quota-waiting, quota-shown, quota-full,
// quota-failed.
#include "ZRNetworkManager.h"
#include "ZRQuotaStatisticView.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRSetUpProxy.h"
#include "ZRSettingsDialog.h"
#include "ZRStyleSheets.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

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
    } else if (name.startsWith(QLatin1String("quota-"))) {
        // The view on a white panel, as the options page shows it.
        window = std::make_unique<QWidget>();
        window->setStyleSheet(QStringLiteral("background: white;"));
        auto* layout = new QVBoxLayout(window.get());
        auto* view = new ZRQuotaStatisticView(window.get());
        layout->addWidget(view);
        window->resize(720, 100);
        using Figures = QMap<ZRQuotaStatistic, qlonglong>;
        if (name == QLatin1String("quota-shown")) {
            emit ZRRestfulCommunicationService::instance()->signalQuotaStatisticReceived(
                Figures{{ZRQuotaStatistic::Quota, 104857600},
                        {ZRQuotaStatistic::QuotaUsed, 31457280},
                        {ZRQuotaStatistic::Filecards, 10000},
                        {ZRQuotaStatistic::FilecardsUsed, 2480}});
        } else if (name == QLatin1String("quota-full")) {
            emit ZRRestfulCommunicationService::instance()->signalQuotaStatisticReceived(
                Figures{{ZRQuotaStatistic::Quota, 5368709120LL},
                        {ZRQuotaStatistic::QuotaUsed, 4294967296LL},
                        {ZRQuotaStatistic::Filecards, 10000},
                        {ZRQuotaStatistic::FilecardsUsed, 10000}});
        } else if (name == QLatin1String("quota-failed")) {
            // What a failed refresh leaves: bars disabled, the warning icon shown.
            for (QProgressBar* bar : view->findChildren<QProgressBar*>()) {
                bar->setEnabled(false);
            }
            view->findChild<QLabel*>(QStringLiteral("labelError"))->show();
        }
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
