#include "ZRAnswerInputItem.h"
#include "ZRAnswerStatistics.h"
#include "ZRCategory.h"
#include "ZRConfig.h"
#include "ZRDeviceEntity.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRFilecardUserdataNote.h"
#include "ZRLearnSelection.h"
#include "ZRLearningHistory.h"
#include "ZRLesson.h"
#include "ZRMedia.h"
#include "ZRMediaCopyRules.h"
#include "ZRModelClock.h"
#include "ZRModelFolders.h"
#include "ZRModelTestDoubles.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRNews.h"
#include "ZRRowOrder.h"
#include "ZRServerAccountData.h"
#include "ZRStatistic.h"
#include "ZRSyncTimestampObject.h"
#include "ZRSystemInformation.h"
#include "ZRTextTable.h"
#include "ZRUser.h"

#include <QFile>
#include <QPointer>
#include <QtTest>

namespace {
const QString HARDWARE_ID = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");
const QDateTime FIXED = QDateTime(QDate(2026, 3, 5), QTime(10, 30, 15, 250), Qt::UTC);

bool isPlainUuidText(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return pattern.match(text).hasMatch();
}
} // namespace

class TestEntities : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void newObjectDefaults();
    void changedFlagRestampsTime();
    void statusNames_data();
    void statusNames();
    void enumerationNames_data();
    void enumerationNames();
    void learningMethods();

    void owningListDeletesElements();
    void deletedChildLeavesParent();
    void movedChildrenBelongToTheirNewOwner();
    void uniqueLessonTitles();
    void droppedLessonGetsUniqueTitle();
    void removingLessonStoresOnlyMovedPlaces();
    void placesChangeAsLittleAsTheyCan_data();
    void placesChangeAsLittleAsTheyCan();
    void sublessonsAndCards();
    void readOnlyCategories();
    void mediaLessonNames();

    void newCardRecords();
    void cardTypeChanges_data();
    void cardTypeChanges();
    void cardTextsGoThroughConverter();
    void cachedPlainText();
    void handedPlainTextsStandForTheirHtmlOnly();
    void cardLookups();
    void downloadedTextsAreConverted();
    void pastedClozeCardGetsNewGapIds();
    void pastedCardDropsVideosAndKeepsVocabularyPrefixes();
    void pastedAudioIsCopiedOnlyUnderPlainNames_data();
    void pastedAudioIsCopiedOnlyUnderPlainNames();

    void optionTexts();
    void optionCopy();
    void inputItemUnescapes_data();
    void inputItemUnescapes();
    void inputItemCopy();

    void mediaNames();
    void mediaFormats_data();
    void mediaFormats();
    void mediaImages();
    void mediaCopy();

    void userdataNotes();
    void answerStatistics();
    void learningProgressRecords();
    void learningHistory();
    void statisticBuckets();
    void learnSelection();

    void users();
    void accountsAndDevices();
    void smallRecords();
};

void TestEntities::initTestCase()
{
    ZRSystemInformation::instance()->overrideUniqueSystemIdentifier(HARDWARE_ID);
}

void TestEntities::cleanup()
{
    ZRModelClock::setFixedUtc(QDateTime());
}

void TestEntities::newObjectDefaults()
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    ZRConfig object;
    QCOMPARE(object.id(), 0);
    QVERIFY(object.isChanged());
    QCOMPARE(object.status(), QStringLiteral("ACTIVE"));
    QCOMPARE(object.statusValue(), 2);
    QCOMPARE(object.lastModifiedDateTime().timeSpec(), Qt::UTC);
    QVERIFY(qAbs(object.lastModifiedDateTime().msecsTo(before)) < 1000);

    ZRModelClock::setFixedUtc(FIXED);
    ZRLesson lesson;
    QCOMPARE(lesson.lastModified(), FIXED.toMSecsSinceEpoch());

    ZRUser user;
    QVERIFY(!user.isChanged());
    QVERIFY(user.getUserid().isNull());
}

void TestEntities::changedFlagRestampsTime()
{
    ZRModelClock::setFixedUtc(FIXED);
    ZRCategory category;
    ZRModelClock::setFixedUtc(FIXED.addSecs(60));
    category.setChanged(false);
    QCOMPARE(category.lastModifiedDateTime(), FIXED);
    category.setChanged(true);
    QCOMPARE(category.lastModifiedDateTime(), FIXED.addSecs(60));

    category.setLastModified(0);
    QCOMPARE(category.lastModified(), 0);
    category.setLastModified(1767225600123);
    QCOMPARE(category.lastModified(), 1767225600123);
    QCOMPARE(category.lastModifiedDateTime().timeSpec(), Qt::UTC);
}

void TestEntities::statusNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("created") << "CREATED" << 0 << "CREATED";
    QTest::newRow("removed") << "REMOVED" << 1 << "REMOVED";
    QTest::newRow("active") << "ACTIVE" << 2 << "ACTIVE";
    QTest::newRow("small letters") << "active" << 0 << "CREATED";
    QTest::newRow("empty") << "" << 0 << "CREATED";
    QTest::newRow("unknown") << "DELETED" << 0 << "CREATED";
}

void TestEntities::statusNames()
{
    QFETCH(QString, name);
    QFETCH(int, value);
    QFETCH(QString, readBack);
    ZRMedia media;
    media.setStatus(name);
    QCOMPARE(media.statusValue(), value);
    QCOMPARE(media.status(), readBack);

    media.setStatusValue(7);
    QCOMPARE(media.status(), QString());
}

void TestEntities::enumerationNames_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // Value to name.
    QTest::newRow("type vocabulary") << "typeName"
                                     << "3"
                                     << "TEXT";
    QTest::newRow("type mchoice") << "typeName"
                                  << "1"
                                  << "MCHOICE";
    QTest::newRow("type cloze") << "typeName"
                                << "2"
                                << "CLOZE";
    QTest::newRow("display match") << "displayName"
                                   << "2"
                                   << "MATCH";
    QTest::newRow("media 0") << "mediaName"
                             << "0"
                             << "";
    QTest::newRow("media 4") << "mediaName"
                             << "4"
                             << "";
    QTest::newRow("media -1") << "mediaName"
                              << "-1"
                              << "INVALID";
    QTest::newRow("media 6") << "mediaName"
                             << "6"
                             << "STREAMINGVIDEO";
    QTest::newRow("address 1") << "addressName"
                               << "1"
                               << "SHIPPING";
    QTest::newRow("device 2") << "deviceName"
                              << "2"
                              << "DESKTOP_OSX";
    QTest::newRow("event -1") << "eventName"
                              << "-1"
                              << "UsualSync";
    QTest::newRow("event 31") << "eventName"
                              << "31"
                              << "UserRemindedAboutSpecialFilecardFilecardEditView";
    QTest::newRow("event 4") << "eventName"
                             << "4"
                             << "";
    // Name to value.
    QTest::newRow("TEXT") << "typeValue"
                          << "TEXT"
                          << "0";
    QTest::newRow("mchoice small") << "typeValue"
                                   << "mchoice"
                                   << "0";
    QTest::newRow("MCHOICE") << "typeValue"
                             << "MCHOICE"
                             << "1";
    QTest::newRow("ORDER") << "displayValue"
                           << "ORDER"
                           << "1";
    QTest::newRow("display unknown") << "displayValue"
                                     << "GRID"
                                     << "0";
    QTest::newRow("AUDIO") << "mediaValue"
                           << "AUDIO"
                           << "3";
    QTest::newRow("media unknown") << "mediaValue"
                                   << "MOVIE"
                                   << "0";
    QTest::newRow("ATTACHMENT") << "mediaValue"
                                << "ATTACHMENT"
                                << "8";
    QTest::newRow("MOBILE") << "deviceValue"
                            << "MOBILE"
                            << "3";
    QTest::newRow("event name") << "eventValue"
                                << "LearningHistorySync"
                                << "9";
    QTest::newRow("event unknown") << "eventValue"
                                   << "NoSync"
                                   << "0";
    // Languages.
    QTest::newRow("language DE") << "languageName"
                                 << "DE"
                                 << "German";
    QTest::newRow("language unknown") << "languageName"
                                      << "FR"
                                      << "English";
    QTest::newRow("code German") << "languageCode"
                                 << "German"
                                 << "DE";
    QTest::newRow("code Deutsch") << "languageCode"
                                  << "Deutsch"
                                  << "EN";
    QTest::newRow("code Portugues") << "languageCode"
                                    << "Portugues"
                                    << "PT";
    QTest::newRow("number PT") << "languageNumber"
                               << "PT"
                               << "3";
    QTest::newRow("number de") << "languageNumber"
                               << "de"
                               << "1";
    QTest::newRow("number region") << "languageNumber"
                                   << "de-DE"
                                   << "0";
    QTest::newRow("code for name, exact case") << "languageCodeForName"
                                               << "english"
                                               << "EN";
    QTest::newRow("code for name Portugues") << "languageCodeForName"
                                             << "Portugues"
                                             << "PT";
    QTest::newRow("code for name Deutsch") << "languageCodeForName"
                                           << "Deutsch"
                                           << "EN";
    QTest::newRow("number for code PT") << "languageNumberForCode"
                                        << "PT"
                                        << "3";
    QTest::newRow("number for unknown code") << "languageNumberForCode"
                                             << "fr"
                                             << "0";
    QTest::newRow("legal privacy") << "legalKind"
                                   << "privacy_policy"
                                   << "3";
    QTest::newRow("legal withdrawal") << "legalKind"
                                      << "withdrawal_policy"
                                      << "2";
}

void TestEntities::enumerationNames()
{
    QFETCH(QString, table);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const ZREnumMapping& m = ZREnumMapping::instance();
    const int number = input.toInt();
    QString result;
    if (table == "typeName")
        result = m.filecardTypeName(number);
    else if (table == "displayName")
        result = m.displayTypeName(number);
    else if (table == "mediaName")
        result = m.mediaTypeName(number);
    else if (table == "addressName")
        result = m.addressTypeName(number);
    else if (table == "deviceName")
        result = m.deviceTypeName(number);
    else if (table == "eventName")
        result = m.eventTypeName(number);
    else if (table == "typeValue")
        result = QString::number(m.filecardTypeValue(input));
    else if (table == "displayValue")
        result = QString::number(m.displayTypeValue(input));
    else if (table == "mediaValue")
        result = QString::number(m.mediaTypeValue(input));
    else if (table == "deviceValue")
        result = QString::number(m.deviceTypeValue(input));
    else if (table == "eventValue")
        result = QString::number(m.eventTypeValue(input));
    else if (table == "languageName")
        result = m.languageName(input);
    else if (table == "languageCode")
        result = m.languageCode(input);
    else if (table == "languageNumber")
        result = QString::number(m.languageNumber(input));
    else if (table == "languageCodeForName")
        result = m.languageCodeForName(input);
    else if (table == "languageNumberForCode")
        result = QString::number(m.languageNumberForCode(input));
    else if (table == "legalKind")
        result = QString::number(m.legalDocumentKind(input));
    QCOMPARE(result, expected);
}

void TestEntities::learningMethods()
{
    QCOMPARE(ZRLearningMethod(5).id(), 0);
    QCOMPARE(ZRLearningMethod(-1).id(), 0);
    QCOMPARE(ZRLearningMethod(2).id(), 2);
    QCOMPARE(ZRLearningMethod(5).name(), ZRTextTable::text(14046));
    QVERIFY(!ZRLearningMethod::random().name().isEmpty());
    QCOMPARE(ZRLearningMethod::longTime().name(), ZRTextTable::text(19204));
    QCOMPARE(ZRLearningMethod::sequence().name(), ZRTextTable::text(29085));
    QVERIFY(ZRLearningMethod::random().name() != ZRLearningMethod::sequence().name());
    QCOMPARE(ZRLearningMethod::allLearningMethodIds(), QList<int>({0, 1, 2}));
    QVERIFY(ZRLearningMethod::allLearningMethods().at(1) == ZRLearningMethod::longTime());
}

void TestEntities::owningListDeletesElements()
{
    QPointer<ZRLesson> first;
    QPointer<ZRLesson> second;
    {
        ZRCategory category;
        first = category.createLesson("A");
        second = category.createLesson("B");
        QCOMPARE(first->parent(), &category);
        category.lessons().clear();
        QVERIFY(first.isNull());
        QVERIFY(second.isNull());
        QVERIFY(category.children().isEmpty());
        first = category.createLesson("C");
    }
    QVERIFY(first.isNull());

    QPointer<ZRLesson> inner;
    QPointer<ZRFileCard> card;
    {
        auto* user = new ZRUser();
        ZRCategory* category = user->createCategory("Biology", 1);
        ZRLesson* lesson = category->createLesson("Cells");
        inner = lesson->createSublesson("Membranes");
        card = inner->createFileCard("t", "q", "a", "c");
        delete user;
    }
    QVERIFY(inner.isNull());
    QVERIFY(card.isNull());
}

void TestEntities::deletedChildLeavesParent()
{
    ZRLesson lesson;
    ZRFileCard* card = lesson.createFileCard("t", "q", "a", "c");
    QPointer<ZRMultipleChoiceOption> option = new ZRMultipleChoiceOption(card);
    card->addMultipleChoiceOption(option);
    QCOMPARE(lesson.children().size(), 1);
    lesson.removeFileCard(card);
    delete card;
    QVERIFY(lesson.children().isEmpty());
    QVERIFY(option.isNull());
    QCOMPARE(lesson.filecardCount(), 0);
}

void TestEntities::movedChildrenBelongToTheirNewOwner()
{
    ZRRecordingStore store;
    ZRCategory target;
    ZRLesson targetLesson;
    QPointer<ZRLesson> moved;
    QPointer<ZRLesson> movedSub;
    QPointer<ZRFileCard> movedCard;
    {
        ZRCategory source;
        moved = source.createLesson("moved");
        ZRLesson* sourceLesson = source.createLesson("other");
        movedSub = sourceLesson->createSublesson("sub");
        movedCard = sourceLesson->createFileCard("card", "", "", "");
        source.removeLesson(moved);
        target.addLesson(moved);
        sourceLesson->removeSublesson(movedSub);
        targetLesson.addSublesson(movedSub);
        sourceLesson->removeFileCard(movedCard);
        targetLesson.insertFileCard(0, movedCard);
    }
    QVERIFY(!moved.isNull());
    QVERIFY(!movedSub.isNull());
    QVERIFY(!movedCard.isNull());
    QCOMPARE(moved->parent(), &target);
    QCOMPARE(movedSub->parent(), &targetLesson);
    QCOMPARE(movedCard->parent(), &targetLesson);
    target.lessons().clear();
    QVERIFY(moved.isNull());
}

void TestEntities::uniqueLessonTitles()
{
    ZRCategory category;
    ZRLesson* first = category.createLesson("T");
    ZRLesson* second = category.createLesson("T");
    ZRLesson* third = category.createLesson("T");
    QCOMPARE(first->title(), QStringLiteral("T"));
    QCOMPARE(second->title(), QStringLiteral("T 2"));
    QCOMPARE(third->title(), QStringLiteral("T 3"));
    QCOMPARE(third->orderID(), 2);
    second->setTitle("Other");
    QCOMPARE(category.createLesson("T")->title(), QStringLiteral("T 2"));
    QCOMPARE(category.createLesson("t")->title(), QStringLiteral("t"));
    // Percent markers in a title are the learner's text, not placeholders.
    category.createLesson("Teil %1");
    QCOMPARE(category.createLesson("Teil %1")->title(), QStringLiteral("Teil %1 2"));

    ZRLesson parent;
    parent.setId(9);
    ZRLesson* sub1 = parent.createSublesson("S");
    ZRLesson* sub2 = parent.createSublesson("S");
    QCOMPARE(sub2->title(), QStringLiteral("S 2"));
    QCOMPARE(sub1->parentKey(), 9);
    QCOMPARE(sub2->orderID(), 1);
}

void TestEntities::droppedLessonGetsUniqueTitle()
{
    ZRRecordingStore store;
    ZRCategory category;
    category.setId(4);
    category.createLesson("T");
    auto* dropped = new ZRLesson(&category);
    dropped->setTitle("T");
    dropped->setCategoryKey(4);
    dropped->setChanged(false);
    category.addLesson(dropped);
    QCOMPARE(dropped->title(), QStringLiteral("T 2"));
    QCOMPARE(dropped->orderID(), 1);
    QVERIFY(dropped->isChanged());
    QCOMPARE(store.calls, QStringList({"storeLesson T 2 1 4 0"}));

    ZRLesson parent;
    parent.createSublesson("X");
    auto* droppedSub = new ZRLesson(&parent);
    droppedSub->setTitle("X");
    parent.addSublesson(droppedSub);
    QCOMPARE(droppedSub->title(), QStringLiteral("X 2"));
    QCOMPARE(droppedSub->orderID(), 1);
}

void TestEntities::removingLessonStoresOnlyMovedPlaces()
{
    ZRRecordingStore store;
    ZRCategory category;
    QList<ZRLesson*> lessons;
    for (const char* title : {"A", "B", "C", "D"}) {
        lessons << category.createLesson(title);
        lessons.last()->setId(lessons.size());
        lessons.last()->setCategoryKey(3);
        lessons.last()->setChanged(false);
    }
    // The lessons after the removed one still follow each other: nothing is stored, and
    // none of them will win over another computer's edit of it.
    category.removeLesson(lessons.at(1));
    QCOMPARE(category.lessons().size(), 3);
    QCOMPARE(store.calls, QStringList());
    for (ZRLesson* lesson : category.lessons()) {
        QVERIFY(!lesson->isChanged());
    }
    QCOMPARE(category.lessons().at(2)->orderID(), 3);
    delete lessons.at(1);
    // A lesson added afterwards goes after the last place, not onto it.
    ZRLesson* added = category.createLesson("E");
    QCOMPARE(added->orderID(), 4);

    // A new sub-lesson at the front takes the one place below the first: only it changes.
    store.calls.clear();
    ZRLesson parent;
    for (const char* title : {"1", "2", "3"}) {
        ZRLesson* sub = parent.createSublesson(title);
        sub->setId(10 + parent.sublessons().size());
        sub->setOrderID(parent.sublessons().size());
        sub->setChanged(false);
    }
    ZRLesson* front = parent.createSublesson("0");
    parent.sublessons().removeOne(front);
    parent.sublessons().prepend(front);
    parent.renumberSublessons();
    QCOMPARE(store.calls, QStringList({"storeLesson 0 0 0 0"}));
    QVERIFY(front->isChanged());
    QCOMPARE(parent.sublessons().at(1)->orderID(), 1);
    QVERIFY(!parent.sublessons().at(1)->isChanged());
}

void TestEntities::placesChangeAsLittleAsTheyCan_data()
{
    // The stored places in the new order (n: never stored), and the places after.
    QTest::addColumn<QVector<int>>("stored");
    QTest::addColumn<QVector<int>>("places");
    const int n = ZRRowOrder::kNoPlace;
    QTest::newRow("empty") << QVector<int>{} << QVector<int>{};
    QTest::newRow("unchanged") << QVector<int>{0, 1, 2, 3} << QVector<int>{0, 1, 2, 3};
    QTest::newRow("one removed: the gap stays")
        << QVector<int>{0, 1, 3, 4} << QVector<int>{0, 1, 3, 4};
    QTest::newRow("new at the end") << QVector<int>{0, 1, 2, n} << QVector<int>{0, 1, 2, 3};
    QTest::newRow("new into a gap") << QVector<int>{0, n, 2} << QVector<int>{0, 1, 2};
    QTest::newRow("new in the middle: the ones after make room")
        << QVector<int>{0, 1, n, 2, 3} << QVector<int>{0, 1, 2, 3, 4};
    QTest::newRow("last two swapped: one moves")
        << QVector<int>{0, 1, 3, 2} << QVector<int>{0, 1, 3, 4};
    QTest::newRow("last to the front: only it moves, below the first")
        << QVector<int>{3, 0, 1, 2} << QVector<int>{-1, 0, 1, 2};
    QTest::newRow("new at the front") << QVector<int>{n, 0, 1} << QVector<int>{-1, 0, 1};
    QTest::newRow("first to the end: only it moves")
        << QVector<int>{1, 2, 3, 0} << QVector<int>{1, 2, 3, 4};
    QTest::newRow("third before the first: the others keep theirs")
        << QVector<int>{5, 2, 4, 8} << QVector<int>{1, 2, 4, 8};
    QTest::newRow("a place taken twice") << QVector<int>{0, 0, 1} << QVector<int>{-1, 0, 1};
    QTest::newRow("none stored yet") << QVector<int>{n, n, n} << QVector<int>{0, 1, 2};
}

void TestEntities::placesChangeAsLittleAsTheyCan()
{
    QFETCH(QVector<int>, stored);
    QFETCH(QVector<int>, places);
    QCOMPARE(ZRRowOrder::renumbered(stored), places);
}

void TestEntities::sublessonsAndCards()
{
    ZRLesson root;
    root.setId(1);
    ZRLesson* child = root.createSublesson("child");
    child->setId(2);
    ZRLesson* grandchild = child->createSublesson("grandchild");
    grandchild->setId(3);
    QVERIFY(root.hasSublesson(child));
    QVERIFY(!root.hasSublesson(grandchild));
    QVERIFY(root.containsLesson(grandchild));

    ZRFileCard* a = root.createFileCard("a", "", "", "");
    ZRFileCard* b = root.createFileCard("b", "", "", "", 0);
    QCOMPARE(root.filecards().first(), b);
    QCOMPARE(root.filecardCount(), 2);
    QCOMPARE(b->lessonKey(), 1);
    a->setId(10);
    QCOMPARE(root.fileCardById(10), a);
    QCOMPARE(root.fileCardById(-1), nullptr);
    a->userdata().setIs_favourite(true);
    QCOMPARE(root.favouriteCount(), 1);

    ZRFileCard foreign;
    foreign.setLessonKey(3);
    QVERIFY(root.holdsAnyCardOf({&foreign}));
    foreign.setLessonKey(99);
    QVERIFY(!root.holdsAnyCardOf({&foreign}));

    root.removeFileCardAt(5);
    QCOMPARE(root.filecardCount(), 2);
    root.removeFileCardAt(0);
    QCOMPARE(root.filecardCount(), 1);
    delete b;
    ZRFileCard stray;
    root.removeFileCard(&stray);
    QCOMPARE(root.filecardCount(), 0);
    QCOMPARE(root.filecards().size(), 1);
}

void TestEntities::readOnlyCategories()
{
    ZRCategory plain;
    QVERIFY(!plain.isReadOnly());
    QVERIFY(!plain.commercialCategory());

    ZRCategory exam;
    exam.setExamCategory(true);
    QVERIFY(exam.isReadOnly());
    QVERIFY(exam.commercialCategory());
    QVERIFY(!exam.isCommercialFlagSet());

    ZRCategory bought;
    bought.setCommercialCategory(true);
    QVERIFY(bought.commercialCategory());
    QVERIFY(!bought.examCategory());

    plain.setDefaultCategory(true);
    QCOMPARE(plain.categoryKind(), 0);
    QVERIFY(plain.defaultCategory());
    plain.setDefaultCategory(false);
    QCOMPARE(plain.categoryKind(), 1);

    bought.setTitle("Shop");
    bought.setId(5);
    const ZRCategory copy(bought);
    QCOMPARE(copy.title(), QStringLiteral("Shop"));
    QCOMPARE(copy.id(), 5);
    QVERIFY(copy.isReadOnly());
    QCOMPARE(copy.parent(), nullptr);
}

void TestEntities::mediaLessonNames()
{
    ZRLesson lesson;
    QCOMPARE(lesson.xmlUniqueMediaName(), QString());
    lesson.setMediaName("film.mp4");
    QCOMPARE(lesson.originalMediaName(), QString());
    lesson.setMediaType(true);
    const QString first = lesson.xmlUniqueMediaName();
    const QString second = lesson.xmlUniqueMediaName();
    QVERIFY(first != second);
    QVERIFY(isPlainUuidText(first));
    QCOMPARE(lesson.originalMediaName(), QStringLiteral("film.mp4"));
    lesson.setOriginalMediaName("Holiday.mp4");
    QCOMPARE(lesson.originalMediaName(), QStringLiteral("Holiday.mp4"));
    QVERIFY(lesson.setProperty("xmlUniqueMediaName", "abc"));
    QCOMPARE(lesson.mediaName(), QStringLiteral("abc"));
    QCOMPARE(lesson.expirationDate(), 0);
    QCOMPARE(lesson.lessonType(), -1);
}

void TestEntities::newCardRecords()
{
    ZRModelClock::setFixedUtc(FIXED);
    ZRFileCard card;
    QVERIFY(card.shareable());
    QCOMPARE(card.status(), QStringLiteral("ACTIVE"));
    QCOMPARE(card.expirationDate(), 0);
    QCOMPARE(card.type(), QStringLiteral("TEXT"));
    QCOMPARE(card.learningMethods().size(), 3);
    for (int i = 0; i < 3; ++i) {
        const ZRFilecardLearningMethod& record = card.learningMethods().at(i);
        QCOMPARE(record.method_ref(), i);
        QCOMPARE(record.currentBox(), 1);
        QCOMPARE(record.lastLearned(), 0);
        QVERIFY(!record.isChanged());
        QCOMPARE(record.lastModifiedDateTime(), FIXED);
        QCOMPARE(card.currentBoxForLearningMethod(ZRLearningMethod(i)), 1);
    }
    QCOMPARE(card.statistics().size(), 1);
    QCOMPARE(card.statistics().first().device().hardwareID(), HARDWARE_ID);
    QCOMPARE(card.statistics().first().lastModified(), 0);
    QVERIFY(!card.statistics().first().isChanged());

    ZRDeviceEntity device;
    device.setHardwareID(HARDWARE_ID);
    ZRFilecardStatistics* found = nullptr;
    QVERIFY(card.findStatisticsForDevice(device, found));
    QCOMPARE(found, &card.statistics().first());
    device.setHardwareID(HARDWARE_ID.toLower());
    QVERIFY(!card.findStatisticsForDevice(device, found));
}

void TestEntities::cardTypeChanges_data()
{
    QTest::addColumn<int>("startType");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("endType");
    QTest::addColumn<QString>("typeName");
    QTest::newRow("mchoice vocab off") << 1 << "vocabCard" << QVariant(false) << 1 << "MCHOICE";
    QTest::newRow("mchoice vocab on") << 1 << "vocabCard" << QVariant(true) << 3 << "TEXT";
    QTest::newRow("vocab off") << 3 << "vocabCard" << QVariant(false) << 0 << "TEXT";
    QTest::newRow("cloze vocab off") << 2 << "vocabCard" << QVariant(false) << 2 << "CLOZE";
    QTest::newRow("vocab written TEXT") << 3 << "type" << QVariant("TEXT") << 0 << "TEXT";
    QTest::newRow("small letters") << 2 << "type" << QVariant("mchoice") << 0 << "TEXT";
    QTest::newRow("MCHOICE") << 0 << "type" << QVariant("MCHOICE") << 1 << "MCHOICE";
}

void TestEntities::cardTypeChanges()
{
    QFETCH(int, startType);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(int, endType);
    QFETCH(QString, typeName);
    ZRFileCard card;
    card.setTypeValue(startType);
    QVERIFY(card.setProperty(property.toLatin1().constData(), value));
    QCOMPARE(card.typeValue(), endType);
    QCOMPARE(card.type(), typeName);
    QCOMPARE(card.vocabCard(), endType == 3);
}

void TestEntities::cardTextsGoThroughConverter()
{
    ZRMarkingConverter converter;
    ZRFileCard card;
    QCOMPARE(card.question(), QString());
    QVERIFY(converter.calls.isEmpty());

    card.setQuestion(QString());
    QCOMPARE(card.questionHtml(), QStringLiteral("E()"));
    QCOMPARE(converter.calls, QStringList({"editor 0 1"}));

    card.setTypeValue(3);
    card.setAnswerHtml("<p>held</p>");
    QCOMPARE(card.answer(), QStringLiteral("S(<p>held</p>)"));
    QCOMPARE(card.answerHtml(), QStringLiteral("<p>held</p>"));
    QCOMPARE(converter.calls.last(), QStringLiteral("storage 1 1"));
    card.setCrib("x");
    QCOMPARE(card.cribHtml(), QStringLiteral("E(x)"));
    QCOMPARE(converter.calls.last(), QStringLiteral("editor 1 1"));

    ZRMultipleChoiceOption option;
    option.setAnswer("<p>yes</p>");
    QCOMPARE(option.answerHtml(), QStringLiteral("E(<p>yes</p>)"));
    QCOMPARE(converter.calls.last(), QStringLiteral("editor 0 1"));
    QCOMPARE(option.answer(), QStringLiteral("S(E(<p>yes</p>))"));
    QCOMPARE(converter.calls.last(), QStringLiteral("storage 0 1"));
    option.setExplanationHtml("<p></p>");
    QCOMPARE(option.explanation(), QString());
    QCOMPARE(converter.calls.last(), QStringLiteral("body"));
    // A text that holds only a picture is converted like any other.
    option.setExplanationHtml("<p><img src=\"zrimage_x\"></p>");
    QCOMPARE(option.explanation(), QStringLiteral("S(<p><img src=\"zrimage_x\"></p>)"));
    QCOMPARE(converter.calls.last(), QStringLiteral("storage 0 1"));
}

void TestEntities::cachedPlainText()
{
    ZRFileCard card;
    const QString longText(200, QLatin1Char('x'));
    card.setQuestionHtml("<p>" + longText + "</p>");
    QCOMPARE(card.cachedPlainQuestion().size(), 150);
    QCOMPARE(card.plainQuestion().size(), 200);

    card.setAnswerHtml("<p>one</p><p>two</p>");
    QCOMPARE(card.cachedPlainAnswer(), QStringLiteral("one two"));
    QCOMPARE(card.plainAnswer(), QStringLiteral("one\ntwo"));

    card.setQuestionHtml("<p>new</p>");
    QCOMPARE(card.cachedPlainQuestion(), QStringLiteral("new"));
    card.setQuestion("<p>written</p>");
    QCOMPARE(card.cachedPlainQuestion(), QStringLiteral("new"));
    QCOMPARE(card.plainQuestion(), QStringLiteral("written"));
    QCOMPARE(card.cachedPlainCrib(), QString());
}

// A plain text handed with a card or option text is used while the text is exactly that
// HTML; a new text, or the same one changed on the way to the store, derives its own. (The
// handed texts differ from the derived ones here, to show which one is answered.)
void TestEntities::handedPlainTextsStandForTheirHtmlOnly()
{
    ZRFileCard card;
    card.setQuestionHtml("<p>Haus<script>x()</script></p>", "handed question");
    card.setAnswerHtml("<p>Baum</p>", "handed\nanswer");
    card.setCribHtml("<p>Tipp</p>", "handed crib");
    QCOMPARE(card.plainQuestion(), QStringLiteral("handed question"));
    QCOMPARE(card.cachedPlainAnswer(), QStringLiteral("handed answer"));
    QCOMPARE(card.plainCrib(), QStringLiteral("handed crib"));

    // The store makes the texts inert first: the question loses its script and with it
    // the handed plain text; the others stay as handed.
    QVERIFY(card.makeTextsInert());
    QCOMPARE(card.questionHtml(), QStringLiteral("<p>Haus</p>"));
    QCOMPARE(card.plainQuestion(), QStringLiteral("Haus"));
    QCOMPARE(card.plainAnswer(), QStringLiteral("handed\nanswer"));
    card.setAnswerHtml("<p>Wald</p>");
    QCOMPARE(card.plainAnswer(), QStringLiteral("Wald"));
    QCOMPARE(card.cachedPlainAnswer(), QStringLiteral("Wald"));
    card.setCrib("<p>geschrieben</p>");
    QCOMPARE(card.plainCrib(), QStringLiteral("geschrieben"));

    ZRMultipleChoiceOption option;
    option.setAnswerHtml("<p>ja</p>", QStringLiteral("handed\n") + QString(200, QLatin1Char('y')));
    option.setExplanationHtml("<p>weil</p>", "handed \ufffcexplanation");
    QCOMPARE(option.plainAnswer(), QStringLiteral("handed ") + QString(143, QLatin1Char('y')));
    QCOMPARE(option.plainExplanation(), QStringLiteral("handed explanation"));
    option.setAnswerHtml("<p>nein</p>");
    QCOMPARE(option.plainAnswer(), QStringLiteral("nein"));
    option.setExplanationHtml("<p>weil</p><script>y()</script>");
    QCOMPARE(option.plainExplanation(), QStringLiteral("weil"));
}

void TestEntities::cardLookups()
{
    ZRFileCard card;
    auto* option = new ZRMultipleChoiceOption(&card);
    card.addMultipleChoiceOption(option);
    QCOMPARE(card.multipleChoiceOptionAt(0), option);
    QCOMPARE(card.multipleChoiceOptionAt(1), nullptr);
    QCOMPARE(card.multipleChoiceOptionAt(-1), nullptr);

    auto* item = new ZRAnswerInputItem(&card);
    item->setUuid("ab-cd");
    card.addAnswerInputItem(item);
    QCOMPARE(card.answerInputItemByUuid("ab-cd"), item);
    QCOMPARE(card.answerInputItemByUuid("AB-CD"), nullptr);

    ZRModelClock::setFixedUtc(FIXED);
    card.setCurrentBoxForLearningMethod(4, ZRLearningMethod::longTime());
    ZRFilecardLearningMethod* record = nullptr;
    QVERIFY(card.findLearningMethodRecord(ZRLearningMethod::longTime(), record));
    QCOMPARE(record->currentBox(), 4);
    QVERIFY(record->isChanged());
    card.setLearningMethodActivated(true, ZRLearningMethod::sequence());
    QVERIFY(card.isLearningMethodActivated(ZRLearningMethod::sequence()));
    QVERIFY(!card.isLearningMethodActivated(ZRLearningMethod::random()));
    card.setLastLearnedNow(ZRLearningMethod::random());
    QDateTime learned;
    card.lastLearned(ZRLearningMethod::random(), learned);
    QCOMPARE(learned, FIXED);

    card.clear();
    QCOMPARE(card.currentBoxForLearningMethod(ZRLearningMethod::random()), -1);
    QVERIFY(!card.findLearningMethodRecord(ZRLearningMethod::random(), record));
    QDateTime untouched = FIXED.addDays(1);
    card.lastLearned(ZRLearningMethod::random(), untouched);
    QCOMPARE(untouched, FIXED.addDays(1));
    QVERIFY(card.multipleChoiceOptions().isEmpty());
    QCOMPARE(option->parent(), &card);
}

void TestEntities::downloadedTextsAreConverted()
{
    struct FormulaConverter : ZRMarkingConverter
    {
        void convertFormulasForLocalUse(QString& html, ZRFileCard* card) override
        {
            calls << QStringLiteral("formula %1").arg(card->id());
            html += QStringLiteral("+F");
        }
    } converter;
    struct FormulaStore : ZRRecordingStore
    {
        bool deleteFormulasFromFilecard(int id) override
        {
            calls << QStringLiteral("deleteFormulas %1").arg(id);
            return true;
        }
    } store;

    ZRFileCard mc;
    mc.setId(8);
    mc.setTypeValue(1);
    mc.setQuestionHtml("q");
    mc.setAnswerHtml("a");
    auto* option = new ZRMultipleChoiceOption(&mc);
    option->setAnswerHtml("o");
    option->setExplanationHtml("e");
    mc.addMultipleChoiceOption(option);
    mc.processDownloadedTexts();
    QCOMPARE(store.calls, QStringList({"deleteFormulas 8"}));
    QCOMPARE(mc.questionHtml(), QStringLiteral("q+F"));
    QCOMPARE(mc.cribHtml(), QStringLiteral("+F"));
    QCOMPARE(mc.answerHtml(), QStringLiteral("a"));
    QCOMPARE(option->answerHtml(), QStringLiteral("o+F"));
    QCOMPARE(option->explanationHtml(), QStringLiteral("e+F"));

    ZRFileCard text;
    text.setAnswerHtml("a");
    text.processDownloadedTexts();
    QCOMPARE(text.answerHtml(), QStringLiteral("a+F"));

    store.calls.clear();
    ZRFileCard vocabulary;
    vocabulary.setTypeValue(3);
    vocabulary.setQuestionHtml("q");
    vocabulary.processDownloadedTexts();
    QVERIFY(store.calls.isEmpty());
    QCOMPARE(vocabulary.questionHtml(), QStringLiteral("q"));
}

void TestEntities::pastedClozeCardGetsNewGapIds()
{
    ZRMarkingConverter converter;
    ZRRecordingStore store;
    ZRFileCard source;
    source.setTypeValue(2);
    source.setDisplayType(1);
    source.setCasesensitive(true);
    source.userdata().setIs_favourite(true);
    auto* item = new ZRAnswerInputItem(&source);
    item->newUuid();
    item->setAnswer("Paris");
    source.addAnswerInputItem(item);
    source.setAnswerHtml(QStringLiteral("<img src=\"input_%1\">").arg(item->uuid()));

    ZRFileCard target;
    QVERIFY(target.copyFrom(&source, 12));
    QCOMPARE(target.answerInputItems().size(), 1);
    ZRAnswerInputItem* copy = target.answerInputItems().first();
    QCOMPARE(copy->parent(), &target);
    QVERIFY(copy->uuid() != item->uuid());
    QCOMPARE(copy->answer(), QStringLiteral("Paris"));
    QCOMPARE(target.answerHtml(), QStringLiteral("<img src=\"input_%1\">").arg(copy->uuid()));
    QCOMPARE(target.displayTypeValue(), 1);
    QVERIFY(target.casesensitive());
    QVERIFY(target.userdata().is_favourite());
    // Without media to copy the texts stay as stored: the card is stored once, as changed.
    QCOMPARE(store.calls, QStringList({"storeFilecard 12 0", "storeFilecardUserdata 1 77"}));
}

void TestEntities::pastedCardDropsVideosAndKeepsVocabularyPrefixes()
{
    ZRMarkingConverter converter;
    ZRRecordingStore store;
    store.sourceMedia = {{"vid.mp4", 2}, {"pic.png", 1}};
    ZRFileCard source;
    source.setTypeValue(1);
    source.setQuestionHtml("<img src=\"zrvideo_vid.mp4\"><img src=\"zrimage_pic.png\">");
    auto* option = new ZRMultipleChoiceOption(&source);
    option->setAnswerHtml("<img src=\"zrimage_pic.png\">");
    source.addMultipleChoiceOption(option);

    ZRFileCard target;
    QVERIFY(target.copyFrom(&source, 3));
    QCOMPARE(store.storedMediaNames.size(), 1);
    const QString newName = store.storedMediaNames.first();
    QVERIFY(newName.endsWith(".png"));
    QCOMPARE(target.questionHtml(), QStringLiteral("<img src=\"zrimage_%1\">").arg(newName));
    QCOMPARE(target.multipleChoiceOptions().size(), 1);
    QCOMPARE(target.multipleChoiceOptions().first()->answerHtml(),
             QStringLiteral("<img src=\"zrimage_%1\">").arg(newName));

    store.storedMediaNames.clear();
    store.sourceMedia = {{"question_abc.png", 1}, {"answer_def.mp3", 1}};
    ZRFileCard vocabulary;
    vocabulary.setTypeValue(3);
    ZRFileCard pasted;
    QVERIFY(pasted.copyFrom(&vocabulary, 3));
    QCOMPARE(store.storedMediaNames.size(), 2);
    QVERIFY(store.storedMediaNames.at(0).startsWith("answer_"));
    QVERIFY(store.storedMediaNames.at(0).endsWith(".mp3"));
    QCOMPARE(store.storedMediaNames.at(0).size(), 7 + 36 + 4);
    QVERIFY(store.storedMediaNames.at(1).startsWith("question_"));
}

void TestEntities::pastedAudioIsCopiedOnlyUnderPlainNames_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("expected");
    QTest::newRow("plain") << "song.mp3" << true << true;
    QTest::newRow("missing file") << "gone.mp3" << false << false;
    QTest::newRow("parent folder") << "../song.mp3" << true << false;
    QTest::newRow("backslash") << "a\\song.mp3" << true << false;
    QTest::newRow("dot dot") << ".." << true << false;
}

void TestEntities::pastedAudioIsCopiedOnlyUnderPlainNames()
{
    QFETCH(QString, sourceName);
    QFETCH(bool, fileExists);
    QFETCH(bool, expected);
    const QString folder = ZRModelFolders::mediaDirectory();
    QVERIFY(!folder.isEmpty());
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(folder));
    if (fileExists) {
        // The outside file a crafted name would reach.
        QFile outside(folder + "/../song.mp3");
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write("outside");
        QFile inside(folder + "/song.mp3");
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.write("ID3");
    }
    ZRRecordingStore store;
    store.sourceMedia = {{sourceName, 3}};
    ZRFileCard source;
    ZRFileCard target;
    QCOMPARE(target.copyFrom(&source, 2), expected);
    QCOMPARE(store.calls.contains("deleteFilecard 77"), !expected);
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QCOMPARE(files.size(), expected ? 2 : (fileExists ? 1 : 0));
    if (expected) {
        QFile copy(folder + "/" + store.storedMediaNames.first());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("ID3"));
    }
    QVERIFY(ZRMediaCopyRules::isNonCopyableMediaType(6));
    QVERIFY(!ZRMediaCopyRules::isNonCopyableMediaType(3));
}

void TestEntities::optionTexts()
{
    ZRMultipleChoiceOption option;
    option.setAnswerHtml("<p></p>");
    QCOMPARE(option.answer(), QString());
    option.setAnswerHtml("<p><img src=\"zrimage_x.png\"></p>");
    QCOMPARE(option.answer(), QStringLiteral("<p><img src=\"zrimage_x.png\"></p>"));
    QCOMPARE(option.plainAnswer(), QString());
    option.setAnswerHtml("<p>one</p><p>two</p>");
    QCOMPARE(option.plainAnswer(), QStringLiteral("one two"));
    option.setExplanationHtml("<p>" + QString(200, QLatin1Char('y')) + "</p>");
    QCOMPARE(option.plainExplanation().size(), 150);
    QVERIFY(!option.hasExplanation());
}

void TestEntities::optionCopy()
{
    ZRMultipleChoiceOption source;
    source.setState(true);
    source.setAnswerHtml("a");
    source.setExplanationHtml("e");
    source.setStatusValue(1);
    source.setId(5);
    ZRMultipleChoiceOption copy;
    copy.setChanged(false);
    copy.copyFrom(&source);
    QVERIFY(copy.state());
    QCOMPARE(copy.answerHtml(), QStringLiteral("a"));
    QCOMPARE(copy.explanationHtml(), QStringLiteral("e"));
    QCOMPARE(copy.statusValue(), 1);
    QCOMPARE(copy.id(), 0);
    QVERIFY(copy.hasExplanation());
    QVERIFY(copy.isChanged());
}

void TestEntities::inputItemUnescapes_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("held");
    QTest::newRow("less than") << "a &lt; b"
                               << "a < b";
    QTest::newRow("all") << "&quot;&apos;&gt;&lt;&amp;"
                         << "\"'><&";
    QTest::newRow("amp then lt") << "&amp;lt;"
                                 << "<";
    QTest::newRow("amp then quot") << "&amp;quot;"
                                   << "&quot;";
    QTest::newRow("case") << "&LT;"
                          << "&LT;";
    QTest::newRow("plain") << "Paris"
                           << "Paris";
}

void TestEntities::inputItemUnescapes()
{
    QFETCH(QString, written);
    QFETCH(QString, held);
    ZRAnswerInputItem item;
    item.setAnswer(written);
    QCOMPARE(item.answer(), held);
    QVERIFY(item.setProperty("answer", written));
    QCOMPARE(item.property("answer").toString(), held);
}

void TestEntities::inputItemCopy()
{
    ZRAnswerInputItem source;
    source.newUuid();
    source.setAnswer("&amp;lt;");
    source.setBelongsTo("answer");
    source.setOrderID(3);
    ZRAnswerInputItem copy;
    copy.copyFrom(&source);
    QVERIFY(isPlainUuidText(copy.uuid()));
    QVERIFY(copy.uuid() != source.uuid());
    QCOMPARE(source.answer(), QStringLiteral("<"));
    QCOMPARE(copy.answer(), QStringLiteral("<"));
    QCOMPARE(copy.belongsTo(), QStringLiteral("answer"));
    QCOMPARE(copy.orderID(), 3);
}

void TestEntities::mediaNames()
{
    ZRMedia first;
    ZRMedia second;
    QVERIFY(first.mediaName() != second.mediaName());
    QVERIFY(isPlainUuidText(first.mediaName()));
    ZRMedia prefixed("question_");
    QCOMPARE(prefixed.mediaName().size(), 45);
    QVERIFY(prefixed.mediaName().startsWith("question_"));
    QVERIFY(isPlainUuidText(prefixed.mediaName().mid(9)));

    const QString name = first.mediaName();
    QVERIFY(!first.makeFormulaMediaName());
    QCOMPARE(first.mediaName(), name);
    first.setLatexFormula("x^2");
    QVERIFY(first.makeFormulaMediaName());
    QVERIFY(first.mediaName().endsWith(".svg"));
    QVERIFY(first.mediaName() != name + ".svg");

    second.setMediaName("n");
    second.appendExtension("mp3");
    QCOMPARE(second.mediaName(), QStringLiteral("n.mp3"));
    QCOMPARE(second.typeValue(), -1);
    QCOMPARE(second.type(), QStringLiteral("INVALID"));
    QCOMPARE(second.contentState(), -1);
}

void TestEntities::mediaFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("appended");
    QTest::newRow("jpeg") << "m"
                          << "jpeg" << 0 << "m.jpg";
    QTest::newRow("JPG") << "m"
                         << "JPG" << 0 << "m.jpg";
    QTest::newRow("Png") << "m"
                         << "Png" << 1 << "m.png";
    QTest::newRow("bmp") << "m"
                         << "bmp" << 2 << "m.bmp";
    QTest::newRow("gif") << "m"
                         << "gif" << 3 << "m.gif";
    QTest::newRow("svg") << "m"
                         << "SVG" << 4 << "m.svg";
    QTest::newRow("unknown") << "m"
                             << "tiff" << 42 << "m.dat";
    QTest::newRow("has extension") << "a.png b"
                                   << "png" << 1 << "a.png b";
    QTest::newRow("has four letters") << "a.jpeg b"
                                      << "png" << 1 << "a.jpeg b";
    QTest::newRow("no blank after") << "a.png"
                                    << "png" << 1 << "a.png.png";
}

void TestEntities::mediaFormats()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(int, format);
    QFETCH(QString, appended);
    QCOMPARE(ZRMedia::imageFormatFromExtension(extension), format);
    ZRMedia media;
    media.setMediaName(name);
    media.appendImageFormatExtension(format);
    QCOMPARE(media.mediaName(), appended);
    ZRMedia other;
    other.setMediaName("x");
    other.appendImageFormatExtension(9);
    QCOMPARE(other.mediaName(), QStringLiteral("x.dat"));
    static const QList<QByteArray> names = {"JPG", "PNG", "BMP", "GIF", "SVG"};
    QCOMPARE(ZRMedia::imageFormatName(format), format == 42 ? QByteArray("DAT") : names.at(format));
}

void TestEntities::mediaImages()
{
    ZRMedia media;
    QVERIFY(!media.imageSize().isValid());
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray png = ZRMedia::imageBytes(image, ZRMedia::PNG);
    QVERIFY(png.startsWith("\x89PNG"));
    QVERIFY(ZRMedia::imageBytes(image, ZRMedia::GIF).startsWith("\x89PNG"));
    QVERIFY(ZRMedia::imageBytes(image, ZRMedia::JPG).startsWith("\xff\xd8"));
    media.setData(png);
    QCOMPARE(media.imageSize(), QSize(7, 5));
    QCOMPARE(media.imageVariant().value<QImage>().size(), QSize(7, 5));
    QCOMPARE(QByteArray::fromBase64(media.dataBase64()), png);
    media.setTypeValue(4);
    QCOMPARE(media.type(), QString());
    media.setType("AUDIO");
    QCOMPARE(media.typeValue(), 3);
    media.setType("SOUND");
    QCOMPARE(media.typeValue(), 0);
}

void TestEntities::mediaCopy()
{
    ZRMedia source;
    source.setData("bytes");
    source.setTypeValue(3);
    source.setOriginalName("song.mp3");
    source.setLatexFormula("f");
    source.setIsWebFormula(true);
    source.setStatusValue(1);
    source.setCloudID(9);
    source.setCard_ref(4);
    ZRMedia copy;
    copy.setChanged(false);
    const QString ownName = copy.mediaName();
    copy.copyFrom(&source);
    QCOMPARE(copy.data(), QByteArray("bytes"));
    QCOMPARE(copy.typeValue(), 3);
    QCOMPARE(copy.originalName(), QStringLiteral("song.mp3"));
    QCOMPARE(copy.latexFormula(), QStringLiteral("f"));
    QVERIFY(copy.isWebFormula());
    QCOMPARE(copy.statusValue(), 1);
    QCOMPARE(copy.contentState(), 0);
    QVERIFY(copy.isChanged());
    QCOMPARE(copy.mediaName(), ownName);
    QCOMPARE(copy.cloudID(), 0);
    QCOMPARE(copy.card_ref(), 0);
}

void TestEntities::userdataNotes()
{
    ZRFilecardUserdata data;
    data.setId(12);
    QPointer<ZRFilecardUserdataNote> note = data.addNote();
    QCOMPARE(note->userdataKey(), 12);
    QCOMPARE(note->parent(), &data);
    note->setStatusValue(1);
    QVERIFY(!data.hasActiveNotes());

    ZRFilecardUserdata other;
    other.setIs_favourite(true);
    other.setCard_ref(44);
    other.addNote()->setText("one");
    other.addNote()->setText("two");
    data = other;
    QCOMPARE(data.notes().size(), 3);
    QVERIFY(data.hasActiveNotes());
    QVERIFY(data.is_favourite());
    QCOMPARE(data.card_ref(), 44);
    QCOMPARE(data.notes().at(1)->text(), QStringLiteral("one"));
    QVERIFY(data.notes().at(1) != other.notes().at(0));
    QCOMPARE(data.notes().at(1)->parent(), nullptr);

    QList<QPointer<ZRFilecardUserdataNote>> notes;
    {
        ZRFilecardUserdata copy(other);
        for (ZRFilecardUserdataNote* n : copy.notes()) {
            notes << n;
        }
        QCOMPARE(copy.notes().size(), 2);
    }
    for (const auto& n : notes) {
        QVERIFY(n.isNull());
    }
    data.clear();
    QVERIFY(note.isNull());
    QVERIFY(data.notes().isEmpty());
}

void TestEntities::answerStatistics()
{
    ZRAnswerStatistics first;
    ZRAnswerStatistics second;
    QVERIFY(isPlainUuidText(first.uuID()));
    QVERIFY(first.uuID() != second.uuID());
    QVERIFY(!first.rightAnswer());
    QCOMPARE(first.method_ref(), 0);
    QCOMPARE(first.currentBox(), 0);

    const QString text = QStringLiteral("3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77");
    first.setUuID(text);
    QCOMPARE(first.uuID(), text);
    second.setUuID("{" + text + "}");
    QCOMPARE(second.uuid(), first.uuid());
    second.setUuID("no uuid");
    QVERIFY(second.uuid().isNull());

    first.setId(5);
    first.setChanged(false);
    first.setRightAnswer(true);
    first.setCurrentBox(4);
    first.setStartTimeMs(1000);
    ZRDeviceEntity device;
    device.setHardwareID(HARDWARE_ID);
    first.setDevice(device);
    const ZRAnswerStatistics copy(first);
    QCOMPARE(copy.uuID(), text);
    QVERIFY(copy.rightAnswer());
    QCOMPARE(copy.currentBox(), 4);
    QCOMPARE(copy.startTime(), 1000);
    QCOMPARE(copy.device().hardwareID(), HARDWARE_ID);
    QCOMPARE(copy.id(), 0);
    QVERIFY(copy.isChanged());
}

void TestEntities::learningProgressRecords()
{
    ZRFilecardLearningMethod record;
    QCOMPARE(record.currentBox(), 1);
    QVERIFY(!record.activated());
    QCOMPARE(record.method_ref(), 0);
    QVERIFY(record.lastLearnedDateTime().isNull());
    record.setId(3);
    record.setFilecardKey(11);
    record.setCloudID(99);
    record.setStatusValue(1);
    record.setChanged(false);
    const ZRFilecardLearningMethod copy(record);
    QCOMPARE(copy.id(), 3);
    QCOMPARE(copy.filecardKey(), 11);
    QCOMPARE(copy.cloudID(), 99);
    QCOMPARE(copy.statusValue(), 1);
    QVERIFY(!copy.isChanged());

    const ZRFilecardStatistics statistics(4, 2, FIXED);
    QCOMPARE(statistics.rightAnswerCount(), 4);
    QCOMPARE(statistics.wrongAnswerCount(), 2);
    QCOMPARE(statistics.lastModifiedDateTime(), FIXED);
    const ZRFilecardStatistics statisticsCopy(statistics);
    QCOMPARE(statisticsCopy.lastModifiedDateTime(), FIXED);
    QCOMPARE(statisticsCopy.rightAnswerCount(), 4);
}

void TestEntities::learningHistory()
{
    ZRModelClock::setFixedUtc(FIXED);
    ZRLearningHistory history;
    QCOMPARE(history.timestampDateTime(), FIXED);
    history.setCardsInBox6(5);
    QCOMPARE(history.property("learner_ref").toInt(), 5);
    QVERIFY(history.setProperty("learner_ref", 9));
    QCOMPARE(history.cardsInBox6(), 9);
    history.setCardsInBox(7, 3);
    QCOMPARE(history.cardsInBox(7), 0);
    QCOMPARE(history.cardsInBox2(), 0);

    history.setRightAnswerCount(3);
    history.setDevice_ref(HARDWARE_ID);
    history.setExam_ref(8);
    history.setMethod_ref(2);
    history.setDurationInMs(5000);
    const ZRLearningHistory copy(history);
    QCOMPARE(copy.cardsInBox6(), 9);
    QCOMPARE(copy.device_ref(), HARDWARE_ID);
    history.clear();
    QCOMPARE(history.rightAnswerCount(), 0);
    QCOMPARE(history.exam_ref(), 0);
    QCOMPARE(history.method_ref(), 0);
    QCOMPARE(history.durationInMs(), 0);
    QCOMPARE(history.device_ref(), QString());
    QCOMPARE(history.cardsInBox6(), 0);
    QCOMPARE(history.timestampDateTime(), QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime));
}

void TestEntities::statisticBuckets()
{
    // 00:30 UTC on 5 March is 01:30 in Berlin: still 5 March in local time.
    ZRModelClock::setFixedUtc(QDateTime(QDate(2026, 3, 5), QTime(0, 30), Qt::UTC));
    ZRStatistic days(0);
    QCOMPARE(days.dateKeys().size(), 7);
    QCOMPARE(days.dateKeys().last(), QDate(2026, 3, 5));
    QCOMPARE(days.dateKeys().first(), QDate(2026, 2, 27));
    QCOMPARE(days.since(), QDateTime(QDate(2026, 2, 26), QTime(0, 30), Qt::UTC));
    days.addAnswerCounts(QDate(2026, 3, 4), 2, 1);
    days.addAnswerCounts(QDate(2026, 3, 4), 1, 0);
    days.addAnswerCounts(QDate(2026, 2, 1), 5, 5);
    days.addDuration(QDate(2026, 3, 4), 1.5);
    days.addDuration(QDate(2026, 1, 4), 9);
    QCOMPARE(days.answersOfDay(QDate(2026, 3, 4)), QList<qlonglong>({3, 1}));
    QVERIFY(!days.dateCounts().contains(QDate(2026, 2, 1)));
    QCOMPARE(days.durationOfDay(QDate(2026, 3, 4)), 1.5);
    QCOMPARE(days.dateDurations().size(), 1);

    ZRStatistic weeks(1);
    QCOMPARE(weeks.periodKeys(), QList<int>({7, 8, 9, 10}));
    weeks.addAnswerCounts(QDate(2026, 3, 3), 1, 2);
    // Week 10 of 2025 is not this week 10.
    weeks.addAnswerCounts(QDate(2025, 3, 4), 5, 5);
    weeks.addDuration(QDate(2025, 3, 4), 5);
    QCOMPARE(weeks.answersOfPeriod(10), QList<qlonglong>({1, 2}));
    QVERIFY(weeks.periodDurations().isEmpty());

    // Twelve months back from March 2026 reach 5 March 2025, but the March bucket is this
    // March's: the days of March 2025 belong to no bucket, in whatever order they come.
    ZRStatistic months(3);
    QCOMPARE(months.periodKeys().size(), 12);
    QCOMPARE(months.periodKeys().last(), 3);
    QCOMPARE(months.periodKeys().first(), 4);
    QCOMPARE(months.since(), QDateTime(QDate(2025, 3, 5), QTime(0, 30), Qt::UTC));
    months.addAnswerCounts(QDate(2025, 3, 20), 9, 9);
    months.addDuration(QDate(2025, 3, 20), 90);
    months.addAnswerCounts(QDate(2026, 3, 2), 2, 1);
    months.addDuration(QDate(2026, 3, 2), 1.5);
    months.addAnswerCounts(QDate(2025, 3, 31), 9, 9);
    months.addDuration(QDate(2025, 3, 31), 90);
    QCOMPARE(months.answersOfPeriod(3), QList<qlonglong>({2, 1}));
    QCOMPARE(months.durationOfPeriod(3), 1.5);
    months.addAnswerCounts(QDate(2025, 4, 10), 7, 7);
    months.addAnswerCounts(QDate(2025, 4, 11), 5, 5);
    QCOMPARE(months.answersOfPeriod(4), QList<qlonglong>({12, 12}));
    months.addAnswerCounts(QDate(2026, 4, 1), 1, 0);
    months.addAnswerCounts(QDate(2024, 4, 1), 1, 0);
    QCOMPARE(months.answersOfPeriod(4), QList<qlonglong>({12, 12}));

    // Across the turn of the year: December is last year's.
    ZRStatistic four(2);
    QCOMPARE(four.periodKeys(), QList<int>({12, 1, 2, 3}));
    four.addAnswerCounts(QDate(2025, 6, 1), 1, 1);
    four.addDuration(QDate(2025, 12, 24), 3);
    four.addDuration(QDate(2026, 12, 24), 4);
    QVERIFY(four.answersOfPeriod(6).isEmpty());
    QCOMPARE(four.durationOfPeriod(12), 3.0);
}

void TestEntities::learnSelection()
{
    ZRLearnSelection selection;
    QVERIFY(selection.setProperty("selectedLessons_ref", QVariantList({"12", "7", 30})));
    QCOMPARE(selection.selectedLessonCloudIds(), QList<qlonglong>({12, 7, 30}));
    const QVariantList read = selection.property("selectedLessons_ref").toList();
    QCOMPARE(read.size(), 3);
    QCOMPARE(read.first().userType(), int(QMetaType::LongLong));
    selection.addSelectedLessonCloudID(7);
    QCOMPARE(selection.selectedLessonCloudIds().size(), 4);
    selection.addLessonId(3);
    selection.addSelectedLessonID(3);
    QCOMPARE(selection.lessonIds(), QList<int>({3, 3}));
}

void TestEntities::users()
{
    ZRUser user;
    ZRUser::setPasswordIterations(1000);
    // A salted record: two records of one password differ, both check.
    const QString record = ZRUser::passwordDigest("Geheim42");
    QVERIFY(record.startsWith("pbkdf2-sha256$1000$"));
    QVERIFY(record != ZRUser::passwordDigest("Geheim42"));
    user.setPassword(record);
    QVERIFY(!user.hasLegacyPassword());
    QVERIFY(user.checkPassword("Geheim42"));
    QVERIFY(!user.checkPassword("geheim42"));
    QVERIFY(!user.checkPassword(QString()));
    // Characters outside Latin-1 count: they no longer all read as "?".
    const QString foreign = QStringLiteral("pa\u20acss");
    user.setPassword(ZRUser::passwordDigest(foreign));
    QVERIFY(user.checkPassword(foreign));
    QVERIFY(!user.checkPassword("pa?ss"));
    QVERIFY(!user.checkPassword(QStringLiteral("pa\u20acs")));
    // A record that was tampered with or cut checks nothing.
    for (const QString& broken :
         {record.left(record.size() - 4), record + "AAAA", QString(record).replace("$1000$", "$0$"),
          QString("pbkdf2-sha256$")}) {
        user.setPassword(broken);
        QVERIFY2(!user.checkPassword("Geheim42"), qPrintable(broken));
    }
    // Profiles of earlier versions keep their MD5 digest until the next sign-in.
    user.setPassword(ZRUser::legacyPasswordDigest("Geheim42"));
    QCOMPARE(user.password().size(), 16);
    QVERIFY(user.hasLegacyPassword());
    QVERIFY(user.checkPassword("Geheim42"));
    QVERIFY(!user.checkPassword("geheim42"));
    user.setPassword(QString());
    QVERIFY(!user.checkPassword(QString()));
    ZRUser::setPasswordIterations(ZRUser::kDefaultPasswordIterations);

    QCOMPARE(user.categoryByTitle("x"), nullptr);
    user.setUserid("1000001");
    ZRCategory* biology = user.createCategory("Biology", 1);
    ZRCategory* second = user.createCategory("Biology", 1);
    ZRCategory* third = user.createCategory("Biology", 0);
    QCOMPARE(second->title(), QStringLiteral("Biology 2"));
    QCOMPARE(third->title(), QStringLiteral("Biology 3"));
    QCOMPARE(third->categoryKind(), 0);
    QCOMPARE(biology->user_ref(), QStringLiteral("1000001"));
    QCOMPARE(biology->parent(), &user);
    QCOMPARE(user.categoryByTitle("Chemistry"), biology);
    QCOMPARE(user.categoryByTitle("Biology 3"), third);
    third->setId(8);
    QCOMPARE(user.categoryById(8), third);
    QCOMPARE(user.categoryById(9), nullptr);
    third->createLesson("L");
    user.removeCategory(third);
    QVERIFY(!third->hasLessons());
    QCOMPARE(user.categories().size(), 2);
    delete third;

    QString first;
    QString last;
    user.setFirstAndLastName("Ann", "Berger");
    user.getFirstAndLastName(first, last);
    QCOMPARE(first + last, QStringLiteral("AnnBerger"));
    user.setChanged(true);
    QPointer<ZRCategory> watched = biology;
    user.clearLoadedData();
    QVERIFY(watched.isNull());
    QVERIFY(user.hasNoCategories());
    QVERIFY(!user.isChanged());
    QCOMPARE(user.username(), QString());
    QCOMPARE(user.lastSyncReminder().toMSecsSinceEpoch(), 0);
}

void TestEntities::accountsAndDevices()
{
    ZRDeviceEntity device;
    QCOMPARE(device.type(), QStringLiteral("UNKNOWN"));
    device.setType("DESKTOP_WIN");
    QCOMPARE(device.typeValue(), 1);
    device.setType("TOASTER");
    QCOMPARE(device.typeValue(), 0);
    QCOMPARE(device.type(), QStringLiteral("UNKNOWN"));
    device.setLastUsed(86400000);
    QCOMPARE(device.lastUsed(), 86400000);
    QCOMPARE(device.lastUsedDateTime(), QDateTime(QDate(1970, 1, 2), QTime(0, 0), Qt::UTC));

    ZRServerAccountData account;
    QCOMPARE(account.registeredBuildNumber(), QStringLiteral("4482"));
    QCOMPARE(account.status(), QStringLiteral("ACTIVE"));
    QCOMPARE(account.registeredDeviceType(), QStringLiteral("DESKTOP_WIN"));
    account.setUsername("ann@example.org");
    account.setPrivacyPolicyAccepted(true);
    account.setTermsAndConditionsAccepted(true);
    QVERIFY(account.isGeneralTermsAccepted());
    account.address().setCity("Köln");
    account.address().setCountry("Deutschland");
    account.address().setHousenumber("5");
    account.address().setMode("SHIPPING");
    account.address().setAddressID(55);
    const ZRServerAccountData copy(account);
    QCOMPARE(copy.username(), QStringLiteral("ann@example.org"));
    QCOMPARE(copy.address().city(), QStringLiteral("Köln"));
    QCOMPARE(copy.address().modeValue(), 1);
    QCOMPARE(copy.address().addressID(), 55);
    QVERIFY(!copy.isPrivacyPolicyAccepted());
    const ZRShopAddressData addressCopy(account.address());
    QCOMPARE(addressCopy.housenumber(), QStringLiteral("5"));
    QCOMPARE(addressCopy.addressID(), 55);

    // The token of a registration is no property, yet copies and assignments carry
    // it, and clearing leaves it alone.
    account.setToken("tok-1");
    account.setUserID("1000001");
    ZRServerAccountData assigned;
    assigned.setToken("earlier");
    assigned.setUsername("bob@example.org");
    assigned = account;
    QCOMPARE(assigned.token(), QStringLiteral("tok-1"));
    QCOMPARE(assigned.username(), QStringLiteral("ann@example.org"));
    QCOMPARE(assigned.userID(), QStringLiteral("1000001"));
    QCOMPARE(assigned.address().city(), QStringLiteral("Köln"));
    QCOMPARE(assigned.address().modeValue(), 1);
    QVERIFY(assigned.isPrivacyPolicyAccepted());
    QCOMPARE(ZRServerAccountData(account).token(), QStringLiteral("tok-1"));
    ZRShopAddressData assignedAddress;
    assignedAddress.setCity("Bonn");
    assignedAddress = account.address();
    QCOMPARE(assignedAddress.city(), QStringLiteral("Köln"));
    QCOMPARE(assignedAddress.addressID(), 55);
    assigned.clear();
    QCOMPARE(assigned.token(), QStringLiteral("tok-1"));
    QCOMPARE(assigned.userID(), QString());

    account.setStatusValue(1);
    account.clear();
    QCOMPARE(account.username(), QString());
    QCOMPARE(account.registeredBuildNumber(), QString());
    QCOMPARE(account.statusValue(), 2);
    QCOMPARE(account.address().city(), QString());
    QCOMPARE(account.address().country(), QStringLiteral("Deutschland"));
    QCOMPARE(account.address().housenumber(), QStringLiteral("5"));
    QCOMPARE(account.address().modeValue(), 0);
    QCOMPARE(account.address().addressID(), 0);
}

void TestEntities::smallRecords()
{
    ZRNews news;
    news.setTitle("Update");
    QVERIFY(!news.isValid());
    news.setBody("<p>new</p>");
    QVERIFY(news.isValid());
    news.setCreatedDate(QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
    // The month speaks the language of the texts (the default locale), not the system's
    // (C here).
    QLocale::setDefault(QLocale(QLocale::German));
    QCOMPARE(news.dateText(), QStringLiteral("05.März, Update"));
    QLocale::setDefault(QLocale::c());
    QCOMPARE(news.heading(), news.dateText());
    const ZRNews newsCopy(news);
    QCOMPARE(newsCopy.body(), QStringLiteral("<p>new</p>"));

    ZRConfig config;
    config.setKey("box_1_days");
    config.setValue("1");
    config.setId(6);
    config.setChanged(false);
    const ZRConfig copy(config);
    QCOMPARE(copy.id(), 6);
    QVERIFY(!copy.isChanged());
    QCOMPARE(copy.key(), QStringLiteral("box_1_days"));
    config.setChanged(true);
    config.clear();
    QVERIFY(!config.isChanged());
    QVERIFY(config.key().isEmpty() && config.value().isEmpty());

    ZRModelClock::setFixedUtc(FIXED);
    ZRSyncTimestampObject sync;
    QCOMPARE(sync.timestamp(), FIXED);
    QCOMPARE(sync.id(), 0);
    QCOMPARE(sync.description(), QString());
    ZRModelClock::setFixedUtc(QDateTime());
    ZRSyncTimestampObject now;
    QVERIFY(qAbs(now.timestamp().msecsTo(QDateTime::currentDateTimeUtc())) < 1000);
}

QTEST_GUILESS_MAIN(TestEntities)
#include "tst_entities.moc"
