#include "ZRDatabase.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRFilecardUserdata.h"
#include "ZRFilecardUserdataNote.h"
#include "ZRMedia.h"
#include "ZRMediaDao.h"
#include "ZRTestClock.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using ZRTestSql::count;
using ZRTestSql::value;

// Media, card user data and notes on a real enciphered user database.
class TestCardContentDaos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void mediaRoundTripsEveryColumn();
    void mediaStoreMarksUnchangedNewMedia();
    void mediaLoadsByNameCardPrefixAndType();
    void mediaListStoreRollsBackAsAWhole();
    void mediaDeletionAndCardMarks();
    void mediaOfCategoryAndEpub();

    void userdataIsCreatedOnFirstLoad();
    void userdataListingAndFavourite();
    void notesRoundTripAndFilter();
    void noteListStoreAndDeletion();

private:
    ZRDatabase* db() const { return m_db.database(); }
    ZRTestDatabase m_db;
};

void TestCardContentDaos::initTestCase()
{
    QVERIFY(m_db.open());
}

void TestCardContentDaos::init()
{
    QVERIFY(m_db.clearContent());
    QVERIFY(m_db.addLesson(1, 10, 0, 5001));
    QVERIFY(m_db.addLesson(2, 11, 0, 5002));
    QVERIFY(m_db.addCard(7, 1, 7007));
    QVERIFY(m_db.addCard(8, 2, 0));
}

void TestCardContentDaos::cleanupTestCase()
{
    m_db.close();
}

void TestCardContentDaos::mediaRoundTripsEveryColumn()
{
    ZRMedia media(nullptr);
    const QString name = media.mediaName();
    QCOMPARE(name.size(), 36);
    media.setData(QByteArray("\x00\x01\xffpicture", 10));
    media.setTypeValue(1);
    media.setCloudID(123456789012LL);
    media.setFilecardKey(7);
    media.setLessonKey(1);
    media.setOriginalName(QStringLiteral("Bild ä.png"));
    media.setSyncState(3);
    media.setLatexFormula(QStringLiteral("\\frac{a}{b}"));
    media.setIsWebFormula(true);
    media.setStatusValue(REMOVED);
    media.setLastModified(1700000000123LL);
    QVERIFY(db()->storeMedia(media));
    QVERIFY(media.id() > 0);
    QVERIFY(!media.isChanged());
    QCOMPARE(count(QStringLiteral("SELECT changed FROM ZRMedia WHERE id=%1").arg(media.id())), 1);

    ZRMedia loaded(nullptr);
    QVERIFY(db()->loadMediaByID(loaded, media.id(), 7));
    QCOMPARE(loaded.id(), media.id());
    QCOMPARE(loaded.data(), media.data());
    QCOMPARE(loaded.typeValue(), 1);
    QCOMPARE(loaded.cloudID(), 123456789012LL);
    QCOMPARE(loaded.lastModified(), 1700000000123LL);
    QCOMPARE(loaded.statusValue(), int(REMOVED));
    QVERIFY(loaded.isChanged());
    QCOMPARE(loaded.mediaName(), name);
    QCOMPARE(loaded.fileCardKey(), 7);
    QCOMPARE(loaded.card_ref(), qlonglong(7007));
    QCOMPARE(loaded.originalName(), QStringLiteral("Bild ä.png"));
    QCOMPARE(loaded.lessonKey(), 1);
    QCOMPARE(loaded.lesson_ref(), qlonglong(5001));
    QCOMPARE(loaded.contentState(), 3);
    QCOMPARE(loaded.latexFormula(), QStringLiteral("\\frac{a}{b}"));
    QVERIFY(loaded.isWebFormula());

    // Storing again updates the row.
    media.setOriginalName(QStringLiteral("second"));
    QVERIFY(db()->storeMedia(&media));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRMedia")), 1);
    QCOMPARE(value(QStringLiteral("SELECT originalName FROM ZRMedia")).toString(),
             QStringLiteral("second"));

    // A row whose card is missing reads card_ref -1; no lesson leaves lesson_ref alone.
    ZRMedia orphan(nullptr);
    orphan.setFilecardKey(999);
    orphan.setLessonKey(0);
    QVERIFY(db()->storeMedia(orphan));
    ZRMedia read(nullptr);
    read.setLesson_ref(55);
    QVERIFY(db()->loadMediaByID(read, orphan.id(), 999));
    QCOMPARE(read.card_ref(), qlonglong(-1));
    QCOMPARE(read.lesson_ref(), qlonglong(55));
    QVERIFY(!db()->loadMediaByID(read, orphan.id(), 7));
}

void TestCardContentDaos::mediaStoreMarksUnchangedNewMedia()
{
    ZRMedia media(nullptr);
    media.setChanged(false);
    media.setLastModified(1000);
    ZRTestClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 15), Qt::UTC));
    const qint64 logStart = ZRTestLog::size();
    QVERIFY(db()->storeMedia(media));
    QVERIFY(ZRTestLog::since(logStart).contains(
        QStringLiteral("A businessobject of type Media with cloudID=0")));
    QCOMPARE(count(QStringLiteral("SELECT changed FROM ZRMedia")), 1);
    QCOMPARE(value(QStringLiteral("SELECT object_changed_timestamp FROM ZRMedia")).toLongLong(),
             clock.msecs());
    QVERIFY(!media.isChanged());
}

void TestCardContentDaos::mediaLoadsByNameCardPrefixAndType()
{
    QList<ZRMedia*> stored;
    for (const QString& prefix :
         {QStringLiteral("question_"), QStringLiteral("answer_"), QStringLiteral("question_")}) {
        auto* media = new ZRMedia(prefix, nullptr);
        media->setFilecardKey(7);
        media->setTypeValue(1);
        stored << media;
    }
    auto* font = new ZRMedia(nullptr);
    font->setTypeValue(5);
    stored << font;
    auto* deleted = new ZRMedia(nullptr);
    deleted->setStatusValue(REMOVED);
    deleted->setFilecardKey(7);
    stored << deleted;
    QVERIFY(db()->storeMedia(stored));

    ZRMedia byName(nullptr);
    QVERIFY(db()->loadMediaByMediaName(byName, stored[1]->mediaName()));
    QCOMPARE(byName.id(), stored[1]->id());
    QVERIFY(!db()->loadMediaByMediaName(byName, deleted->mediaName()));
    QVERIFY(db()->loadMediaByMediaName(byName, deleted->mediaName(), true));
    QCOMPARE(byName.id(), deleted->id());
    QVERIFY(db()->loadMediaByMediaNameAndFilecard(byName, stored[0]->mediaName(), 7));
    QVERIFY(!db()->loadMediaByMediaNameAndFilecard(byName, stored[0]->mediaName(), 8));

    QList<ZRMedia*> prefixed;
    QVERIFY(db()->loadMediaByPrefixAndFilecard(prefixed, QStringLiteral("question_"), 7));
    QCOMPARE(prefixed.size(), 2);
    qDeleteAll(prefixed);
    prefixed.clear();
    QVERIFY(db()->loadMediaByPrefixAndFilecard(prefixed, QStringLiteral("nothing"), 7));
    QVERIFY(prefixed.isEmpty());

    QList<ZRMedia*> fonts;
    QVERIFY(db()->loadAllFontMedia(fonts));
    QCOMPARE(fonts.size(), 1);
    QCOMPARE(fonts.at(0)->mediaName(), font->mediaName());
    qDeleteAll(fonts);

    ZRFileCard card(nullptr);
    card.setId(7);
    QMap<QString, ZRMedia*> byNames;
    QVERIFY(db()->loadAllMediaForFilecard(byNames, card));
    QCOMPARE(byNames.size(), 3);
    qDeleteAll(byNames);
    QMap<int, ZRMedia*> byIds;
    QVERIFY(db()->loadAllMediaForFilecard(byIds, card));
    QCOMPARE(byIds.keys(), (QList<int>{stored[0]->id(), stored[1]->id(), stored[2]->id()}));
    qDeleteAll(byIds);
    card.setId(8);
    byIds.clear();
    QVERIFY(!db()->loadAllMediaForFilecard(byIds, card));
    QVERIFY(byIds.isEmpty());
    qDeleteAll(stored);
}

void TestCardContentDaos::mediaListStoreRollsBackAsAWhole()
{
    QSqlQuery trigger(m_db.connection());
    QVERIFY(trigger.exec(QStringLiteral(
        "CREATE TEMP TRIGGER refuse_media BEFORE INSERT ON ZRMedia WHEN NEW.originalName = "
        "'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    ZRMedia good(nullptr);
    ZRMedia bad(nullptr);
    bad.setOriginalName(QStringLiteral("bad"));
    QList<ZRMedia*> list{&good, &bad};
    QVERIFY(!db()->storeMedia(list));
    QVERIFY(trigger.exec(QStringLiteral("DROP TRIGGER refuse_media")));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRMedia")), 0);
    // The connection is out of the transaction again.
    ZRMedia after(nullptr);
    QVERIFY(db()->storeMedia(after));
    QList<ZRMedia*> empty;
    QVERIFY(db()->storeMedia(empty));
}

void TestCardContentDaos::mediaDeletionAndCardMarks()
{
    ZRMedia picture(nullptr);
    picture.setFilecardKey(7);
    ZRMedia formula(nullptr);
    formula.setFilecardKey(7);
    formula.setLatexFormula(QStringLiteral("x^2"));
    ZRMedia other(nullptr);
    other.setFilecardKey(8);
    QList<ZRMedia*> list{&picture, &formula, &other};
    QVERIFY(db()->storeMedia(list));
    QSqlQuery clear(m_db.connection());
    QVERIFY(clear.exec(QStringLiteral("UPDATE ZRMedia SET changed=0, object_changed_timestamp=5")));

    ZRTestClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 15), Qt::UTC));
    QVERIFY(db()->mediaDao()->storeMediaOfFilecardAsChanged(7));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRMedia WHERE changed=1 AND "
                                  "object_changed_timestamp=%1")
                       .arg(clock.msecs())),
             2);

    QVERIFY(db()->deleteFormulasFromFilecard(7));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRMedia WHERE fk_filecard=7")), 1);

    QVERIFY(db()->deleteMediaFromFilecard(7));
    QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRMedia WHERE id=%1").arg(picture.id())), 1);
    QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRMedia WHERE id=%1").arg(other.id())), 0);
    QVERIFY(db()->deleteMedia(other.id()));
    QCOMPARE(
        count(QStringLiteral("SELECT deleted + changed FROM ZRMedia WHERE id=%1").arg(other.id())),
        2);
}

void TestCardContentDaos::mediaOfCategoryAndEpub()
{
    ZRMedia cardMedia(nullptr);
    cardMedia.setFilecardKey(7);
    ZRMedia lessonBook(nullptr);
    lessonBook.setLessonKey(2);
    lessonBook.setTypeValue(7);
    QList<ZRMedia*> list{&cardMedia, &lessonBook};
    QVERIFY(db()->storeMedia(list));

    QList<ZRMedia*> ofCategory;
    QVERIFY(db()->loadAllMediaForCategory(10, ofCategory));
    QCOMPARE(ofCategory.size(), 1);
    QCOMPARE(ofCategory.at(0)->id(), cardMedia.id());
    qDeleteAll(ofCategory);
    ofCategory.clear();
    QVERIFY(db()->loadAllMediaForCategory(11, ofCategory));
    QCOMPARE(ofCategory.size(), 1);
    qDeleteAll(ofCategory);
    ofCategory.clear();
    QVERIFY(db()->loadAllMediaForCategory(99, ofCategory));
    QVERIFY(ofCategory.isEmpty());

    QVERIFY(db()->isLessonEpub(5002));
    QVERIFY(!db()->isLessonEpub(5001));
    QVERIFY(!db()->isLessonEpub(424242));
}

void TestCardContentDaos::userdataIsCreatedOnFirstLoad()
{
    ZRFilecardUserdata data(nullptr);
    QVERIFY(db()->loadFilecardUserdata(7, data));
    QVERIFY(data.id() > 0);
    QCOMPARE(data.filecardKey(), qlonglong(7));
    QVERIFY(data.notes().isEmpty());
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardUserdata")), 1);
    QCOMPARE(count(QStringLiteral("SELECT changed FROM ZRFilecardUserdata")), 1);

    ZRFilecardUserdata again(nullptr);
    QVERIFY(db()->loadFilecardUserdata(7, again));
    QCOMPARE(again.id(), data.id());
    QCOMPARE(again.card_ref(), qlonglong(7007));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardUserdata")), 1);

    QSqlQuery mark(m_db.connection());
    QVERIFY(mark.exec(QStringLiteral("UPDATE ZRFilecardUserdata SET deleted=1, changed=0, "
                                     "object_changed_timestamp=1234, cloudID=77")));
    ZRFilecardUserdata removed(nullptr);
    QVERIFY(db()->loadFilecardUserdata(7, removed));
    QCOMPARE(removed.statusValue(), int(REMOVED));
    QVERIFY(!removed.isChanged());
    QCOMPARE(removed.lastModified(), qlonglong(1234));
    QCOMPARE(removed.cloudID(), qlonglong(77));
}

void TestCardContentDaos::userdataListingAndFavourite()
{
    QMap<qlonglong, qlonglong> times{{1, 1}};
    QMap<qlonglong, qlonglong> ids;
    QVERIFY(db()->loadFilecardUserdataByFilecardIDs(times, ids));
    QCOMPARE(times.size(), 1);

    ZRFilecardUserdata favourite(nullptr);
    favourite.setIs_favourite(true);
    favourite.setLastModified(4444);
    QVERIFY(db()->storeFilecardUserdata(favourite, 8));
    QVERIFY(favourite.id() > 0);
    const int firstId = favourite.id();
    QVERIFY(db()->storeFilecardUserdata(favourite, 8));
    QCOMPARE(favourite.id(), firstId);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardUserdata")), 1);

    ZRFilecardUserdata plain(nullptr);
    plain.setFilecardKey(7);
    QList<ZRFilecardUserdata*> list{&plain};
    QVERIFY(db()->storeFilecardUserdata(list));

    QVERIFY(db()->loadFilecardUserdataByFilecardIDs(times, ids));
    QCOMPARE(times.value(8), qlonglong(4444));
    QCOMPARE(ids.value(8), qlonglong(firstId));
    QCOMPARE(ids.value(7), qlonglong(plain.id()));

    ZRFileCard card(nullptr);
    QVERIFY(db()->loadFilecard(8, card));
    QVERIFY(card.userdata().is_favourite());
    QVERIFY(db()->loadFilecard(7, card));
    QVERIFY(!card.userdata().is_favourite());
}

void TestCardContentDaos::notesRoundTripAndFilter()
{
    ZRFilecardUserdata data(nullptr);
    QVERIFY(db()->loadFilecardUserdata(7, data));
    QSqlQuery cloud(m_db.connection());
    QVERIFY(cloud.exec(QStringLiteral("UPDATE ZRFilecardUserdata SET cloudID=31")));

    ZRFilecardUserdataNote* first = data.addNote();
    first->setText(QStringLiteral("erste Notiz"));
    first->setOrderID(1);
    first->setCloudID(900);
    ZRFilecardUserdataNote* second = data.addNote();
    second->setText(QStringLiteral("second"));
    second->setOrderID(2);
    second->setStatusValue(REMOVED);
    QVERIFY(db()->storeFilecardUserdataNote(first));
    QVERIFY(db()->storeFilecardUserdataNote(second));
    QVERIFY(first->id() > 0);
    QVERIFY(!first->isChanged());
    const int firstId = first->id();
    first->setText(QStringLiteral("edited"));
    first->setChanged(true);
    QVERIFY(db()->storeFilecardUserdataNote(first));
    QCOMPARE(first->id(), firstId);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardUserdataNote")), 2);

    ZRFilecardUserdataNote loaded(nullptr);
    QVERIFY(db()->loadFilecardUserdataNote(firstId, loaded));
    QCOMPARE(loaded.text(), QStringLiteral("edited"));
    QCOMPARE(loaded.orderID(), 1);
    QCOMPARE(loaded.cloudID(), qlonglong(900));
    QCOMPARE(loaded.userdataKey(), qlonglong(data.id()));
    QCOMPARE(loaded.userdata_ref(), qlonglong(31));
    QVERIFY(loaded.isChanged());
    QVERIFY(!db()->loadFilecardUserdataNote(987654, loaded));

    ZRFilecardUserdata reloaded(nullptr);
    QVERIFY(db()->loadFilecardUserdata(7, reloaded));
    QCOMPARE(reloaded.notes().size(), 2);
    QCOMPARE(reloaded.notes().at(0)->parent(), &reloaded);
    QCOMPARE(reloaded.notes().at(1)->statusValue(), int(REMOVED));
    QVERIFY(reloaded.hasActiveNotes());

    QMap<qlonglong, qlonglong> times;
    QMap<qlonglong, qlonglong> ids;
    QVERIFY(db()->loadFilecardUserdataNotesByFilecardUserdataIDs(times, ids));
    QCOMPARE(ids.size(), 1);
    QCOMPARE(ids.value(data.id()), qlonglong(second->id()));
}

void TestCardContentDaos::noteListStoreAndDeletion()
{
    ZRFilecardUserdata data(nullptr);
    QVERIFY(db()->loadFilecardUserdata(8, data));
    ZRFilecardUserdataNote* a = data.addNote();
    ZRFilecardUserdataNote* b = data.addNote();
    QList<ZRFilecardUserdataNote*> notes{a, b};

    QSqlQuery trigger(m_db.connection());
    QVERIFY(trigger.exec(QStringLiteral(
        "CREATE TEMP TRIGGER refuse_note BEFORE INSERT ON ZRFilecardUserdataNote WHEN NEW.text "
        "= 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    b->setText(QStringLiteral("bad"));
    QVERIFY(!db()->storeFilecardUserdataNote(notes));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardUserdataNote")), 0);
    QVERIFY(trigger.exec(QStringLiteral("DROP TRIGGER refuse_note")));
    a->setId(0);
    b->setText(QStringLiteral("good"));
    QVERIFY(db()->storeFilecardUserdataNote(notes));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardUserdataNote")), 2);

    QSqlQuery clear(m_db.connection());
    QVERIFY(clear.exec(QStringLiteral("UPDATE ZRFilecardUserdataNote SET changed=0")));
    QVERIFY(db()->deleteFilecardUserdataNote(b->id()));
    QCOMPARE(count(QStringLiteral("SELECT deleted + changed FROM ZRFilecardUserdataNote WHERE "
                                  "id=%1")
                       .arg(b->id())),
             2);
    QCOMPARE(
        count(
            QStringLiteral("SELECT deleted FROM ZRFilecardUserdataNote WHERE id=%1").arg(a->id())),
        0);
}

QTEST_GUILESS_MAIN(TestCardContentDaos)
#include "tst_cardcontentdaos.moc"
