#include "../cloud/ZRCloudClientTestSupport.h"
#include "../cloud/ZRRestTestAccount.h"
#include "ZRCloudTestServer.h"
#include "ZRCommunicationUserService.h"
#include "ZRErrorDialog.h"
#include "ZRFakeMediaEngine.h"
#include "ZRMedia.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceAccessor.h"
#include "ZRServiceTypes.h"
#include "ZRSilentErrorDialog.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"
#include "ZRVideostreamer.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

using namespace ZRCloudClientTestSupport;
using ZRRestTestAccount::kUser;

namespace {

constexpr int kWait = 20000;

} // namespace

// The video streamer asking the cloud service (our local test server) for the address
// under which a video streams.
class TestVideoStreamAddress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void answerPlaysWithTheResolution_data();
    void answerPlaysWithTheResolution();
    void answerIsHandedOnAsItCame();
    void otherRequestsErrorsLeaveTheStreamerUsable();
    void failedRequestBlocksPlay();
    void mediumWithoutCloudIdAsksNothing();
    void cloudIdFromTheDatabase();

private:
    // A video of the account on the server; its cloud id.
    qlonglong seedVideo();
    qlonglong seed(const QString& kind, const QJsonObject& object);
    std::unique_ptr<ZRVideostreamer> streamerFor(ZRMedia* media);
    static void clickPlay(ZRVideostreamer* streamer);

    ZRCloudTestServer* m_pServer = nullptr;
    ZRRestfulCommunicationService* m_pRest = nullptr;
    MapRegistrationIdSource m_registrations;
    ZRSilentErrorDialog m_dialog;
    ZRTestDatabase m_database;
};

void TestVideoStreamAddress::initTestCase()
{
    m_pServer = ZRCloudTestServer::instance();
    QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
    ZRRegistrationIdSource::install(&m_registrations);
    ZRErrorDialog::install(&m_dialog);
    QVERIFY(m_database.open());
    m_pRest = ZRRestfulCommunicationService::instance();
    ZRFakeMediaEngine::install();
}

void TestVideoStreamAddress::cleanupTestCase()
{
    ZRFakeMediaEngine::uninstall();
    ZRErrorDialog::install(nullptr);
    ZRRegistrationIdSource::install(nullptr);
}

void TestVideoStreamAddress::init()
{
    QVERIFY(ZRRestTestAccount::startAsAccount(*m_pServer, m_registrations));
    m_dialog.shown = 0;
}

qlonglong TestVideoStreamAddress::seed(const QString& kind, const QJsonObject& object)
{
    int status = 0;
    const QJsonObject reply = m_pServer
                                  ->control("POST", QStringLiteral("/_control/objects"),
                                            {{"username", kUser},
                                             {"kind", kind},
                                             {"objects", QJsonArray{object}},
                                             {"serverTime", 1600000000000LL}},
                                            &status)
                                  .object();
    return static_cast<qlonglong>(reply.value("ids").toArray().first().toDouble());
}

qlonglong TestVideoStreamAddress::seedVideo()
{
    const qlonglong category = seed("category", {{"title", "Biologie"}, {"status", "ACTIVE"}});
    const qlonglong lesson =
        seed("lesson", {{"title", "Zellen"}, {"status", "ACTIVE"}, {"category_ref", category}});
    const qlonglong card =
        seed("filecard",
             {{"question", "Was ist eine Zelle?"}, {"status", "ACTIVE"}, {"lesson_ref", lesson}});
    return seed(
        "media",
        {{"type", "VIDEO"}, {"status", "ACTIVE"}, {"card_ref", card}, {"mediaName", "film.webm"}});
}

std::unique_ptr<ZRVideostreamer> TestVideoStreamAddress::streamerFor(ZRMedia* media)
{
    auto streamer = std::make_unique<ZRVideostreamer>(media, 0);
    streamer->setTimings(10, 800, 2000);
    streamer->show();
    return streamer;
}

void TestVideoStreamAddress::clickPlay(ZRVideostreamer* streamer)
{
    auto* play = streamer->findChild<QPushButton*>(QStringLiteral("toolButtonPlayPause"));
    QTRY_VERIFY(play->isEnabled());
    QTest::mouseClick(play, Qt::LeftButton);
}

void TestVideoStreamAddress::answerPlaysWithTheResolution_data()
{
    QTest::addColumn<QString>("resolution");
    QTest::newRow("default") << QString();
    QTest::newRow("mid") << QStringLiteral("mid");
    QTest::newRow("low") << QStringLiteral("low");
}

void TestVideoStreamAddress::answerPlaysWithTheResolution()
{
    QFETCH(QString, resolution);
    ZRMedia media;
    media.setTypeValue(6);
    media.setCloudID(seedVideo());
    media.setOriginalName(QStringLiteral("Film.webm"));
    auto streamer = streamerFor(&media);
    if (!resolution.isEmpty()) {
        streamer->findChild<QComboBox*>()->setCurrentText(resolution);
    }
    QSignalSpy address(m_pRest, &ZRRestfulCommunicationService::signalVideostreamingUrlLoaded);
    clickPlay(streamer.get());
    QVERIFY(streamer->pendingRequestSerial() != 0);
    QVERIFY(address.wait(kWait));
    const QString given = address.first().first().toString();
    QVERIFY(given.contains(QStringLiteral("?")));
    ZRFakeMediaEngine* engine = ZRFakeMediaEngine::last();
    const QString expected =
        given + QStringLiteral("&res=vp9_") + (resolution.isEmpty() ? "hi" : resolution);
    QCOMPARE(engine->source().toString(), expected);
    QCOMPARE(streamer->streamUrl(), expected);
    QCOMPARE(engine->state(), ZRMediaEngine::PlayingState);
    QCOMPARE(QUrlQuery(engine->source()).queryItemValue(QStringLiteral("media")),
             QString::number(media.cloudID()));
    QVERIFY(!streamer->hasFailed());
    QCOMPARE(streamer->pendingRequestSerial(), quint64(0));
}

void TestVideoStreamAddress::answerIsHandedOnAsItCame()
{
    ZRMedia media;
    media.setTypeValue(6);
    media.setCloudID(seedVideo());
    // The server's own answer comes late; the one below answers the same request first.
    m_pServer->addFault({{"kind", "delay"}, {"function", 37}, {"ms", 1500}, {"count", 1}});
    auto streamer = streamerFor(&media);
    clickPlay(streamer.get());
    const quint64 serial = streamer->pendingRequestSerial();
    QVERIFY(serial != 0);
    ZRServiceAccessor* accessor = m_pRest->createAccessor(ZRAccessorGet, m_pRest);
    accessor->continueRequest(ZRFunctionStreamingAddress, serial);
    m_pRest->slotNetworkAccessCompleted(accessor, 200, QByteArray("https://h/v?id=5"),
                                        ZRFunctionStreamingAddress, {});
    ZRFakeMediaEngine* engine = ZRFakeMediaEngine::last();
    QCOMPARE(engine->source().toString(), QStringLiteral("https://h/v?id=5&res=vp9_hi"));
    // The late answer of the server finds the request answered already.
    QSignalSpy address(m_pRest, &ZRRestfulCommunicationService::signalVideostreamingUrlLoaded);
    QVERIFY(address.wait(kWait));
    QCOMPARE(engine->source().toString(), QStringLiteral("https://h/v?id=5&res=vp9_hi"));
}

void TestVideoStreamAddress::otherRequestsErrorsLeaveTheStreamerUsable()
{
    ZRMedia media;
    media.setTypeValue(6);
    media.setCloudID(seedVideo());
    m_pServer->addFault({{"kind", "delay"}, {"function", 37}, {"ms", 800}, {"count", 1}});
    auto streamer = streamerFor(&media);
    clickPlay(streamer.get());
    // Another request fails while the address is on its way.
    ReplyError other(m_pRest->getVideostreamingUrl(999999));
    QVERIFY(other.wait());
    QVERIFY(!streamer->hasFailed());
    QVERIFY(streamer->pendingRequestSerial() != 0);
    QSignalSpy address(m_pRest, &ZRRestfulCommunicationService::signalVideostreamingUrlLoaded);
    QVERIFY(address.wait(kWait));
    QCOMPARE(ZRFakeMediaEngine::last()->state(), ZRMediaEngine::PlayingState);
    QVERIFY(!streamer->hasFailed());
}

void TestVideoStreamAddress::failedRequestBlocksPlay()
{
    ZRMedia media;
    media.setTypeValue(6);
    media.setCloudID(seedVideo());
    media.setOriginalName(QStringLiteral("Film.webm"));
    m_pServer->addFault(
        {{"kind", "error"}, {"function", 37}, {"key", "ENTITY_NOT_FOUND"}, {"count", 1}});
    auto streamer = streamerFor(&media);
    const qint64 logged = ZRTestLog::size();
    int seenServiceWide = 0;
    clickPlay(streamer.get());
    // The streamer's error comes on its own request alone.
    QObject guard;
    connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, &guard,
            [&](ErrorObject*) { ++seenServiceWide; });
    QTRY_VERIFY_WITH_TIMEOUT(streamer->hasFailed(), kWait);
    QVERIFY(ZRTestLog::since(logged).contains(
        QStringLiteral("ZRVideoStreamer: Could not retrieve the Video URL for Film.webm, id %1 "
                       "from the server.")
            .arg(media.cloudID())));
    QCOMPARE(seenServiceWide, 0);
    // The error service shows nothing of its own.
    QCOMPARE(m_dialog.shown, 0);
    const qlonglong before = m_pServer->nextRequestSeq();
    clickPlay(streamer.get());
    QTest::qWait(100);
    QVERIFY(m_pServer->requests(before).isEmpty());
}

void TestVideoStreamAddress::mediumWithoutCloudIdAsksNothing()
{
    ZRMedia media;
    media.setTypeValue(6);
    auto streamer = streamerFor(&media);
    const qlonglong before = m_pServer->nextRequestSeq();
    clickPlay(streamer.get());
    QCOMPARE(streamer->pendingRequestSerial(), quint64(0));
    QTest::qWait(100);
    QVERIFY(m_pServer->requests(before).isEmpty());
    QVERIFY(!streamer->hasFailed());
}

void TestVideoStreamAddress::cloudIdFromTheDatabase()
{
    // The medium itself was made before it reached the server; its stored row knows the
    // cloud id since.
    const qlonglong cloudId = seedVideo();
    QVERIFY(ZRTestSql::exec(QStringLiteral("INSERT INTO ZRMedia (id, type, cloudID, mediaName) "
                                           "VALUES (77, 6, %1, 'film.webm')")
                                .arg(cloudId)));
    ZRMedia media;
    media.setTypeValue(6);
    media.setId(77);
    auto streamer = streamerFor(&media);
    QSignalSpy address(m_pRest, &ZRRestfulCommunicationService::signalVideostreamingUrlLoaded);
    clickPlay(streamer.get());
    QVERIFY(address.wait(kWait));
    QCOMPARE(QUrlQuery(ZRFakeMediaEngine::last()->source()).queryItemValue(QStringLiteral("media")),
             QString::number(cloudId));
    QCOMPARE(ZRFakeMediaEngine::last()->state(), ZRMediaEngine::PlayingState);
}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    TestVideoStreamAddress test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_videostreamaddress.moc"
