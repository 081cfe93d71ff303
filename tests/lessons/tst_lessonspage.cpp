#include "ZRCLTreeItem.h"
#include "ZRCategory.h"
#include "ZRCategoryLessonModel.h"
#include "ZRCloudTestServer.h"
#include "ZRComboBoxCategoryFilter.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDesktopUrlRecorder.h"
#include "ZRDialogWatch.h"
#include "ZREbookReader.h"
#include "ZRErrorBoxAnswerer.h"
#include "ZRErrorDialog.h"
#include "ZRFileCard.h"
#include "ZRFileCardClipboard.h"
#include "ZRFileCardsTableModel.h"
#include "ZRLearnSelectionModel.h"
#include "ZRLearningOptions.h"
#include "ZRLesson.h"
#include "ZRLessonTreeFixture.h"
#include "ZRLessonsTestWidgets.h"
#include "ZRMedia.h"
#include "ZRMediaPlayer2.h"
#include "ZRModalResponder.h"
#include "ZRMyLessonsView.h"
#include "ZRPrintDialog.h"
#include "ZRPrinter.h"
#include "ZRRestTestAccount.h"
#include "ZRSettingsService.h"
#include "ZRShareDialog.h"
#include "ZRSilentErrorDialog.h"
#include "ZRTableViewFilecards.h"
#include "ZRTestEpub.h"
#include "ZRTextTable.h"
#include "ZRTreeViewCategoryLesson.h"
#include "ZRTreeViewLearnSelection.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRVideostreamer.h"
#include "ZRWebEngineTestMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDrag>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

namespace {
constexpr int kResponderTurns = 20;
constexpr int kWait = 10000;

QPoint inWindow(QWidget* widget, const QPoint& point)
{
    return widget->mapTo(widget->window(), point);
}

QString pdfText(const QString& path, int page = 0)
{
    QProcess process;
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0) {
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    }
    process.start(QStringLiteral("pdftotext"), arguments << path << QStringLiteral("-"));
    process.waitForFinished(kWait);
    return QString::fromUtf8(process.readAllStandardOutput());
}
// The page with the origin of card drops in the test's hand: a drop event sent by a
// test comes from no running drag, which the page refuses as a foreign source.
class DropPage : public ZRMyLessonsView
{
public:
    bool dragFromOwnTable = false;

protected:
    bool isOwnCardDrag(const QDropEvent* event) const override
    {
        return dragFromOwnTable || ZRMyLessonsView::isOwnCardDrag(event);
    }
};

// Drops the data on the lesson's row of the page's tree, as the drag would.
bool dropOnLesson(ZRMyLessonsView& page, const QModelIndex& lesson, const QMimeData* data)
{
    QWidget* viewport = page.lessonTree()->viewport();
    const QPoint at = page.lessonTree()->visualRect(lesson).center();
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}
} // namespace

// The lessons page over a real enciphered database: card drops onto lessons, the
// page's keys and menus, lesson and box moves, the learn selection, media lessons,
// sharing through the local cloud test server and printing into a PDF file.
class tst_LessonsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void dropOfChosenRowsOntoALesson();
    void refusedCardDrops_data();
    void refusedCardDrops();
    void keyboardShortcuts();
    void pasteIsRefusedInReadOnlyCategories_data();
    void pasteIsRefusedInReadOnlyCategories();
    void boxMoveOfAWholeLessonFromTheMenu_data();
    void boxMoveOfAWholeLessonFromTheMenu();
    void commandMessages_data();
    void commandMessages();
    void lessonMoveToCategory();
    void learnSelectionFollowsAddsAndRemovals();
    void headerClicksCycleTheSortOrder();
    void mediaLessons_data();
    void mediaLessons();
    void sharing_data();
    void sharing();
    void mailAddressCarriesTitlesEncoded_data();
    void mailAddressCarriesTitlesEncoded();
    void deletedCardDoesNotBlockSharing();
    void printingWritesTwoTextCardsAPage();
    void printDialogStoresItsOptions();

private:
    // A stored lesson with stored cards "<prefix>0".. in card order.
    ZRLesson* addLessonWithCards(ZRCategory* category, ZRLesson* parent, const QString& title,
                                 int cards, int type = 0);
    // The page, shown, with category and lesson chosen as the holder says.
    std::unique_ptr<DropPage> openPage(int categoryId, int lessonId);
    QModelIndex lessonIndex(ZRMyLessonsView& page, const QString& title) const;
    void chooseLesson(ZRMyLessonsView& page, const QString& title) const;
    static QList<QPair<QString, int>> storedCards(int lessonId);
    // Seeds the test account's cloud with a category "Biologie" holding one lesson of the
    // title; the lesson's cloud id.
    qlonglong seedCloudLesson(const QString& title);
    ZRMedia* storeMediaLesson(ZRCategory* category, const QString& title, int type,
                              const QString& mediaName, const QByteArray& data);

    ZRLessonTreeFixture m_fixture;
    ZRCloudClientTestSupport::MapRegistrationIdSource m_registrations;
    ZRSilentErrorDialog m_errorDialog;
    ZRCloudTestServer* m_pServer = nullptr;
};

void tst_LessonsPage::initTestCase()
{
    QVERIFY(m_fixture.open());
    m_pServer = ZRCloudTestServer::instance();
    QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
    ZRRegistrationIdSource::install(&m_registrations);
    ZRErrorDialog::install(&m_errorDialog);
}

void tst_LessonsPage::cleanupTestCase()
{
    ZRErrorDialog::install(nullptr);
    ZRRegistrationIdSource::install(nullptr);
}

void tst_LessonsPage::init()
{
    ZRFileCardClipboard::instance()->clear();
    ZRUserController::instance()->getCurrentUser()->clear();
    QVERIFY(m_fixture.reset());
    storeCurrentLearnEngine(0);
    storeOptionValue(QStringLiteral("printSubLessons"), QStringLiteral("0"));
    storeOptionValue(QStringLiteral("printCrib"), QStringLiteral("0"));
}

void tst_LessonsPage::cleanup()
{
    ZRUserController::instance()->getCurrentUser()->clear();
}

ZRLesson* tst_LessonsPage::addLessonWithCards(ZRCategory* category, ZRLesson* parent,
                                              const QString& title, int cards, int type)
{
    ZRLesson* lesson = m_fixture.addLesson(category, parent, title);
    QStringList options;
    if (type == 1) {
        for (int o = 0; o < 3; ++o) {
            options << QStringLiteral("<p>%1 option %2</p>").arg(title).arg(o);
        }
    }
    for (int i = 0; i < cards; ++i) {
        m_fixture.addCard(lesson, i, QStringLiteral("<p>%1 question %2</p>").arg(title).arg(i),
                          QStringLiteral("<p>%1 answer %2</p>").arg(title).arg(i), type, options,
                          1);
    }
    return lesson;
}

std::unique_ptr<DropPage> tst_LessonsPage::openPage(int categoryId, int lessonId)
{
    return ZRLessonsTestWidgets::openPage<DropPage>(
        []() {
            auto page = std::make_unique<DropPage>();
            page->resize(1200, 800);
            return page;
        },
        categoryId, lessonId, true);
}

QModelIndex tst_LessonsPage::lessonIndex(ZRMyLessonsView& page, const QString& title) const
{
    ZRCategoryLessonModel* model = page.lessonTree()->categoryLessonModel();
    const QModelIndexList found = model->match(model->index(0, 0), Qt::EditRole, title, 1,
                                               Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

void tst_LessonsPage::chooseLesson(ZRMyLessonsView& page, const QString& title) const
{
    const QModelIndex index = lessonIndex(page, title);
    page.lessonTree()->setCurrentIndex(index);
    QCoreApplication::processEvents();
}

QList<QPair<QString, int>> tst_LessonsPage::storedCards(int lessonId)
{
    QList<QPair<QString, int>> cards;
    ZRLesson lesson;
    lesson.setId(lessonId);
    // False also for a lesson without cards.
    static_cast<void>(getDatabase()->loadAllFilecardsForLesson(&lesson, false, false));
    for (const ZRFileCard* card : lesson.filecards()) {
        cards << qMakePair(card->plainQuestion(), card->orderID());
    }
    std::sort(cards.begin(), cards.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    return cards;
}

ZRMedia* tst_LessonsPage::storeMediaLesson(ZRCategory* category, const QString& title, int type,
                                           const QString& mediaName, const QByteArray& data)
{
    ZRLesson* lesson = m_fixture.addLesson(category, nullptr, title, 0, type);
    lesson->setMediaName(mediaName);
    lesson->setChanged(true);
    if (!getDatabase()->storeLesson(lesson, lesson->categoryKey(), lesson->parentKey())) {
        qWarning() << "the media lesson was not stored";
    }
    auto* media = new ZRMedia(lesson);
    media->setMediaName(mediaName);
    media->setOriginalName(mediaName);
    media->setTypeValue(type);
    media->setData(data);
    media->setLessonKey(lesson->id());
    media->setChanged(true);
    if (!getDatabase()->storeMedia(media)) {
        qWarning() << "the medium was not stored";
    }
    return media;
}

void tst_LessonsPage::dropOfChosenRowsOntoALesson()
{
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* source = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 7);
    ZRLesson* target = addLessonWithCards(category, nullptr, QStringLiteral("Gewebe"), 10);
    const int sourceId = source->id();
    const int targetId = target->id();
    auto page = openPage(category->id(), sourceId);
    ZRTableViewFilecards* table = page->cardTable();
    QCOMPARE(table->fileCardsModel()->rowCount(), 7);

    // Ctrl-clicks choose rows 0, 2 and 5; a press on one of them starts the drag.
    QWindow* window = page->windowHandle();
    QWidget* viewport = table->viewport();
    auto rowPoint = [&](int row) {
        return table
            ->visualRect(table->fileCardsModel()->index(row, ZRFileCardsTableModel::ColumnQuestion))
            .center();
    };
    table->clearSelection();
    for (int row : {0, 2, 5}) {
        QTest::mouseClick(window, Qt::LeftButton, Qt::ControlModifier,
                          inWindow(viewport, rowPoint(row)));
    }
    QCOMPARE(table->selectionModel()->selectedRows().size(), 3);

    // The table's own drag data of its chosen rows, dropped on the other lesson.
    std::unique_ptr<QMimeData> data(
        table->model()->mimeData(table->selectionModel()->selectedIndexes()));
    page->dragFromOwnTable = true;
    QVERIFY(dropOnLesson(*page, lessonIndex(*page, QStringLiteral("Gewebe")), data.get()));

    const auto moved = storedCards(targetId);
    QCOMPARE(moved.size(), 13);
    QCOMPARE(moved.at(10), qMakePair(QStringLiteral("Zelle question 0"), 10));
    QCOMPARE(moved.at(11), qMakePair(QStringLiteral("Zelle question 2"), 11));
    QCOMPARE(moved.at(12), qMakePair(QStringLiteral("Zelle question 5"), 12));
    // The cards left keep their places.
    const auto left = storedCards(sourceId);
    QCOMPARE(left.size(), 4);
    QStringList order;
    for (int i = 0; i < left.size(); ++i) {
        QCOMPARE(left.at(i).second, QList<int>({1, 3, 4, 6}).at(i));
        order << left.at(i).first;
    }
    QCOMPARE(order, (QStringList{"Zelle question 1", "Zelle question 3", "Zelle question 4",
                                 "Zelle question 6"}));
    QCOMPARE(table->fileCardsModel()->rowCount(), 4);
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentLesson()->id(), sourceId);
}

void tst_LessonsPage::refusedCardDrops_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("message");
    QTest::newRow("row out of range") << "range" << qint64(0);
    QTest::newRow("negative row") << "negative" << qint64(0);
    QTest::newRow("from another widget") << "foreign" << qint64(0);
    QTest::newRow("onto its own lesson") << "own" << qint64(0);
    QTest::newRow("while a search result shows") << "search" << qint64(3429);
    QTest::newRow("while sorted by a column") << "sorted" << qint64(15853);
}

void tst_LessonsPage::refusedCardDrops()
{
    QFETCH(QString, kind);
    QFETCH(qint64, message);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    const int sourceId = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 3)->id();
    const int targetId = addLessonWithCards(category, nullptr, QStringLiteral("Gewebe"), 2)->id();
    auto page = openPage(category->id(), sourceId);
    ZRTableViewFilecards* table = page->cardTable();

    QList<int> rows{0};
    if (kind == QLatin1String("range")) {
        rows = {0, 42};
    } else if (kind == QLatin1String("negative")) {
        rows = {-1};
    } else if (kind == QLatin1String("search")) {
        page->searchFileCards(QStringLiteral("question"), 0x1 | 0x2);
        QVERIFY(table->fileCardsModel()->rowCount() > 0);
    } else if (kind == QLatin1String("sorted")) {
        page->slotSectionClicked(ZRFileCardsTableModel::ColumnQuestion);
        QVERIFY(table->fileCardsModel()->isSortedByColumn());
    }
    const QString targetTitle =
        kind == QLatin1String("own") ? QStringLiteral("Zelle") : QStringLiteral("Gewebe");
    QMimeData data;
    data.setData(ZRFileCardsTableModel::fileCardMimeType(), ZRLessonsTestWidgets::cardRows(rows));
    page->dragFromOwnTable = kind != QLatin1String("foreign");
    {
        ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
        dropOnLesson(*page, lessonIndex(*page, targetTitle), &data);
        QCOMPARE(watch.shown() > 0, message != 0);
        if (message != 0) {
            QVERIFY(watch.saw(message));
        }
    }
    QCOMPARE(table->fileCardsModel()->rowCount(),
             kind == QLatin1String("search") ? table->fileCardsModel()->rowCount() : 3);
    QCOMPARE(storedCards(sourceId).size(), 3);
    QCOMPARE(storedCards(targetId).size(), 2);
}

void tst_LessonsPage::keyboardShortcuts()
{
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 3);
    m_fixture.addLesson(category, lesson, QStringLiteral("Kern"));
    const int lessonId = lesson->id();
    const int categoryId = category->id();
    auto page = openPage(categoryId, lessonId);

    // Ctrl+N in the tree with a sub-lesson chosen: a new top-level lesson.
    chooseLesson(*page, QStringLiteral("Kern"));
    page->lessonTree()->setFocus();
    {
        ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns, QStringLiteral("yes"),
                                                    QStringLiteral("Organe")));
        QTest::keyClick(page.get(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(watch.saw(28758));
    }
    const QStringList afterAdd = m_fixture.storedLessons(categoryId);
    QVERIFY2(afterAdd.filter(QRegularExpression(QStringLiteral("^Organe:\\d+:-$"))).size() == 1,
             qPrintable(afterAdd.join(QLatin1Char(' '))));

    // Ctrl+Shift+N is no shortcut: nothing is asked.
    {
        ZRDialogWatch watch(
            ZRDialogWatch::anyModal(kResponderTurns, QStringLiteral("yes"), QStringLiteral("Nie")));
        QTest::keyClick(page.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(watch.shown(), 0);
    }

    // Ctrl+C copies the chosen card, Ctrl+V pastes a copy into the lesson.
    chooseLesson(*page, QStringLiteral("Zelle"));
    page->cardTable()->selectWholeRow(1);
    page->updateCurrentSelection();
    QVERIFY(ZRFileCardClipboard::instance()->isEmpty());
    QTest::keyClick(page.get(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(!ZRFileCardClipboard::instance()->isEmpty());
    QTest::keyClick(page.get(), Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(storedCards(lessonId).size(), 3);
    QTest::keyClick(page.get(), Qt::Key_V, Qt::ControlModifier);
    const auto cards = storedCards(lessonId);
    QCOMPARE(cards.size(), 4);
    QCOMPARE(
        std::count_if(cards.begin(), cards.end(),
                      [](const auto& c) { return c.first == QLatin1String("Zelle question 1"); }),
        2);
}

void tst_LessonsPage::pasteIsRefusedInReadOnlyCategories_data()
{
    QTest::addColumn<bool>("bought");
    QTest::addColumn<bool>("exam");
    QTest::newRow("bought") << true << false;
    QTest::newRow("exam") << false << true;
}

void tst_LessonsPage::pasteIsRefusedInReadOnlyCategories()
{
    QFETCH(bool, bought);
    QFETCH(bool, exam);
    ZRCategory* own = m_fixture.addCategory(QStringLiteral("Eigen"));
    ZRLesson* ownLesson = addLessonWithCards(own, nullptr, QStringLiteral("Quelle"), 1);
    ZRCategory* locked = m_fixture.addCategory(QStringLiteral("Gekauft"), bought, exam);
    const int lockedLessonId = addLessonWithCards(locked, nullptr, QStringLiteral("Ziel"), 1)->id();
    ZRFileCardClipboard::instance()->addFileCard(ownLesson->filecards().first());
    auto page = openPage(locked->id(), lockedLessonId);
    QVERIFY(ZRCurrentSelection::instance()->isCategoryReadOnly());
    page->menuActionPasteFilecard();
    QTest::keyClick(page.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(storedCards(lockedLessonId).size(), 1);
}

void tst_LessonsPage::boxMoveOfAWholeLessonFromTheMenu_data()
{
    QTest::addColumn<bool>("withSublesson");
    QTest::addColumn<bool>("lessonOnly");
    QTest::addColumn<int>("movedInSublesson");
    QTest::newRow("plain lesson") << false << false << 0;
    QTest::newRow("with sub-lessons") << true << false << 2;
    QTest::newRow("this lesson only") << true << true << 0;
}

void tst_LessonsPage::boxMoveOfAWholeLessonFromTheMenu()
{
    QFETCH(bool, withSublesson);
    QFETCH(bool, lessonOnly);
    QFETCH(int, movedInSublesson);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 3);
    int subId = 0;
    if (withSublesson) {
        subId = addLessonWithCards(category, lesson, QStringLiteral("Kern"), 2)->id();
    }
    const int lessonId = lesson->id();
    storeCurrentLearnEngine(1);
    auto page = openPage(category->id(), lessonId);

    // The main window's box submenu: entries with the box names, the box in their data.
    QMenu menu;
    const qint64 names[] = {25417, 26180, 8462, 31538, 3118, 32309};
    for (int box = 1; box <= 6; ++box) {
        menu.addAction(ZRTextTable::text(names[box - 1]))->setData(box);
    }
    connect(&menu, &QMenu::triggered, page.get(),
            [&page](QAction* action) { page->menuActionMoveCardToBox(action, true); });
    menu.popup(page->mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QAction* box4 = menu.actions().at(3);
    ZRModalResponder responder([lessonOnly](QWidget* dialog) {
        if (lessonOnly) {
            dialog->findChild<QRadioButton*>(QStringLiteral("moveLessonOnly"))->click();
        }
        dialog->findChild<QAbstractButton*>(QStringLiteral("yes"))->click();
    });
    // The menu hands the click on after its own timers, which under load takes more
    // event-loop turns than a dialog opened directly: the responder waits its full time.
    QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      menu.actionGeometry(box4).center());
    for (int turn = 0; turn < 4 * kResponderTurns; ++turn) {
        QCoreApplication::processEvents();
    }
    QVERIFY(responder.answered());
    const QString boxes = QStringLiteral(
        "SELECT COUNT(*) FROM ZRFilecardLearningMethod m JOIN ZRFileCard c ON c.id = m.fk_filecard "
        "WHERE c.fk_lesson_filecard = %1 AND m.fk_learning_method_id = 1 AND m.currentBox = 4");
    QCOMPARE(ZRLessonTreeFixture::scalar(boxes.arg(lessonId)), 3);
    if (withSublesson) {
        QCOMPARE(ZRLessonTreeFixture::scalar(boxes.arg(subId)), movedInSublesson);
    }
}

void tst_LessonsPage::commandMessages_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<qint64>("message");
    QTest::newRow("remove category without one") << "removeCategory" << qint64(27331);
    QTest::newRow("print without a lesson") << "print" << qint64(23882);
}

void tst_LessonsPage::commandMessages()
{
    QFETCH(QString, command);
    QFETCH(qint64, message);
    auto page = openPage(-1, -1);
    QVERIFY(ZRCurrentSelection::instance()->hasNoCategory());
    ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
    if (command == QLatin1String("removeCategory")) {
        page->menuActionRemoveCategory();
    } else {
        page->printFilecard();
    }
    QCOMPARE(watch.shown(), 1);
    QVERIFY(watch.saw(message));
}

void tst_LessonsPage::lessonMoveToCategory()
{
    ZRCategory* from = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRCategory* to = m_fixture.addCategory(QStringLiteral("Chemie"));
    ZRLesson* lesson = addLessonWithCards(from, nullptr, QStringLiteral("Zelle"), 1);
    ZRLesson* sub = m_fixture.addLesson(from, lesson, QStringLiteral("Kern"));
    const int lessonId = lesson->id();
    const int subId = sub->id();
    const int fromId = from->id();
    const int toId = to->id();
    for (int method : {0, 1, 2}) {
        m_fixture.storeSelection(fromId, method, {lessonId, subId});
    }
    m_fixture.storeSelection(toId, 0, {});
    // A lesson of the same title in the target refuses the move with 5459/5891.
    ZRCategory* taken = m_fixture.addCategory(QStringLiteral("Physik"));
    m_fixture.addLesson(taken, nullptr, QStringLiteral("Zelle"));
    const int takenId = taken->id();
    auto page = openPage(fromId, lessonId);
    QCOMPARE(page->learnSelectionModel()->rowCount(), 1);

    QAction refused(QStringLiteral("Physik"));
    refused.setData(takenId);
    {
        ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
        page->menuActionMoveLessonToCategory(&refused);
        QVERIFY(watch.saw(5459));
        QVERIFY(watch.saw(5891));
    }
    QCOMPARE(m_fixture.storedLessons(takenId), QStringList{"Zelle:0:-"});
    QCOMPARE(ZRLessonTreeFixture::scalar(
                 QStringLiteral("SELECT fk_category FROM ZRLesson WHERE id = %1").arg(lessonId)),
             fromId);

    // Chosen by id: a category renamed to another's title still gets the lesson.
    QAction move(QStringLiteral("Physik"));
    move.setData(toId);
    page->menuActionMoveLessonToCategory(&move);
    QCOMPARE(m_fixture.storedLessons(toId), (QStringList{"Zelle:0:-", "Kern:0:Zelle"}));
    // The learn selections moved along: every method of the target has both lessons,
    // created where the target had none.
    for (int method : {0, 1, 2}) {
        QList<int> ids = m_fixture.storedSelection(toId, method);
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, (QList<int>{lessonId, subId}));
        QVERIFY(m_fixture.storedSelection(fromId, method).isEmpty());
    }
    QCOMPARE(page->learnSelectionModel()->rowCount(), 0);
}

void tst_LessonsPage::learnSelectionFollowsAddsAndRemovals()
{
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = m_fixture.addLesson(category, nullptr, QStringLiteral("Zelle"));
    ZRLesson* sub = m_fixture.addLesson(category, lesson, QStringLiteral("Kern"));
    m_fixture.addLesson(category, sub, QStringLiteral("Chromosom"));
    m_fixture.addLesson(category, nullptr, QStringLiteral("Ton"), 0, 3);
    const int categoryId = category->id();
    const int lessonId = lesson->id();
    const int subId = sub->id();
    auto page = openPage(categoryId, lessonId);
    QVERIFY(m_fixture.storedSelection(categoryId, 0).isEmpty());

    // The add button creates the missing learn selection; sub-lessons first.
    chooseLesson(*page, QStringLiteral("Zelle"));
    QTest::mouseClick(page->addToLearnSelectionButton(), Qt::LeftButton);
    const QList<int> stored = m_fixture.storedSelection(categoryId, 0);
    QCOMPARE(stored.size(), 3);
    QCOMPARE(stored.last(), lessonId);
    QList<int> handed;
    page->slotGetCurrentLearnSelection(handed);
    QCOMPARE(handed.size(), 3);
    QCOMPARE(handed.first(), lessonId);

    // A media lesson is never added.
    chooseLesson(*page, QStringLiteral("Ton"));
    QTest::mouseClick(page->addToLearnSelectionButton(), Qt::LeftButton);
    QCOMPARE(m_fixture.storedSelection(categoryId, 0).size(), 3);

    // Switching the method shows that method's (empty) selection.
    page->slotSetOptionValueToSequenceEngine();
    QCOMPARE(currentLearningMethod().id(), 2);
    QCOMPARE(page->learnSelectionModel()->rowCount(), 0);
    page->slotSetOptionValueToRandomEngine();
    QCOMPARE(page->learnSelectionModel()->rowCount(), 1);

    // The remove button takes the chosen item and what lies below it.
    ZRTreeViewLearnSelection* tree = page->learnSelectionTree();
    const QModelIndex kern =
        page->learnSelectionModel()->index(0, 0, page->learnSelectionModel()->index(0, 0));
    tree->selectionModel()->select(kern, QItemSelectionModel::ClearAndSelect);
    QTest::mouseClick(page->removeFromLearnSelectionButton(), Qt::LeftButton);
    QCOMPARE(m_fixture.storedSelection(categoryId, 0), QList<int>{lessonId});
    QVERIFY(!m_fixture.storedSelection(categoryId, 0).contains(subId));
}

void tst_LessonsPage::headerClicksCycleTheSortOrder()
{
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = m_fixture.addLesson(category, nullptr, QStringLiteral("Zelle"));
    for (const QString& question :
         {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}) {
        QVERIFY(m_fixture.addCard(lesson, lesson->filecards().size(), question, QString()));
    }
    auto page = openPage(category->id(), lesson->id());
    ZRFileCardsTableModel* model = page->cardTable()->fileCardsModel();
    auto column = [model](int c) {
        QString letters;
        for (int row = 0; row < model->rowCount(); ++row) {
            letters += model->index(row, c).data().toString();
        }
        return letters;
    };
    const int question = ZRFileCardsTableModel::ColumnQuestion;
    QHeaderView* header = page->cardTable()->horizontalHeader();
    auto click = [header](int section) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    click(question);
    QCOMPARE(column(question), QStringLiteral("abc"));
    click(question);
    QCOMPARE(column(question), QStringLiteral("cba"));
    click(question);
    QCOMPARE(column(question), QStringLiteral("bca"));
    click(question);
    click(ZRFileCardsTableModel::ColumnAnswer);
    click(question);
    QCOMPARE(column(question), QStringLiteral("abc"));
}

void tst_LessonsPage::mediaLessons_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("mediaName");
    QTest::newRow("audio") << 3 << "ton.ogg";
    QTest::newRow("video") << 2 << "film.webm";
    QTest::newRow("e-book") << 7 << "buch.epub";
    QTest::newRow("attachment") << 8 << "brief.pdf";
}

void tst_LessonsPage::mediaLessons()
{
    QFETCH(int, type);
    QFETCH(QString, mediaName);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Medien"));
    addLessonWithCards(category, nullptr, QStringLiteral("Karten"), 2);
    ZRTestEpub book;
    book.chapters = {ZRTestEpub::Chapter(QStringLiteral("Eins"), QStringLiteral("<p>Hallo</p>"))};
    const QByteArray data = type == 7 ? book.build() : QByteArray("data");
    storeMediaLesson(category, QStringLiteral("Medium"), type, mediaName, data);
    auto page = openPage(category->id(), -1);
    QSignalSpy hidden(page.get(), &ZRMyLessonsView::signalHideSearchBar);

    chooseLesson(*page, QStringLiteral("Medium"));
    QVERIFY(!page->splitterRight()->isVisible());
    QVERIFY(page->mediaLessonWidget()->isVisible());
    QCOMPARE(hidden.size(), 1);
    QCOMPARE(page->mediaPlayer() != nullptr, type == 3);
    QCOMPARE(page->videoStreamer() != nullptr, type == 2);
    QCOMPARE(page->ebookReader() != nullptr, type == 7);
    QCOMPARE(page->attachmentButton() != nullptr, type == 8);
    QWidget* shown = type == 3   ? static_cast<QWidget*>(page->mediaPlayer())
                     : type == 2 ? static_cast<QWidget*>(page->videoStreamer())
                     : type == 7 ? static_cast<QWidget*>(page->ebookReader())
                                 : static_cast<QWidget*>(page->attachmentButton());
    QVERIFY(shown->isVisible());
    QVERIFY(page->mediaLessonWidget()->isAncestorOf(shown));
    if (type == 8) {
        QCOMPARE(page->attachmentPath(), ZRSettingsService::getMediaDirectory() + "/" + mediaName);
        // The file was never copied into the media folder: the message, nothing opened.
        QStringList opened;
        page->setFileOpener([&opened](const QString& path) {
            opened << path;
            return true;
        });
        ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
        QTest::mouseClick(page->attachmentButton(), Qt::LeftButton);
        QVERIFY(watch.saw(31610));
        QVERIFY(opened.isEmpty());
    }

    // Another lesson, or another page of the main window, brings the table back.
    chooseLesson(*page, QStringLiteral("Karten"));
    QVERIFY(page->splitterRight()->isVisible());
    QVERIFY(!page->mediaLessonWidget()->isVisible());
    QVERIFY(!page->mediaPlayer() && !page->videoStreamer() && !page->ebookReader() &&
            !page->attachmentButton());
    QCOMPARE(page->cardTable()->fileCardsModel()->rowCount(), 2);
    chooseLesson(*page, QStringLiteral("Medium"));
    page->slotMainTabChanged(3);
    QVERIFY(page->splitterRight()->isVisible());
}

qlonglong tst_LessonsPage::seedCloudLesson(const QString& title)
{
    int status = 0;
    const QJsonObject seeded =
        m_pServer
            ->control(
                "POST", QStringLiteral("/_control/objects"),
                {{"username", ZRRestTestAccount::kUser},
                 {"kind", "category"},
                 {"objects", QJsonArray{QJsonObject{{"title", "Biologie"}, {"status", "ACTIVE"}}}}},
                &status)
            .object();
    const qlonglong cloudCategory =
        static_cast<qlonglong>(seeded.value("ids").toArray().at(0).toDouble());
    const QJsonObject lessons =
        m_pServer
            ->control("POST", QStringLiteral("/_control/objects"),
                      {{"username", ZRRestTestAccount::kUser},
                       {"kind", "lesson"},
                       {"objects", QJsonArray{QJsonObject{{"title", title},
                                                          {"status", "ACTIVE"},
                                                          {"category_ref", cloudCategory}}}}},
                      &status)
            .object();
    return static_cast<qlonglong>(lessons.value("ids").toArray().at(0).toDouble());
}

void tst_LessonsPage::sharing_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<qint64>("message");
    QTest::newRow("not uploaded") << "local" << qint64(6228);
    // The protocol's answer for a lesson of another account: 400 INVALID_LESSON.
    QTest::newRow("lesson of another account") << "foreign" << qint64(7138);
    // Any error body is an error, also in a 200 reply.
    QTest::newRow("error body in a 200 reply") << "invalid200" << qint64(7138);
    QTest::newRow("marker in the reply text") << "marker" << qint64(5244);
    QTest::newRow("link") << "link" << qint64(12160);
}

void tst_LessonsPage::sharing()
{
    QFETCH(QString, situation);
    QFETCH(qint64, message);
    QVERIFY(ZRRestTestAccount::startAsAccount(*m_pServer, m_registrations));
    const qlonglong cloudLesson = seedCloudLesson(QStringLiteral("Zelle"));
    QVERIFY(cloudLesson > 0);

    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = m_fixture.addLesson(category, nullptr, QStringLiteral("Zelle"));
    const bool local = situation == QLatin1String("local");
    if (!local) {
        const bool foreign =
            situation == QLatin1String("foreign") || situation == QLatin1String("invalid200");
        lesson->setCloudID(foreign ? cloudLesson + 1000 : cloudLesson);
        lesson->setChanged(false);
        QVERIFY(getDatabase()->storeLesson(lesson, lesson->categoryKey(), lesson->parentKey()));
        ZRLessonTreeFixture::exec(
            QStringLiteral("UPDATE ZRLesson SET changed = 0 WHERE id = %1").arg(lesson->id()));
    }
    if (situation == QLatin1String("invalid200")) {
        m_pServer->addFault({{"kind", "status"}, {"function", 57}, {"status", 200}});
    } else if (situation == QLatin1String("marker")) {
        // A 200 reply whose text holds the marker, "error" beside it: the marker's message.
        m_pServer->addFault(
            {{"kind", "body"}, {"function", 57}, {"text", "error: INVALID_LESSON"}});
    }
    auto page = openPage(category->id(), lesson->id());
    ZRDesktopUrlRecorder desktop;
    QAction action(situation == QLatin1String("link") ? QStringLiteral("Link")
                                                      : QStringLiteral("Email"));
    // The message boxes are answered however long the reply takes; the waiting dialog
    // stays open until the reply or the error arrives.
    ZRErrorBoxAnswerer boxes(QStringLiteral("ok"));
    page->slotShareLesson(&action);
    if (!local) {
        QVERIFY(qobject_cast<ZRShareDialog*>(QApplication::activeModalWidget()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(boxes.shown.size(), 1, kWait);
    const QString wanted = ZRTextTable::text(message);
    QVERIFY2(boxes.saw(wanted.contains(QLatin1String("%1")) ? wanted.arg("Mindorra") : wanted),
             qPrintable(boxes.shown.join(" / ")));
    // The wait is over: no waiting dialog, and a late reply changes nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!qobject_cast<ZRShareDialog*>(QApplication::activeModalWidget()),
                             kWait);
    if (!local) {
        // One request asked for the code, answered as the case wants.
        QStringList faults;
        for (const QJsonValue& request : m_pServer->requests()) {
            if (request.toObject().value("function").toInt() == 57) {
                faults << request.toObject().value("fault").toString();
            }
        }
        const QString fault = situation == QLatin1String("invalid200") ? QStringLiteral("status")
                              : situation == QLatin1String("marker")   ? QStringLiteral("body")
                                                                       : QString();
        QCOMPARE(faults, QStringList{fault});
        QTest::qWait(100);
    }
    QCOMPARE(boxes.shown.size(), 1);
    // Only a delivered code or a failed request clears the channel.
    const bool keeps = local || situation == QLatin1String("marker");
    QCOMPARE(page->shareChannel(), keeps ? 2 : 0);
    QVERIFY(desktop.urls.isEmpty());
}

void tst_LessonsPage::mailAddressCarriesTitlesEncoded_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("query delimiters") << "Zelle&cc=boss@example.org";
    QTest::newRow("percent sign") << "Zelle %3 100%";
}

void tst_LessonsPage::mailAddressCarriesTitlesEncoded()
{
    QFETCH(QString, title);
    QVERIFY(ZRRestTestAccount::startAsAccount(*m_pServer, m_registrations));
    const qlonglong cloudLesson = seedCloudLesson(title);
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = m_fixture.addLesson(category, nullptr, title);
    lesson->setCloudID(cloudLesson);
    QVERIFY(getDatabase()->storeLesson(lesson, lesson->categoryKey(), lesson->parentKey()));
    ZRLessonTreeFixture::exec(
        QStringLiteral("UPDATE ZRLesson SET changed = 0 WHERE id = %1").arg(lesson->id()));
    auto page = openPage(category->id(), lesson->id());
    ZRDesktopUrlRecorder desktop;
    QAction action(QStringLiteral("Email"));
    page->slotShareLesson(&action);
    QTRY_COMPARE_WITH_TIMEOUT(desktop.urls.size(), 1, kWait);
    const QUrl mail = desktop.urls.first();
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    const QUrlQuery query(mail);
    // Exactly the two fields; the title arrives whole inside the body.
    QCOMPARE(query.queryItems().size(), 2);
    QVERIFY(!query.hasQueryItem(QStringLiteral("cc")));
    const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    QVERIFY2(body.contains(title), qPrintable(body));
    QVERIFY(body.contains(QLatin1Char('\n')));
    QVERIFY(!mail.toString(QUrl::FullyEncoded).contains(QStringLiteral("&cc=")));
}

void tst_LessonsPage::deletedCardDoesNotBlockSharing()
{
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = addLessonWithCards(category, nullptr, QStringLiteral("Zelle"), 2);
    lesson->setCloudID(77);
    QVERIFY(getDatabase()->storeLesson(lesson, lesson->categoryKey(), lesson->parentKey()));
    ZRLessonTreeFixture::exec(
        QStringLiteral("UPDATE ZRLesson SET changed = 0 WHERE id = %1").arg(lesson->id()));
    ZRLessonTreeFixture::exec(
        QStringLiteral(
            "UPDATE ZRFileCard SET cloudID = 90 + id, changed = 0 WHERE fk_lesson_filecard = %1")
            .arg(lesson->id()));
    QVERIFY(ZRMyLessonsView::isLessonUploaded(lesson));
    // A card deleted before its first upload: still shareable.
    const int first = lesson->filecards().first()->id();
    ZRLessonTreeFixture::exec(
        QStringLiteral("UPDATE ZRFileCard SET cloudID = 0, changed = 1, deleted = 1 WHERE id = %1")
            .arg(first));
    QVERIFY(ZRMyLessonsView::isLessonUploaded(lesson));
    // A living card not yet uploaded blocks it.
    ZRLessonTreeFixture::exec(
        QStringLiteral("UPDATE ZRFileCard SET deleted = 0 WHERE id = %1").arg(first));
    QVERIFY(!ZRMyLessonsView::isLessonUploaded(lesson));
}

void tst_LessonsPage::printingWritesTwoTextCardsAPage()
{
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = addLessonWithCards(category, nullptr, QStringLiteral("Alpha"), 3);
    ZRLesson* mc = addLessonWithCards(category, lesson, QStringLiteral("Beta"), 1, 1);
    addLessonWithCards(category, mc, QStringLiteral("Gamma"), 1, 2);
    addLessonWithCards(category, lesson, QStringLiteral("Delta"), 1);
    storeOptionValue(QStringLiteral("printSubLessons"), QStringLiteral("1"));
    auto page = openPage(category->id(), lesson->id());
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("lesson.pdf"));
    QList<ZRFileCard*> printed;
    page->setPrintRunner([&](const QList<ZRFileCard*>& cards, QWidget*) {
        printed = cards;
        ZRPrinter printer;
        QVERIFY(printer.printToPdf(cards, pdf));
    });
    {
        ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns, QStringLiteral("ok")));
        page->printFilecard();
        QCOMPARE(watch.shown(), 1);
    }
    // Depth first: the lesson's cards, Beta with Gamma below it, then Delta.
    QCOMPARE(printed.size(), 6);
    QCOMPARE(printed.at(3)->plainQuestion(), QStringLiteral("Beta question 0"));
    QCOMPARE(printed.at(4)->plainQuestion(), QStringLiteral("Gamma question 0"));

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(kWait));
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(infoText.contains(QRegularExpression(
                 QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts \\(A4\\)"))),
             qPrintable(infoText));
    QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))),
             qPrintable(infoText));
    // Page 1: two one-slot text cards; page 2: the third and nothing more (the
    // multiple-choice card starts a new page); page 3: the multiple-choice card, no
    // cloze card anywhere, and Delta in the slot below it.
    const QString one = pdfText(pdf, 1);
    QVERIFY(one.contains(QStringLiteral("Alpha question 0")) &&
            one.contains(QStringLiteral("Alpha answer 1")));
    QVERIFY(!one.contains(QStringLiteral("Alpha question 2")));
    const QString two = pdfText(pdf, 2);
    QVERIFY(two.contains(QStringLiteral("Alpha question 2")) &&
            !two.contains(QStringLiteral("Beta")));
    const QString three = pdfText(pdf, 3);
    QVERIFY(three.contains(QStringLiteral("Beta question 0")) &&
            three.contains(QStringLiteral("Beta option 2")));
    QVERIFY(!pdfText(pdf).contains(QStringLiteral("Gamma")));
    QVERIFY(three.contains(QStringLiteral("Delta question 0")));

    // Every word lies at least 20 mm (56.7 pt) inside the paper's edges.
    QProcess boxes;
    boxes.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVERIFY(boxes.waitForFinished(kWait));
    const QString html = QString::fromUtf8(boxes.readAllStandardOutput());
    const QRegularExpression word(QStringLiteral(
        "xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\""));
    int words = 0;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        ++words;
        QVERIFY(m.captured(1).toDouble() >= 56.6);
        QVERIFY(m.captured(2).toDouble() >= 56.6);
        QVERIFY(m.captured(3).toDouble() <= 841.9 - 56.6);
        QVERIFY(m.captured(4).toDouble() <= 595.3 - 56.6);
    }
    QVERIFY(words > 20);
}

void tst_LessonsPage::printDialogStoresItsOptions()
{
    storeOptionValue(QStringLiteral("printCrib"), QStringLiteral("1"));
    {
        ZRPrintDialog dialog;
        QVERIFY(dialog.printCribBox()->isChecked());
        QVERIFY(!dialog.printSubLessonsBox()->isChecked());
        dialog.printCribBox()->setChecked(false);
        dialog.printSubLessonsBox()->setChecked(true);
        dialog.reject();
    }
    QString value;
    loadOptionValue(QStringLiteral("printCrib"), value);
    QCOMPARE(value, QStringLiteral("1"));
    ZRPrintDialog dialog;
    dialog.printCribBox()->setChecked(false);
    dialog.printSubLessonsBox()->setChecked(true);
    dialog.accept();
    loadOptionValue(QStringLiteral("printCrib"), value);
    QCOMPARE(value, QStringLiteral("0"));
    loadOptionValue(QStringLiteral("printSubLessons"), value);
    QCOMPARE(value, QStringLiteral("1"));
}

ZR_WEBENGINE_TEST_MAIN(tst_LessonsPage)
#include "tst_lessonspage.moc"
