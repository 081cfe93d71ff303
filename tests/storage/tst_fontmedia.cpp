#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDatabaseFontMediaSource.h"
#include "ZRFontService.h"
#include "ZRMedia.h"
#include "ZRTestDatabase.h"
#include "ZRTestSupport.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QtTest>

namespace {

constexpr int kFontType = 5;

QByteArray builtInFont(const QString& name)
{
    QFile file(ZRFontService::kBuiltInFontFolder + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A built-in font under another family.
QByteArray renamedFont(const QString& name, const QByteArray& tenLetters)
{
    return ZRTestSupport::renamedFont(builtInFont(name), tenLetters);
}

} // namespace

// The font service reading the font media of an enciphered user database.
class tst_FontMedia : public QObject
{
    Q_OBJECT
private:
    ZRTestDatabase m_database;

    bool storeFont(int lessonKey, const QString& family, const QByteArray& data)
    {
        ZRMedia media;
        media.setTypeValue(kFontType);
        media.setLessonKey(lessonKey);
        media.setOriginalName(family);
        media.setData(data);
        media.setChanged(true);
        return getDatabase()->storeMedia(media);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_database.open());
        ZRDatabaseFontMediaSource::install();
    }

    void fontMediaOfTheDatabaseAreRegisteredByLesson()
    {
        QVERIFY(storeFont(4, QStringLiteral("Zettelfont Sans"),
                          renamedFont(QStringLiteral("LiberationSans-Regular.ttf"), "Zettelfont")));
        QVERIFY(storeFont(4, QStringLiteral("Karteifont Serif"),
                          renamedFont(QStringLiteral("LiberationSerif-Bold.ttf"), "Karteifont")));
        QVERIFY(storeFont(9, QStringLiteral("Quizfontaa Mono"),
                          renamedFont(QStringLiteral("LiberationMono-Regular.ttf"), "Quizfontaa")));
        ZRFontService* service = ZRFontService::instance();
        service->applyAllFontsToTheFontDatabase();
        QCOMPARE(service->familiesOfLesson(4),
                 QStringList({"Zettelfont Sans", "Karteifont Serif"}));
        QCOMPARE(service->familiesOfLesson(9), QStringList({"Quizfontaa Mono"}));
        QVERIFY(QFontDatabase().families().contains(QStringLiteral("Quizfontaa Mono")));
        // Again: nothing is registered twice.
        service->applyAllFontsToTheFontDatabase();
        QCOMPARE(service->loadedFamilies().size(), 3);
        // The source hands the media over and keeps none.
        QList<ZRFontMediaItem> items;
        QVERIFY(service->fontMediaSource()->loadAllFontMedia(items));
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.first().lessonKey, 4);
        QCOMPARE(items.first().originalName, QStringLiteral("Zettelfont Sans"));
    }

    void closedDatabaseGivesNoFontMedia()
    {
        getDatabase()->closeDatabaseConnection();
        QList<ZRFontMediaItem> items;
        QVERIFY(!ZRFontService::instance()->fontMediaSource()->loadAllFontMedia(items));
        QVERIFY(items.isEmpty());
    }
};

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    tst_FontMedia test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fontmedia.moc"
