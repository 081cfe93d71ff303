#include "ZRAdvertisementCache.h"
#include "ZRAdvertisementList.h"
#include "ZROpenSslAes.h"
#include "ZRSettingsService.h"
#include "ZRTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// One ad of a service list, as JSON text.
QString ad(int id, int width = 160, int height = 600, int priority = 1, bool isDefault = false,
           int viewCount = 0, const QString& link = QStringLiteral("https://shop.example/"),
           const QString& script = QString())
{
    return QStringLiteral("{\"id\":%1,\"pictureUrl\":\"https://pics.example/%1.png\","
                          "\"linkUrl\":\"%2\",\"advertisementScript\":\"%3\",\"width\":%4,"
                          "\"height\":%5,\"priority\":%6,\"defaultAdvertisement\":%7,"
                          "\"viewCount\":%8}")
        .arg(QString::number(id), link, script, QString::number(width), QString::number(height),
             QString::number(priority),
             isDefault ? QStringLiteral("true") : QStringLiteral("false"),
             QString::number(viewCount));
}

// The same ad as the cache writes it back.
QString written(int id, int width = 160, int height = 600, int priority = 1, bool isDefault = false,
                int viewCount = 0, const QString& link = QStringLiteral("https://shop.example/"))
{
    return QStringLiteral("{\"id\":%1,\"pictureUrl\":\"https://pics.example/%1.png\","
                          "\"linkUrl\":\"%2\",\"advertisementScript\":\"\",\"width\":%3,"
                          "\"height\":%4,\"priority\":%5,\"defaultAdvertisement\":%6,"
                          "\"viewCount\":%7}")
        .arg(QString::number(id), link, QString::number(width), QString::number(height),
             QString::number(priority),
             isDefault ? QStringLiteral("true") : QStringLiteral("false"),
             QString::number(viewCount));
}

QString array(const QStringList& elements)
{
    return QLatin1Char('[') + elements.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The cache's key, as its file format defines it: the last 32 characters of the
// path, the first 8 of them as salt.
QByteArray encipher(const QString& path, const QByteArray& plain)
{
    const QByteArray key = path.right(32).toUtf8();
    ZROpenSslAes cipher(key, key.left(8));
    return cipher.encrypt(plain);
}

QByteArray decipher(const QString& path, const QByteArray& stored)
{
    const QByteArray key = path.right(32).toUtf8();
    ZROpenSslAes cipher(key, key.left(8));
    return cipher.decryptChecked(stored);
}

QList<int> ids(const ZRAdvertisementList& list)
{
    QList<int> result;
    for (int i = 0; i < list.size(); ++i) {
        result.append(list.at(i)->id);
    }
    return result;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_Advertisements : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void listAndCache_data();
    void listAndCache();
    void quotesArriveAsQuotes();
    void writtenJsonEscapesAndReadsBack();
    void usageReportHoldsTheCountsOnly();
    void cacheLiesEncipheredInTheMediaFolder();
    void noMediaFolderMeansNoCache();

private:
    QString m_path;
};

void tst_Advertisements::init()
{
    m_path = ZRAdvertisementCache::defaultPath();
    QFile::remove(m_path);
}

void tst_Advertisements::listAndCache_data()
{
    // The cache file as it lies on disk (empty: no file), the service's list that
    // is read afterwards (a null text: none), then the list that results, the
    // display time the cache gave (-1: it gave nothing) and the plain content the
    // cache is written with afterwards (empty: not checked).
    QTest::addColumn<QByteArray>("cacheFile");
    QTest::addColumn<QString>("serviceList");
    QTest::addColumn<QList<int>>("expectedIds");
    QTest::addColumn<int>("expectedDisplayTime");
    QTest::addColumn<QString>("expectedWritten");

    const QString path = ZRAdvertisementCache::defaultPath();
    const QByteArray cachedOne =
        encipher(path, "000030:" + array({ad(7, 150, 550, 3, false, 2)}).toUtf8());

    QTest::newRow("sizes at the edges stay, outside them go")
        << QByteArray()
        << array({ad(1, 120, 501), ad(2, 179, 605), ad(3, 180, 550), ad(4, 150, 500),
                  ad(5, 119, 600), ad(6, 150, 606)})
        << QList<int>{1, 2} << -1
        << QStringLiteral("000030:") + array({written(1, 120, 501), written(2, 179, 605)});
    QTest::newRow("wrapped and bare elements read alike, others are skipped")
        << QByteArray()
        << QStringLiteral("[{\"advertisement\":%1},%2,5,\"text\",null,[%3],{\"advertisement\":7}]")
               .arg(ad(1, 130, 520, 4, false, 3), ad(2, 130, 520, 4, false, 3), ad(3))
        << QList<int>{1, 2} << -1
        << QStringLiteral("000030:") +
               array({written(1, 130, 520, 4, false, 3), written(2, 130, 520, 4, false, 3)});
    QTest::newRow("non-default ads by priority, then the default ads")
        << QByteArray()
        << array({ad(1, 160, 600, 5), ad(2, 160, 600, 0, true), ad(3, 160, 600, 2),
                  ad(4, 160, 600, 9, true)})
        << QList<int>{3, 1, 2, 4} << -1 << QString();
    QTest::newRow("an ad that carries a script is dropped")
        << QByteArray()
        << array({ad(1), ad(2, 160, 600, 1, false, 0, QStringLiteral("https://shop.example/"),
                            QStringLiteral("<script>document.title='ad'</script>"))})
        << QList<int>{1} << -1 << QString();
    QTest::newRow("an empty array keeps the cached list")
        << cachedOne << QStringLiteral("[]") << QList<int>{7} << 30000
        << QStringLiteral("000030:") + array({written(7, 150, 550, 3, false, 2)});
    QTest::newRow("an error body keeps the cached list")
        << cachedOne << QStringLiteral("{\"error\":{\"key\":\"SERVER_ERROR\"}}") << QList<int>{7}
        << 30000 << QString();
    QTest::newRow("a new list replaces the cached one")
        << cachedOne << array({ad(8), ad(9)}) << QList<int>{8, 9} << 30000 << QString();
    QTest::newRow("45 seconds are stored as 000045 and a colon")
        << encipher(path, "000045:" + array({ad(1)}).toUtf8()) << QString() << QList<int>{1}
        << 45000 << QStringLiteral("000045:") + array({written(1)});
    QTest::newRow("000000 gives no display time")
        << encipher(path, "000000:" + array({ad(1)}).toUtf8()) << QString() << QList<int>{1} << 0
        << QString();
    QTest::newRow("a cache without a list gives only the time")
        << encipher(path, "000012:") << QString() << QList<int>{} << 12000 << QString();
    QTest::newRow("an unreadable cache gives nothing")
        << QByteArray("this is no cache, only some text that does not decipher") << QString()
        << QList<int>{} << -1 << QString();
    QTest::newRow("a cache under another key gives nothing")
        << encipher(QStringLiteral("/elsewhere/") + QString(36, QLatin1Char('0')),
                    "000045:" + array({ad(1)}).toUtf8())
        << QString() << QList<int>{} << -1 << QString();
    QTest::newRow("a cache not in the form gives nothing")
        << encipher(path, "45:" + array({ad(1)}).toUtf8()) << QString() << QList<int>{} << -1
        << QString();
}

void tst_Advertisements::listAndCache()
{
    QFETCH(QByteArray, cacheFile);
    QFETCH(QString, serviceList);
    QFETCH(QList<int>, expectedIds);
    QFETCH(int, expectedDisplayTime);
    QFETCH(QString, expectedWritten);

    if (!cacheFile.isEmpty()) {
        QVERIFY(ZRTestSupport::writeFile(m_path, cacheFile));
    }
    const ZRAdvertisementCache cache(m_path);
    ZRAdvertisementList list;
    int displayTime = -1;
    QString cachedList;
    const bool read = cache.read(displayTime, cachedList);
    QCOMPARE(read ? displayTime : -1, expectedDisplayTime);
    if (read) {
        list.parse(cachedList);
    }
    if (!serviceList.isNull()) {
        list.parse(serviceList);
    }
    QCOMPARE(ids(list), expectedIds);

    if (!expectedWritten.isEmpty()) {
        QVERIFY(cache.write(read && displayTime != 0 ? displayTime : 30000, list.toJson()));
        QCOMPARE(QString::fromUtf8(decipher(m_path, readAll(m_path))), expectedWritten);
    }
}

void tst_Advertisements::quotesArriveAsQuotes()
{
    ZRAdvertisementList list;
    QVERIFY(list.parse(array({ad(1, 160, 600, 1, false, 0,
                                 QStringLiteral("https://shop.example/?q=&quot;karten&quot;"))})));
    QCOMPARE(list.at(0)->linkUrl, QStringLiteral("https://shop.example/?q=\"karten\""));
    QVERIFY(list.toJson().contains(
        QStringLiteral("\"linkUrl\":\"https://shop.example/?q=&quot;karten&quot;\"")));

    // Only the exact entity turns into a quote.
    QVERIFY(list.parse(array({ad(2, 160, 600, 1, false, 0, QStringLiteral("a&QUOT;b&quot"))})));
    QCOMPARE(list.at(0)->linkUrl, QStringLiteral("a&QUOT;b&quot"));
}

void tst_Advertisements::writtenJsonEscapesAndReadsBack()
{
    ZRAdvertisementList list;
    QVERIFY(list.parse(QStringLiteral(
        "[{\"id\":3,\"pictureUrl\":\"https://pics.example/a\\\\b.png\",\"linkUrl\":"
        "\"https://shop.example/?t=Stra\\u00dfe&x=&quot;1&quot;\",\"advertisementScript\":\"\","
        "\"width\":121,\"height\":502,\"priority\":-4,\"defaultAdvertisement\":true,"
        "\"viewCount\":12}]")));
    const QString json = list.toJson();
    QCOMPARE(json, QStringLiteral("[{\"id\":3,\"pictureUrl\":\"https://pics.example/a\\\\b.png\","
                                  "\"linkUrl\":\"https://shop.example/?t=Straße&x=&quot;1&quot;\","
                                  "\"advertisementScript\":\"\",\"width\":121,\"height\":502,"
                                  "\"priority\":-4,\"defaultAdvertisement\":true,"
                                  "\"viewCount\":12}]"));

    ZRAdvertisementList again;
    QVERIFY(again.parse(json));
    QCOMPARE(again.at(0)->pictureUrl, QStringLiteral("https://pics.example/a\\b.png"));
    QCOMPARE(again.at(0)->linkUrl, QStringLiteral("https://shop.example/?t=Straße&x=\"1\""));
    QCOMPARE(again.at(0)->priority, -4);
    QVERIFY(again.at(0)->defaultAdvertisement);
    QCOMPARE(again.at(0)->viewCount, 12);
    QCOMPARE(again.toJson(), json);

    // A control character travels escaped.
    list.at(0)->linkUrl = QStringLiteral("line\nbreak");
    QVERIFY(list.toJson().contains(QStringLiteral("\"linkUrl\":\"line\\nbreak\"")));
    QVERIFY(again.parse(list.toJson()));
    QCOMPARE(again.at(0)->linkUrl, QStringLiteral("line\nbreak"));
}

void tst_Advertisements::usageReportHoldsTheCountsOnly()
{
    ZRAdvertisementList list;
    QVERIFY(list.parse(array({ad(1, 160, 600, 1, false, 3), ad(2, 160, 600, 2, false, 0),
                              ad(5, 160, 600, 0, true, 1)})));
    QVERIFY(list.hasViewCounts());
    QMap<int, int> reported;
    QCOMPARE(
        list.usageBody(&reported),
        QByteArray("[{\"clientType\":\"DESKTOP_WIN\",\"advertisement_ref\":1,\"viewCount\":3},"
                   "{\"clientType\":\"DESKTOP_WIN\",\"advertisement_ref\":5,\"viewCount\":1}]"));
    QCOMPARE(reported, (QMap<int, int>{{1, 3}, {5, 1}}));

    // Views counted while the report travelled stay for the next one.
    ++list.at(0)->viewCount;
    list.subtractReported(reported);
    QCOMPARE(list.at(0)->viewCount, 1);
    QCOMPARE(list.at(2)->viewCount, 0);
    QCOMPARE(
        list.usageBody(),
        QByteArray("[{\"clientType\":\"DESKTOP_WIN\",\"advertisement_ref\":1,\"viewCount\":1}]"));

    list.subtractReported({{1, 1}});
    QVERIFY(!list.hasViewCounts());
    QCOMPARE(list.usageBody(), QByteArray("[]"));
}

void tst_Advertisements::cacheLiesEncipheredInTheMediaFolder()
{
    const QString name = QString::fromLatin1(ZRAdvertisementCache::kFileName);
    QVERIFY(QRegularExpression(
                QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                .match(name)
                .hasMatch());
    QCOMPARE(m_path, ZRSettingsService::getMediaDirectory() + QLatin1Char('/') + name);

    // Written over a longer file, exactly the new content is left.
    QVERIFY(ZRTestSupport::writeFile(m_path, QByteArray(4096, 'x')));
    const ZRAdvertisementCache cache(m_path);
    QVERIFY(cache.write(45000, array({ad(1)})));
    const QByteArray stored = readAll(m_path);
    QVERIFY(!stored.contains("000045"));
    QVERIFY(!stored.contains("pics.example"));
    QCOMPARE(decipher(m_path, stored), "000045:" + array({ad(1)}).toUtf8());

    int displayTime = 0;
    QString list;
    QVERIFY(cache.read(displayTime, list));
    QCOMPARE(displayTime, 45000);
    QCOMPARE(list, array({ad(1)}));

    // An empty file is no cache.
    QVERIFY(ZRTestSupport::writeFile(m_path, QByteArray()));
    QVERIFY(!cache.read(displayTime, list));
}

void tst_Advertisements::noMediaFolderMeansNoCache()
{
    // The media folder cannot be made where a file takes its name.
    const QString media = QDir::homePath() + QStringLiteral("/.Mindorra/Media");
    QVERIFY(QDir().mkpath(QDir::homePath() + QStringLiteral("/.Mindorra")));
    const QString moved = media + QStringLiteral(".away");
    QDir().rename(media, moved);
    QVERIFY(ZRTestSupport::writeFile(media, "in the way"));
    const QString path = ZRAdvertisementCache::defaultPath();
    QFile::remove(media);
    QDir().rename(moved, media);

    QVERIFY(path.isEmpty());
    const ZRAdvertisementCache cache(path);
    int displayTime = 0;
    QString list;
    QVERIFY(!cache.read(displayTime, list));
    QVERIFY(!cache.write(45000, array({ad(1)})));
}

QTEST_GUILESS_MAIN(tst_Advertisements)
#include "tst_advertisements.moc"
