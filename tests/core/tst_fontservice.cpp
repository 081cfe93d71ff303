#include "ZRCoreTestSupport.h"
#include "ZRFontMediaSource.h"
#include "ZRFontService.h"
#include "ZRLogger.h"
#include "ZRTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using ZRCoreTestSupport::logText;

// Font media as a lesson's database would hand them out.
class FakeFontMediaSource : public ZRFontMediaSource
{
public:
    bool loadAllFontMedia(QList<ZRFontMediaItem>& items) override
    {
        ++calls;
        items.append(media);
        return true;
    }
    QList<ZRFontMediaItem> media;
    int calls = 0;
};

QByteArray resourceFont(const QString& name)
{
    QFile file(ZRFontService::kBuiltInFontFolder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

using ZRTestSupport::renamedFont;

// Application fonts Qt holds right now (ids are indices; removed ones are empty).
int applicationFontCount()
{
    int count = 0;
    for (int id = 0; id < 2000; ++id) {
        if (!QFontDatabase::applicationFontFamilies(id).isEmpty()) {
            ++count;
        }
    }
    return count;
}

// The members of a medium the font filling touches, and a store that counts.
struct FakeMedium
{
    void setTypeValue(int value) { type = value; }
    void setOriginalName(const QString& name) { originalName = name; }
    void setData(const QByteArray& bytes) { data = bytes; }
    int lessonKey() const { return lesson; }
    int type = -1;
    int lesson = 0;
    QString originalName = QStringLiteral("untouched");
    QByteArray data = QByteArrayLiteral("untouched");
};

struct FakeMediaStore
{
    bool storeMedia(FakeMedium* medium)
    {
        stored.append(medium);
        return answer;
    }
    QList<FakeMedium*> stored;
    bool answer = true;
};

} // namespace

class tst_FontService : public QObject
{
    Q_OBJECT
private slots:
    void init() { QFontDatabase::removeAllApplicationFonts(); }

    void systemHasNoFontsOfItsOwn()
    {
        // The test's font configuration hides the machine's fonts, so every
        // family seen below comes from the service.
        QVERIFY2(!QFontDatabase().families().contains(QStringLiteral("Liberation Sans")),
                 qPrintable(QFontDatabase().families().join(QLatin1Char(','))));
    }

    void resourceFolderHoldsTheLiberationFonts()
    {
        const QStringList names = QDir(ZRFontService::kBuiltInFontFolder).entryList();
        QCOMPARE(names.size(), 12);
        for (const QString& name : names) {
            QVERIFY2(name.startsWith(QStringLiteral("Liberation")) && name.endsWith(".ttf"),
                     qPrintable(name));
        }
    }

    void eachResourceFontRegisters_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("style");
        const QStringList families = {"Sans", "Serif", "Mono"};
        const QStringList styles = {"Regular", "Bold", "Italic", "BoldItalic"};
        for (const QString& family : families) {
            for (const QString& style : styles) {
                const QString file = QStringLiteral("Liberation%1-%2.ttf").arg(family, style);
                QTest::newRow(qPrintable(file))
                    << file << QStringLiteral("Liberation ") + family
                    << (style == QLatin1String("BoldItalic") ? QStringLiteral("Bold Italic")
                                                             : style);
            }
        }
    }
    void eachResourceFontRegisters()
    {
        QFETCH(QString, file);
        QFETCH(QString, family);
        QFETCH(QString, style);
        ZRFontService service;
        service.applyAllFontsToTheFontDatabase();
        QFontDatabase database;
        QVERIFY2(database.families().contains(family), qPrintable(family));
        QVERIFY2(database.styles(family).contains(style),
                 qPrintable(database.styles(family).join(QLatin1Char(','))));
        QCOMPARE(service.familyOfFontData(resourceFont(file)), family);
        // Built-in fonts are not lesson fonts.
        QVERIFY(service.loadedFamilies().isEmpty());
    }

    void arialResolvesToTheBuiltInStandIn()
    {
        ZRFontService service;
        service.applyAllFontsToTheFontDatabase();
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Arial"))).family(),
                 QStringLiteral("Liberation Sans"));
    }

    void fontMediaAreRegisteredOncePerLesson()
    {
        const QByteArray sans = resourceFont(QStringLiteral("LiberationSans-Regular.ttf"));
        const QByteArray serif = resourceFont(QStringLiteral("LiberationSerif-Regular.ttf"));
        FakeFontMediaSource source;
        source.media = {{7, QStringLiteral("Zettelfont Sans"), renamedFont(sans, "Zettelfont")},
                        {7, QStringLiteral("Karteifont Serif"), renamedFont(serif, "Karteifont")},
                        {9, QStringLiteral("Quizfontaa Sans"), renamedFont(sans, "Quizfontaa")}};
        ZRFontService service;
        service.setFontMediaSource(&source);
        service.applyAllFontsToTheFontDatabase();
        QCOMPARE(service.familiesOfLesson(7), QStringList({"Zettelfont Sans", "Karteifont Serif"}));
        QCOMPARE(service.familiesOfLesson(9), QStringList({"Quizfontaa Sans"}));
        QVERIFY(service.familiesOfLesson(8).isEmpty());
        QCOMPARE(service.loadedFamilies(),
                 QStringList({"Zettelfont Sans", "Karteifont Serif", "Quizfontaa Sans"}));
        QVERIFY(QFontDatabase().families().contains(QStringLiteral("Karteifont Serif")));
        const int fonts = applicationFontCount();
        QCOMPARE(fonts, 12 + 3);

        // Showing the main window again loads nothing twice.
        service.applyAllFontsToTheFontDatabase();
        QCOMPARE(source.calls, 2);
        QCOMPARE(service.loadedFamilies().size(), 3);
        QCOMPARE(service.familiesOfLesson(7).size(), 2);
        QCOMPARE(applicationFontCount(), fonts);
    }

    void refusedFontMediaAreLoggedAndPassedOver()
    {
        FakeFontMediaSource source;
        source.media = {{3, QStringLiteral("Broken"), QByteArrayLiteral("not a font")},
                        {3, QStringLiteral("Zettelfont Sans"),
                         renamedFont(resourceFont(QStringLiteral("LiberationSans-Regular.ttf")),
                                     "Zettelfont")}};
        ZRFontService service;
        service.setFontMediaSource(&source);
        service.applyAllFontsToTheFontDatabase();
        QCOMPARE(service.familiesOfLesson(3), QStringList({"Zettelfont Sans"}));
        QVERIFY(logText().contains(QStringLiteral("ZRFontService::applyAllFontsToTheFontDatabase: "
                                                  "Could not add font the QFontDatabase.")));
    }

    void canLoadFontFileLeavesTheDatabaseAsItWas()
    {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        const QString text = dir + QStringLiteral("/notes.ttf");
        const QString font = dir + QStringLiteral("/zettel.ttf");
        QVERIFY(ZRTestSupport::writeFile(text, "just some text\n"));
        QVERIFY(ZRTestSupport::writeFile(
            font,
            renamedFont(resourceFont(QStringLiteral("LiberationMono-Regular.ttf")), "Zettelfont")));
        ZRFontService service;
        const QStringList before = QFontDatabase().families();
        QVERIFY(!service.canLoadFontFile(text));
        QVERIFY(service.canLoadFontFile(font));
        QCOMPARE(QFontDatabase().families(), before);
        QCOMPARE(applicationFontCount(), 0);
        QVERIFY(!service.canLoadFontFile(dir + QStringLiteral("/missing.ttf")));
    }

    void familyOfFontData()
    {
        ZRFontService service;
        const QByteArray font =
            renamedFont(resourceFont(QStringLiteral("LiberationSerif-Bold.ttf")), "Karteifont");
        QCOMPARE(service.familyOfFontData(font), QStringLiteral("Karteifont Serif"));
        QCOMPARE(service.familyOfFontData(QByteArrayLiteral("garbage")), QString());
        QVERIFY(!QFontDatabase().families().contains(QStringLiteral("Karteifont Serif")));
    }

    void removeAllFontsOnlyWhenLessonFontsAreLoaded()
    {
        ZRFontService service;
        service.applyAllFontsToTheFontDatabase();
        service.removeAllFonts();
        QVERIFY(QFontDatabase().families().contains(QStringLiteral("Liberation Sans")));
        QCOMPARE(applicationFontCount(), 12);

        FakeFontMediaSource source;
        source.media = {
            {5, QStringLiteral("Zettelfont Sans"),
             renamedFont(resourceFont(QStringLiteral("LiberationSans-Bold.ttf")), "Zettelfont")}};
        service.setFontMediaSource(&source);
        service.applyAllFontsToTheFontDatabase();
        QCOMPARE(service.loadedFamilies(), QStringList({"Zettelfont Sans"}));
        service.removeAllFonts();
        QVERIFY(service.loadedFamilies().isEmpty());
        QVERIFY(service.familiesOfLesson(5).isEmpty());
        QCOMPARE(applicationFontCount(), 0);
        QVERIFY(!QFontDatabase().families().contains(QStringLiteral("Liberation Sans")));

        // The next showing registers everything again.
        service.applyAllFontsToTheFontDatabase();
        QCOMPARE(applicationFontCount(), 13);
        QCOMPARE(service.familiesOfLesson(5), QStringList({"Zettelfont Sans"}));
    }

    void readFontFile()
    {
        ZRFontService service;
        QByteArray bytes;
        const QString missing = QStringLiteral("/no/such/folder/font.ttf");
        QVERIFY(!service.readFontFile(missing, bytes));
        QVERIFY(logText().contains(
            QStringLiteral("Could not open the font-file for the given filename: ") + missing));
        QVERIFY(service.readFontFile(ZRFontService::kBuiltInFontFolder +
                                         QStringLiteral("/LiberationSans-Regular.ttf"),
                                     bytes));
        QCOMPARE(bytes, resourceFont(QStringLiteral("LiberationSans-Regular.ttf")));
    }

    void fillFontMediaFromFile_data()
    {
        QTest::addColumn<QByteArray>("fileBytes");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<int>("lessonKey");
        QTest::addColumn<bool>("storeAnswer");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("stored");
        const QByteArray font =
            renamedFont(resourceFont(QStringLiteral("LiberationSans-Bold.ttf")), "Mappenfont");
        QTest::newRow("lesson font stored") << font << true << 4 << true << true << true;
        // The answer of the store does not change what the filling reports.
        QTest::newRow("failed store still filled") << font << true << 4 << false << true << true;
        QTest::newRow("no lesson, not stored") << font << true << 0 << true << true << false;
        QTest::newRow("missing file") << QByteArray() << false << 4 << true << false << false;
        QTest::newRow("no font in the file")
            << QByteArrayLiteral("not a font at all") << true << 4 << true << false << false;
    }

    void fillFontMediaFromFile()
    {
        QFETCH(QByteArray, fileBytes);
        QFETCH(bool, fileExists);
        QFETCH(int, lessonKey);
        QFETCH(bool, storeAnswer);
        QFETCH(bool, filled);
        QFETCH(bool, stored);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("lesson.ttf"));
        if (fileExists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(fileBytes);
        }
        ZRFontService service;
        FakeMedium medium;
        medium.lesson = lessonKey;
        FakeMediaStore store;
        store.answer = storeAnswer;
        QCOMPARE(service.fillFontMediaFromFile(path, &medium, store), filled);
        QCOMPARE(store.stored.size(), stored ? 1 : 0);
        if (filled) {
            QCOMPARE(medium.type, 5);
            QCOMPARE(medium.originalName, QStringLiteral("Mappenfont Sans"));
            QCOMPARE(medium.data, fileBytes);
        } else {
            QCOMPARE(medium.type, -1);
            QCOMPARE(medium.originalName, QStringLiteral("untouched"));
            QCOMPARE(medium.data, QByteArrayLiteral("untouched"));
            QVERIFY(logText().contains(path));
        }
        // Qt's font database is left as it was.
        QVERIFY(!QFontDatabase().families().contains(QStringLiteral("Mappenfont Sans")));
    }

    void instanceIsShared() { QCOMPARE(ZRFontService::instance(), ZRFontService::instance()); }
};

int main(int argc, char** argv)
{
    // Hide the machine's fonts: a font configuration with one empty folder.
    const QString home = QDir::homePath();
    const QString fontDir = home + QStringLiteral("/no-fonts");
    QDir().mkpath(fontDir);
    const QString config = home + QStringLiteral("/fonts.conf");
    ZRTestSupport::writeFile(config,
                             QStringLiteral("<?xml version=\"1.0\"?>\n"
                                            "<fontconfig><dir>%1</dir>"
                                            "<cachedir>%2/fc-cache</cachedir></fontconfig>\n")
                                 .arg(fontDir, home)
                                 .toUtf8());
    qputenv("FONTCONFIG_FILE", config.toLocal8Bit());
    QGuiApplication app(argc, argv);
    tst_FontService test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fontservice.moc"
