// Shows one options window and saves its picture: zroptionsshots NAME OUT_PNG.
// Names: proxy-none, proxy-manual, settings, quota-waiting, quota-shown, quota-full,
// quota-failed, and the options page on each learning method's page: page-random,
// page-longtime, page-sequence (on a new enciphered database with its default options,
// in the main window's look).
#include "ZRCryptoService.h"
#include "ZRDefaultOptionsWriter.h"
#include "ZRLearningOptions.h"
#include "ZRNetworkManager.h"
#include "ZROptionViewNew.h"
#include "ZRQuotaStatisticView.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRSetUpProxy.h"
#include "ZRSettingsDialog.h"
#include "ZRStyleSheets.h"
#include "ZRTestDatabase.h"

#include <QApplication>
#include <QComboBox>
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
    ZRLearningDefaultOptionsWriter defaults;
    ZRTestDatabase database;
    if (name.startsWith(QLatin1String("page-"))) {
        ZRDefaultOptionsWriter::install(&defaults);
        if (!database.open(QString::fromLatin1(
                ZRCryptoService::buildKeyMaterial(QStringLiteral("R"), QStringLiteral("H"))))) {
            std::fprintf(stderr, "cannot open the database\n");
            return 1;
        }
        // A learner who has changed a few things.
        storeBoxProbabilities(40, 30, 12, 8, 6, 4);
        storeOptionValue(QStringLiteral("filecards_per_day_longterm"), QStringLiteral("60"));
        storeOptionValue(QStringLiteral("default_font_size"), QStringLiteral("14"));
        // The main window's page stack: its style sheet reaches the page.
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("ZRMainView"));
        window->setStyleSheet(
            ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kMainViewStyleSheet)));
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* page = new ZROptionViewNew(window.get());
        layout->addWidget(page);
        window->resize(1163, 807);
        page->slotLoadAllOptions();
        page->retranslateUi();
        const int method = name == QLatin1String("page-longtime")   ? 1
                           : name == QLatin1String("page-sequence") ? 2
                                                                    : 0;
        page->findChild<QComboBox*>(QStringLiteral("comboBoxLearningMethods"))
            ->setCurrentIndex(method);
    } else if (name == QLatin1String("proxy-none")) {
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
