#include "ZRCategory.h"
#include "ZRExchangeCommands.h"
#include "ZRFileCard.h"
#include "ZRLesson.h"
#include "ZRMedia.h"
#include "ZRTestDatabase.h"
#include "ZRTestSql.h"
#include "ZRTextTable.h"
#include "ZRUser.h"

#include <QCoreApplication>
#include <QSet>
#include <QtTest>

namespace {

constexpr int kCategory = 7;
constexpr int kLesson = 11;
constexpr int kOtherLesson = 12;
// "The export failed."
constexpr qint64 kExportFailedText = 23009;

QSet<QString> namesOf(const QList<ZRMedia*>& media)
{
    QSet<QString> names;
    for (const ZRMedia* medium : media) {
        names.insert(medium->mediaName());
    }
    return names;
}

} // namespace

// What the XML export reads through the content commands: a lesson with its own medium
// and its cards' media (not those of another lesson's cards), a category with all of its
// media, and a read that fails half-way answering the learner's message with no media
// left over.
class tst_ExchangeCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void loadsForExport_data();
    void loadsForExport();
    void synchronisedOnlyWithoutChanges();

private:
    ZRTestDatabase m_database;
};

void tst_ExchangeCommands::initTestCase()
{
    QVERIFY(m_database.open());
    QVERIFY(ZRTestDatabase::clearContent());
    QVERIFY(ZRTestSql::exec(
        QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (%1, 'Tiere')").arg(kCategory)));
    QVERIFY(ZRTestDatabase::addLesson(kLesson, kCategory, 0));
    QVERIFY(ZRTestDatabase::addLesson(kOtherLesson, kCategory, 0));
    QVERIFY(ZRTestDatabase::addCard(101, kLesson, 0));
    QVERIFY(ZRTestDatabase::addCard(102, kLesson, 0));
    QVERIFY(ZRTestDatabase::addCard(201, kOtherLesson, 0));
    QVERIFY(ZRTestSql::exec(
        QStringLiteral("INSERT INTO ZRMedia (mediaName, fk_filecard, fk_lesson, type, deleted) "
                       "VALUES ('katze.png', 101, 0, 1, 0), ('miau.mp3', 102, 0, 3, 0), "
                       "('hund.png', 201, 0, 1, 0), ('buch.epub', 0, %1, 7, 0)")
            .arg(kLesson)));
}

void tst_ExchangeCommands::cleanupTestCase()
{
    m_database.close();
}

void tst_ExchangeCommands::loadsForExport_data()
{
    QTest::addColumn<bool>("lessonExport");
    QTest::addColumn<bool>("mediaReadable");
    QTest::addColumn<QStringList>("media");
    QTest::newRow("lesson") << true << true
                            << QStringList{QStringLiteral("katze.png"), QStringLiteral("miau.mp3"),
                                           QStringLiteral("buch.epub")};
    QTest::newRow("category") << false << true
                              << QStringList{QStringLiteral("katze.png"),
                                             QStringLiteral("miau.mp3"), QStringLiteral("hund.png"),
                                             QStringLiteral("buch.epub")};
    QTest::newRow("lesson, media not readable") << true << false << QStringList();
    QTest::newRow("category, media not readable") << false << false << QStringList();
}

void tst_ExchangeCommands::loadsForExport()
{
    QFETCH(bool, lessonExport);
    QFETCH(bool, mediaReadable);
    QFETCH(QStringList, media);

    if (!mediaReadable) {
        QVERIFY(ZRTestSql::exec(QStringLiteral("ALTER TABLE ZRMedia RENAME TO ZRMediaAway")));
    }
    ZRCategory category;
    category.setId(kCategory);
    ZRLesson lesson;
    ZRCategory loadedCategory;
    ZRUser user;
    QList<ZRMedia*> loaded;
    const ZRCommandResult result =
        lessonExport
            ? ZRExchangeCommands::loadLessonForExport(category, kLesson, lesson, loaded)
            : ZRExchangeCommands::loadCategoryForExport(user, kCategory, loadedCategory, loaded);
    if (!mediaReadable) {
        QVERIFY(ZRTestSql::exec(QStringLiteral("ALTER TABLE ZRMediaAway RENAME TO ZRMedia")));
    }

    QCOMPARE(result.isDone(), mediaReadable);
    if (!mediaReadable) {
        QCOMPARE(result.message(), ZRTextTable::text(kExportFailedText));
        QVERIFY(loaded.isEmpty());
        return;
    }
    // Each medium once, though the lesson's card media are also the category's.
    QCOMPARE(loaded.size(), media.size());
    QCOMPARE(namesOf(loaded), QSet<QString>(media.cbegin(), media.cend()));
    if (lessonExport) {
        QCOMPARE(lesson.id(), kLesson);
        QCOMPARE(lesson.filecards().size(), 2);
    } else {
        QCOMPARE(loadedCategory.id(), kCategory);
    }
    qDeleteAll(loaded);
}

void tst_ExchangeCommands::synchronisedOnlyWithoutChanges()
{
    // New rows wait for the cloud; once they are all sent the content is synchronised.
    QVERIFY(!ZRExchangeCommands::isSynchronised());
    for (const char* table :
         {"ZRCategory", "ZRLesson", "ZRFileCard", "ZRFilecardLearningMethod",
          "ZRFilecardStatistics", "ZRFilecardUserdata", "ZRFilecardUserdataNote", "ZRMedia",
          "ZRLearnSelection", "ZRLearningHistory", "ZROption"}) {
        QVERIFY(
            ZRTestSql::exec(QStringLiteral("UPDATE %1 SET changed = 0").arg(QLatin1String(table))));
    }
    QVERIFY(ZRExchangeCommands::isSynchronised());
    QVERIFY(ZRTestSql::exec(
        QStringLiteral("UPDATE ZRLesson SET changed = 1 WHERE id = %1").arg(kOtherLesson)));
    QVERIFY(!ZRExchangeCommands::isSynchronised());
    QVERIFY(ZRTestSql::exec(
        QStringLiteral("UPDATE ZRLesson SET changed = 0 WHERE id = %1").arg(kOtherLesson)));
    QVERIFY(ZRExchangeCommands::isSynchronised());
}

QTEST_GUILESS_MAIN(tst_ExchangeCommands)
#include "tst_exchangecommands.moc"
