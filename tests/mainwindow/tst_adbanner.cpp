#include "ZRAdBanner.h"
#include "ZRAdvertisementCache.h"
#include "ZRCloudTestServer.h"
#include "ZRDesktopUrlRecorder.h"
#include "ZRNetworkManager.h"
#include "ZROpenSslAes.h"
#include "ZRTestSupport.h"
#include "ZRWebEngineTestMain.h"
#include "ZRWebPageAnswers.h"
#include "ZrAdWebEngineView.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QtTest>

using ZRWebPageAnswers::evaluate;

namespace {

// A window that takes every key and mouse event it is sent, so each one reaches
// the program's event filters exactly once.
class InputTarget : public QWidget
{
protected:
    void keyPressEvent(QKeyEvent* event) override { event->accept(); }
    void keyReleaseEvent(QKeyEvent* event) override { event->accept(); }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

struct Ad
{
    Ad(int adId, int adPriority = 1, bool adIsDefault = false, int adViewCount = 0)
        : id(adId), priority(adPriority), isDefault(adIsDefault), viewCount(adViewCount)
    {}
    int id;
    int priority;
    bool isDefault;
    int viewCount;
    QString link = QStringLiteral("https://shop.example/");
    QString picture;
    QString script;
    int width = 160;
    int height = 600;
};

QJsonObject toJson(const Ad& ad)
{
    QJsonObject object{{"id", ad.id},
                       {"linkUrl", ad.link},
                       {"advertisementScript", ad.script},
                       {"width", ad.width},
                       {"height", ad.height},
                       {"priority", ad.priority},
                       {"defaultAdvertisement", ad.isDefault},
                       {"viewCount", ad.viewCount}};
    if (!ad.picture.isNull()) {
        object.insert(QStringLiteral("pictureUrl"), ad.picture);
    }
    return object;
}

QString listJson(const QList<Ad>& ads)
{
    QJsonArray array;
    for (const Ad& ad : ads) {
        array.append(toJson(ad));
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// A port of 127.0.0.1 on which nobody listens.
int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

int totalViews(const ZRAdBanner& banner)
{
    int total = 0;
    for (int i = 0; i < banner.advertisements().size(); ++i) {
        total += banner.advertisements().at(i)->viewCount;
    }
    return total;
}

QList<int> ids(const ZRAdBanner& banner)
{
    QList<int> result;
    for (int i = 0; i < banner.advertisements().size(); ++i) {
        result.append(banner.advertisements().at(i)->id);
    }
    return result;
}

QJsonArray requestsTo(const QJsonArray& requests, const QString& path)
{
    QJsonArray matching;
    for (const QJsonValue& request : requests) {
        if (request.toObject().value(QStringLiteral("path")).toString() == path) {
            matching.append(request);
        }
    }
    return matching;
}

QStringList paths(const QJsonArray& requests)
{
    QStringList result;
    for (const QJsonValue& request : requests) {
        const QString path = request.toObject().value(QStringLiteral("path")).toString();
        if (path.startsWith(QLatin1String("/Advertisement/"))) {
            result.append(path);
        }
    }
    return result;
}

} // namespace

class tst_AdBanner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startFetchesTheListUnlessTheCacheHasOne_data();
    void startFetchesTheListUnlessTheCacheHasOne();
    void usageReports_data();
    void usageReports();
    void adRequestsCarryNoCredentials();
    void unansweredServiceIsGivenUp();
    void destructionWritesTheCounts();

    void firstUserEventLoadsAnAdAndTheNext99DoNot();
    void allAdsComeIntoViewInTurn_data();
    void allAdsComeIntoViewInTurn();
    void loneAdStaysInView();
    void emptyListShowsTheFallbackPage();
    void pageWithoutPictureIsSkipped();
    void nothingLoadsWhileTheDisplayTimerRuns();
    void scriptAdNeverReachesAView();
    void markupInALinkStaysInsideTheAttribute();
    void clickOnAnAdOpensOnlyWebAddresses_data();
    void clickOnAnAdOpensOnlyWebAddresses();

private:
    // Settings that run no refresh cycle during a test unless it asks for one.
    ZRAdBannerSettings quietSettings() const;
    void writeCache(const QList<Ad>& ads, int displaySeconds = 30);
    QString picture(int id) const;
    // Brings the next ad and waits until a view was counted; the id of the ad
    // that came into view.
    int showNext(ZRAdBanner& banner);
    QString shownPicture(ZRAdBanner& banner);

    ZRCloudTestServer* m_pServer = nullptr;
    qlonglong m_since = 0;
};

void tst_AdBanner::initTestCase()
{
    m_pServer = ZRCloudTestServer::instance();
    QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
    m_pServer->useForClient();
}

void tst_AdBanner::init()
{
    QVERIFY(m_pServer->reset());
    QFile::remove(ZRAdvertisementCache::defaultPath());
    m_since = m_pServer->nextRequestSeq();
}

void tst_AdBanner::cleanup()
{
    QFile::remove(ZRAdvertisementCache::defaultPath());
}

ZRAdBannerSettings tst_AdBanner::quietSettings() const
{
    ZRAdBannerSettings settings;
    settings.baseUrl = m_pServer->baseUrl();
    settings.firstRefreshMs = 3600000;
    settings.transferTimeoutMs = 10000;
    settings.randomSeed = 4;
    return settings;
}

void tst_AdBanner::writeCache(const QList<Ad>& ads, int displaySeconds)
{
    QVERIFY(ZRAdvertisementCache(ZRAdvertisementCache::defaultPath())
                .write(displaySeconds * 1000, listJson(ads)));
}

QString tst_AdBanner::picture(int id) const
{
    return m_pServer->baseUrl() + QStringLiteral("ads/picture/%1.png").arg(id);
}

int tst_AdBanner::showNext(ZRAdBanner& banner)
{
    QList<int> before;
    for (int i = 0; i < banner.advertisements().size(); ++i) {
        before.append(banner.advertisements().at(i)->viewCount);
    }
    const int total = totalViews(banner);
    banner.slotStopBannerTimmer();
    banner.refreshBanner();
    [&]() { QTRY_COMPARE_WITH_TIMEOUT(totalViews(banner), total + 1, 15000); }();
    for (int i = 0; i < banner.advertisements().size(); ++i) {
        if (banner.advertisements().at(i)->viewCount != before.value(i)) {
            return banner.advertisements().at(i)->id;
        }
    }
    return -1;
}

QString tst_AdBanner::shownPicture(ZRAdBanner& banner)
{
    return evaluate(banner.shownView()->page(),
                    QStringLiteral("(function(){var i=document.querySelector('img');"
                                   "return i?i.getAttribute('src'):'';})()"))
        .toString();
}

// ---------------------------------------------------------------------------
// The list, the cache and the service.

void tst_AdBanner::startFetchesTheListUnlessTheCacheHasOne_data()
{
    QTest::addColumn<QByteArray>("cacheFile");
    QTest::addColumn<bool>("fetches");
    QTest::addColumn<int>("displayTime");

    const QString path = ZRAdvertisementCache::defaultPath();
    const QByteArray key = path.right(32).toUtf8();
    auto encipher = [key](const QString& plain) {
        ZROpenSslAes cipher(key, key.left(8));
        return cipher.encryptString(plain);
    };
    const QString list = listJson({Ad{5}, Ad{6}});

    QTest::newRow("no cache") << QByteArray() << true << 30000;
    QTest::newRow("an unreadable cache") << QByteArray(256, '\x5a') << true << 30000;
    QTest::newRow("a cache with the time only")
        << encipher(QStringLiteral("000045:")) << true << 45000;
    QTest::newRow("a cache with a list")
        << encipher(QStringLiteral("000045:") + list) << false << 45000;
    QTest::newRow("a stored 000000 keeps the display time")
        << encipher(QStringLiteral("000000:") + list) << false << 30000;
}

void tst_AdBanner::startFetchesTheListUnlessTheCacheHasOne()
{
    QFETCH(QByteArray, cacheFile);
    QFETCH(bool, fetches);
    QFETCH(int, displayTime);
    if (!cacheFile.isEmpty()) {
        QVERIFY(ZRTestSupport::writeFile(ZRAdvertisementCache::defaultPath(), cacheFile));
    }
    ZRAdBanner banner(nullptr, quietSettings());
    QCOMPARE(banner.displayTime(), displayTime);
    // Nothing waits for the service: a request is under way or none was made.
    QCOMPARE(banner.findChildren<QNetworkAccessManager*>().size(), fetches ? 1 : 0);
    if (fetches) {
        QVERIFY(banner.advertisements().isEmpty());
        // The seed's two ads, the non-default one first.
        QTRY_COMPARE_WITH_TIMEOUT(ids(banner), (QList<int>{2, 1}), 15000);
        QTRY_VERIFY(banner.findChildren<QNetworkAccessManager*>().isEmpty());
        QCOMPARE(paths(m_pServer->requests(m_since)),
                 QStringList{QStringLiteral("/Advertisement/all")});
    } else {
        QCOMPARE(ids(banner), (QList<int>{5, 6}));
    }
    QCOMPARE(banner.currentIndex(), 0);
}

void tst_AdBanner::usageReports_data()
{
    QTest::addColumn<QString>("firstAnswer");
    QTest::addColumn<QList<int>>("counts");
    // The reports the service recorded (one answered 200 is recorded too).
    QTest::addColumn<int>("recorded");

    QTest::newRow("204 is a success") << QString() << QList<int>{0, 3, 1} << 1;
    QTest::newRow("200 is a failure") << QStringLiteral("200") << QList<int>{0, 3, 1} << 2;
    QTest::newRow("a dropped connection is a failure")
        << QStringLiteral("drop") << QList<int>{0, 3, 1} << 1;
    QTest::newRow("nothing viewed, nothing sent")
        << QStringLiteral("none") << QList<int>{0, 0, 0} << 0;
}

void tst_AdBanner::usageReports()
{
    QFETCH(QString, firstAnswer);
    QFETCH(QList<int>, counts);
    QFETCH(int, recorded);
    // The service lists other ads than the cache, so the list it sends is told
    // apart from the cached one.
    m_pServer->control("POST", QStringLiteral("/_control/ads"),
                       QJsonObject{{"ads", QJsonArray{toJson(Ad{21, 1}), toJson(Ad{22, 2})}},
                                   {"impressionDurationInSeconds", 45}});
    writeCache({Ad{1, 1, false, counts.at(0)}, Ad{2, 2, false, counts.at(1)},
                Ad{3, 3, true, counts.at(2)}});
    if (firstAnswer == QLatin1String("200")) {
        m_pServer->addFault(QJsonObject{
            {"kind", "status"}, {"status", 200}, {"path", "/Advertisement/usage"}, {"count", 1}});
    } else if (firstAnswer == QLatin1String("drop")) {
        m_pServer->addFault(
            QJsonObject{{"kind", "drop"}, {"path", "/Advertisement/usage"}, {"count", 3}});
    }

    ZRAdBannerSettings settings = quietSettings();
    settings.firstRefreshMs = 10;
    settings.refreshAfterFailureMs = 250;
    settings.refreshAfterReportMs = 3600000;
    ZRAdBanner banner(nullptr, settings);

    if (firstAnswer == QLatin1String("none")) {
        // Cycles come every 250 ms and find nothing to report.
        QTest::qWait(900);
        QCOMPARE(paths(m_pServer->requests(m_since)), QStringList());
        QCOMPARE(ids(banner), (QList<int>{1, 2, 3}));
        return;
    }

    const QByteArray expectedBody =
        "[{\"clientType\":\"DESKTOP_WIN\",\"advertisement_ref\":2,\"viewCount\":3},"
        "{\"clientType\":\"DESKTOP_WIN\",\"advertisement_ref\":3,\"viewCount\":1}]";
    QTRY_VERIFY_WITH_TIMEOUT(
        !requestsTo(m_pServer->requests(m_since), QStringLiteral("/Advertisement/all")).isEmpty(),
        15000);
    QTRY_COMPARE(ids(banner), (QList<int>{21, 22}));
    const QJsonArray requests = m_pServer->requests(m_since);
    const QJsonArray reports = requestsTo(requests, QStringLiteral("/Advertisement/usage"));
    for (const QJsonValue& report : reports) {
        QCOMPARE(report.toObject().value(QStringLiteral("method")).toString(),
                 QStringLiteral("POST"));
        QCOMPARE(report.toObject().value(QStringLiteral("body")).toString().toUtf8(), expectedBody);
        QCOMPARE(ZRCloudTestServer::header(report.toObject(), QStringLiteral("Content-Type")),
                 QStringLiteral("application/json"));
    }
    if (firstAnswer.isEmpty()) {
        // Reported at once, then the display time and the list.
        QCOMPARE(paths(requests),
                 (QStringList{QStringLiteral("/Advertisement/usage"),
                              QStringLiteral("/Advertisement/impression/DESKTOP_WIN"),
                              QStringLiteral("/Advertisement/all")}));
    } else {
        // The failed report keeps the counts and comes again after 250 ms; only
        // the report that succeeds brings the display time and the list.
        QVERIFY(reports.size() >= 2);
        const QStringList all = paths(requests);
        QCOMPARE(all.mid(all.size() - 3),
                 (QStringList{QStringLiteral("/Advertisement/usage"),
                              QStringLiteral("/Advertisement/impression/DESKTOP_WIN"),
                              QStringLiteral("/Advertisement/all")}));
        QCOMPARE(all.count(QStringLiteral("/Advertisement/usage")), reports.size());
    }
    QCOMPARE(m_pServer->control("GET", QStringLiteral("/_control/recorded"))
                 .object()
                 .value(QStringLiteral("recorded"))
                 .toArray()
                 .size(),
             recorded);
    QCOMPARE(banner.displayTime(), 45000);

    // The cache was written after the report, with the counts taken off.
    int displayTime = 0;
    QString cached;
    QVERIFY(ZRAdvertisementCache(banner.cachePath()).read(displayTime, cached));
    QCOMPARE(displayTime, 30000);
    ZRAdvertisementList list;
    QVERIFY(list.parse(cached));
    QCOMPARE(list.size(), 3);
    QVERIFY(!list.hasViewCounts());

    // After a report that succeeded the next cycle is hours away.
    const qlonglong after = m_pServer->nextRequestSeq();
    QTest::qWait(600);
    QCOMPARE(paths(m_pServer->requests(after)), QStringList());
}

void tst_AdBanner::adRequestsCarryNoCredentials()
{
    // The program's shared cookie jar holds a sign-on cookie for the service.
    const QUrl service(m_pServer->baseUrl());
    QNetworkCookie cookie("ZRSSO", "session-of-the-signed-in-user");
    cookie.setDomain(service.host());
    cookie.setPath(QStringLiteral("/"));
    QNetworkCookieJar* jar = ZRNetworkManager::instance()->getNetworkAccessManager()->cookieJar();
    QVERIFY(jar->insertCookie(cookie));
    QVERIFY(!jar->cookiesForUrl(QUrl(m_pServer->baseUrl() + QStringLiteral("Advertisement/all")))
                 .isEmpty());

    writeCache({Ad{1, 1, false, 2}});
    ZRAdBannerSettings settings = quietSettings();
    settings.firstRefreshMs = 10;
    {
        ZRAdBanner banner(nullptr, settings);
        QTRY_VERIFY_WITH_TIMEOUT(
            !requestsTo(m_pServer->requests(m_since), QStringLiteral("/Advertisement/all"))
                 .isEmpty(),
            15000);
    }
    jar->deleteCookie(cookie);

    const QJsonArray requests = m_pServer->requests(m_since);
    QCOMPARE(paths(requests).size(), 3);
    for (const QJsonValue& value : requests) {
        const QJsonObject request = value.toObject();
        QVERIFY2(ZRCloudTestServer::header(request, QStringLiteral("Cookie")).isNull(),
                 qPrintable(ZRCloudTestServer::header(request, QStringLiteral("Cookie"))));
        QVERIFY(ZRCloudTestServer::header(request, QStringLiteral("Authorization")).isNull());
        QVERIFY(ZRCloudTestServer::header(request, QStringLiteral("requestFunctionIdentifier"))
                    .isNull());
    }
}

void tst_AdBanner::unansweredServiceIsGivenUp()
{
    m_pServer->addFault(
        QJsonObject{{"kind", "delay"}, {"ms", 5000}, {"path", "/Advertisement/all"}, {"count", 1}});
    ZRAdBannerSettings settings = quietSettings();
    settings.transferTimeoutMs = 400;
    settings.firstRefreshMs = 1500;

    QElapsedTimer clock;
    clock.start();
    ZRAdBanner banner(nullptr, settings);
    QCOMPARE(banner.findChildren<QNetworkAccessManager*>().size(), 1);

    // The window goes on taking input meanwhile.
    QLineEdit edit;
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("Karte"));
    QCOMPARE(edit.text(), QStringLiteral("Karte"));

    QTRY_VERIFY_WITH_TIMEOUT(banner.findChildren<QNetworkAccessManager*>().isEmpty(), 4000);
    QVERIFY2(clock.elapsed() < 4500, "the request ended only with the server's late answer");
    QVERIFY(banner.advertisements().isEmpty());

    // The next cycle finds the list empty and asks again.
    QTRY_COMPARE_WITH_TIMEOUT(ids(banner), (QList<int>{2, 1}), 15000);
}

void tst_AdBanner::destructionWritesTheCounts()
{
    writeCache({Ad{1, 1}, Ad{2, 2}});
    {
        ZRAdBanner banner(nullptr, quietSettings());
        banner.show();
        QCOMPARE(showNext(banner), 1);
        QCOMPARE(showNext(banner), 2);
        QCOMPARE(showNext(banner), 1);
    }
    int displayTime = 0;
    QString cached;
    QVERIFY(ZRAdvertisementCache(ZRAdvertisementCache::defaultPath()).read(displayTime, cached));
    ZRAdvertisementList list;
    QVERIFY(list.parse(cached));
    QCOMPARE(list.at(0)->viewCount, 2);
    QCOMPARE(list.at(1)->viewCount, 1);

    // The next start reports them with its first cycle.
    ZRAdBannerSettings settings = quietSettings();
    settings.firstRefreshMs = 10;
    ZRAdBanner banner(nullptr, settings);
    QTRY_VERIFY_WITH_TIMEOUT(
        !requestsTo(m_pServer->requests(m_since), QStringLiteral("/Advertisement/usage")).isEmpty(),
        15000);
    QCOMPARE(requestsTo(m_pServer->requests(m_since), QStringLiteral("/Advertisement/usage"))
                 .at(0)
                 .toObject()
                 .value(QStringLiteral("body"))
                 .toString(),
             QStringLiteral(
                 "[{\"clientType\":\"DESKTOP_WIN\",\"advertisement_ref\":1,\"viewCount\":2},"
                 "{\"clientType\":\"DESKTOP_WIN\",\"advertisement_ref\":2,\"viewCount\":1}]"));
}

// ---------------------------------------------------------------------------
// The rotation.

void tst_AdBanner::firstUserEventLoadsAnAdAndTheNext99DoNot()
{
    writeCache({Ad{1, 1}, Ad{2, 2}, Ad{3, 3}});
    ZRAdBanner banner(nullptr, quietSettings());
    banner.show();
    InputTarget target;
    target.show();
    QSignalSpy loads(banner.hiddenView(), &QWebEngineView::loadStarted);
    QSignalSpy otherLoads(banner.shownView(), &QWebEngineView::loadStarted);

    // The first event brings an ad: the display timer starts with the load.
    QVERIFY(!banner.isDisplayTimerActive());
    QTest::keyPress(&target, Qt::Key_K);
    QVERIFY(banner.isDisplayTimerActive());
    QTRY_COMPARE_WITH_TIMEOUT(totalViews(banner), 1, 15000);
    QCOMPARE(banner.advertisements().at(0)->viewCount, 1);
    QCOMPARE(loads.size() + otherLoads.size(), 1);

    // With the display time over, events 2 to 100 bring nothing.
    banner.slotStopBannerTimmer();
    for (int i = 1; i < 100; ++i) {
        switch (i % 4) {
        case 0:
            QTest::keyPress(&target, Qt::Key_K);
            break;
        case 1:
            QTest::keyRelease(&target, Qt::Key_K);
            break;
        case 2:
            QTest::mousePress(&target, Qt::LeftButton);
            break;
        default:
            QTest::mouseRelease(&target, Qt::LeftButton);
            break;
        }
        QVERIFY2(!banner.isDisplayTimerActive(), qPrintable(QString::number(i + 1)));
    }
    QTest::qWait(200);
    QCOMPARE(loads.size() + otherLoads.size(), 1);

    // The hundred and first brings the next ad.
    QTest::mousePress(&target, Qt::LeftButton);
    QVERIFY(banner.isDisplayTimerActive());
    QTRY_COMPARE_WITH_TIMEOUT(banner.advertisements().at(1)->viewCount, 1, 15000);
    QCOMPARE(loads.size() + otherLoads.size(), 2);

    // A hidden banner counts nothing.
    banner.hide();
    banner.slotStopBannerTimmer();
    for (int i = 0; i < 250; ++i) {
        QTest::keyClick(&target, Qt::Key_K);
    }
    QVERIFY(!banner.isDisplayTimerActive());
}

void tst_AdBanner::allAdsComeIntoViewInTurn_data()
{
    QTest::addColumn<QList<int>>("priorities");
    QTest::addColumn<QList<bool>>("defaults");
    // The ids of the ads in view, one after the other; 0 stands for any default ad.
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("three ads") << QList<int>{1, 2, 3} << QList<bool>{false, false, false}
                               << QList<int>{1, 2, 3, 1, 2, 3, 1};
    QTest::newRow("by priority") << QList<int>{7, 2, 5} << QList<bool>{false, false, false}
                                 << QList<int>{2, 3, 1, 2};
    QTest::newRow("a default ad after the others")
        << QList<int>{1, 2, 0, 0} << QList<bool>{false, false, true, true}
        << QList<int>{1, 2, 0, 1, 2, 0, 1};
}

void tst_AdBanner::allAdsComeIntoViewInTurn()
{
    QFETCH(QList<int>, priorities);
    QFETCH(QList<bool>, defaults);
    QFETCH(QList<int>, expected);
    QList<Ad> ads;
    for (int i = 0; i < priorities.size(); ++i) {
        ads.append(Ad{i + 1, priorities.at(i), defaults.at(i)});
    }
    writeCache(ads);
    ZRAdBanner banner(nullptr, quietSettings());
    banner.show();

    QList<int> shown;
    for (int i = 0; i < expected.size(); ++i) {
        const int id = showNext(banner);
        shown.append(defaults.value(id - 1) ? 0 : id);
    }
    QCOMPARE(shown, expected);
}

void tst_AdBanner::loneAdStaysInView()
{
    writeCache({Ad{1}});
    ZRAdBanner banner(nullptr, quietSettings());
    banner.show();
    QCOMPARE(showNext(banner), 1);
    QSignalSpy loads(banner.hiddenView(), &QWebEngineView::loadStarted);
    for (int i = 0; i < 3; ++i) {
        banner.slotStopBannerTimmer();
        banner.refreshBanner();
    }
    QCOMPARE(loads.size(), 0);
    QCOMPARE(banner.advertisements().at(0)->viewCount, 1);
}

void tst_AdBanner::emptyListShowsTheFallbackPage()
{
    ZRAdBannerSettings settings = quietSettings();
    settings.baseUrl = QStringLiteral("https://127.0.0.1:%1/").arg(closedPort());
    ZRAdBanner banner(nullptr, settings);
    banner.show();
    QTRY_VERIFY(banner.findChildren<QNetworkAccessManager*>().isEmpty());
    QVERIFY(banner.advertisements().isEmpty());

    ZrAdWebEngineView* fallback = banner.hiddenView();
    banner.refreshBanner();
    QCOMPARE(banner.currentIndex(), -1);
    QCOMPARE(fallback->size(), QSize(179, 605));
    QTRY_COMPARE(fallback->url(), QUrl(QString::fromLatin1(ZRAdBanner::kFallbackPage)));
    QTRY_COMPARE_WITH_TIMEOUT(banner.shownView(), fallback, 15000);
    QCOMPARE(banner.currentIndex(), 0);
    // Its picture is one of the program's own.
    QTRY_COMPARE(evaluate(fallback->page(), QStringLiteral("document.querySelector('img')"
                                                           ".naturalWidth"))
                     .toInt(),
                 157);
}

void tst_AdBanner::pageWithoutPictureIsSkipped()
{
    writeCache({Ad{1, 1}, Ad{2, 2}, Ad{3, 3}});
    ZRAdBanner banner(nullptr, quietSettings());
    banner.show();
    QCOMPARE(showNext(banner), 1);

    // The hidden view ends up with a page that holds no picture, object or noscript
    // element, as ad 2 would have: it is never swapped in, and ad 3 follows at once.
    // (Its script would add a picture, but the ad views run no page scripts.)
    ZrAdWebEngineView* shown = banner.shownView();
    banner.hiddenView()->setHtml(
        QStringLiteral("<html><body><p>Nur Text</p><script>document.body.appendChild("
                       "document.createElement('img'));</script></body></html>"),
        QUrl());
    QTRY_COMPARE_WITH_TIMEOUT(banner.advertisements().at(2)->viewCount, 1, 15000);
    QCOMPARE(banner.advertisements().at(1)->viewCount, 0);
    QVERIFY(banner.shownView() != shown);
    QCOMPARE(shownPicture(banner), banner.advertisements().at(2)->pictureUrl);
}

void tst_AdBanner::nothingLoadsWhileTheDisplayTimerRuns()
{
    writeCache({Ad{1, 1}, Ad{2, 2}});
    ZRAdBanner banner(nullptr, quietSettings());
    banner.show();
    QCOMPARE(showNext(banner), 1);
    QTRY_VERIFY(banner.isDisplayTimerActive());

    QSignalSpy hides(&banner, &ZRAdBanner::signalHideAdBanner);
    QSignalSpy loads(banner.hiddenView(), &QWebEngineView::loadStarted);
    banner.refreshBanner();
    banner.refreshBanner();
    QCOMPARE(hides.size(), 2);
    QCOMPARE(hides.at(0).at(0).toBool(), false);
    QTest::qWait(300);
    QCOMPARE(loads.size(), 0);
    QCOMPARE(banner.advertisements().at(1)->viewCount, 0);

    // Once the display time is over the next call brings the next ad.
    banner.slotStopBannerTimmer();
    banner.refreshBanner();
    QTRY_COMPARE(loads.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(banner.advertisements().at(1)->viewCount, 1, 15000);
}

void tst_AdBanner::scriptAdNeverReachesAView()
{
    Ad scripted{9, 0};
    scripted.script =
        QStringLiteral("<div id=\"made\"></div><script>document.title='ran'</script>");
    writeCache({scripted, Ad{1, 1}, Ad{2, 2}});
    ZRAdBanner banner(nullptr, quietSettings());
    banner.show();
    QCOMPARE(ids(banner), (QList<int>{1, 2}));
    QCOMPARE(showNext(banner), 1);
    QCOMPARE(showNext(banner), 2);
    for (ZrAdWebEngineView* view : {banner.shownView(), banner.hiddenView()}) {
        const QString html = ZRWebPageAnswers::html(view->page());
        QVERIFY2(!html.contains(QLatin1String("script")), qPrintable(html));
        QVERIFY(!html.contains(QLatin1String("made")));
    }
}

void tst_AdBanner::markupInALinkStaysInsideTheAttribute()
{
    Ad ad{1};
    ad.link =
        QStringLiteral("https://shop.example/\"><script>document.title='ran'</script><b x=\"");
    ad.picture = QStringLiteral("https://pics.example/a.png\" onerror=\"document.title='ran'");
    writeCache({ad});
    ZRAdBanner banner(nullptr, quietSettings());
    banner.show();
    QCOMPARE(showNext(banner), 1);
    QWebEnginePage* page = banner.shownView()->page();
    QCOMPARE(evaluate(page, QStringLiteral("document.querySelectorAll('script,b').length")).toInt(),
             0);
    QCOMPARE(evaluate(page, QStringLiteral("document.querySelector('a').getAttribute('href')"))
                 .toString(),
             ad.link);
    QCOMPARE(evaluate(page, QStringLiteral("document.querySelector('img').getAttribute('src')"))
                 .toString(),
             ad.picture);
    QCOMPARE(
        evaluate(page, QStringLiteral("document.querySelector('img').attributes.length")).toInt(),
        3);
    QCOMPARE(evaluate(page, QStringLiteral("document.title")).toString(), QString());
}

void tst_AdBanner::clickOnAnAdOpensOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opens");

    QTest::newRow("https") << QStringLiteral("https://shop.example/karteien?aktion=1") << true;
    QTest::newRow("http") << QStringLiteral("http://shop.example/") << true;
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("javascript") << QStringLiteral("javascript:document.title='ran'") << false;
    QTest::newRow("mailto") << QStringLiteral("mailto:shop@example.org") << false;
}

void tst_AdBanner::clickOnAnAdOpensOnlyWebAddresses()
{
    QFETCH(QString, link);
    QFETCH(bool, opens);
    Ad ad{3};
    ad.link = link;
    ad.picture = picture(2);
    m_pServer->control("POST", QStringLiteral("/_control/ads"),
                       QJsonObject{{"ads", QJsonArray{toJson(Ad{2})}}});
    writeCache({ad});
    ZRDesktopUrlRecorder catcher(QStringList{QStringLiteral("http"), QStringLiteral("https"),
                                             QStringLiteral("mailto"), QStringLiteral("file"),
                                             QStringLiteral("javascript")});
    ZRAdBanner banner(nullptr, quietSettings());
    banner.show();
    QCOMPARE(showNext(banner), 3);
    ZrAdWebEngineView* view = banner.shownView();
    // The picture comes from the test server, whose authority the program trusts.
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(view->page(), QStringLiteral("document.querySelector('img').naturalWidth"))
            .toInt(),
        160, 15000);
    const QVariantList centre =
        evaluate(view->page(), QStringLiteral("(function(){var r=document.querySelector('img')"
                                              ".getBoundingClientRect();"
                                              "return [r.left+r.width/2,r.top+r.height/2];})()"))
            .toList();
    QCOMPARE(centre.size(), 2);
    const QPoint point(qRound(centre.at(0).toDouble()), qRound(centre.at(1).toDouble()));
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, point);

    if (opens) {
        QTRY_COMPARE_WITH_TIMEOUT(catcher.urls, QList<QUrl>{QUrl(link)}, 10000);
    } else {
        QTest::qWait(500);
        QCOMPARE(catcher.urls, QList<QUrl>());
    }
    // The banner keeps the ad.
    QCOMPARE(banner.shownView(), view);
    QCOMPARE(shownPicture(banner), ad.picture);
    QCOMPARE(evaluate(view->page(), QStringLiteral("document.title")).toString(), QString());
}

ZR_WEBENGINE_TEST_MAIN(tst_AdBanner)
#include "tst_adbanner.moc"
