#include "ZRCategory.h"
#include "ZRCurrentSelection.h"
#include "ZRFileCard.h"
#include "ZRGlobalObjectNotifier.h"
#include "ZRLesson.h"

#include <QtTest>

// Counts the relay's notifications.
class Receiver : public QObject
{
    Q_OBJECT

public:
    int fullscreen = 0;
    int normalscreen = 0;
    int quit = 0;

public slots:
    void slotFullscreen() { ++fullscreen; }
    void slotNormalscreen() { ++normalscreen; }
    void slotQuit() { ++quit; }
};

class TestCurrentSelection : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ZRCurrentSelection::deleteInstance(); }

    void relayEmitsByIdOnce();
    void relayDeclaresItsSignalsInOrder();
    void newSelectionIsEmpty();
    void refreshIdsFromTheTopDown_data();
    void refreshIdsFromTheTopDown();
    void clearKeepsFiltersAndReloadMark();
    void readOnlyCategory_data();
    void readOnlyCategory();
};

void TestCurrentSelection::relayEmitsByIdOnce()
{
    ZRGlobalObjectNotifier* relay = ZRGlobalObjectNotifier::instance();
    QCOMPARE(ZRGlobalObjectNotifier::instance(), relay);
    QCOMPARE(relay->parent(), nullptr);
    Receiver receiver;
    QVERIFY(relay->connectToSignal(0, &receiver, SLOT(slotFullscreen()), Qt::UniqueConnection));
    QVERIFY(!relay->connectToSignal(0, &receiver, SLOT(slotFullscreen()), Qt::UniqueConnection));
    QVERIFY(relay->connectToSignal(1, &receiver, "1slotNormalscreen()", Qt::UniqueConnection));
    QVERIFY(relay->connectToSignal(2, &receiver, SLOT(slotQuit()), Qt::UniqueConnection));
    QVERIFY(!relay->connectToSignal(7, &receiver, SLOT(slotQuit()), Qt::UniqueConnection));

    relay->emitSignal(0);
    relay->emitSignal(7);
    relay->emitSignal(-1);
    QCOMPARE(receiver.fullscreen, 1);
    QCOMPARE(receiver.normalscreen, 0);
    relay->emitSignal(1);
    relay->emitSignal(2);
    relay->emitSignal(2);
    QCOMPARE(receiver.normalscreen, 1);
    QCOMPARE(receiver.quit, 2);
    QCOMPARE(receiver.fullscreen, 1);

    QSignalSpy spy(relay, &ZRGlobalObjectNotifier::signalVideoplayerIsEnteringFullscreen);
    relay->emitSignal(0);
    QCOMPARE(spy.count(), 1);
}

void TestCurrentSelection::relayDeclaresItsSignalsInOrder()
{
    const QMetaObject& meta = ZRGlobalObjectNotifier::staticMetaObject;
    QStringList signalNames;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == QMetaMethod::Signal) {
            signalNames << QString::fromLatin1(meta.method(i).name());
        }
    }
    QCOMPARE(signalNames, QStringList({"signalVideoplayerIsLeavingFullscreen",
                                       "signalVideoplayerIsEnteringFullscreen",
                                       "signalVideoplayerQuitsAfterFullscreen"}));
}

void TestCurrentSelection::newSelectionIsEmpty()
{
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    QCOMPARE(ZRCurrentSelection::instance(), selection);
    ZRCategory category;
    selection->setCurrentCategory(&category);
    selection->setIds(1, 2, 3);
    selection->setLearnSelectionFilterMode(1);
    selection->setReloadNeeded(true);
    ZRCurrentSelection::deleteInstance();

    selection = ZRCurrentSelection::instance();
    QVERIFY(selection->hasNoCategory());
    QVERIFY(selection->hasNoLesson());
    QVERIFY(selection->hasNoFileCard());
    QCOMPARE(selection->currentCategoryId(), -1);
    QCOMPARE(selection->currentLessonId(), -1);
    QCOMPARE(selection->currentFileCardId(), -1);
    QCOMPARE(selection->learnSelectionFilterMode(), ALL_FILECARDS);
    QCOMPARE(selection->lessonTreeFilterMode(), ALL_FILECARDS);
    QVERIFY(!selection->isReloadNeeded());
}

void TestCurrentSelection::refreshIdsFromTheTopDown_data()
{
    QTest::addColumn<bool>("withCategory");
    QTest::addColumn<bool>("withLesson");
    QTest::addColumn<bool>("withCard");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("nothing") << false << false << false << QList<int>{-1, -1, -1};
    QTest::newRow("lesson without category") << false << true << true << QList<int>{-1, -1, -1};
    QTest::newRow("category") << true << false << true << QList<int>{4, -1, -1};
    QTest::newRow("category and lesson") << true << true << false << QList<int>{4, 5, -1};
    QTest::newRow("all") << true << true << true << QList<int>{4, 5, 6};
}

void TestCurrentSelection::refreshIdsFromTheTopDown()
{
    QFETCH(bool, withCategory);
    QFETCH(bool, withLesson);
    QFETCH(bool, withCard);
    QFETCH(QList<int>, ids);
    ZRCategory category;
    category.setId(4);
    ZRLesson lesson;
    lesson.setId(5);
    ZRFileCard card;
    card.setId(6);
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    selection->setIds(7, 8, 9);
    selection->setCurrentCategory(withCategory ? &category : nullptr);
    selection->setCurrentLesson(withLesson ? &lesson : nullptr);
    selection->setCurrentFileCard(withCard ? &card : nullptr);
    QCOMPARE(selection->currentCategoryId(), 7);
    selection->refreshIds();
    QCOMPARE(QList<int>({selection->currentCategoryId(), selection->currentLessonId(),
                         selection->currentFileCardId()}),
             ids);
}

void TestCurrentSelection::clearKeepsFiltersAndReloadMark()
{
    ZRCategory category;
    ZRLesson lesson;
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    selection->setCurrentCategory(&category);
    selection->setCurrentLesson(&lesson);
    QCOMPARE(selection->getCurrentLesson(), &lesson);
    selection->setIds(1, 2, 3);
    selection->setLearnSelectionFilterMode(1);
    selection->setLessonTreeFilterMode(1);
    selection->setReloadRequired(true);
    selection->clear();
    QVERIFY(selection->hasNoCategory());
    QVERIFY(selection->hasNoLesson());
    QCOMPARE(selection->currentLessonId(), -1);
    QCOMPARE(selection->learnSelectionFilterMode(), FAVOURITE_FILECARDS);
    QCOMPARE(selection->specialFilecardFilter(), FAVOURITE_FILECARDS);
    QCOMPARE(selection->lessonTreeFilterMode(), FAVOURITE_FILECARDS);
    QVERIFY(selection->isReloadNeeded());
}

void TestCurrentSelection::readOnlyCategory_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("bought");
    QTest::addColumn<bool>("exam");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("exam not bought") << true << false << true << true;
    QTest::newRow("bought") << true << true << false << true;
    QTest::newRow("neither") << true << false << false << false;
    QTest::newRow("none selected") << false << true << true << false;
}

void TestCurrentSelection::readOnlyCategory()
{
    QFETCH(bool, selected);
    QFETCH(bool, bought);
    QFETCH(bool, exam);
    QFETCH(bool, readOnly);
    ZRCategory category;
    category.setCommercialCategory(bought);
    category.setExamCategory(exam);
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    selection->setCurrentCategory(selected ? &category : nullptr);
    QCOMPARE(selection->isCategoryReadOnly(), readOnly);
}

QTEST_GUILESS_MAIN(TestCurrentSelection)
#include "tst_currentselection.moc"
