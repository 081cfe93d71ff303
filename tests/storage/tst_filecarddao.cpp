#include "ZRAnswerInputItem.h"
#include "ZRBusinessLogicObject.h"
#include "ZRCardPages.h"
#include "ZRDatabase.h"
#include "ZRDeviceEntity.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRFilecardDao.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRFilecardLearningMethodDao.h"
#include "ZRFilecardStatistics.h"
#include "ZRFilecardUserdata.h"
#include "ZRFilecardUserdataDao.h"
#include "ZRFilecardUserdataNote.h"
#include "ZRForcedFailures.h"
#include "ZRGenericDao.h"
#include "ZRLesson.h"
#include "ZRModelClock.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRSystemInformation.h"
#include "ZRTestClock.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <algorithm>
#include <memory>

using ZRTestSql::count;
using ZRTestSql::exec;
using ZRTestSql::value;

// The card DAO on a real enciphered user database, through the facade.
class TestFilecardDao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void storeNewCardOfEachType_data();
    void storeNewCardOfEachType();
    void restoreMultipleChoiceCardWithFewerOptions();
    void failingListStoreLeavesNothing();
    void importUpdatesMatchedRowAndKeepsProgress();
    void importWithAmbiguousUserCardIdWritesNothing();
    void syncStoreFillsMapsAndSkipsProgress();
    void listStoreWritesWhatLoneStoresWrite();

    void loadCardOfEachTypeWithEverything();
    void loadInvalidIdLogsAndClears_data();
    void loadInvalidIdLogsAndClears();
    void loadLessonInEveryForm();
    void multipleChoiceCardWithoutOptionsLoadsAndSearches();
    void lessonLoadGivesEachCardItsSingleLoadUserdata();
    void sharedLessonLoadGivesEachCardItsSingleLoad();

    void searchMatchesTextLiterally_data();
    void searchMatchesTextLiterally();
    void searchFindsCardOnceThroughQuestionAndOption();
    void searchOfSelectedLessonOnly();

    void boxCountsOfEmptyMethod();
    void boxCountsByDayAndExam();
    void moveAndDeactivate();
    void representationsWithFilterAndEpoch();
    void lastLearnedIsStoredAsLocalText();
    void changedCardLimit();
    void expiredCardsAreDisabled();
    void deleteMarksRowsAndRemovesOptions();
    void deleteAnswersFalseWhenRowWasNotMarked();
    void failingStatementIsLoggedOnceAndChangesNothing_data();
    void failingStatementIsLoggedOnceAndChangesNothing();
    void prooveGivesDownloadedCardsTheirRows();
    void loneSurrogatesTakeNoNeighbourAlong();

private:
    ZRDatabase* db() const { return m_db.database(); }
    ZRFileCard* newCard(int type, const QString& question, const QString& answer = QString());
    int storeCard(ZRFileCard* card, int lesson);
    // The user data of each card of the lesson from index from on equals that of the
    // card loaded alone.
    void compareWithSingleLoads(ZRLesson& lesson, int from);

    ZRTestDatabase m_db;
    QList<ZRFileCard*> m_cards;
};

ZRFileCard* TestFilecardDao::newCard(int type, const QString& question, const QString& answer)
{
    ZRFileCard* card = new ZRFileCard(nullptr);
    m_cards.append(card);
    card->setTypeValue(type);
    card->setTitleHtml(QStringLiteral("title"));
    card->setQuestionHtml(QStringLiteral("<p>%1</p>").arg(question.toHtmlEscaped()));
    card->setAnswerHtml(QStringLiteral("<p>%1</p>").arg(answer.toHtmlEscaped()));
    card->setCribHtml(QString());
    if (type == 1) {
        for (int i = 0; i < 3; ++i) {
            auto* option = new ZRMultipleChoiceOption(card);
            option->setAnswerHtml(QStringLiteral("<p>option %1</p>").arg(i));
            option->setState(i == 0);
            option->setHasExplanation(i != 2);
            option->setExplanationHtml(i != 2 ? QStringLiteral("<p>why %1</p>").arg(i) : QString());
            card->addMultipleChoiceOption(option);
        }
    } else if (type == 2) {
        for (int i = 0; i < 2; ++i) {
            auto* item = new ZRAnswerInputItem(card);
            item->setAnswer(QStringLiteral("gap %1").arg(i));
            item->setBelongsTo(QStringLiteral("b%1").arg(i));
            item->newUuid();
            item->setOrderID(i);
            card->addAnswerInputItem(item);
        }
    }
    return card;
}

int TestFilecardDao::storeCard(ZRFileCard* card, int lesson)
{
    if (!db()->storeFilecard(card, lesson)) {
        return 0;
    }
    return card->id();
}

namespace {
// Every value of the rows a statement yields, with its type, one line per row.
QStringList rows(const QString& statement)
{
    QStringList lines;
    QSqlQuery query(QSqlDatabase::database(ZRGenericDao::defaultConnectionName()));
    if (!query.exec(statement)) {
        qWarning() << statement << query.lastError().text();
        return {QStringLiteral("failed: ") + statement};
    }
    while (query.next()) {
        QStringList values;
        for (int c = 0; c < query.record().count(); ++c) {
            const QVariant value = query.value(c);
            values << (value.isNull()
                           ? QStringLiteral("NULL")
                           : QStringLiteral("%1:%2").arg(value.typeName(), value.toString()));
        }
        lines << values.join(QLatin1Char('|'));
    }
    return lines;
}

// Everything stored of the cards of a lesson, with the keys of its rows replaced by the
// cards' order, so two lessons stored from equal cards compare equal.
QStringList rowsOfLesson(int lesson)
{
    QStringList lines;
    QSqlQuery cards(QSqlDatabase::database(ZRGenericDao::defaultConnectionName()));
    cards.exec(QStringLiteral("SELECT id FROM ZRFileCard WHERE fk_lesson_filecard = %1 ORDER BY "
                              "orderID")
                   .arg(lesson));
    while (cards.next()) {
        const int id = cards.value(0).toInt();
        const auto of = [id](const char* statement) {
            return rows(QString::fromLatin1(statement).arg(id));
        };
        lines << QStringLiteral("card");
        lines << of("SELECT orderID, spec, title, question, answer, crib, timestamp, "
                    "plain_question, plain_answer, plain_crib, cloudID, object_changed_timestamp, "
                    "deleted, changed, shared, isShareable, expirationDate, userCardID, "
                    "maxAllowedMCAnswer, displayType, pretendPossibleAnswers, casesensitive FROM "
                    "ZRFileCard WHERE id = %1");
        lines << of("SELECT checkbox, answer, explanation, plain_answer, plain_explanation FROM "
                    "ZRFileCardMC WHERE file_id = %1 ORDER BY id");
        lines << of("SELECT answer, belongsTo, orderID FROM ZRAnswerInputItem WHERE fk_filecard "
                    "= %1 ORDER BY rowid");
        lines << of("SELECT currentBox, lastLearned, fk_learning_method_id, activated, cloudID, "
                    "object_changed_timestamp, deleted, changed FROM ZRFilecardLearningMethod "
                    "WHERE fk_filecard = %1 ORDER BY fk_learning_method_id, id");
        lines << of("SELECT rightAnswerCount, wrongAnswerCount, hardwareID, card_cloudID, "
                    "object_changed_timestamp, deleted, changed FROM ZRFilecardStatistics WHERE "
                    "fk_filecard = %1 ORDER BY id");
        lines << of("SELECT mediaName, changed, object_changed_timestamp, deleted FROM ZRMedia "
                    "WHERE fk_filecard = %1 ORDER BY id");
    }
    return lines;
}

// Everything a loaded card holds, but its Qt parent and its items' uuids.
QStringList describe(const ZRFileCard& card)
{
    QStringList lines;
    lines << QStringLiteral("card %1 order %2 type %3 '%4' '%5' '%6' '%7' lesson %8/%9 time %10 "
                            "cloud %11 status %12 changed %13 modified %14 shared %15/%16 "
                            "expires %17 user '%18' mc %19 display %20 pretend %21 case %22")
                 .arg(card.id())
                 .arg(card.orderID())
                 .arg(card.typeValue())
                 .arg(card.title(), card.questionHtml(), card.answerHtml(), card.cribHtml())
                 .arg(card.lessonKey())
                 .arg(card.lesson_ref())
                 .arg(card.timestamp().toString(Qt::ISODateWithMs))
                 .arg(card.cloudID())
                 .arg(card.statusValue())
                 .arg(card.isChanged())
                 .arg(card.lastModified())
                 .arg(card.shared())
                 .arg(card.shareable())
                 .arg(card.expirationDate())
                 .arg(card.userCardID())
                 .arg(card.maxAllowedMCAnswer())
                 .arg(card.displayTypeValue())
                 .arg(card.pretendPossibleAnswers())
                 .arg(card.casesensitive());
    for (const ZRMultipleChoiceOption* option : card.multipleChoiceOptions()) {
        lines << QStringLiteral("option %1 %2 '%3' %4 '%5' changed %6 child %7")
                     .arg(option->id())
                     .arg(option->state())
                     .arg(option->answerHtml())
                     .arg(option->hasExplanation())
                     .arg(option->explanationHtml())
                     .arg(option->isChanged())
                     .arg(option->parent() == &card);
    }
    for (const ZRAnswerInputItem* item : card.answerInputItems()) {
        lines << QStringLiteral("item '%1' '%2' %3 child %4")
                     .arg(item->answer(), item->belongsTo())
                     .arg(item->orderID())
                     .arg(item->parent() == &card);
    }
    for (const ZRFilecardLearningMethod& method : card.learningMethods()) {
        lines << QStringLiteral("method %1 box %2 learned %3/%4 ref %5 active %6 cloud %7 "
                                "status %8 changed %9 modified %10 card %11/%12 parent %13")
                     .arg(method.id())
                     .arg(method.currentBox())
                     .arg(method.lastLearnedDateTime().toString(Qt::ISODateWithMs))
                     .arg(method.lastLearnedDateTime().timeSpec())
                     .arg(method.method_ref())
                     .arg(method.activated())
                     .arg(method.cloudID())
                     .arg(method.statusValue())
                     .arg(method.isChanged())
                     .arg(method.lastModified())
                     .arg(method.filecardKey())
                     .arg(method.card_ref())
                     .arg(method.parent() != nullptr);
    }
    for (const ZRFilecardStatistics& statistics : card.statistics()) {
        const ZRDeviceEntity& device = statistics.device();
        lines << QStringLiteral("statistics %1 %2/%3 ref %4 status %5 changed %6 modified %7 "
                                "card %8 cloud %9 parent %10 device %11 %12 '%13' '%14' %15 %16 "
                                "%17")
                     .arg(statistics.id())
                     .arg(statistics.rightAnswerCount())
                     .arg(statistics.wrongAnswerCount())
                     .arg(statistics.card_ref())
                     .arg(statistics.statusValue())
                     .arg(statistics.isChanged())
                     .arg(statistics.lastModified())
                     .arg(statistics.filecardKey())
                     .arg(statistics.cloudID())
                     .arg(statistics.parent() != nullptr)
                     .arg(device.typeValue())
                     .arg(device.id())
                     .arg(device.hardwareID(), device.name())
                     .arg(device.enabled())
                     .arg(device.lastUsed())
                     .arg(device.lastDeactivated());
    }
    const ZRFilecardUserdata& data = card.userdata();
    lines << QStringLiteral("userdata %1 cloud %2 modified %3 status %4 changed %5 favourite %6 "
                            "card %7/%8")
                 .arg(data.id())
                 .arg(data.cloudID())
                 .arg(data.lastModified())
                 .arg(data.statusValue())
                 .arg(data.isChanged())
                 .arg(data.is_favourite())
                 .arg(data.filecardKey())
                 .arg(data.card_ref());
    for (const ZRFilecardUserdataNote* note : data.notes()) {
        lines << QStringLiteral("note %1 cloud %2 modified %3 status %4 changed %5 '%6' %7 of "
                                "%8/%9 parent %10")
                     .arg(note->id())
                     .arg(note->cloudID())
                     .arg(note->lastModified())
                     .arg(note->statusValue())
                     .arg(note->isChanged())
                     .arg(note->text())
                     .arg(note->orderID())
                     .arg(note->userdataKey())
                     .arg(note->userdata_ref())
                     .arg(note->parent() != nullptr);
    }
    return lines;
}

// Every field of two user-data objects and of their notes, in order.
void compareUserdata(const ZRFilecardUserdata& actual, const ZRFilecardUserdata& expected)
{
    QCOMPARE(actual.id(), expected.id());
    QCOMPARE(actual.cloudID(), expected.cloudID());
    QCOMPARE(actual.lastModified(), expected.lastModified());
    QCOMPARE(actual.statusValue(), expected.statusValue());
    QCOMPARE(actual.isChanged(), expected.isChanged());
    QCOMPARE(actual.is_favourite(), expected.is_favourite());
    QCOMPARE(actual.filecardKey(), expected.filecardKey());
    QCOMPARE(actual.card_ref(), expected.card_ref());
    QCOMPARE(actual.notes().size(), expected.notes().size());
    for (int i = 0; i < actual.notes().size(); ++i) {
        const ZRFilecardUserdataNote* a = actual.notes().at(i);
        const ZRFilecardUserdataNote* e = expected.notes().at(i);
        QCOMPARE(a->id(), e->id());
        QCOMPARE(a->cloudID(), e->cloudID());
        QCOMPARE(a->lastModified(), e->lastModified());
        QCOMPARE(a->statusValue(), e->statusValue());
        QCOMPARE(a->isChanged(), e->isChanged());
        QCOMPARE(a->text(), e->text());
        QCOMPARE(a->orderID(), e->orderID());
        QCOMPARE(a->userdataKey(), e->userdataKey());
        QCOMPARE(a->userdata_ref(), e->userdata_ref());
        QCOMPARE(a->parent(), e->parent());
    }
}
} // namespace

void TestFilecardDao::initTestCase()
{
    QVERIFY(m_db.open());
}

void TestFilecardDao::init()
{
    qDeleteAll(m_cards);
    m_cards.clear();
    QVERIFY(m_db.clearContent());
    QVERIFY(m_db.addLesson(1, 1, 0));
    QVERIFY(m_db.addLesson(2, 1, 77));
    db()->disableMediaReplacement();
}

void TestFilecardDao::cleanupTestCase()
{
    qDeleteAll(m_cards);
    m_cards.clear();
    m_db.close();
}

void TestFilecardDao::storeNewCardOfEachType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("items");
    QTest::newRow("text") << 0 << 0 << 0;
    QTest::newRow("multiple choice") << 1 << 3 << 0;
    QTest::newRow("cloze") << 2 << 0 << 2;
    QTest::newRow("vocabulary") << 3 << 0 << 0;
}

void TestFilecardDao::storeNewCardOfEachType()
{
    QFETCH(int, type);
    QFETCH(int, options);
    QFETCH(int, items);

    ZRFileCard* card = newCard(type, QStringLiteral("question"), QStringLiteral("answer"));
    if (type == 3) {
        // Lists on a vocabulary card are not stored.
        card->addMultipleChoiceOption(new ZRMultipleChoiceOption(card));
    }
    const int id = storeCard(card, 1);
    QVERIFY(id > 0);
    QVERIFY(!card->isChanged());
    QCOMPARE(count(QStringLiteral("SELECT changed FROM ZRFileCard WHERE id=%1").arg(id)), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardLearningMethod WHERE "
                                  "fk_filecard=%1")
                       .arg(id)),
             3);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardStatistics WHERE "
                                  "fk_filecard=%1 AND hardwareID='%2'")
                       .arg(id)
                       .arg(ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString())),
             1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFileCardMC WHERE file_id=%1").arg(id)),
             options);
    QCOMPARE(
        count(
            QStringLiteral("SELECT count(*) FROM ZRAnswerInputItem WHERE fk_filecard=%1").arg(id)),
        items);
    QCOMPARE(value(QStringLiteral("SELECT plain_question FROM ZRFileCard WHERE id=%1").arg(id))
                 .toString(),
             QStringLiteral("question"));

    // Storing again updates the same row and the same progress rows.
    card->setTitleHtml(QStringLiteral("second title"));
    QCOMPARE(storeCard(card, 1), id);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFileCard")), 1);
    QCOMPARE(value(QStringLiteral("SELECT title FROM ZRFileCard WHERE id=%1").arg(id)).toString(),
             QStringLiteral("second title"));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardLearningMethod")), 3);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardStatistics")), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFileCardMC")), options);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRAnswerInputItem")), items);
}

void TestFilecardDao::restoreMultipleChoiceCardWithFewerOptions()
{
    ZRFileCard* card = newCard(1, QStringLiteral("q"));
    const int id = storeCard(card, 1);
    QVERIFY(id > 0);
    const int keptId = card->multipleChoiceOptions().at(0)->id();
    QVERIFY(keptId > 0);
    QVERIFY(card->multipleChoiceOptions().at(2)->id() > 0);
    QVERIFY(value(QStringLiteral("SELECT explanation FROM ZRFileCardMC WHERE id=%1")
                      .arg(card->multipleChoiceOptions().at(2)->id()))
                .isNull());

    ZRMultipleChoiceOption* dropped = card->multipleChoiceOptions().takeAt(1);
    delete dropped;
    QCOMPARE(storeCard(card, 1), id);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFileCardMC WHERE file_id=%1").arg(id)),
             2);
    QCOMPARE(card->multipleChoiceOptions().at(0)->id(), keptId);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFileCardMC WHERE id=%1").arg(keptId)), 1);

    auto* fresh = new ZRMultipleChoiceOption(card);
    fresh->setAnswerHtml(QStringLiteral("<p>fresh</p>"));
    card->addMultipleChoiceOption(fresh);
    QCOMPARE(storeCard(card, 1), id);
    QVERIFY(fresh->id() > 0);
    QVERIFY(fresh->id() != keptId);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFileCardMC WHERE file_id=%1").arg(id)),
             3);
}

void TestFilecardDao::failingListStoreLeavesNothing()
{
    QSqlQuery trigger(m_db.connection());
    QVERIFY2(trigger.exec(
                 QStringLiteral("CREATE TEMP TRIGGER refuse_boom BEFORE INSERT ON ZRFileCard WHEN "
                                "NEW.title = 'boom' BEGIN SELECT RAISE(ABORT, 'refused'); END")),
             qPrintable(trigger.lastError().text()));
    QList<ZRFileCard*> list;
    list << newCard(0, QStringLiteral("one")) << newCard(1, QStringLiteral("two"))
         << newCard(2, QStringLiteral("three"));
    list.last()->setTitleHtml(QStringLiteral("boom"));
    QVERIFY(!db()->storeFilecard(list, 1));
    QVERIFY(trigger.exec(QStringLiteral("DROP TRIGGER refuse_boom")));

    for (const QString& table :
         {QStringLiteral("ZRFileCard"), QStringLiteral("ZRFileCardMC"),
          QStringLiteral("ZRFilecardLearningMethod"), QStringLiteral("ZRFilecardStatistics")}) {
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0);
    }
    // The connection is usable afterwards.
    QVERIFY(db()->storeFilecard(newCard(0, QStringLiteral("after")), 1));

    QList<ZRFileCard*> empty;
    QVERIFY(!db()->storeFilecard(empty, 1));
}

void TestFilecardDao::importUpdatesMatchedRowAndKeepsProgress()
{
    ZRFileCard* stored = newCard(0, QStringLiteral("old"));
    stored->setUserCardID(QStringLiteral("U-1"));
    stored->setCloudID(4711);
    stored->setShareable(false);
    const int id = storeCard(stored, 1);
    QVERIFY(id > 0);
    QVERIFY(db()->moveFilecardsToBox({id}, 1, 4));

    ZRFileCard* imported = newCard(0, QStringLiteral("new"));
    imported->setUserCardID(QStringLiteral("U-1"));
    QVERIFY(db()->storeFilecardList({imported}, 2, false, true));
    QCOMPARE(imported->id(), id);
    QCOMPARE(imported->cloudID(), qlonglong(4711));
    QVERIFY(!imported->shareable());
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFileCard")), 1);
    QCOMPARE(count(QStringLiteral("SELECT fk_lesson_filecard FROM ZRFileCard WHERE id=%1").arg(id)),
             2);
    QCOMPARE(value(QStringLiteral("SELECT plain_question FROM ZRFileCard WHERE id=%1").arg(id))
                 .toString(),
             QStringLiteral("new"));
    QCOMPARE(count(QStringLiteral("SELECT currentBox FROM ZRFilecardLearningMethod WHERE "
                                  "fk_filecard=%1 AND fk_learning_method_id=1")
                       .arg(id)),
             4);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardLearningMethod")), 3);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardStatistics")), 1);
}

void TestFilecardDao::importWithAmbiguousUserCardIdWritesNothing()
{
    ZRFileCard* first = newCard(0, QStringLiteral("a"));
    ZRFileCard* second = newCard(0, QStringLiteral("b"));
    first->setUserCardID(QStringLiteral("twice"));
    second->setUserCardID(QStringLiteral("twice"));
    QVERIFY(storeCard(first, 1) > 0);
    QVERIFY(storeCard(second, 1) > 0);

    ZRFileCard* other = newCard(0, QStringLiteral("other"));
    ZRFileCard* imported = newCard(0, QStringLiteral("c"));
    imported->setUserCardID(QStringLiteral("twice"));
    QVERIFY(!db()->storeFilecardList({other, imported}, 2, false, true));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFileCard")), 2);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFileCard WHERE fk_lesson_filecard=2")),
             0);
    QCOMPARE(other->id(), 0);
}

void TestFilecardDao::syncStoreFillsMapsAndSkipsProgress()
{
    ZRFileCard* card = newCard(1, QStringLiteral("downloaded"));
    card->setCloudID(900);
    card->setLessonKey(2);
    card->setChanged(false);
    ZRHashMapID ids;
    ZRHashMapTimestamp times;
    QList<ZRFileCard*> list{card};
    QVERIFY(db()->storeFilecardSync(list, ids, times));
    QVERIFY(card->id() > 0);
    QCOMPARE(ids.value(900), card->id());
    QCOMPARE(times.value(900), card->lastModified());
    QCOMPARE(count(QStringLiteral("SELECT fk_lesson_filecard FROM ZRFileCard")), 2);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFileCardMC")), 3);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardLearningMethod")), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardStatistics")), 0);
}

void TestFilecardDao::listStoreWritesWhatLoneStoresWrite()
{
    // The list store prepares its statements once for all cards; each card stored alone
    // prepares them anew. Both must write the same rows and leave the cards alike, also
    // where the cards before have bound other values.
    ZRTestClock clock(QDateTime(QDate(2026, 2, 3), QTime(9, 30), Qt::UTC));
    QVERIFY(m_db.addLesson(3, 1, 0));
    const QDateTime learned(QDate(2026, 1, 10), QTime(8, 0), Qt::UTC);
    auto makeCards = [&]() {
        QList<ZRFileCard*> cards{newCard(1, QStringLiteral("choice")),
                                 newCard(0, QStringLiteral("text"), QStringLiteral("a")),
                                 newCard(2, QStringLiteral("cloze")),
                                 newCard(3, QStringLiteral("vocabulary")),
                                 newCard(1, QStringLiteral("second choice"))};
        for (int i = 0; i < cards.size(); ++i) {
            cards[i]->setOrderID(i);
        }
        // The first card's records stay as a new card's (never learned); the second's
        // hold one instant in two time specs and no time at all; the third's differ.
        QList<ZRFilecardLearningMethod>& second = cards[1]->learningMethods();
        second[0].setLastLearnedDateTime(learned);
        second[1].setLastLearnedDateTime(learned.toLocalTime());
        second[2].setLastLearnedDateTime(QDateTime());
        QList<ZRFilecardLearningMethod>& third = cards[2]->learningMethods();
        for (int m = 0; m < third.size(); ++m) {
            third[m].setLastLearnedDateTime(learned.addMSecs(1000 * m + 7));
            third[m].setCurrentBox(2 + m);
            third[m].setActivated(m != 1);
        }
        // Two devices on the vocabulary card.
        cards[3]->statistics()[0].setRightAnswerCount(4);
        ZRFilecardStatistics other = cards[3]->statistics().at(0);
        other.device().setHardwareID(QStringLiteral("other device"));
        other.setWrongAnswerCount(2);
        cards[3]->statistics().append(other);
        cards[4]->setCribHtml(QStringLiteral("<p>crib</p>"));
        cards[4]->setUserCardID(QStringLiteral("U-5"));
        return cards;
    };
    QList<ZRFileCard*> listed = makeCards();
    QList<ZRFileCard*> alone = makeCards();
    QVERIFY(db()->storeFilecard(listed, 1));
    for (ZRFileCard* card : qAsConst(alone)) {
        QVERIFY(db()->storeFilecard(card, 3));
    }
    QCOMPARE(rowsOfLesson(3), rowsOfLesson(1));
    QVERIFY(rowsOfLesson(1).size() > 20);

    // Stored again after an edit, stored and new rows mixed in one list: an option fewer
    // on one multiple-choice card, a new one on the other, progress, a new card, and
    // media of the cloze card to be marked.
    for (QList<ZRFileCard*>* cards : {&listed, &alone}) {
        ZRFileCard* choice = cards->at(0);
        delete choice->multipleChoiceOptions().takeLast();
        auto* option = new ZRMultipleChoiceOption(cards->at(4));
        option->setAnswerHtml(QStringLiteral("<p>late option</p>"));
        cards->at(4)->addMultipleChoiceOption(option);
        cards->at(2)->learningMethods()[0].setCurrentBox(6);
        cards->at(2)->learningMethods()[0].setChanged(true);
        ZRFileCard* late = newCard(0, QStringLiteral("late"));
        late->setOrderID(5);
        cards->insert(2, late);
        for (ZRFileCard* card : qAsConst(*cards)) {
            card->setChanged(true);
        }
        QVERIFY(exec(QStringLiteral("INSERT INTO ZRMedia (mediaName, fk_filecard, changed) "
                                    "VALUES ('m', %1, 0)")
                         .arg(cards->at(3)->id())));
    }
    clock.set(QDateTime(QDate(2026, 2, 4), QTime(10, 0), Qt::UTC));
    QVERIFY(db()->storeFilecard(listed, 1));
    for (ZRFileCard* card : qAsConst(alone)) {
        QVERIFY(db()->storeFilecard(card, 3));
    }
    const QStringList stored = rowsOfLesson(1);
    QCOMPARE(rowsOfLesson(3), stored);
    QVERIFY(stored.contains(
        QStringLiteral("QString:m|qlonglong:1|qlonglong:%1|qlonglong:0").arg(clock.msecs())));

    // The objects come out alike: ids given, changed flags cleared.
    for (int i = 0; i < listed.size(); ++i) {
        const ZRFileCard* a = listed.at(i);
        const ZRFileCard* b = alone.at(i);
        QVERIFY(a->id() > 0);
        QCOMPARE(a->isChanged(), b->isChanged());
        QCOMPARE(a->multipleChoiceOptions().size(), b->multipleChoiceOptions().size());
        for (const ZRMultipleChoiceOption* option : a->multipleChoiceOptions()) {
            QVERIFY(option->id() > 0);
            QVERIFY(!option->isChanged());
        }
        for (int m = 0; m < a->learningMethods().size(); ++m) {
            QVERIFY(a->learningMethods().at(m).id() > 0);
            QCOMPARE(a->learningMethods().at(m).isChanged(),
                     b->learningMethods().at(m).isChanged());
        }
        for (const ZRFilecardStatistics& statistics : a->statistics()) {
            QVERIFY(statistics.id() > 0);
        }
    }
}

void TestFilecardDao::loadCardOfEachTypeWithEverything()
{
    for (int type = 0; type < 4; ++type) {
        ZRFileCard* card = newCard(type, QStringLiteral("question %1").arg(type));
        card->setUserCardID(QStringLiteral("user-%1").arg(type));
        card->setMaxAllowedMCAnswer(2);
        card->setCasesensitive(true);
        const int id = storeCard(card, 2);
        QVERIFY(id > 0);

        ZRFileCard loaded(nullptr);
        QVERIFY(db()->loadFilecard(id, loaded));
        QCOMPARE(loaded.id(), id);
        QCOMPARE(loaded.typeValue(), type);
        QCOMPARE(loaded.questionHtml(), card->questionHtml());
        QCOMPARE(loaded.title(), QStringLiteral("title"));
        QCOMPARE(loaded.lessonKey(), 2);
        QCOMPARE(loaded.userCardID(), card->userCardID());
        QCOMPARE(loaded.maxAllowedMCAnswer(), 2);
        QVERIFY(loaded.casesensitive());
        QVERIFY(loaded.isChanged());
        QCOMPARE(loaded.lastModified(), card->lastModified());
        QCOMPARE(loaded.learningMethods().size(), 3);
        QCOMPARE(loaded.statistics().size(), 1);
        QVERIFY(loaded.userdata().id() > 0);
        QCOMPARE(loaded.multipleChoiceOptions().size(), type == 1 ? 3 : 0);
        QCOMPARE(loaded.answerInputItems().size(), type == 2 ? 2 : 0);
        if (type == 1) {
            QVERIFY(loaded.multipleChoiceOptions().at(0)->state());
            QVERIFY(loaded.multipleChoiceOptions().at(0)->hasExplanation());
            QVERIFY(!loaded.multipleChoiceOptions().at(2)->hasExplanation());
            QCOMPARE(loaded.multipleChoiceOptions().at(1)->parent(), &loaded);
        }
        if (type == 2) {
            QCOMPARE(loaded.answerInputItems().at(1)->uuid(),
                     card->answerInputItems().at(1)->uuid());
            QCOMPARE(loaded.answerInputItems().at(1)->answer(), QStringLiteral("gap 1"));
        }
    }
}

void TestFilecardDao::loadInvalidIdLogsAndClears_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("logged");
    QTest::newRow("zero") << 0 << true;
    QTest::newRow("negative") << -5 << true;
    QTest::newRow("missing row") << 12345 << false;
}

void TestFilecardDao::loadInvalidIdLogsAndClears()
{
    QFETCH(int, id);
    QFETCH(bool, logged);
    ZRFileCard card(nullptr);
    card.setTitleHtml(QStringLiteral("left over"));
    card.addMultipleChoiceOption(new ZRMultipleChoiceOption(&card));
    const qint64 logStart = ZRTestLog::size();
    QVERIFY(!db()->loadFilecard(id, card));
    const QString message = QStringLiteral("ZRFilecardDao::loadFilecard was called with filecardId "
                                           "%1. This is invalid - aborting.")
                                .arg(id);
    QCOMPARE(ZRTestLog::since(logStart).contains(message), logged);
    QVERIFY(card.multipleChoiceOptions().isEmpty());
    QVERIFY(card.learningMethods().isEmpty());
    QVERIFY(card.statistics().isEmpty());
}

void TestFilecardDao::loadLessonInEveryForm()
{
    ZRFileCard* active = newCard(1, QStringLiteral("active"));
    ZRFileCard* cloze = newCard(2, QStringLiteral("cloze"));
    ZRFileCard* removed = newCard(0, QStringLiteral("removed"));
    removed->setStatusValue(REMOVED);
    active->setOrderID(1);
    cloze->setOrderID(2);
    removed->setOrderID(3);
    QVERIFY(db()->storeFilecard(QList<ZRFileCard*>{active, cloze, removed}, 1));
    QVERIFY(db()->moveFilecardsToBox({active->id()}, 0, 5));

    {
        ZRLesson lesson(nullptr);
        lesson.setId(1);
        QVERIFY(db()->loadAllFilecardsForLesson(&lesson));
        QCOMPARE(lesson.filecards().size(), 2);
        ZRFileCard* first = lesson.filecards().at(0);
        QCOMPARE(first->id(), active->id());
        QCOMPARE(first->parent(), &lesson);
        QCOMPARE(first->multipleChoiceOptions().size(), 3);
        QCOMPARE(lesson.filecards().at(1)->answerInputItems().size(), 2);
        QCOMPARE(first->currentBoxForLearningMethod(ZRLearningMethod(0)), 5);
        QVERIFY(first->userdata().id() > 0);
    }
    {
        ZRLesson lesson(nullptr);
        lesson.setId(1);
        QVERIFY(db()->loadAllFilecardsForLesson(&lesson, false, true));
        QCOMPARE(lesson.filecards().size(), 3);
        QCOMPARE(lesson.filecards().at(2)->statusValue(), int(REMOVED));
        // Without learning data the cards keep the records they were made with.
        QCOMPARE(lesson.filecards().at(0)->currentBoxForLearningMethod(ZRLearningMethod(0)), 1);
        QCOMPARE(lesson.filecards().at(0)->multipleChoiceOptions().size(), 3);
        // A second load appends again.
        QVERIFY(db()->loadAllFilecardsForLesson(&lesson, false, true));
        QCOMPARE(lesson.filecards().size(), 6);
    }
    {
        ZRLesson lesson(nullptr);
        lesson.setId(2);
        // An empty lesson is read whole; it is no failure.
        QVERIFY(db()->loadAllFilecardsForLesson(&lesson));
        QVERIFY(lesson.filecards().isEmpty());
    }
    ZRLesson parent(nullptr);
    auto* loaded = new ZRFileCard(nullptr);
    QVERIFY(db()->loadFilecard(&parent, cloze->id(), *loaded));
    QCOMPARE(loaded->parent(), &parent);
}

void TestFilecardDao::lessonLoadGivesEachCardItsSingleLoadUserdata()
{
    // Card 11: no user data yet. 12: a row with three notes, one deleted, stored out
    // of id order. 13: a row without notes. 14: two rows (the first by id counts).
    // 15: no user data; loaded alone first. 16 lies in another lesson.
    QVERIFY(m_db.addLesson(3, 1, 0, 900));
    for (int id = 11; id <= 15; ++id) {
        QVERIFY(m_db.addCard(id, 3, id == 13 ? 0 : 5000 + id));
    }
    QVERIFY(m_db.addCard(16, 1, 5016));
    QVERIFY(exec(QStringLiteral(
        "INSERT INTO ZRFilecardUserdata (id, cloudID, object_changed_timestamp, deleted, "
        "changed, is_favourite, fk_filecard) VALUES (40, 700, 1000, 0, 1, 1, 12), "
        "(41, 0, 2000, 0, 0, 0, 13), (43, 0, 3000, 0, 0, 0, 14), (42, 701, 4000, 1, 0, 1, 14), "
        "(44, 702, 5000, 0, 0, 1, 16)")));
    QVERIFY(exec(QStringLiteral(
        "INSERT INTO ZRFilecardUserdataNote (id, cloudID, object_changed_timestamp, deleted, "
        "changed, text, orderID, fk_filecardUserdata_note) VALUES (62, 0, 10, 0, 0, 'second', "
        "2, 40), (60, 800, 11, 1, 0, 'deleted', 1, 40), (61, 801, 12, 0, 1, 'first', 0, 40), "
        "(63, 0, 13, 0, 0, 'other lesson', 0, 44), (64, 0, 14, 0, 0, 'second row', 0, 43)")));

    ZRFileCard* alone = new ZRFileCard(nullptr);
    m_cards.append(alone);
    QVERIFY(db()->loadFilecard(15, *alone));
    const int aloneUserdata = alone->userdata().id();
    QVERIFY(aloneUserdata > 0);

    ZRLesson lesson(nullptr);
    lesson.setId(3);
    QVERIFY(db()->loadAllFilecardsForLesson(&lesson, false, false));
    QCOMPARE(lesson.filecards().size(), 5);
    QCOMPARE(lesson.filecards().at(0)->lesson_ref(), qlonglong(900));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardUserdata")), 7);

    // Card 11 got its row from the lesson load, card 15 from its own load: both hold
    // the object the row was stored from (unchanged, no card reference yet).
    const ZRFilecardUserdata& created = lesson.filecards().at(0)->userdata();
    QCOMPARE(created.isChanged(), alone->userdata().isChanged());
    QCOMPARE(created.card_ref(), alone->userdata().card_ref());
    QCOMPARE(created.statusValue(), alone->userdata().statusValue());
    QCOMPARE(created.is_favourite(), alone->userdata().is_favourite());
    QVERIFY(created.notes().isEmpty());
    // Every card read from stored rows equals its single load.
    compareWithSingleLoads(lesson, 1);
    if (QTest::currentTestFailed()) {
        return;
    }
    // What the single loads agree on is also what the rows hold.
    const ZRFilecardUserdata& withNotes = lesson.filecards().at(1)->userdata();
    QCOMPARE(withNotes.id(), 40);
    QCOMPARE(withNotes.card_ref(), qlonglong(5012));
    QCOMPARE(withNotes.notes().size(), 3);
    QCOMPARE(withNotes.notes().at(0)->text(), QStringLiteral("deleted"));
    QCOMPARE(withNotes.notes().at(0)->statusValue(), int(REMOVED));
    QCOMPARE(withNotes.notes().at(1)->text(), QStringLiteral("first"));
    QCOMPARE(withNotes.notes().at(2)->userdata_ref(), qlonglong(700));
    QCOMPARE(withNotes.notes().at(2)->parent(), nullptr);
    QCOMPARE(lesson.filecards().at(2)->userdata().card_ref(), qlonglong(0));
    QVERIFY(lesson.filecards().at(2)->userdata().notes().isEmpty());
    QCOMPARE(lesson.filecards().at(3)->userdata().id(), 42);
    QVERIFY(lesson.filecards().at(3)->userdata().notes().isEmpty());
    QCOMPARE(lesson.filecards().at(4)->userdata().id(), aloneUserdata);
    QVERIFY(created.id() > 44);
    QCOMPARE(created.filecardKey(), qlonglong(11));
    QCOMPARE(value(QStringLiteral("SELECT fk_filecard FROM ZRFilecardUserdata WHERE id = %1")
                       .arg(created.id()))
                 .toInt(),
             11);

    // A second load finds every row and writes none.
    ZRLesson again(nullptr);
    again.setId(3);
    QVERIFY(db()->loadAllFilecardsForLesson(&again, false, false));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardUserdata")), 7);
    QCOMPARE(again.filecards().at(0)->userdata().id(), created.id());
    compareWithSingleLoads(again, 0);
    if (QTest::currentTestFailed()) {
        return;
    }

    // The learning records of many cards, read in batches, equal the single loads too,
    // also where several records share one last-learned text.
    QVERIFY(exec(QStringLiteral(
        "INSERT INTO ZRFilecardLearningMethod (id, fk_filecard, currentBox, lastLearned, "
        "fk_learning_method_id, activated, cloudID, object_changed_timestamp, deleted, changed) "
        "VALUES (90, 12, 3, '2026-03-29T02:30:00.000', 1, 1, 0, 1, 0, 0), "
        "(91, 12, 2, '2026-03-28T12:00:00.250', 0, 0, 300, 2, 0, 1), "
        "(92, 13, 4, '2026-03-28T12:00:00.250', 0, 1, 0, 3, 1, 0), "
        "(93, 13, 5, NULL, 2, 1, 0, 4, 0, 0), "
        "(94, 14, 1, '2026-01-05T10:00:00Z', 0, 1, 0, 5, 0, 0)")));
    QVERIFY(exec(QStringLiteral(
        "INSERT INTO ZRFilecardStatistics (id, fk_filecard, rightAnswerCount, wrongAnswerCount, "
        "hardwareID, card_cloudID, object_changed_timestamp, deleted, changed) VALUES "
        "(95, 12, 4, 1, 'A', 5012, 7, 0, 1), (96, 12, 0, 2, 'B', 5012, 8, 0, 0), "
        "(97, 13, 1, 1, 'A', 0, 9, 1, 0)")));
    ZRLesson withRecords(nullptr);
    withRecords.setId(3);
    QVERIFY(db()->loadAllFilecardsForLesson(&withRecords, true, false));
    for (ZRFileCard* batched : withRecords.filecards()) {
        ZRFileCard* single = new ZRFileCard(nullptr);
        m_cards.append(single);
        QVERIFY(db()->loadFilecard(batched->id(), *single));
        QCOMPARE(batched->learningMethods().size(), single->learningMethods().size());
        for (int i = 0; i < batched->learningMethods().size(); ++i) {
            const ZRFilecardLearningMethod& a = batched->learningMethods().at(i);
            const ZRFilecardLearningMethod& e = single->learningMethods().at(i);
            QCOMPARE(a.id(), e.id());
            QCOMPARE(a.currentBox(), e.currentBox());
            QCOMPARE(a.lastLearnedDateTime(), e.lastLearnedDateTime());
            QCOMPARE(a.lastLearnedDateTime().timeSpec(), e.lastLearnedDateTime().timeSpec());
            QCOMPARE(a.method_ref(), e.method_ref());
            QCOMPARE(a.activated(), e.activated());
            QCOMPARE(a.cloudID(), e.cloudID());
            QCOMPARE(a.statusValue(), e.statusValue());
            QCOMPARE(a.isChanged(), e.isChanged());
            QCOMPARE(a.lastModified(), e.lastModified());
        }
        QCOMPARE(batched->statistics().size(), single->statistics().size());
        for (int i = 0; i < batched->statistics().size(); ++i) {
            const ZRFilecardStatistics& a = batched->statistics().at(i);
            const ZRFilecardStatistics& e = single->statistics().at(i);
            QCOMPARE(a.id(), e.id());
            QCOMPARE(a.rightAnswerCount(), e.rightAnswerCount());
            QCOMPARE(a.wrongAnswerCount(), e.wrongAnswerCount());
            QCOMPARE(a.device().hardwareID(), e.device().hardwareID());
            QCOMPARE(a.card_ref(), e.card_ref());
            QCOMPARE(a.statusValue(), e.statusValue());
            QCOMPARE(a.isChanged(), e.isChanged());
            QCOMPARE(a.lastModified(), e.lastModified());
        }
    }
    const QList<ZRFilecardLearningMethod>& methods =
        withRecords.filecards().at(1)->learningMethods();
    QCOMPARE(methods.size(), 2);
    QCOMPARE(methods.at(0).id(), 91);
    QCOMPARE(methods.at(1).lastLearnedDateTime(),
             QDateTime(QDate(2026, 3, 29), QTime(2, 30), Qt::LocalTime));
    QCOMPARE(withRecords.filecards().at(2)->learningMethods().at(0).lastLearnedDateTime(),
             methods.at(0).lastLearnedDateTime());
    QCOMPARE(withRecords.filecards().at(1)->statistics().size(), 2);

    // The cards a search finds get their user data the same way.
    QList<ZRFileCard*> found;
    QVERIFY(db()->loadFilecardsBySearch(QStringLiteral("card 1"), &found, 0x1 | 0x2));
    m_cards += found;
    QCOMPARE(found.size(), 6);
    for (ZRFileCard* card : qAsConst(found)) {
        ZRFileCard* single = new ZRFileCard(nullptr);
        m_cards.append(single);
        QVERIFY(db()->loadFilecard(card->id(), *single));
        compareUserdata(card->userdata(), single->userdata());
        if (QTest::currentTestFailed()) {
            qWarning() << "found card" << card->id();
            return;
        }
    }
    auto other = std::find_if(found.cbegin(), found.cend(),
                              [](const ZRFileCard* card) { return card->id() == 16; });
    QVERIFY(other != found.cend());
    QCOMPARE((*other)->userdata().notes().size(), 1);
    QCOMPARE((*other)->userdata().notes().at(0)->text(), QStringLiteral("other lesson"));

    // With the note table unreadable the rows still load, without notes, as when each
    // card is loaded alone.
    QVERIFY(exec(QStringLiteral("ALTER TABLE ZRFilecardUserdataNote RENAME TO hiddenNotes")));
    ZRLesson withoutNotes(nullptr);
    withoutNotes.setId(3);
    const bool loaded = db()->loadAllFilecardsForLesson(&withoutNotes, false, false);
    QVERIFY(exec(QStringLiteral("ALTER TABLE hiddenNotes RENAME TO ZRFilecardUserdataNote")));
    QVERIFY(loaded);
    QCOMPARE(withoutNotes.filecards().size(), 5);
    QCOMPARE(withoutNotes.filecards().at(1)->userdata().id(), 40);
    QCOMPARE(withoutNotes.filecards().at(1)->userdata().card_ref(), qlonglong(5012));
    QVERIFY(withoutNotes.filecards().at(1)->userdata().notes().isEmpty());
}

void TestFilecardDao::sharedLessonLoadGivesEachCardItsSingleLoad()
{
    // Lessons loaded with one set of statements (as a category's tree is), and the
    // cards a search finds, hold what each card loaded alone holds.
    QVERIFY(m_db.addLesson(3, 1, 0, 900));
    QVERIFY(m_db.addLesson(4, 1, 0, 901));
    ZRFileCard* choice = newCard(1, QStringLiteral("shared choice"));
    ZRFileCard* cloze = newCard(2, QStringLiteral("shared cloze"));
    ZRFileCard* removed = newCard(0, QStringLiteral("shared removed"));
    removed->setStatusValue(REMOVED);
    ZRFileCard* text = newCard(0, QStringLiteral("shared text"));
    text->learningMethods()[1].setLastLearnedDateTime(
        QDateTime(QDate(2026, 3, 1), QTime(7, 45, 10, 120), Qt::UTC));
    text->statistics().append(text->statistics().at(0));
    text->statistics()[1].device().setHardwareID(QStringLiteral("phone"));
    ZRFileCard* other = newCard(1, QStringLiteral("shared other"));
    for (ZRFileCard* card : {choice, cloze, removed}) {
        card->setOrderID(card == choice ? 1 : card == cloze ? 2 : 3);
    }
    QVERIFY(db()->storeFilecard(QList<ZRFileCard*>{choice, cloze, removed, text}, 3));
    QVERIFY(db()->storeFilecard(other, 4));
    // A card whose type no card has stops its lesson's load after the cards before it.
    QVERIFY(m_db.addLesson(5, 1, 0, 902));
    QVERIFY(m_db.addCard(70, 5, 0));
    QVERIFY(m_db.addCard(71, 5, 0));
    QVERIFY(m_db.addCard(72, 5, 0));
    QVERIFY(exec(QStringLiteral("UPDATE ZRFileCard SET spec = 9, orderID = 1 WHERE id = 71")));
    QVERIFY(exec(QStringLiteral("UPDATE ZRFileCard SET orderID = 2 WHERE id = 72")));
    // Every card has its user data; one with notes, a second user-data row on another.
    ZRFilecardDao* dao = db()->filecardDao();
    for (int id : {3, 4, 5}) {
        ZRLesson warm(nullptr);
        warm.setId(id);
        dao->loadAllFilecardsForLesson(&warm, false, true);
    }
    QVERIFY(exec(
        QStringLiteral(
            "INSERT INTO ZRFilecardUserdataNote (cloudID, object_changed_timestamp, deleted, "
            "changed, text, orderID, fk_filecardUserdata_note) SELECT 5, 6, 0, 1, 'note', 2, id "
            "FROM ZRFilecardUserdata WHERE fk_filecard IN (%1, %2)")
            .arg(choice->id())
            .arg(text->id())));
    QVERIFY(exec(QStringLiteral("INSERT INTO ZRFilecardUserdata (fk_filecard, is_favourite) "
                                "VALUES (%1, 1)")
                     .arg(other->id())));

    ZRLesson three(nullptr);
    three.setId(3);
    ZRLesson four(nullptr);
    four.setId(4);
    ZRLesson five(nullptr);
    five.setId(5);
    {
        ZRFilecardDao::LessonLoad load(*dao);
        QVERIFY(dao->loadAllFilecardsForLesson(&three, true, false, load));
        QVERIFY(dao->loadAllFilecardsForLesson(&four, true, true, load));
        QVERIFY(!dao->loadAllFilecardsForLesson(&five, true, false, load));
        // The records of the cards loaded before must not outlive the second load.
        for (ZRFileCard* card : three.filecards()) {
            card->learningMethods()[0].setCard_ref(99);
            card->learningMethods()[0].setFilecardKey(7);
            card->learningMethods().append(card->learningMethods().at(0));
            card->statistics()[0].device().setName(QStringLiteral("stale"));
            card->statistics()[0].setCloudID(5);
        }
        QVERIFY(dao->loadAllFilecardsForLesson(&three, true, false, load));
    }
    QCOMPARE(three.filecards().size(), 6);
    QCOMPARE(four.filecards().size(), 1);
    QCOMPARE(five.filecards().size(), 1);
    QCOMPARE(three.filecards().at(0)->lesson_ref(), qlonglong(900));
    QCOMPARE(four.filecards().at(0)->lesson_ref(), qlonglong(901));
    // The text card (order 0) with its notes and two devices, the multiple-choice card
    // with its options and notes, the cloze card with its items; then all again.
    QCOMPARE(three.filecards().at(0)->userdata().notes().size(), 1);
    QCOMPARE(three.filecards().at(3)->userdata().notes().size(), 1);
    QCOMPARE(three.filecards().at(0)->statistics().size(), 2);
    QCOMPARE(three.filecards().at(1)->multipleChoiceOptions().size(), 3);
    QCOMPARE(three.filecards().at(4)->userdata().notes().size(), 1);
    QCOMPARE(three.filecards().at(2)->answerInputItems().size(), 2);

    QList<ZRFileCard*> loaded;
    for (const ZRLesson* lesson : {&three, &four, &five}) {
        for (ZRFileCard* card : lesson->filecards()) {
            QCOMPARE(card->parent(), lesson);
            loaded.append(card);
        }
    }
    QList<ZRFileCard*> found;
    QVERIFY(db()->loadFilecardsBySearch(QStringLiteral("shared"), &found, 0x1 | 0x2));
    m_cards += found;
    QCOMPARE(found.size(), 4);
    for (const ZRFileCard* card : qAsConst(found)) {
        QCOMPARE(card->parent(), nullptr);
    }
    for (ZRFileCard* card : loaded + found) {
        ZRFileCard* single = new ZRFileCard(nullptr);
        m_cards.append(single);
        QVERIFY(db()->loadFilecard(card->id(), *single));
        if (found.contains(card) || card->parent() == &five) {
            // A search reads no learning records, nor does a load that stopped at a
            // broken row: the cards keep a new card's.
            single->learningMethods() = card->learningMethods();
            single->statistics() = card->statistics();
        }
        QCOMPARE(describe(*card), describe(*single));
    }

    // A list that holds one card twice gives both objects the user data the card has
    // alone, each with notes of its own.
    auto* userdataDao = db()->findChild<ZRFilecardUserdataDao*>();
    QVERIFY(userdataDao);
    QList<ZRFileCard*> twice;
    for (int i = 0; i < 2; ++i) {
        twice.append(new ZRFileCard(nullptr));
        m_cards.append(twice.last());
        twice.last()->setId(text->id());
    }
    QVERIFY(userdataDao->loadFilecardUserdataOfFilecards(twice));
    ZRFileCard* single = new ZRFileCard(nullptr);
    m_cards.append(single);
    QVERIFY(db()->loadFilecard(text->id(), *single));
    for (const ZRFileCard* card : qAsConst(twice)) {
        QCOMPARE(describe(*card).mid(describe(*card).size() - 2),
                 describe(*single).mid(describe(*single).size() - 2));
    }
    QVERIFY(twice.at(0)->userdata().notes().at(0) != twice.at(1)->userdata().notes().at(0));
}

void TestFilecardDao::compareWithSingleLoads(ZRLesson& lesson, int from)
{
    for (int i = from; i < lesson.filecards().size(); ++i) {
        ZRFileCard* batched = lesson.filecards().at(i);
        ZRFileCard* single = new ZRFileCard(nullptr);
        m_cards.append(single);
        QVERIFY(db()->loadFilecard(batched->id(), *single));
        QCOMPARE(batched->parent(), &lesson);
        QCOMPARE(batched->lesson_ref(), single->lesson_ref());
        compareUserdata(batched->userdata(), single->userdata());
        if (QTest::currentTestFailed()) {
            qWarning() << "card" << batched->id();
            return;
        }
    }
}

void TestFilecardDao::multipleChoiceCardWithoutOptionsLoadsAndSearches()
{
    ZRFileCard* bare = newCard(1, QStringLiteral("needle without options"));
    qDeleteAll(bare->multipleChoiceOptions());
    bare->multipleChoiceOptions().clear();
    ZRFileCard* text = newCard(0, QStringLiteral("needle in text"));
    QVERIFY(storeCard(bare, 1) > 0);
    QVERIFY(storeCard(text, 1) > 0);

    ZRFileCard loaded(nullptr);
    QVERIFY(db()->loadFilecard(bare->id(), loaded));
    QCOMPARE(loaded.typeValue(), 1);
    QVERIFY(loaded.multipleChoiceOptions().isEmpty());

    QList<ZRFileCard*> found;
    QVERIFY(db()->loadFilecardsBySearch(QStringLiteral("needle"), &found, 0x1 | 0x2 | 0x4));
    QCOMPARE(found.size(), 2);
    qDeleteAll(found);
}

void TestFilecardDao::searchMatchesTextLiterally_data()
{
    QTest::addColumn<QString>("searchFor");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("percent") << QStringLiteral("50%") << QStringList{QStringLiteral("50% off")};
    QTest::newRow("underscore") << QStringLiteral("a_b")
                                << QStringList{QStringLiteral("a_b here"),
                                               QStringLiteral("wow! a_b")};
    QTest::newRow("apostrophe") << QStringLiteral("it's")
                                << QStringList{QStringLiteral("it's late")};
    QTest::newRow("escape character")
        << QStringLiteral("wow!") << QStringList{QStringLiteral("wow! a_b")};
    QTest::newRow("quote and semicolon")
        << QStringLiteral("'; DROP TABLE ZRFileCard; --") << QStringList{};
    QTest::newRow("empty finds all")
        << QString() << QStringList{QStringLiteral("50% off"),   QStringLiteral("500"),
                                    QStringLiteral("a_b here"),  QStringLiteral("axb"),
                                    QStringLiteral("it's late"), QStringLiteral("wow! a_b")};
}

void TestFilecardDao::searchMatchesTextLiterally()
{
    QFETCH(QString, searchFor);
    QFETCH(QStringList, expected);
    int order = 0;
    for (const QString& question :
         {QStringLiteral("50% off"), QStringLiteral("500"), QStringLiteral("a_b here"),
          QStringLiteral("axb"), QStringLiteral("it's late"), QStringLiteral("wow! a_b")}) {
        ZRFileCard* card = newCard(order % 2 == 0 ? 0 : 3, question);
        card->setOrderID(order++);
        QVERIFY(storeCard(card, 1) > 0);
    }
    QList<ZRFileCard*> found;
    QVERIFY(db()->loadFilecardsBySearch(searchFor, &found, 0x1 | 0x2) == !expected.isEmpty());
    QStringList questions;
    for (ZRFileCard* card : found) {
        questions << card->plainQuestion();
        QVERIFY(card->parent() == nullptr);
    }
    qDeleteAll(found);
    QCOMPARE(questions, expected);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFileCard")), 6);
}

void TestFilecardDao::searchFindsCardOnceThroughQuestionAndOption()
{
    ZRFileCard* both = newCard(1, QStringLiteral("option 1 in the question"));
    ZRFileCard* onlyOption = newCard(1, QStringLiteral("nothing"));
    onlyOption->setOrderID(5);
    ZRFileCard* deleted = newCard(1, QStringLiteral("gone"));
    deleted->setStatusValue(REMOVED);
    QVERIFY(db()->storeFilecard(QList<ZRFileCard*>{both, onlyOption, deleted}, 1));

    QList<ZRFileCard*> found;
    QVERIFY(db()->loadFilecardsBySearch(QStringLiteral("option 1"), &found, 0x1 | 0x2 | 0x4));
    QList<int> ids;
    for (ZRFileCard* card : found) {
        ids << card->id();
    }
    qDeleteAll(found);
    QCOMPARE(ids, (QList<int>{both->id(), onlyOption->id()}));

    found.clear();
    QVERIFY(db()->loadFilecardsBySearch(QStringLiteral("why 0"), &found, 0x1 | 0x4));
    QCOMPARE(found.size(), 2);
    qDeleteAll(found);

    found.clear();
    QVERIFY(!db()->loadFilecardsBySearch(QStringLiteral("option"), &found, 0x1));
    QVERIFY(found.isEmpty());
}

void TestFilecardDao::searchOfSelectedLessonOnly()
{
    ZRFileCard* inOne = newCard(0, QStringLiteral("shared word"));
    ZRFileCard* inTwo = newCard(0, QStringLiteral("shared word"));
    QVERIFY(storeCard(inOne, 1) > 0);
    QVERIFY(storeCard(inTwo, 2) > 0);

    QList<ZRFileCard*> found;
    m_db.selectLesson(-1);
    QVERIFY(!db()->loadFilecardsBySearch(QStringLiteral("word"), &found, 0x2));
    QVERIFY(found.isEmpty());

    m_db.selectLesson(2);
    QVERIFY(db()->loadFilecardsBySearch(QStringLiteral("word"), &found, 0x2));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.at(0)->id(), inTwo->id());
    qDeleteAll(found);
    m_db.selectLesson(-1);
}

void TestFilecardDao::boxCountsOfEmptyMethod()
{
    QMap<int, int> boxes{{9, 9}};
    QVERIFY(db()->retrieveNumberOfFilecardsInBoxes(boxes, 0, QDateTime(), 0));
    QCOMPARE(boxes, (QMap<int, int>{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}));
}

void TestFilecardDao::boxCountsByDayAndExam()
{
    QList<int> ids;
    for (int i = 0; i < 5; ++i) {
        ZRFileCard* card = newCard(0, QStringLiteral("c%1").arg(i));
        QVERIFY(storeCard(card, i < 3 ? 1 : 2) > 0);
        ids << card->id();
    }
    ZRFileCard* removed = newCard(0, QStringLiteral("removed"));
    removed->setStatusValue(REMOVED);
    QVERIFY(storeCard(removed, 1) > 0);
    QVERIFY(db()->moveFilecardsToBox({ids[0], ids[1], removed->id()}, 1, 3));
    QVERIFY(db()->moveFilecardsToBox({ids[3]}, 1, 6));

    // The last-learned times straddle a local day: 23:59:59.999 belongs to it,
    // the next midnight does not.
    const QDate day(2026, 3, 28);
    m_db.setLastLearned(ids[0], 1, QDateTime(day, QTime(23, 59, 59, 999), Qt::LocalTime));
    m_db.setLastLearned(ids[1], 1, QDateTime(day.addDays(1), QTime(0, 0), Qt::LocalTime));
    m_db.setLastLearned(ids[2], 1, QDateTime(day, QTime(0, 0), Qt::LocalTime));
    m_db.setLastLearned(ids[3], 1, QDateTime(day, QTime(12, 0, 0, 5), Qt::LocalTime));

    QMap<int, int> boxes;
    QVERIFY(db()->retrieveNumberOfFilecardsInBoxes(boxes, 1, QDateTime(), 0));
    QCOMPARE(boxes, (QMap<int, int>{{1, 2}, {2, 0}, {3, 2}, {4, 0}, {5, 0}, {6, 1}}));

    QVERIFY(db()->retrieveNumberOfFilecardsInBoxes(
        boxes, 1, QDateTime(day, QTime(12, 0), Qt::LocalTime).toUTC(), 0));
    QCOMPARE(boxes, (QMap<int, int>{{1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 0}, {6, 1}}));

    QVERIFY(db()->retrieveNumberOfFilecardsInBoxes(boxes, 1, QDateTime(), 77));
    QCOMPARE(boxes, (QMap<int, int>{{1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}}));
    QVERIFY(db()->retrieveNumberOfFilecardsInBoxes(boxes, 1, QDateTime(), -3));
    QCOMPARE(boxes.value(1) + boxes.value(3) + boxes.value(6), 5);

    // Both counts in one pass, for the collection and for the exam.
    QMap<int, int> onDay;
    QVERIFY(db()->countFilecardsInBoxesAndLearnedOnDay(boxes, onDay, 1, day, 0));
    QCOMPARE(boxes, (QMap<int, int>{{1, 2}, {2, 0}, {3, 2}, {4, 0}, {5, 0}, {6, 1}}));
    QCOMPARE(onDay, (QMap<int, int>{{1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 0}, {6, 1}}));
    QVERIFY(db()->countFilecardsInBoxesAndLearnedOnDay(boxes, onDay, 1, day, 77));
    QCOMPARE(boxes, (QMap<int, int>{{1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}}));
    QCOMPARE(onDay, (QMap<int, int>{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}}));

    // Where single cards stand in them: box, exam, learned on the day; a deleted card
    // nowhere.
    const auto places = [&](int id, const QDate& of) {
        QVector<ZRFilecardDao::BoxPlace> read;
        QStringList text;
        ZRFilecardDao::BoxPlaceReader reader(*db()->filecardDao(), 1, of);
        if (!reader.read(id, read)) {
            return QStringList{QStringLiteral("failed")};
        }
        for (const ZRFilecardDao::BoxPlace& place : read) {
            text << QStringLiteral("%1/%2/%3")
                        .arg(place.box)
                        .arg(place.exam)
                        .arg(place.learnedOnDay);
        }
        return text;
    };
    QCOMPARE(places(ids[0], day), QStringList{"3/0/1"});
    QCOMPARE(places(ids[1], day), QStringList{"3/0/0"});
    QCOMPARE(places(ids[1], day.addDays(1)), QStringList{"3/0/1"});
    QCOMPARE(places(ids[3], day), QStringList{"6/77/1"});
    QCOMPARE(places(ids[4], day), QStringList{"1/77/0"});
    QCOMPARE(places(removed->id(), day), QStringList());
}

void TestFilecardDao::moveAndDeactivate()
{
    QCOMPARE(ZRFilecardDao::keyListText({4, 9}), QStringLiteral("(4,9)"));
    QList<int> ids;
    for (int i = 0; i < 3; ++i) {
        ZRFileCard* card = newCard(0, QStringLiteral("m%1").arg(i));
        QVERIFY(storeCard(card, 1) > 0);
        ids << card->id();
    }
    QSqlQuery activate(m_db.connection());
    QVERIFY(activate.exec(
        QStringLiteral("UPDATE ZRFilecardLearningMethod SET activated=1, changed=0")));

    QList<int> keys;
    QVERIFY(db()->getFilecardPrivateKeysForLesson(1, keys));
    QCOMPARE(keys, ids);
    QVERIFY(db()->getFilecardPrivateKeysForLesson(1, keys));
    QCOMPARE(keys.size(), 6);

    const QDateTime now(QDate(2026, 3, 5), QTime(14, 30, 15, 250), Qt::UTC);
    ZRModelClock::setFixedUtc(now);
    QVERIFY(db()->moveFilecardsToBox({ids[0], ids[1]}, 0, 1));
    ZRModelClock::setFixedUtc(QDateTime());
    QVERIFY(db()->deactivateFilecardsFirstBox({ids[0], ids[1]}, 0, 1));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardLearningMethod WHERE "
                                  "fk_learning_method_id=0 AND currentBox=1 AND activated=0 AND "
                                  "changed=1")),
             2);
    const QDateTime stamped = ZRFilecardLearningMethodDao::lastLearnedFromText(
        value(QStringLiteral("SELECT lastLearned FROM ZRFilecardLearningMethod WHERE "
                             "fk_filecard=%1 AND fk_learning_method_id=0")
                  .arg(ids[0]))
            .toString());
    QCOMPARE(stamped, now);
    QCOMPARE(value(QStringLiteral("SELECT object_changed_timestamp FROM ZRFilecardLearningMethod "
                                  "WHERE fk_filecard=%1 AND fk_learning_method_id=0")
                       .arg(ids[1]))
                 .toLongLong(),
             now.toMSecsSinceEpoch());
    QCOMPARE(count(QStringLiteral("SELECT activated FROM ZRFilecardLearningMethod WHERE "
                                  "fk_filecard=%1 AND fk_learning_method_id=0")
                       .arg(ids[2])),
             1);

    // Other boxes and other methods stay active.
    QVERIFY(db()->moveFilecardsToBox({ids[2]}, 1, 1));
    QVERIFY(db()->deactivateFilecardsFirstBox({ids[2]}, 1, 1));
    QVERIFY(db()->deactivateFilecardsFirstBox({ids[2]}, 0, 2));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardLearningMethod WHERE "
                                  "activated=1")),
             7);

    const qint64 logStart = ZRTestLog::size();
    QVERIFY(!db()->moveFilecardsToBox({}, 0, 2));
    QVERIFY(ZRTestLog::since(logStart).contains(QStringLiteral("last error")));
}

void TestFilecardDao::representationsWithFilterAndEpoch()
{
    QList<int> ids;
    for (int i = 0; i < 3; ++i) {
        ZRFileCard* card = newCard(0, QStringLiteral("r%1").arg(i));
        card->setOrderID(i);
        QVERIFY(storeCard(card, i < 2 ? 1 : 2) > 0);
        ids << card->id();
    }
    QSqlQuery nulls(m_db.connection());
    QVERIFY(nulls.exec(
        QStringLiteral("UPDATE ZRFilecardLearningMethod SET lastLearned=NULL WHERE fk_filecard=%1")
            .arg(ids[1])));

    QVector<ZRFilecardRepresentation> all;
    QVERIFY(db()->loadFilecardRepresentationsBySelection({1, 2}, all, ZRLearningMethod(2),
                                                         ZRSpecialFilecardFilter(0)));
    QCOMPARE(all.size(), 3);
    QCOMPARE(all.at(0).fileCardID(), ids[0]);
    QCOMPARE(all.at(0).currentBox(), 1);
    QCOMPARE(all.at(0).lastLearned().toMSecsSinceEpoch(), qint64(0));
    QCOMPARE(all.at(1).lastLearned().toMSecsSinceEpoch(), qint64(0));
    QVERIFY(all.at(1).lastLearned().isValid());

    QVector<ZRFilecardRepresentation> favourites;
    QVERIFY(!db()->loadFilecardRepresentationsBySelection({1, 2}, favourites, ZRLearningMethod(0),
                                                          ZRSpecialFilecardFilter(1)));
    QVERIFY(favourites.isEmpty());

    ZRFilecardUserdata userdata(nullptr);
    QVERIFY(db()->loadFilecardUserdata(ids[2], userdata));
    userdata.setIs_favourite(true);
    QVERIFY(db()->storeFilecardUserdata(userdata, ids[2]));
    QVERIFY(db()->loadFilecardRepresentationsBySelection({1, 2}, favourites, ZRLearningMethod(0),
                                                         ZRSpecialFilecardFilter(1)));
    QCOMPARE(favourites.size(), 1);
    QCOMPARE(favourites.at(0).fileCardID(), ids[2]);

    QVector<ZRFilecardRepresentation> lesson;
    QVERIFY(db()->loadFilecardRepresentationsByLesson(1, lesson, ZRLearningMethod(1),
                                                      ZRSpecialFilecardFilter(0)));
    QCOMPARE(lesson.size(), 2);
    QVERIFY(!db()->loadFilecardRepresentationsByLesson(99, lesson, ZRLearningMethod(1),
                                                       ZRSpecialFilecardFilter(0)));
    QCOMPARE(lesson.size(), 2);
}

void TestFilecardDao::lastLearnedIsStoredAsLocalText()
{
    ZRFileCard* card = newCard(0, QStringLiteral("time"));
    QVERIFY(storeCard(card, 1) > 0);
    // The engines stamp the record in UTC; the row holds local text without a zone.
    card->setLastLearnedNow(ZRLearningMethod(1));
    ZRFilecardLearningMethod* record = nullptr;
    QVERIFY(card->findLearningMethodRecord(ZRLearningMethod(1), record));
    const QDateTime stampUtc = QDateTime(QDate(2026, 7, 1), QTime(22, 30, 0, 250), Qt::UTC);
    record->setLastLearnedDateTime(stampUtc);
    QVERIFY(db()->storeFilecardLearningMethod(record, card->id()));
    const QString stored = value(QStringLiteral("SELECT lastLearned FROM ZRFilecardLearningMethod "
                                                "WHERE id=%1")
                                     .arg(record->id()))
                               .toString();
    QCOMPARE(stored, QStringLiteral("2026-07-02T00:30:00.250"));

    ZRFileCard loaded(nullptr);
    QVERIFY(db()->loadFilecard(card->id(), loaded));
    QDateTime read;
    loaded.lastLearned(ZRLearningMethod(1), read);
    QCOMPARE(read.toMSecsSinceEpoch(), stampUtc.toMSecsSinceEpoch());
    QCOMPARE(read.timeSpec(), Qt::LocalTime);

    // A card never learned carries the epoch and reads it back as the same instant.
    loaded.lastLearned(ZRLearningMethod(0), read);
    QCOMPARE(read.toMSecsSinceEpoch(), qint64(0));

    QMap<int, int> boxes;
    QVERIFY(db()->retrieveNumberOfFilecardsInBoxes(
        boxes, 1, QDateTime(QDate(2026, 7, 2), QTime(1, 0), Qt::LocalTime), 0));
    QCOMPARE(boxes.value(1), 1);
    QVERIFY(db()->retrieveNumberOfFilecardsInBoxes(
        boxes, 1, QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::LocalTime), 0));
    QCOMPARE(boxes.value(1), 0);
}

void TestFilecardDao::changedCardLimit()
{
    QList<ZRFileCard*> list;
    for (int i = 0; i < 150; ++i) {
        list << newCard(0, QStringLiteral("changed %1").arg(i));
    }
    QVERIFY(db()->storeFilecard(list, 1));
    QVERIFY(!db()->changedFilecardsGreaterThan(150));
    QVERIFY(db()->changedFilecardsGreaterThan(149));
    QVERIFY(storeCard(newCard(0, QStringLiteral("one more")), 1) > 0);
    QVERIFY(db()->changedFilecardsGreaterThan(150));
}

void TestFilecardDao::expiredCardsAreDisabled()
{
    ZRFileCard* never = newCard(0, QStringLiteral("never"));
    ZRFileCard* later = newCard(0, QStringLiteral("later"));
    later->setExpirationDate(QDateTime::currentMSecsSinceEpoch() + 3600000);
    QVERIFY(db()->storeFilecard(QList<ZRFileCard*>{never, later}, 1));
    bool disabled = true;
    QVERIFY(db()->disableExpiredFilecards(disabled));
    QVERIFY(!disabled);

    ZRFileCard* past = newCard(0, QStringLiteral("past"));
    past->setExpirationDate(QDateTime::currentMSecsSinceEpoch() - 1000);
    QVERIFY(storeCard(past, 1) > 0);
    QVERIFY(db()->disableExpiredFilecards(disabled));
    QVERIFY(disabled);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFileCard WHERE deleted=1")), 1);
    QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRFileCard WHERE id=%1").arg(past->id())),
             1);
    QVERIFY(db()->disableExpiredFilecards(disabled));
    QVERIFY(!disabled);
}

void TestFilecardDao::deleteMarksRowsAndRemovesOptions()
{
    ZRFileCard* card = newCard(1, QStringLiteral("to delete"));
    QVERIFY(storeCard(card, 1) > 0);
    ZRFileCard loaded(nullptr);
    QVERIFY(db()->loadFilecard(card->id(), loaded));
    ZRFilecardUserdataNote* note = loaded.userdata().addNote();
    note->setText(QStringLiteral("remember"));
    QVERIFY(db()->storeFilecardUserdataNote(note));
    QVERIFY(db()->loadFilecard(card->id(), loaded));
    QCOMPARE(loaded.userdata().notes().size(), 1);

    QSqlQuery clear(m_db.connection());
    QVERIFY(clear.exec(QStringLiteral("UPDATE ZRFileCard SET changed=0")));
    QVERIFY(db()->deleteFilecard(&loaded));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFileCardMC")), 0);
    QCOMPARE(
        count(
            QStringLiteral("SELECT deleted + changed FROM ZRFileCard WHERE id=%1").arg(card->id())),
        2);
    QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRFilecardUserdata")), 1);
    QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRFilecardUserdataNote")), 1);
    QCOMPARE(count(QStringLiteral("SELECT sum(deleted) FROM ZRFilecardLearningMethod")), 3);
    QCOMPARE(count(QStringLiteral("SELECT sum(deleted) FROM ZRFilecardStatistics")), 1);
    QVERIFY(db()->deleteFilecard(QList<ZRFileCard*>{}));
}

void TestFilecardDao::deleteAnswersFalseWhenRowWasNotMarked()
{
    ZRFileCard neverStored(nullptr);
    QVERIFY(!db()->deleteFilecard(&neverStored));
    ZRFileCard missing(nullptr);
    missing.setId(4242);
    QVERIFY(!db()->deleteFilecard(&missing));

    ZRFileCard* first = newCard(0, QStringLiteral("first"));
    QVERIFY(storeCard(first, 1) > 0);
    QVERIFY(!db()->deleteFilecard(QList<ZRFileCard*>{first, &missing}));
    QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRFileCard WHERE id=%1").arg(first->id())),
             1);
}

namespace {
// The card DAO's steps whose statements the failure table lets fail.
enum CardStep
{
    LoadCard,
    CountChangedCards,
    DisableExpiredCards,
    MatchImportedCard,
    LoadChangedCards,
    DeleteCard
};

// A temporary table of the name hides the table of the user database from the
// connection, so every statement naming one of its columns fails.
bool hideTable(const QString& table)
{
    return exec(QStringLiteral("CREATE TEMP TABLE %1 (forced_hidden INTEGER)").arg(table));
}
} // namespace

void TestFilecardDao::failingStatementIsLoggedOnceAndChangesNothing_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("type");
    // The table whose statements fail because it is hidden, or whose writes a trigger
    // refuses.
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("kinds");

    const QString card = QStringLiteral("ZRFileCard");
    const QString options = QStringLiteral("ZRFileCardMC");
    const QString items = QStringLiteral("ZRAnswerInputItem");
    QTest::newRow("row of a loaded card") << int(LoadCard) << 0 << card << QString() << QString();
    QTest::newRow("options of a loaded card")
        << int(LoadCard) << 1 << options << QString() << QString();
    QTest::newRow("input items of a loaded card")
        << int(LoadCard) << 2 << items << QString() << QString();
    QTest::newRow("count of changed cards")
        << int(CountChangedCards) << 0 << card << QString() << QString();
    QTest::newRow("expired cards disabled")
        << int(DisableExpiredCards) << 0 << QString() << card << QStringLiteral("UPDATE");
    QTest::newRow("match of an imported card")
        << int(MatchImportedCard) << 0 << card << QString() << QString();
    QTest::newRow("options of changed cards")
        << int(LoadChangedCards) << 1 << options << QString() << QString();
    QTest::newRow("input items of changed cards")
        << int(LoadChangedCards) << 2 << items << QString() << QString();
    QTest::newRow("options of a deleted card")
        << int(DeleteCard) << 1 << QString() << options << QStringLiteral("DELETE");
    QTest::newRow("input items of a deleted card")
        << int(DeleteCard) << 2 << QString() << items << QStringLiteral("DELETE");
}

void TestFilecardDao::failingStatementIsLoggedOnceAndChangesNothing()
{
    QFETCH(int, step);
    QFETCH(int, type);
    QFETCH(QString, hidden);
    QFETCH(QString, refused);
    QFETCH(QString, kinds);

    ZRFileCard* card = newCard(type, QString());
    card->setQuestionHtml(ZRCardPages::editorPage(QStringLiteral("Wie heißt die Hauptstadt?")));
    card->setAnswerHtml(ZRCardPages::editorPage(QStringLiteral("Die Hauptstadt heißt Bern.")));
    card->setUserCardID(QStringLiteral("import-7"));
    card->setExpirationDate(ZRModelClock::currentMSecsSinceEpoch() - 1000);
    QVERIFY(storeCard(card, 1) > 0);
    const QStringList tables{
        QStringLiteral("ZRFileCard"),           QStringLiteral("ZRFileCardMC"),
        QStringLiteral("ZRAnswerInputItem"),    QStringLiteral("ZRFilecardLearningMethod"),
        QStringLiteral("ZRFilecardStatistics"), QStringLiteral("ZRFilecardUserdata")};
    const QStringList before = ZRTestSql::dump(tables);
    QVERIFY(!before.isEmpty());

    // A failed check of this row leaves no forced failure to the rows after it.
    auto unforce = qScopeGuard([&hidden] {
        if (!hidden.isEmpty()) {
            exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(hidden));
        }
        ZRForcedFailures::clear();
    });
    if (!hidden.isEmpty()) {
        QVERIFY(hideTable(hidden));
    }
    if (!refused.isEmpty()) {
        QVERIFY(ZRForcedFailures::failWrites(refused, kinds));
    }
    const qint64 logStart = ZRTestLog::size();
    switch (step) {
    case LoadCard: {
        ZRFileCard loaded(nullptr);
        QVERIFY(!db()->loadFilecard(card->id(), loaded));
        QVERIFY(loaded.learningMethods().isEmpty());
        QVERIFY(loaded.statistics().isEmpty());
        break;
    }
    case CountChangedCards:
        // The stored card is changed, so a working count answers true.
        QVERIFY(!db()->changedFilecardsGreaterThan(0));
        break;
    case DisableExpiredCards: {
        bool disabled = true;
        QVERIFY(!db()->disableExpiredFilecards(disabled));
        QVERIFY(!disabled);
        break;
    }
    case MatchImportedCard: {
        ZRFileCard* imported = newCard(type, QStringLiteral("imported"));
        imported->setUserCardID(card->userCardID());
        QVERIFY(!db()->storeFilecardList({imported}, 2, false, true));
        QCOMPARE(imported->id(), 0);
        break;
    }
    case LoadChangedCards: {
        QList<ZRBusinessLogicObject*> objects;
        const bool loaded = db()->loadChangedObjectsOfType(QStringLiteral("ZRFileCard"), objects);
        qDeleteAll(objects);
        QVERIFY(!loaded);
        break;
    }
    case DeleteCard:
        QVERIFY(!db()->deleteFilecard(card));
        break;
    }
    const QString log = ZRTestLog::since(logStart);
    unforce.dismiss();
    if (!hidden.isEmpty()) {
        QVERIFY(exec(QStringLiteral("DROP TABLE temp.%1").arg(hidden)));
    }
    QVERIFY(ZRForcedFailures::clear());
    QVERIFY2(log.count(QStringLiteral("last error: ")) == 1, qPrintable(log));
    QCOMPARE(log.contains(QStringLiteral("forced failure")), !refused.isEmpty());
    QCOMPARE(ZRTestSql::dump(tables), before);
    QVERIFY(!ZRTestSql::inTransaction());

    // Nothing of the failure stays behind: the card loads whole again.
    ZRFileCard loaded(nullptr);
    QVERIFY(db()->loadFilecard(card->id(), loaded));
    QCOMPARE(loaded.multipleChoiceOptions().size(), card->multipleChoiceOptions().size());
    QCOMPARE(loaded.answerInputItems().size(), card->answerInputItems().size());
}

void TestFilecardDao::prooveGivesDownloadedCardsTheirRows()
{
    QList<ZRFileCard*> downloaded;
    for (int i = 0; i < 3; ++i) {
        ZRFileCard* card = newCard(0, QStringLiteral("d%1").arg(i));
        card->setCloudID(1000 + i);
        card->setLessonKey(1);
        downloaded << card;
    }
    ZRHashMapID ids;
    ZRHashMapTimestamp times;
    QVERIFY(db()->storeFilecardSync(downloaded, ids, times));
    // One card already has its statistics row of this computer and one method row.
    ZRFilecardStatistics own(nullptr);
    own.device().setHardwareID(
        ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString());
    own.setRightAnswerCount(7);
    QVERIFY(db()->storeFilecardStatistics(own, downloaded[0]->id()));
    ZRFilecardLearningMethod method(nullptr);
    method.setMethod_ref(1);
    method.setCurrentBox(4);
    QVERIFY(db()->storeFilecardLearningMethod(method, downloaded[0]->id()));

    QList<int> list{downloaded[0]->id(), downloaded[1]->id(), downloaded[2]->id()};
    // A long list, whose last card lies beyond the first batch of ids.
    QList<int> longList{list[0], list[1]};
    for (int i = 0; i < 12000; ++i) {
        longList << 5000000 + i;
    }
    longList << list[2];
    QVERIFY(db()->prooveFCLMandStatistics(longList));
    QVERIFY(db()->prooveFCLMandStatistics(list));
    for (int id : list) {
        QCOMPARE(
            count(QStringLiteral("SELECT count(*) FROM ZRFilecardStatistics WHERE "
                                 "fk_filecard=%1 AND hardwareID='%2'")
                      .arg(id)
                      .arg(ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString())),
            1);
        QCOMPARE(count(QStringLiteral("SELECT count(DISTINCT fk_learning_method_id) FROM "
                                      "ZRFilecardLearningMethod WHERE fk_filecard=%1")
                           .arg(id)),
                 3);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardLearningMethod WHERE "
                                      "fk_filecard=%1")
                           .arg(id)),
                 3);
    }
    QCOMPARE(count(QStringLiteral("SELECT rightAnswerCount FROM ZRFilecardStatistics WHERE "
                                  "fk_filecard=%1")
                       .arg(list[0])),
             7);
    QCOMPARE(count(QStringLiteral("SELECT currentBox FROM ZRFilecardLearningMethod WHERE "
                                  "fk_filecard=%1 AND fk_learning_method_id=1")
                       .arg(list[0])),
             4);

    // The new rows read back as never learned.
    QVector<ZRFilecardRepresentation> reps;
    QVERIFY(db()->loadFilecardRepresentationsByLesson(1, reps, ZRLearningMethod(2),
                                                      ZRSpecialFilecardFilter(0)));
    QCOMPARE(reps.size(), 3);
    QCOMPARE(reps.at(1).lastLearned().toMSecsSinceEpoch(), qint64(0));
}

void TestFilecardDao::loneSurrogatesTakeNoNeighbourAlong()
{
    // "x", a high surrogate without its low half, "y": read back with U+FFFD in its place.
    const QString broken = QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y");
    const QString repaired =
        QStringLiteral("x") + QChar(QChar::ReplacementCharacter) + QStringLiteral("y");

    ZRLesson lesson;
    lesson.setTitle(broken);
    QVERIFY(db()->storeLesson(&lesson, 1, 0));
    ZRLesson loadedLesson;
    QVERIFY(db()->loadLesson(nullptr, lesson.id(), loadedLesson));
    QCOMPARE(loadedLesson.title(), repaired);

    ZRFileCard* card = newCard(1, QString());
    card->setQuestionHtml(QStringLiteral("<p>") + broken + QStringLiteral("</p>"));
    card->multipleChoiceOptions().at(1)->setAnswerHtml(QStringLiteral("<p>") + broken +
                                                       QStringLiteral("</p>"));
    const int id = storeCard(card, lesson.id());
    QVERIFY(id > 0);
    ZRFileCard loaded(nullptr);
    QVERIFY(db()->loadFilecard(id, loaded));
    QCOMPARE(loaded.questionHtml(), QStringLiteral("<p>") + repaired + QStringLiteral("</p>"));
    QCOMPARE(loaded.multipleChoiceOptions().size(), 3);
    QCOMPARE(loaded.multipleChoiceOptions().at(1)->answerHtml(),
             QStringLiteral("<p>") + repaired + QStringLiteral("</p>"));
    // The texts around them are whole.
    QCOMPARE(loaded.multipleChoiceOptions().at(2)->answerHtml(), QStringLiteral("<p>option 2</p>"));
    QCOMPARE(loaded.answerHtml(), QStringLiteral("<p></p>"));
}

QTEST_GUILESS_MAIN(TestFilecardDao)
#include "tst_filecarddao.moc"
