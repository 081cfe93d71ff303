#include "ZRProgramVersion.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTestSupport.h"
#include "ZRUpdate.h"
#include "ZRUpdateLoader.h"

#include <QFile>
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

} // namespace

class tst_UpdateLoader : public QObject
{
    Q_OBJECT

private slots:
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
};

void tst_UpdateLoader::init()
{
    plainStore()->remove(ZRRegistryKeys::kUpdateFeedUrl);
    plainStore()->remove(ZRRegistryKeys::kUpdateFeedSystem);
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

    ZRUpdateLoader loader;
    loader.parseUpdateFeed(feed);
    QCOMPARE(::titles(loader), titles);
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

QTEST_GUILESS_MAIN(tst_UpdateLoader)
#include "tst_updateloader.moc"
