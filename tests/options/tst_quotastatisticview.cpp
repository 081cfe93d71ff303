#include "ZRCloudClientTestSupport.h"
#include "ZRCloudTestServer.h"
#include "ZRCommunicationUserService.h"
#include "ZRErrorService.h"
#include "ZRQuotaStatisticView.h"
#include "ZRRestTestAccount.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRTestDatabase.h"
#include "ZRTextTable.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace ZRCloudClientTestSupport;
using ZRRestTestAccount::kUser;

namespace {

constexpr int kWait = 15000;
constexpr qlonglong kFiveGiB = 5368709120LL;

using Figures = QMap<ZRQuotaStatistic, qlonglong>;

Figures figures(qlonglong quota, qlonglong used, qlonglong limit, qlonglong cards)
{
    return {{ZRQuotaStatistic::Quota, quota},
            {ZRQuotaStatistic::QuotaUsed, used},
            {ZRQuotaStatistic::Filecards, limit},
            {ZRQuotaStatistic::FilecardsUsed, cards}};
}

void answer(const Figures& statistic)
{
    emit ZRRestfulCommunicationService::instance()->signalQuotaStatisticReceived(statistic);
}

} // namespace

// The quota view's texts, bars and colours from the figures, and its refresh against
// the local test server: its own request's errors end the refresh, other requests'
// errors stay with their receivers.
class TestQuotaStatisticView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void usedStorageTexts_data();
    void usedStorageTexts();
    void barsShowTheFigures_data();
    void barsShowTheFigures();
    void barsScaleBeyondTheIntRange();
    void belowTheLimitsTurnsGreenAgain();
    void waitingAndReloadStates();

    void refreshFillsTheBarsFromTheServer();
    void unrelatedErrorStaysWithItsReceiver();
    void ownErrorShowsTheWarning();

private:
    QProgressBar* bar(const char* name) { return m_pView->findChild<QProgressBar*>(name); }
    QLabel* label(const char* name) { return m_pView->findChild<QLabel*>(name); }
    QPushButton* refresh() { return m_pView->findChild<QPushButton*>("pushButtonRefresh"); }

    ZRCloudTestServer* m_pServer = nullptr;
    MapRegistrationIdSource m_registrations;
    ZRTestDatabase m_database;
    std::unique_ptr<ZRQuotaStatisticView> m_pView;
};

void TestQuotaStatisticView::initTestCase()
{
    m_pServer = ZRCloudTestServer::instance();
    QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
    ZRRegistrationIdSource::install(&m_registrations);
    QVERIFY(m_database.open());
}

void TestQuotaStatisticView::init()
{
    QVERIFY(ZRRestTestAccount::startAsAccount(*m_pServer, m_registrations));
    m_pView = std::make_unique<ZRQuotaStatisticView>();
}

void TestQuotaStatisticView::usedStorageTexts_data()
{
    QTest::addColumn<qlonglong>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0LL << "0 Bytes";
    QTest::newRow("1000") << 1000LL << "1000 Bytes";
    QTest::newRow("1001") << 1001LL << "1.0 KB";
    QTest::newRow("1000000") << 1000000LL << "976.6 KB";
    QTest::newRow("1000001") << 1000001LL << "0.95 MB";
    QTest::newRow("5 GiB") << kFiveGiB << "5120.00 MB";
}

void TestQuotaStatisticView::usedStorageTexts()
{
    QFETCH(qlonglong, bytes);
    QFETCH(QString, text);
    QCOMPARE(ZRQuotaStatisticView::formatUsedStorage(bytes), text);
}

void TestQuotaStatisticView::barsShowTheFigures_data()
{
    QTest::addColumn<Figures>("statistic");
    QTest::addColumn<QString>("dataTail");
    QTest::addColumn<QString>("cardTail");
    QTest::addColumn<bool>("dataReached");
    QTest::addColumn<bool>("cardsReached");
    QTest::addColumn<int>("dataMax");
    QTest::addColumn<int>("dataValue");
    QTest::addColumn<int>("cardValue");

    QTest::newRow("1000 bytes of 100 MB")
        << figures(104857600, 1000, 10000, 25) << "1000 Bytes|100.00 MB| (0.00%)"
        << " (0.3%)" << false << false << 104857600 << 1000 << 25;
    QTest::newRow("exactly 1 %") << figures(100000, 1000, 100, 1) << "1000 Bytes|0.10 MB| (1.00%)"
                                 << " (1.0%)" << false << false << 100000 << 1000 << 1;
    QTest::newRow("used equals quota: red")
        << figures(2000, 2000, 100, 99) << "2.0 KB|0.00 MB| (100.0%)"
        << " (99.0%)" << true << false << 2000 << 2000 << 99;
    QTest::newRow("one byte less: green")
        << figures(2000, 1999, 100, 100) << "2.0 KB|0.00 MB| (100.0%)"
        << " (100.0%)" << false << true << 2000 << 1999 << 100;
    QTest::newRow("cards beyond the limit")
        << figures(2000, 3000, 100, 150) << "2.9 KB|0.00 MB| (150.0%)"
        << " (150.0%)" << true << true << 2000 << 2000 << 100;
    QTest::newRow("quota and limit 0") << figures(0, 0, 0, 0) << "0 Bytes|0.00 MB| (0.00%)"
                                       << " (0.0%)" << true << true << 1 << 0 << 0;
    QTest::newRow("an empty answer") << Figures() << "0 Bytes|0.00 MB| (0.00%)"
                                     << " (0.0%)" << true << true << 1 << 0 << 0;
}

void TestQuotaStatisticView::barsShowTheFigures()
{
    QFETCH(Figures, statistic);
    QFETCH(QString, dataTail);
    QFETCH(QString, cardTail);
    QFETCH(bool, dataReached);
    QFETCH(bool, cardsReached);
    QFETCH(int, dataMax);
    QFETCH(int, dataValue);
    QFETCH(int, cardValue);

    answer(statistic);
    const QStringList parts = dataTail.split('|');
    QCOMPARE(bar("progressBarData")->format(),
             ZRTextTable::text(21343).arg(parts.at(0), parts.at(1)) + parts.at(2));
    QCOMPARE(bar("progressBarCards")->format(),
             ZRTextTable::text(29794)
                     .arg(statistic[ZRQuotaStatistic::FilecardsUsed])
                     .arg(statistic[ZRQuotaStatistic::Filecards]) +
                 cardTail);
    QCOMPARE(bar("progressBarData")->property("maxReached").toBool(), dataReached);
    QCOMPARE(bar("progressBarCards")->property("maxReached").toBool(), cardsReached);
    QCOMPARE(bar("progressBarData")->maximum(), dataMax);
    QCOMPARE(bar("progressBarData")->value(), dataValue);
    QCOMPARE(bar("progressBarCards")->value(), cardValue);
    QVERIFY(bar("progressBarData")->isEnabled());
    QVERIFY(bar("progressBarCards")->isEnabled());
    QVERIFY(label("labelExplanationData")->toolTip().contains(parts.at(0)));
}

void TestQuotaStatisticView::barsScaleBeyondTheIntRange()
{
    // 5 GiB quota with 4 GiB used and more cards than an int holds.
    answer(figures(kFiveGiB, kFiveGiB / 5 * 4, 3000000000LL, 1500000000LL));
    QProgressBar* data = bar("progressBarData");
    QVERIFY(data->maximum() > 0);
    QVERIFY(data->value() > 0);
    QCOMPARE(qRound(100.0 * data->value() / data->maximum()), 80);
    QCOMPARE(data->format(),
             ZRTextTable::text(21343).arg("4096.00 MB", "5120.00 MB") + QStringLiteral(" (80.0%)"));
    QVERIFY(!data->property("maxReached").toBool());
    QProgressBar* cards = bar("progressBarCards");
    QCOMPARE(qRound(100.0 * cards->value() / cards->maximum()), 50);
    QVERIFY(cards->format().endsWith(QStringLiteral(" (50.0%)")));
    QVERIFY(cards->format().contains(QStringLiteral("3000000000")));

    // Full beyond the range: full bar, red.
    answer(figures(kFiveGiB, kFiveGiB + 1, 10, 1));
    QCOMPARE(data->value(), data->maximum());
    QVERIFY(data->property("maxReached").toBool());
}

void TestQuotaStatisticView::belowTheLimitsTurnsGreenAgain()
{
    answer(figures(100, 200, 10, 20));
    QVERIFY(bar("progressBarData")->property("maxReached").toBool());
    answer(figures(100, 20, 10, 2));
    QVERIFY(!bar("progressBarData")->property("maxReached").toBool());
    QVERIFY(!bar("progressBarCards")->property("maxReached").toBool());
}

void TestQuotaStatisticView::waitingAndReloadStates()
{
    const QString noFigures = ZRTextTable::text(6553);
    QCOMPARE(bar("progressBarData")->format(), noFigures);
    QCOMPARE(bar("progressBarCards")->format(), noFigures);
    QVERIFY(label("labelError")->isHidden());
    QCOMPARE(bar("progressBarData")->maximum(), 1);

    QSignalSpy answered(ZRRestfulCommunicationService::instance(),
                        &ZRRestfulCommunicationService::signalQuotaStatisticReceived);
    m_pView->reload();
    m_pView->retranslateUi();
    QVERIFY(!bar("progressBarData")->isEnabled());
    QVERIFY(!bar("progressBarCards")->isEnabled());
    QCOMPARE(bar("progressBarData")->format(), noFigures);
    QVERIFY(answered.wait(kWait));
    QVERIFY(bar("progressBarData")->isEnabled());
    QVERIFY(bar("progressBarData")
                ->format()
                .startsWith(ZRTextTable::text(21343).arg(
                    "0 Bytes", ZRQuotaStatisticView::formatQuota(104857600))));
}

void TestQuotaStatisticView::refreshFillsTheBarsFromTheServer()
{
    int status = 0;
    m_pServer->control("POST", "/_control/accounts",
                       {{"username", kUser}, {"quota", kFiveGiB}, {"filecards", 10000}}, &status);
    QCOMPARE(status, 200);
    QSignalSpy answered(ZRRestfulCommunicationService::instance(),
                        &ZRRestfulCommunicationService::signalQuotaStatisticReceived);
    QTest::mouseClick(refresh(), Qt::LeftButton);
    QVERIFY(!refresh()->isEnabled());
    QVERIFY(answered.wait(kWait));
    QVERIFY(refresh()->isEnabled());
    QVERIFY(bar("progressBarData")->format().contains(QStringLiteral("5120.00 MB")));
    QVERIFY(bar("progressBarData")->maximum() > 0);
    QVERIFY(label("labelError")->isHidden());
}

void TestQuotaStatisticView::unrelatedErrorStaysWithItsReceiver()
{
    QSignalSpy answered(ZRRestfulCommunicationService::instance(),
                        &ZRRestfulCommunicationService::signalQuotaStatisticReceived);
    QTest::mouseClick(refresh(), Qt::LeftButton);
    // Another request's error while the refresh is pending.
    ZRErrorObj other;
    other.setRequest(ZRFunctionPing, 987654321ULL);
    emit ZRErrorService::instance()->signalErrorOccured(&other);
    QVERIFY(!other.getHandledBy().contains(QStringLiteral("ZRQuotaStatisticView")));
    QVERIFY(label("labelError")->isHidden());
    QVERIFY(!refresh()->isEnabled());

    QVERIFY(answered.wait(kWait));
    QVERIFY(bar("progressBarData")->isEnabled());
    QVERIFY(bar("progressBarData")->format().contains(QStringLiteral("100.00 MB")));
    QVERIFY(label("labelError")->isHidden());
}

void TestQuotaStatisticView::ownErrorShowsTheWarning()
{
    m_pServer->addFault({{"kind", "status"}, {"function", 39}, {"status", 500}, {"count", 1}});
    answer(figures(100, 50, 10, 5));
    const QString shownBefore = bar("progressBarData")->format();
    QTest::mouseClick(refresh(), Qt::LeftButton);
    bool reachedServiceWide = false;
    QMetaObject::Connection watch =
        connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, this,
                [&reachedServiceWide](ErrorObject* error) {
                    reachedServiceWide =
                        reachedServiceWide || error->getFunctionNumber() == ZRFunctionQuota;
                });
    QVERIFY(QTest::qWaitFor([this]() { return !label("labelError")->isHidden(); }, kWait));
    disconnect(watch);
    // The view's error came on its own request only.
    QVERIFY(!reachedServiceWide);
    QVERIFY(refresh()->isEnabled());
    QVERIFY(!bar("progressBarData")->isEnabled());
    QCOMPARE(bar("progressBarData")->format(), shownBefore);
    QCOMPARE(label("labelError")->toolTip(), ZRTextTable::text(6553));
}

QTEST_MAIN(TestQuotaStatisticView)
#include "tst_quotastatisticview.moc"
