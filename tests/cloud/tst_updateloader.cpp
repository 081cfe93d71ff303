#include "ZRCloudTestServer.h"
#include "ZRNetworkManager.h"
#include "ZRProgramVersion.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTestLog.h"
#include "ZRTestSupport.h"
#include "ZRTestUpdateFeed.h"
#include "ZRTextTable.h"
#include "ZRUpdate.h"
#include "ZRUpdateLoader.h"
#include "ZRUpdatePackageDigest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

namespace {

ZRSystemRegistryDAO* plainStore()
{
    return ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO);
}

// A feed fixture with the program's build and two later ones filled in.
QString fixture(const QString& name)
{
    QFile file(ZRTestSupport::sourceDir() + QStringLiteral("/tests/cloud/fixtures/updates/") +
               name);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const long current = ZRProgramVersion::kInternalBuild;
    return QString::fromUtf8(file.readAll())
        .replace(QStringLiteral("{CURRENT}"), QString::number(current))
        .replace(QStringLiteral("{NEXT}"), QString::number(current + 1))
        .replace(QStringLiteral("{LATER}"), QString::number(current + 2));
}

QStringList titles(const ZRUpdateLoader& loader)
{
    QStringList result;
    for (const ZRUpdate* update : loader.updates()) {
        result.append(update->title());
    }
    return result;
}

// One feed item with the given internal build text.
QString itemWithBuild(const QString& title, const QString& build)
{
    return QStringLiteral("<item><title>%1</title><ver_internal>%2</ver_internal></item>")
        .arg(title, build);
}

QString feedOf(const QString& items)
{
    return QStringLiteral("<updates><channel><os>win</os>%1</channel></updates>").arg(items);
}

const QString kPackagePath = ZRTestUpdateFeed::packagePath();

using ZRTestUpdateFeed::hexDigest;
using ZRTestUpdateFeed::packageBytes;

QString sharedFolder()
{
    return qEnvironmentVariable("MINDORRA_SHARED_DATA");
}

QString packageFile()
{
    return sharedFolder() + QStringLiteral("/Update.pkg");
}

QString digestFile()
{
    return sharedFolder() + QStringLiteral("/Update.pkg.sha256");
}

// The files of the shared folder, so a test sees leftovers too.
QStringList sharedFiles()
{
    return QDir(sharedFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QList<int> statuses(const QSignalSpy& spy)
{
    QList<int> result;
    for (const QList<QVariant>& arguments : spy) {
        result.append(arguments.value(0).toInt());
    }
    return result;
}

// Waits until the last status ends a download (1 or 3).
bool waitForEnd(QSignalSpy& spy, int milliseconds = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        const QList<int> seen = statuses(spy);
        if (!seen.isEmpty() && seen.last() != ZRUpdateLoader::DownloadRunning) {
            return true;
        }
        spy.wait(50);
    }
    return false;
}

} // namespace

class tst_UpdateLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void parseFeed_data();
    void parseFeed();
    void itemCarriesEveryField();
    void newerItemIsJudgedByTheInternalBuild_data();
    void newerItemIsJudgedByTheInternalBuild();
    void secondFeedReplacesTheFirst();
    void digestText_data();
    void digestText();
    void feedAddressAndChannelComeFromSettings();
    void progressStaysWithinAHundred_data();
    void progressStaysWithinAHundred();

    void feedAndPackageFromTheServer_data();
    void feedAndPackageFromTheServer();
    void refusedPackageLeavesNothing_data();
    void refusedPackageLeavesNothing();
    void failedDownloadKeepsAnEarlierVerifiedPackage();
    void cancelAbortsTheDownload();
    void feedFailures_data();
    void feedFailures();
    void missingSharedFolderWritesNothing();

private:
    // ZRTestUpdateFeed::publish on this executable's server.
    void publish(const QByteArray& package, const QString& digest, const QString& link = {});
    // Loads the feed and then the package; answers the package statuses, and the
    // package's percentages where asked (the feed reports progress of its own).
    QList<int> download(ZRUpdateLoader& loader, QList<int>* percents = nullptr);
    // The requests for the package since the sequence number.
    int packageRequests(qlonglong since);

    ZRCloudTestServer* m_pServer = nullptr;
};

void tst_UpdateLoader::initTestCase()
{
    m_pServer = ZRCloudTestServer::instance();
    QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
    m_pServer->useForClient();
}

void tst_UpdateLoader::init()
{
    plainStore()->remove(ZRRegistryKeys::kUpdateFeedUrl);
    plainStore()->remove(ZRRegistryKeys::kUpdateFeedSystem);
    ZRNetworkManager::setTrustedCaFile(m_pServer->caFile());
    // Qt keeps the TLS settings of a cached connection to the server; a test that
    // changed the trust must not leave its connections to the next.
    ZRNetworkManager::instance()->getNetworkAccessManager()->clearConnectionCache();
    QVERIFY(m_pServer->reset());
    QDir(sharedFolder()).removeRecursively();
    QVERIFY(QDir().mkpath(sharedFolder()));
}

void tst_UpdateLoader::publish(const QByteArray& package, const QString& digest,
                               const QString& link)
{
    QVERIFY(ZRTestUpdateFeed::publish(*m_pServer, package, digest, link));
}

QList<int> tst_UpdateLoader::download(ZRUpdateLoader& loader, QList<int>* percents)
{
    QSignalSpy feed(&loader, &ZRUpdateLoader::signalDownloadingUpdateFeedStatusChanged);
    loader.loadUpdateFeed();
    if (!waitForEnd(feed) || statuses(feed) != QList<int>{2, 3}) {
        qWarning() << "feed:" << statuses(feed) << loader.errorText();
        return {};
    }
    QSignalSpy package(&loader, &ZRUpdateLoader::signalDownloadingUpdatePackageStatusChanged);
    QSignalSpy progress(&loader, &ZRUpdateLoader::signalProgressChanged);
    loader.loadUpdatePackage();
    waitForEnd(package);
    if (percents) {
        *percents = statuses(progress);
    }
    return statuses(package);
}

int tst_UpdateLoader::packageRequests(qlonglong since)
{
    int count = 0;
    const QJsonArray requests = m_pServer->requests(since);
    for (const QJsonValue& request : requests) {
        if (request.toObject().value(QStringLiteral("path")).toString().endsWith(kPackagePath)) {
            ++count;
        }
    }
    return count;
}

void tst_UpdateLoader::parseFeed_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("newer");

    QTest::newRow("only this system's channel, blank title dropped")
        << "feed.xml" << QString()
        << QStringList{"Mindorra 2.9.2", "Mindorra 2.9.3", "Mindorra 3.0"} << "Mindorra 2.9.3";
    QTest::newRow("the channel the setting names")
        << "feed.xml"
        << "mac" << QStringList{"Mindorra for the other system"} << "Mindorra for the other system";
    QTest::newRow("no channel of this system")
        << "other-system.xml" << QString() << QStringList() << QString();
    QTest::newRow("cut short keeps the finished items")
        << "truncated.xml" << QString() << QStringList{"Mindorra 2.9.2", "Mindorra 2.9.3"}
        << "Mindorra 2.9.3";
    QTest::newRow("malformed leaves nothing")
        << "malformed.xml" << QString() << QStringList() << QString();
    QTest::newRow("no XML at all") << "" << QString() << QStringList() << QString();
}

void tst_UpdateLoader::parseFeed()
{
    QFETCH(QString, fixture);
    QFETCH(QString, system);
    QFETCH(QStringList, titles);
    QFETCH(QString, newer);

    if (!system.isEmpty()) {
        plainStore()->writeToSystemRegistry(ZRRegistryKeys::kUpdateFeedSystem, system);
    }
    const QString feed = fixture.isEmpty() ? QStringLiteral("not a feed <<") : ::fixture(fixture);
    QVERIFY(!feed.isEmpty());

    const qint64 logged = ZRTestLog::size();
    ZRUpdateLoader loader;
    loader.parseUpdateFeed(feed);
    QCOMPARE(::titles(loader), titles);
    // Only a feed that is not well-formed is an error; one cut short is not.
    const bool malformed = fixture.isEmpty() || fixture == QLatin1String("malformed.xml");
    QCOMPARE(ZRTestLog::since(logged).contains(QStringLiteral("Update.XML Read Error in Line")),
             malformed);
    const ZRUpdate* found = loader.findNewerUpdate();
    QCOMPARE(found ? found->title() : QString(), newer);
}

void tst_UpdateLoader::itemCarriesEveryField()
{
    ZRUpdateLoader loader;
    loader.parseUpdateFeed(fixture(QStringLiteral("feed.xml")));
    QCOMPARE(loader.updates().size(), 3);
    const ZRUpdate* update = loader.updates().at(1);
    QCOMPARE(update->title(), QStringLiteral("Mindorra 2.9.3"));
    QCOMPARE(update->link(), QUrl(QStringLiteral("https://updates.example/win/Update.pkg")));
    QCOMPARE(update->pubDate(), QStringLiteral("Mon, 14 Dec 2026 09:00:00 +0100"));
    QCOMPARE(update->description(), QStringLiteral("<p>New: <b>faster</b> sync.</p>"));
    const QString build = QString::number(ZRProgramVersion::kInternalBuild + 1);
    QCOMPARE(update->versionString(), QStringLiteral("2.9.3.") + build);
    QCOMPARE(update->comparableVersion(), (QStringLiteral("293") + build).toLong());
    QCOMPARE(update->internalVersion(), long(ZRProgramVersion::kInternalBuild + 1));
    QCOMPARE(update->sha256Digest().toHex(),
             QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));

    // An item without a link or digest is kept, with neither.
    const ZRUpdate* plain = loader.updates().at(2);
    QCOMPARE(plain->link(), QUrl(QStringLiteral("https://updates.example/win/three.pkg")));
    QVERIFY(plain->sha256().isEmpty());
    QVERIFY(plain->sha256Digest().isEmpty());
}

void tst_UpdateLoader::newerItemIsJudgedByTheInternalBuild_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("newer");

    const QString current = QString::number(ZRProgramVersion::kInternalBuild);
    const QString next = QString::number(ZRProgramVersion::kInternalBuild + 1);
    const QString later = QString::number(ZRProgramVersion::kInternalBuild + 2);
    QTest::newRow("one build above the program's")
        << itemWithBuild(QStringLiteral("next"), next) << "next";
    QTest::newRow("the program's own build")
        << itemWithBuild(QStringLiteral("same"), current) << QString();
    QTest::newRow("a build that is no number")
        << itemWithBuild(QStringLiteral("text"), QStringLiteral("abc")) << QString();
    QTest::newRow("no build") << QStringLiteral("<item><title>none</title></item>") << QString();
    QTest::newRow("the first newer in feed order, not the highest")
        << itemWithBuild(QStringLiteral("older"), current) +
               itemWithBuild(QStringLiteral("next"), next) +
               itemWithBuild(QStringLiteral("later"), later)
        << "next";
    QTest::newRow("a higher major version does not count")
        << QStringLiteral("<item><title>major</title><ver_major>99</ver_major>"
                          "<ver_internal>%1</ver_internal></item>")
               .arg(current)
        << QString();
}

void tst_UpdateLoader::newerItemIsJudgedByTheInternalBuild()
{
    QFETCH(QString, items);
    QFETCH(QString, newer);

    ZRUpdateLoader loader;
    loader.parseUpdateFeed(feedOf(items));
    QVERIFY(!loader.updates().isEmpty());
    const ZRUpdate* found = loader.findNewerUpdate();
    QCOMPARE(found ? found->title() : QString(), newer);
}

void tst_UpdateLoader::secondFeedReplacesTheFirst()
{
    ZRUpdateLoader loader;
    const QString feed = fixture(QStringLiteral("feed.xml"));
    loader.parseUpdateFeed(feed);
    loader.parseUpdateFeed(feed);
    QCOMPARE(titles(loader), (QStringList{"Mindorra 2.9.2", "Mindorra 2.9.3", "Mindorra 3.0"}));

    // A malformed second feed empties the list rather than keeping stale items.
    loader.parseUpdateFeed(fixture(QStringLiteral("malformed.xml")));
    QVERIFY(loader.updates().isEmpty());
}

void tst_UpdateLoader::digestText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    const QString digest(64, QLatin1Char('a'));
    QTest::newRow("64 lower-case") << digest << true;
    QTest::newRow("64 upper-case with white space")
        << QStringLiteral("\n  ") + digest.toUpper() + QStringLiteral(" ") << true;
    QTest::newRow("63 characters") << digest.left(63) << false;
    QTest::newRow("65 characters") << digest + QStringLiteral("a") << false;
    QTest::newRow("not hexadecimal") << digest.left(63) + QStringLiteral("g") << false;
    QTest::newRow("empty") << QString() << false;
}

void tst_UpdateLoader::digestText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);

    ZRUpdate update;
    update.setSha256(text);
    QCOMPARE(update.sha256Digest().size(), valid ? 32 : 0);
}

void tst_UpdateLoader::feedAddressAndChannelComeFromSettings()
{
    QCOMPARE(ZRUpdateLoader::feedSystemName(), QStringLiteral("win"));
    const QUrl builtIn = ZRUpdateLoader::feedUrl();
    QCOMPARE(builtIn.scheme(), QStringLiteral("https"));
    QVERIFY(!builtIn.host().isEmpty());

    plainStore()->writeToSystemRegistry(ZRRegistryKeys::kUpdateFeedUrl,
                                        QStringLiteral(" https://127.0.0.1:47443/feed.xml "));
    plainStore()->writeToSystemRegistry(ZRRegistryKeys::kUpdateFeedSystem, QStringLiteral("linux"));
    QCOMPARE(ZRUpdateLoader::feedUrl(), QUrl(QStringLiteral("https://127.0.0.1:47443/feed.xml")));
    QCOMPARE(ZRUpdateLoader::feedSystemName(), QStringLiteral("linux"));
}

void tst_UpdateLoader::progressStaysWithinAHundred_data()
{
    QTest::addColumn<qlonglong>("received");
    QTest::addColumn<qlonglong>("total");
    QTest::addColumn<QVariantList>("emitted");

    QTest::newRow("half") << 50LL << 100LL << QVariantList{50};
    QTest::newRow("cut toward zero") << 2LL << 3LL << QVariantList{66};
    QTest::newRow("all") << 4096LL << 4096LL << QVariantList{100};
    QTest::newRow("beyond the total") << 150LL << 100LL << QVariantList{100};
    QTest::newRow("large package") << 3'000'000'000LL << 6'000'000'000LL << QVariantList{50};
    QTest::newRow("total of 0") << 0LL << 0LL << QVariantList();
    QTest::newRow("total not announced") << 1000LL << -1LL << QVariantList();
}

void tst_UpdateLoader::progressStaysWithinAHundred()
{
    QFETCH(qlonglong, received);
    QFETCH(qlonglong, total);
    QFETCH(QVariantList, emitted);

    ZRUpdateLoader loader;
    QSignalSpy progress(&loader, &ZRUpdateLoader::signalProgressChanged);
    // The slot the running reply reports to.
    QVERIFY(QMetaObject::invokeMethod(&loader, "slotDownloadingProgress",
                                      Q_ARG(qlonglong, received), Q_ARG(qlonglong, total)));
    QVariantList values;
    for (const QList<QVariant>& arguments : qAsConst(progress)) {
        values.append(arguments.value(0));
    }
    QCOMPARE(values, emitted);
}

void tst_UpdateLoader::feedAndPackageFromTheServer_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("piece");
    QTest::newRow("2 MiB") << 2 * 1024 * 1024 << 0;
    // Pauses longer than the network's 100 ms between progress reports, so the
    // percentages in between are reported too, as on a slow line.
    QTest::newRow("2 MiB in slow pieces") << 2 * 1024 * 1024 << 512 * 1024;
    QTest::newRow("one byte") << 1 << 0;
    QTest::newRow("empty package") << 0 << 0;
}

void tst_UpdateLoader::feedAndPackageFromTheServer()
{
    QFETCH(int, size);
    QFETCH(int, piece);
    const QByteArray package = packageBytes(size);
    // Upper case in the feed; the digest file holds lower case.
    publish(package, hexDigest(package).toUpper());
    if (piece > 0) {
        m_pServer->addFault({{"kind", "chunks"},
                             {"path", QStringLiteral("/files/") + kPackagePath},
                             {"sizes", QJsonArray{piece}},
                             {"pauseMs", 150}});
    }

    ZRUpdateLoader loader;
    QList<int> percents;
    QCOMPARE(download(loader, &percents), (QList<int>{2, 3}));
    QVERIFY(loader.errorText().isEmpty());

    QCOMPARE(sharedFiles(), (QStringList{"Update.pkg", "Update.pkg.sha256"}));
    QCOMPARE(ZRTestSupport::readFile(packageFile()), package);
    QCOMPARE(ZRTestSupport::readFile(digestFile()), hexDigest(package).toLatin1() + '\n');
    QCOMPARE(ZRUpdatePackageDigest::check(packageFile()), ZRUpdatePackageDigest::Matches);

    // Percentages rise to 100 within the range.
    if (size > 0) {
        QVERIFY(!percents.isEmpty());
        QCOMPARE(percents.last(), 100);
    }
    if (piece > 0) {
        QVERIFY2(percents.size() > 1, qPrintable(QString::number(percents.size())));
    }
    for (int i = 0; i < percents.size(); ++i) {
        QVERIFY(percents.at(i) >= 0 && percents.at(i) <= 100);
        QVERIFY(i == 0 || percents.at(i) >= percents.at(i - 1));
    }
}

void tst_UpdateLoader::refusedPackageLeavesNothing_data()
{
    QTest::addColumn<QString>("digest");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("httpLink");
    QTest::addColumn<bool>("requested");
    // What the learner reads, in the program's language; empty where the network's own
    // text is passed on.
    QTest::addColumn<qint64>("message");

    constexpr qint64 network = 0;
    constexpr qint64 noDigest = 32603;
    constexpr qint64 mismatch = 32604;
    constexpr qint64 insecure = 32605;
    const QByteArray other = packageBytes(100);
    QTest::newRow("digest of other bytes")
        << hexDigest(other) << QString() << false << true << mismatch;
    QTest::newRow("no digest element") << QString() << QString() << false << false << noDigest;
    QTest::newRow("empty digest element")
        << QStringLiteral("") << QString() << false << false << noDigest;
    QTest::newRow("digest that is no digest")
        << QStringLiteral("sha256:abc") << QString() << false << false << noDigest;
    QTest::newRow("connection dropped mid-way")
        << QStringLiteral("*") << "truncate" << false << true << network;
    QTest::newRow("connection dropped at once")
        << QStringLiteral("*") << "drop" << false << true << network;
    QTest::newRow("server error") << QStringLiteral("*") << "status" << false << true << network;
    QTest::newRow("package over plain http")
        << QStringLiteral("*") << QString() << true << false << insecure;
}

void tst_UpdateLoader::refusedPackageLeavesNothing()
{
    QFETCH(QString, digest);
    QFETCH(QString, fault);
    QFETCH(bool, httpLink);
    QFETCH(bool, requested);
    QFETCH(qint64, message);

    const QByteArray package = packageBytes(512 * 1024);
    const QString plainLink =
        QStringLiteral("http://127.0.0.1:%1/files/%2").arg(m_pServer->port()).arg(kPackagePath);
    publish(package, digest == QLatin1String("*") ? hexDigest(package) : digest,
            httpLink ? plainLink : QString());
    if (!fault.isEmpty()) {
        // Qt sends a request again when a reused connection closes before the answer.
        m_pServer->addFault({{"kind", fault},
                             {"path", QStringLiteral("/files/") + kPackagePath},
                             {"status", 500},
                             {"count", 10}});
    }
    const qlonglong since = m_pServer->nextRequestSeq();

    ZRUpdateLoader loader;
    const QList<int> seen = download(loader);
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.last(), int(ZRUpdateLoader::Failed));
    QCOMPARE(seen.size(), requested ? 2 : 1);
    QVERIFY(!loader.errorText().isEmpty());
    if (message != 0) {
        QString expected = ZRTextTable::text(message);
        if (httpLink) {
            expected = expected.arg(plainLink);
        }
        QCOMPARE(loader.errorText(), expected);
    }
    QCOMPARE(packageRequests(since) > 0, requested);
    // Nothing in the shared folder: no package, no digest, no temporary file.
    QCOMPARE(sharedFiles(), QStringList());
}

void tst_UpdateLoader::failedDownloadKeepsAnEarlierVerifiedPackage()
{
    const QByteArray first = packageBytes(3000);
    publish(first, hexDigest(first));
    {
        ZRUpdateLoader loader;
        QCOMPARE(download(loader), (QList<int>{2, 3}));
    }
    const QByteArray second = packageBytes(4000);
    publish(second, hexDigest(first));
    {
        ZRUpdateLoader loader;
        QCOMPARE(download(loader), (QList<int>{2, 1}));
    }
    QCOMPARE(ZRTestSupport::readFile(packageFile()), first);
    QCOMPARE(ZRUpdatePackageDigest::check(packageFile()), ZRUpdatePackageDigest::Matches);

    // A verified download replaces both files.
    publish(second, hexDigest(second));
    ZRUpdateLoader loader;
    QCOMPARE(download(loader), (QList<int>{2, 3}));
    QCOMPARE(ZRTestSupport::readFile(packageFile()), second);
    QCOMPARE(ZRTestSupport::readFile(digestFile()), hexDigest(second).toLatin1() + '\n');
    QCOMPARE(sharedFiles(), (QStringList{"Update.pkg", "Update.pkg.sha256"}));
}

void tst_UpdateLoader::cancelAbortsTheDownload()
{
    const QByteArray package = packageBytes(1024);
    publish(package, hexDigest(package));
    m_pServer->addFault(
        {{"kind", "delay"}, {"path", QStringLiteral("/files/") + kPackagePath}, {"ms", 3000}});

    ZRUpdateLoader loader;
    QSignalSpy feed(&loader, &ZRUpdateLoader::signalDownloadingUpdateFeedStatusChanged);
    loader.loadUpdateFeed();
    QVERIFY(waitForEnd(feed));
    QSignalSpy status(&loader, &ZRUpdateLoader::signalDownloadingUpdatePackageStatusChanged);
    loader.loadUpdatePackage();
    QCOMPARE(statuses(status), QList<int>{2});
    QElapsedTimer timer;
    timer.start();
    loader.cancel();
    QVERIFY(waitForEnd(status));
    QVERIFY(timer.elapsed() < 2000);
    QCOMPARE(statuses(status), (QList<int>{2, 1}));
    QVERIFY2(loader.errorText().endsWith(
                 QStringLiteral("(%1)").arg(QNetworkReply::OperationCanceledError)),
             qPrintable(loader.errorText()));
    QTest::qWait(100);
    QCOMPARE(sharedFiles(), QStringList());
    // Nothing is running any more.
    loader.cancel();
    QCOMPARE(statuses(status), (QList<int>{2, 1}));
}

void tst_UpdateLoader::feedFailures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("untrusted");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("requested");

    QTest::newRow("certificate of an untrusted authority")
        << QString() << true << QStringLiteral("(%1)").arg(QNetworkReply::SslHandshakeFailedError)
        << false;
    QTest::newRow("feed not found")
        << QStringLiteral("files/updates/none.xml") << false
        << QStringLiteral("(%1)").arg(QNetworkReply::ContentNotFoundError) << true;
    QTest::newRow("plain http") << QStringLiteral("http://") << false << QStringLiteral("https")
                                << false;
}

void tst_UpdateLoader::feedFailures()
{
    QFETCH(QString, address);
    QFETCH(bool, untrusted);
    QFETCH(QString, error);
    QFETCH(bool, requested);

    const QByteArray package = packageBytes(10);
    publish(package, hexDigest(package));
    if (address == QLatin1String("http://")) {
        plainStore()->writeToSystemRegistry(ZRRegistryKeys::kUpdateFeedUrl,
                                            QStringLiteral("http://127.0.0.1:%1/files/%2")
                                                .arg(m_pServer->port())
                                                .arg(ZRTestUpdateFeed::feedPath()));
    } else if (!address.isEmpty()) {
        plainStore()->writeToSystemRegistry(ZRRegistryKeys::kUpdateFeedUrl,
                                            m_pServer->baseUrl() + address);
    }
    if (untrusted) {
        // The server's authority is not trusted: its certificate must be refused.
        ZRNetworkManager::setTrustedCaFile(QString());
    }
    const qlonglong since = m_pServer->nextRequestSeq();

    ZRUpdateLoader loader;
    QSignalSpy feed(&loader, &ZRUpdateLoader::signalDownloadingUpdateFeedStatusChanged);
    loader.loadUpdateFeed();
    QVERIFY(waitForEnd(feed));
    QCOMPARE(statuses(feed).last(), int(ZRUpdateLoader::Failed));
    QVERIFY2(loader.errorText().contains(error), qPrintable(loader.errorText()));
    QVERIFY(loader.updates().isEmpty());
    QCOMPARE(!m_pServer->requests(since).isEmpty(), requested);
}

void tst_UpdateLoader::missingSharedFolderWritesNothing()
{
    const QByteArray package = packageBytes(100);
    publish(package, hexDigest(package));
    ZRUpdateLoader loader;
    QSignalSpy feed(&loader, &ZRUpdateLoader::signalDownloadingUpdateFeedStatusChanged);
    loader.loadUpdateFeed();
    QVERIFY(waitForEnd(feed));
    QCOMPARE(statuses(feed), (QList<int>{2, 3}));

    // A shared folder that cannot be made: the package path then lies at the root.
    const QString rootPackage = QStringLiteral("/Update.pkg");
    QVERIFY2(!QFile::exists(rootPackage), "a package lies at the root already");
    const QByteArray shared = qgetenv("MINDORRA_SHARED_DATA");
    const QString notAFolder = sharedFolder() + QStringLiteral("/file");
    QVERIFY(ZRTestSupport::writeFile(notAFolder, QByteArray("x")));
    qputenv("MINDORRA_SHARED_DATA", (notAFolder + QStringLiteral("/shared")).toLocal8Bit());
    const qlonglong since = m_pServer->nextRequestSeq();

    QSignalSpy status(&loader, &ZRUpdateLoader::signalDownloadingUpdatePackageStatusChanged);
    loader.loadUpdatePackage();
    QVERIFY(waitForEnd(status));
    qputenv("MINDORRA_SHARED_DATA", shared);

    QCOMPARE(statuses(status), QList<int>{1});
    QCOMPARE(loader.errorText(), ZRTextTable::text(32601));
    QVERIFY(!QFile::exists(rootPackage));
    QVERIFY(!QFile::exists(QStringLiteral("/Update.pkg.sha256")));
    QCOMPARE(packageRequests(since), 0);
}

QTEST_GUILESS_MAIN(tst_UpdateLoader)
#include "tst_updateloader.moc"
