// The main window against the lessons page on a real enciphered database: every
// connection the window makes fires and reaches its receiver, the menu rules for each
// kind of selection, the move-lesson menu by category id, the box menus, the
// learning-method menu, print, about and help, the page switches' calls into the
// lessons page and the sync reminder that waits until the window is shown.
#include "Ui_ZRMainView.h"
#include "ZRAboutDialog.h"
#include "ZRAdBanner.h"
#include "ZRCardEditorPane.h"
#include "ZRCategory.h"
#include "ZRCategoryLessonModel.h"
#include "ZRComboBoxClicks.h"
#include "ZRComboBoxLearningMethods.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDesktopUrlRecorder.h"
#include "ZRErrorBoxAnswerer.h"
#include "ZRFileCard.h"
#include "ZRFileCardClipboard.h"
#include "ZRFileCardsTableModel.h"
#include "ZRGlobalObjectNotifier.h"
#include "ZRLearnSelectionModel.h"
#include "ZRLearnView.h"
#include "ZRLearningOptions.h"
#include "ZRLesson.h"
#include "ZRLessonTreeFixture.h"
#include "ZRMainToolBar.h"
#include "ZRMainView.h"
#include "ZRMediaplayerController.h"
#include "ZRMenuEntryRules.h"
#include "ZRModalResponder.h"
#include "ZRMyLessonsView.h"
#include "ZRNewHomeview.h"
#include "ZROptionViewNew.h"
#include "ZROverlay.h"
#include "ZRPopupResponder.h"
#include "ZRResizingStackedWidget.h"
#include "ZRSearchBox.h"
#include "ZRSettingsService.h"
#include "ZRShopDialogHandler.h"
#include "ZRStackedWidget.h"
#include "ZRStatisticsView.h"
#include "ZRSyncDialog.h"
#include "ZRSyncService.h"
#include "ZRTableViewFilecards.h"
#include "ZRTestClock.h"
#include "ZRTestSql.h"
#include "ZRTestUsers.h"
#include "ZRTextTable.h"
#include "ZRTreeViewCategoryLesson.h"
#include "ZRTreeViewLearnSelection.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRWebEngineTestMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString kAnna = QStringLiteral("anna.berger@example.org");

// A card editor that records what the lessons page asks of it.
class RecordingPane : public ZRCardEditorPane
{
public:
    struct Calls
    {
        int commits = 0;
        int fonts = 0;
    };

    explicit RecordingPane(std::shared_ptr<Calls> calls)
        : m_calls(std::move(calls)), m_pWidget(new QWidget)
    {}

    QWidget* widget() const override { return m_pWidget; }
    QObject* toolbar() const override { return nullptr; }
    void resetEditView() override {}
    bool commitModifiedTexts() override
    {
        ++m_calls->commits;
        return true;
    }
    void retranslateUi() override {}
    void setNewFont(const QFont&) override { ++m_calls->fonts; }
    void quitWorkaround() override {}
    void initViewAfterCreatingNewFilecard(int) override {}
    void setPageForwardEnabled(bool) override {}
    void setPageBackwardEnabled(bool) override {}
    void refreshLessonFonts(int) override {}

private:
    std::shared_ptr<Calls> m_calls;
    // Belongs to the page's form once the page has placed it.
    QWidget* m_pWidget;
};

// The box of a card for the long-time method.
int boxOf(int cardId)
{
    return ZRLessonTreeFixture::scalar(
        QStringLiteral("SELECT currentBox FROM ZRFilecardLearningMethod WHERE fk_filecard = %1 "
                       "AND fk_learning_method_id = 1")
            .arg(cardId));
}

int categoryOf(int lessonId)
{
    return ZRLessonTreeFixture::scalar(
        QStringLiteral("SELECT fk_category FROM ZRLesson WHERE id = %1").arg(lessonId));
}

// Clicks the button of the given object name in the next modal dialog.
std::unique_ptr<ZRModalResponder> answerWith(const QString& button, QStringList* texts = nullptr)
{
    return std::make_unique<ZRModalResponder>([button, texts](QWidget* dialog) {
        if (texts != nullptr) {
            *texts << dialog->windowTitle() << dialog->metaObject()->className();
            for (const QLabel* label : dialog->findChildren<QLabel*>()) {
                *texts << label->text();
            }
        }
        if (auto* choice = dialog->findChild<QAbstractButton*>(button)) {
            choice->click();
        }
    });
}

} // namespace

class tst_MainViewWiring : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectionsReachTheirReceivers_data();
    void connectionsReachTheirReceivers();
    void menuRulesFollowTheSelection_data();
    void menuRulesFollowTheSelection();
    void menuButtonsOpenTheirMenusWithTheRulesApplied();
    void moveLessonMenuListsCategoriesByIdAndMovesIntoEach();
    void boxMenusMoveSelectedCardsOrTheWholeLesson();
    void learningMethodMenuChecksTheStoredMethod_data();
    void learningMethodMenuChecksTheStoredMethod();
    void optionsBoxAndLearningMethodMenuShareOneMethod();
    void printActsOnlyOnTheLessonsPage();
    void pageSwitchesCallIntoTheLessonsPage();
    void syncReminderWaitsUntilTheWindowIsShown();
    void comboBoxesGetOwnPopupViewsAndScrollBarsNoMenu();
    void leaveGuardAsksOnlyWhileASequenceSessionHasCards_data();
    void leaveGuardAsksOnlyWhileASequenceSessionHasCards();

private:
    // Biologie (writable): Zelle with three stored cards and the sub-lesson Kern;
    // Leer without content; Ton, an audio lesson. Biologie again, a second category
    // of the same title. Gekauft, a bought category with Atlas.
    void buildContent();
    // Shows the lessons page on the lesson (its first card chosen when asked).
    void openLesson(ZRLesson* lesson, bool chooseFirstCard = false);
    ZRMainView& window() { return *m_pWindow; }
    Ui_ZRMainView& ui() { return *m_pWindow->ui(); }
    ZRMyLessonsView* lessons() { return m_pWindow->ui()->myLessonsMainView; }
    // Whether the sender's signal is connected to the receiver's slot; leaves the
    // connection in place.
    template <typename Signal, typename Slot>
    static bool wired(const typename QtPrivate::FunctionPointer<Signal>::Object* sender,
                      Signal signal,
                      const typename QtPrivate::FunctionPointer<Slot>::Object* receiver, Slot slot)
    {
        if (!QObject::disconnect(sender, signal, receiver, slot)) {
            return false;
        }
        QObject::connect(sender, signal, receiver, slot);
        return true;
    }
    // Opens the box's list with a click and clicks the entry.
    void chooseInBox(QComboBox* box, int index);
    // The entry the learning-method menu checks when it opens; closes it again.
    QAction* checkedMenuEntry();
    // Opens the learning-method menu with a click and clicks the entry.
    void chooseInMenu(QAction* entry);
    // The same for connections made by name.
    static bool wiredByName(QObject* sender, const char* signal, QObject* receiver,
                            const char* slot);

    ZRLessonTreeFixture m_fixture;
    std::shared_ptr<RecordingPane::Calls> m_pPaneCalls;
    std::unique_ptr<ZRMainView> m_pWindow;
    ZRCategory* m_pBiologie = nullptr;
    ZRCategory* m_pBiologieToo = nullptr;
    ZRCategory* m_pBought = nullptr;
    ZRLesson* m_pZelle = nullptr;
    ZRLesson* m_pKern = nullptr;
    ZRLesson* m_pLeer = nullptr;
    ZRLesson* m_pTon = nullptr;
    ZRLesson* m_pAtlas = nullptr;
    QList<int> m_zelleCards;
};

void tst_MainViewWiring::initTestCase()
{
    ZRSettingsService::setLanguage(QStringLiteral("DE"));
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kAnna, QString());
    QVERIFY(m_fixture.open());
    ZRSyncService::instance()->setQuestion([](QWidget*, const QString&, const QString&,
                                              const QString&, const QString&) { return false; });
}

void tst_MainViewWiring::init()
{
    QVERIFY(m_fixture.reset());
    ZRFileCardClipboard::instance()->clear();
    storeCurrentLearnEngine(1);
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    user->setUsername(kAnna);
    user->setId(1);
    buildContent();
    m_pPaneCalls = std::make_shared<RecordingPane::Calls>();
    m_pWindow = std::make_unique<ZRMainView>(nullptr, new RecordingPane(m_pPaneCalls));
    window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
}

void tst_MainViewWiring::cleanup()
{
    m_pWindow.reset();
    ZRCurrentSelection::deleteInstance();
}

void tst_MainViewWiring::buildContent()
{
    m_pBiologie = m_fixture.addCategory(QStringLiteral("Biologie"));
    m_pZelle = m_fixture.addLesson(m_pBiologie, nullptr, QStringLiteral("Zelle"));
    m_pKern = m_fixture.addLesson(m_pBiologie, m_pZelle, QStringLiteral("Kern"));
    m_pLeer = m_fixture.addLesson(m_pBiologie, nullptr, QStringLiteral("Leer"));
    m_pTon = m_fixture.addLesson(m_pBiologie, nullptr, QStringLiteral("Ton"), 0, 3);
    m_pBiologieToo = m_fixture.addCategory(QStringLiteral("Biologie"));
    // New categories get titles of their own; a synchronisation can still bring two of
    // one title.
    QVERIFY(ZRLessonTreeFixture::exec(
        QStringLiteral("UPDATE ZRCategory SET title = 'Biologie' WHERE id = %1")
            .arg(m_pBiologieToo->id())));
    m_pBought = m_fixture.addCategory(QStringLiteral("Gekauft"), true);
    m_pAtlas = m_fixture.addLesson(m_pBought, nullptr, QStringLiteral("Atlas"));
    m_zelleCards.clear();
    for (int i = 0; i < 3; ++i) {
        const ZRFileCard* card =
            m_fixture.addCard(m_pZelle, i, QStringLiteral("<p>Frage %1</p>").arg(i),
                              QStringLiteral("<p>Antwort %1</p>").arg(i));
        QVERIFY(card != nullptr);
        m_zelleCards << card->id();
    }
}

void tst_MainViewWiring::openLesson(ZRLesson* lesson, bool chooseFirstCard)
{
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    selection->setIds(int(lesson->categoryKey()), lesson->id(), -1);
    selection->setReloadNeeded(true);
    window().slotEditView();
    QCOMPARE(window().currentPage(), int(ZRMainView::LessonsPage));
    QVERIFY(selection->getCurrentLesson() != nullptr);
    QCOMPARE(selection->getCurrentLesson()->id(), lesson->id());
    if (chooseFirstCard) {
        ZRTableViewFilecards* table = lessons()->cardTable();
        QVERIFY(table->model()->rowCount() > 0);
        table->selectRow(0);
        QVERIFY(!selection->hasNoFileCard());
    }
}

bool tst_MainViewWiring::wiredByName(QObject* sender, const char* signal, QObject* receiver,
                                     const char* slot)
{
    if (!QObject::disconnect(sender, signal, receiver, slot)) {
        return false;
    }
    QObject::connect(sender, signal, receiver, slot);
    return true;
}

// One row per connection of the window. Each row fires the signal and looks for the
// receiver's reaction; where the receiver is one of the window's own slots whose
// behaviour the window's slot tests check (synchronisation, sign-out, search, small
// slots), the row checks that the signal reaches exactly that slot.
void tst_MainViewWiring::connectionsReachTheirReceivers_data()
{
    QTest::addColumn<int>("connection");
    const std::pair<int, const char*> rows[] = {
        {1, "long-time entry stores the method"},
        {2, "random entry stores the method"},
        {3, "sequence entry stores the method"},
        {4, "learning-method menu refreshes its check"},
        {5, "lessons page enables the card button"},
        {6, "lessons page enables the lesson button"},
        {7, "complete view shows the side bar"},
        {8, "view without side bar"},
        {9, "single card view"},
        {10, "options font reaches the card editor"},
        {11, "learn page shows the timer"},
        {12, "learn page sets the timer"},
        {13, "learn dialog closed opens the lessons page"},
        {14, "page change tells the learn page"},
        {15, "logo action opens the logo menu"},
        {16, "home action"},
        {17, "learn action"},
        {18, "edit action"},
        {19, "statistics action"},
        {20, "options action"},
        {21, "home page asks for the shop"},
        {22, "sync action"},
        {23, "search text shows the scope row"},
        {24, "lessons page leaves the search"},
        {25, "sign-out action"},
        {26, "lesson menu refills the move menu"},
        {27, "category menu refills the move menu"},
        {28, "card menu refills the move menu"},
        {29, "view menu applies the rules"},
        {30, "move-lesson entry moves the lesson"},
        {31, "card box entry moves the chosen card"},
        {32, "lesson box entry moves the lesson's cards"},
        {33, "share entry names the channel"},
        {34, "home page asks for learning"},
        {35, "home page asks for the lessons page"},
        {36, "sync success"},
        {37, "sync failure"},
        {38, "sync quota exceeded"},
        {39, "sync needs a new sign-on"},
        {40, "database version invalid"},
        {41, "learn page asks for the learn selection"},
        {42, "learn selection: remove the current item"},
        {43, "learn selection: remove all"},
        {44, "edit button edits the learnt card"},
        {45, "options action loads the options"},
        {46, "search box asks for a search"},
        {47, "scope button all lessons searches at once"},
        {48, "scope button question searches at once"},
        {49, "scope button answer searches at once"},
        {50, "scope button crib searches at once"},
        {51, "about action"},
        {52, "help action"},
        {53, "print action"},
        {54, "banner hides itself"},
        {55, "learn action clears the learn-selection choice"},
        {56, "create category"},
        {57, "create lesson"},
        {58, "remove category"},
        {59, "rename category"},
        {60, "rename lesson"},
        {61, "remove lesson"},
        {62, "new card"},
        {63, "remove card"},
        {64, "copy card"},
        {65, "paste card"},
        {66, "import content"},
        {67, "export content"},
        {68, "export category"},
        {69, "import CSV"},
        {70, "learn page names the card's path"},
        {71, "import video lesson"},
        {72, "import e-book lesson"},
        {73, "import attachment lesson"},
        {74, "overlay relay shows content"},
        {75, "overlay relay dims"},
        {76, "overlay relay hides"},
        {77, "sync dialog confirmed"},
        {78, "import wizard done reloads the lessons page"},
        {79, "page change stops the players"},
        {80, "statistics category chooses the lessons category"},
        {81, "notes button opens the note editor"},
        {82, "learn page shows the notes button"},
        {83, "learn page hides the notes button"},
        {84, "learn page enables the notes button"},
        {85, "lessons page starts learning"},
        {86, "video enters full screen"},
        {87, "video leaves full screen"},
        {88, "video quits after full screen"},
        {89, "page change tells the lessons page"},
        {90, "lessons page hides the search bar"},
        {91, "lessons page shows the search bar"},
    };
    for (const auto& row : rows) {
        QTest::addRow("%02d %s", row.first, row.second) << row.first;
    }
}

void tst_MainViewWiring::connectionsReachTheirReceivers()
{
    QFETCH(int, connection);
    ZRMainView& w = window();
    Ui_ZRMainView& f = ui();
    ZRMyLessonsView* page = lessons();
    ZRMainToolBar* bar = w.mainToolBar();
    ZRLearnView* learn = f.learnView;
    auto pageAfter = [&](QAction* action, int start, int expected) {
        f.stackedWidget->setCurrentIndex(start);
        f.stackedWidgetSubMenu->setCurrentIndex(start);
        action->trigger();
        QCOMPARE(w.currentPage(), expected);
    };
    int method = -1;
    switch (connection) {
    case 1:
    case 2:
    case 3: {
        QAction* entries[] = {w.longTimeAction(), w.randomAction(), w.sequenceAction()};
        const int expected[] = {1, 0, 2};
        storeCurrentLearnEngine(connection == 1 ? 0 : 1);
        entries[connection - 1]->trigger();
        loadCurrentLearnEngine(method);
        QCOMPARE(method, expected[connection - 1]);
        break;
    }
    case 4:
        storeCurrentLearnEngine(2);
        QVERIFY(!w.sequenceAction()->isChecked());
        emit w.learningMethodMenu()->aboutToShow();
        QVERIFY(w.sequenceAction()->isChecked());
        break;
    case 5:
        QVERIFY(wired(page, &ZRMyLessonsView::signalSetPushButtonFilecardEnabled, &w,
                      &ZRMainView::slotSetPushButtonFilecardEnabled));
        break;
    case 6:
        QVERIFY(wired(page, &ZRMyLessonsView::signalSetPushButtonLessonEnabledToMainView, &w,
                      &ZRMainView::slotSetPushButtonLessonEnabledToMainView));
        break;
    case 7:
    case 8:
    case 9: {
        openLesson(m_pZelle);
        QSplitter* splitter = page->splitterOverall();
        splitter->setSizes({200, 600});
        if (connection == 7) {
            splitter->setSizes({0, 800});
            w.viewCompleteAction()->trigger();
            QVERIFY(splitter->sizes().at(0) > 0);
        } else {
            (connection == 8 ? w.viewWithoutSidebarAction() : w.viewSingleFileCardAction())
                ->trigger();
            QCOMPARE(splitter->sizes().at(0), 0);
        }
        break;
    }
    case 10: {
        const int before = m_pPaneCalls->fonts;
        emit f.optionView->signalFontChanged();
        QCOMPARE(m_pPaneCalls->fonts, before + 1);
        break;
    }
    case 15:
        QVERIFY(wired(bar->m_pLogoAction, &QAction::triggered, &w, &ZRMainView::slotMindorraMenu));
        break;
    case 16:
        pageAfter(bar->m_pHomeAction, ZRMainView::OptionsPage, ZRMainView::HomePage);
        break;
    case 17:
        pageAfter(bar->m_pLearnAction, ZRMainView::HomePage, ZRMainView::LearnPage);
        break;
    case 18:
        pageAfter(bar->m_pEditAction, ZRMainView::HomePage, ZRMainView::LessonsPage);
        break;
    case 19:
        pageAfter(bar->m_pStatisticsAction, ZRMainView::HomePage, ZRMainView::StatisticsPage);
        break;
    case 20:
        pageAfter(bar->m_pOptionsAction, ZRMainView::HomePage, ZRMainView::OptionsPage);
        break;
    case 21:
        QVERIFY(wired(f.homeView, &ZRNewHomeview::signalOpenShopInExternalBrowser, &w,
                      &ZRMainView::slotOpenShopInExternalBrowser));
        break;
    case 22:
        QVERIFY(wired(bar->m_pSyncAction, &QAction::triggered, &w, &ZRMainView::slotStartSync));
        break;
    case 23:
        f.lineEditSearch->setText(QStringLiteral("Zelle"));
        QVERIFY(!f.widgetSearchBar->isHidden());
        f.lineEditSearch->clear();
        QVERIFY(f.widgetSearchBar->isHidden());
        break;
    case 24:
        f.widgetSearchBar->show();
        emit page->signalLeaveSearchStatus(QString());
        QVERIFY(f.widgetSearchBar->isHidden());
        break;
    case 25:
        QVERIFY(wired(f.actionSignOut, &QAction::triggered, &w, &ZRMainView::slotSignoutUser));
        break;
    case 26:
    case 27:
    case 28:
    case 29: {
        QMenu* menus[] = {f.menuLesson, f.menuCategory, f.menuFilecard, w.viewMenu()};
        openLesson(m_pZelle);
        f.actionRemoveLesson->setEnabled(false);
        f.subMenuMoveLesson->clear();
        emit menus[connection - 26]->aboutToShow();
        QCOMPARE(f.subMenuMoveLesson->actions().size(), 3);
        QVERIFY(f.actionRemoveLesson->isEnabled());
        break;
    }
    case 30: {
        openLesson(m_pLeer);
        w.toggleMenuEntries();
        QAction* entry = f.subMenuMoveLesson->actions().at(1);
        QCOMPARE(entry->data().toInt(), m_pBiologieToo->id());
        emit f.subMenuMoveLesson->triggered(entry);
        QCOMPARE(categoryOf(m_pLeer->id()), m_pBiologieToo->id());
        break;
    }
    case 31: {
        openLesson(m_pZelle, true);
        const int chosen = ZRCurrentSelection::instance()->getCurrentFileCard()->id();
        emit f.submenuMoveCardToBoxFromFilecard->triggered(f.actionMoveToBox3);
        QCOMPARE(boxOf(chosen), 3);
        break;
    }
    case 32: {
        openLesson(m_pZelle);
        // Zelle has a sub-lesson: the question with the move-all choice, answered yes.
        const auto choice = answerWith(QStringLiteral("yes"));
        emit f.submenuMoveCardsToBoxFromLesson->triggered(f.actionMoveToBox5Lesson);
        for (int card : qAsConst(m_zelleCards)) {
            QCOMPARE(boxOf(card), 5);
        }
        break;
    }
    case 33: {
        openLesson(m_pZelle);
        QAction* email = f.submenuShareLesson->actions().at(1);
        // Zelle is not uploaded: the page names the channel, then refuses.
        const auto ok = answerWith(QStringLiteral("ok"));
        emit f.submenuShareLesson->triggered(email);
        QCOMPARE(page->shareChannel(), 2);
        break;
    }
    case 34:
        f.stackedWidget->setCurrentIndex(ZRMainView::HomePage);
        emit f.homeView->signalLearningRequested();
        QCOMPARE(w.currentPage(), int(ZRMainView::LearnPage));
        break;
    case 35:
        emit f.homeView->signalMylessonsviewRequested();
        QCOMPARE(w.currentPage(), int(ZRMainView::LessonsPage));
        break;
    case 36:
        QVERIFY(wired(ZRSyncService::instance(), &ZRSyncService::signalSyncSuccessful, &w,
                      &ZRMainView::slotSyncFinishedSuccessful));
        break;
    case 37:
        QVERIFY(wired(ZRSyncService::instance(), &ZRSyncService::signalSyncFailed, &w,
                      &ZRMainView::slotSyncFailed));
        break;
    case 38:
        QVERIFY(wired(ZRSyncService::instance(), &ZRSyncService::signalQuotaExceeded, &w,
                      &ZRMainView::slotSyncFailedQuotaExceeded));
        break;
    case 39:
        QVERIFY(wired(ZRSyncService::instance(), &ZRSyncService::signalSyncRequiresReauthentication,
                      &w, &ZRMainView::slotSyncRequiresReauthentication));
        break;
    case 40:
        QVERIFY(wired(ZRSyncService::instance(), &ZRSyncService::signalDatabaseVersionInvalid, &w,
                      &ZRMainView::slotDatabaseVersionInvalid));
        break;
    case 42:
    case 43: {
        const int selection =
            m_fixture.storeSelection(m_pBiologie->id(), 1, {m_pZelle->id(), m_pLeer->id()});
        QVERIFY(selection > 0);
        openLesson(m_pZelle);
        ZRTreeViewLearnSelection* tree = page->learnSelectionTree();
        QCOMPARE(page->learnSelectionModel()->rowCount(), 2);
        tree->setCurrentIndex(page->learnSelectionModel()->index(0, 0));
        (connection == 42 ? w.removeCurrentItemAction() : w.removeAllItemsAction())->trigger();
        QCOMPARE(m_fixture.storedSelection(m_pBiologie->id(), 1).size(), connection == 42 ? 1 : 0);
        break;
    }
    case 45:
        QVERIFY(wired(bar->m_pOptionsAction, &QAction::triggered, f.optionView,
                      &ZROptionViewNew::slotLoadAllOptions));
        break;
    case 46:
        QVERIFY(wired(f.lineEditSearch, &ZRSearchBox::signalSearchForFileCardsWith, &w,
                      &ZRMainView::slotSearchFilecards));
        break;
    case 47:
    case 48:
    case 49:
    case 50: {
        QPushButton* scopes[] = {f.pushButtonSearchAllLessons, f.pushButtonSearchQuestion,
                                 f.pushButtonSearchAnswer, f.pushButtonSearchCrib};
        f.lineEditSearch->setText(QStringLiteral("Kern"));
        QSignalSpy search(f.lineEditSearch, &ZRSearchBox::signalSearchForFileCardsWith);
        scopes[connection - 47]->click();
        QVERIFY(!search.isEmpty());
        QCOMPARE(search.last().at(0).toString(), QStringLiteral("Kern"));
        break;
    }
    case 51: {
        QStringList seen;
        const auto close = answerWith(QStringLiteral("closeButton"), &seen);
        f.actionAbout->trigger();
        QVERIFY(seen.contains(QStringLiteral("ZRAboutDialog")));
        break;
    }
    case 52: {
        ZRDesktopUrlRecorder recorder;
        f.actionHelp->trigger();
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl(ZRTextTable::text(25168))});
        break;
    }
    case 53: {
        openLesson(m_pZelle);
        int printed = -1;
        page->setPrintRunner(
            [&printed](const QList<ZRFileCard*>& cards, QWidget*) { printed = cards.size(); });
        const auto print = answerWith(QStringLiteral("ok"));
        f.actionPrintLesson->trigger();
        QCOMPARE(printed, 3);
        break;
    }
    case 54:
        emit f.adBannerWebView->signalHideAdBanner(true);
        QVERIFY(!f.adBannerWebView->isVisibleTo(&w));
        emit f.adBannerWebView->signalHideAdBanner(false);
        QVERIFY(f.adBannerWebView->isVisibleTo(&w));
        break;
    case 55: {
        QVERIFY(m_fixture.storeSelection(m_pBiologie->id(), 1, {m_pZelle->id()}) > 0);
        openLesson(m_pZelle);
        ZRTreeViewLearnSelection* tree = page->learnSelectionTree();
        tree->selectionModel()->select(page->learnSelectionModel()->index(0, 0),
                                       QItemSelectionModel::Select);
        QVERIFY(tree->selectionModel()->hasSelection());
        bar->m_pLearnAction->trigger();
        QVERIFY(!tree->selectionModel()->hasSelection());
        break;
    }
    case 56:
        QVERIFY(wired(f.actionCreateCategory, &QAction::triggered, page,
                      &ZRMyLessonsView::menuActionAddCategory));
        break;
    case 57: {
        openLesson(m_pLeer);
        QStringList seen;
        const auto cancel = answerWith(QStringLiteral("cancel"), &seen);
        f.actionCreateLesson->trigger();
        QVERIFY(seen.contains(ZRTextTable::text(5619)));
        break;
    }
    case 58:
        QVERIFY(wired(f.actionRemoveCategory, &QAction::triggered, page,
                      &ZRMyLessonsView::menuActionRemoveCategory));
        break;
    case 59:
        QVERIFY(wired(f.actionRenameCategory, &QAction::triggered, page,
                      &ZRMyLessonsView::menuActionRenameCategory));
        break;
    case 60:
        QVERIFY(wired(f.actionRenameLesson, &QAction::triggered, page,
                      &ZRMyLessonsView::menuActionRenameLesson));
        break;
    case 61:
        QVERIFY(wired(f.actionRemoveLesson, &QAction::triggered, page,
                      &ZRMyLessonsView::menuActionRemoveLesson));
        break;
    case 62:
        QVERIFY(wired(f.actionNewFilecard, &QAction::triggered, page,
                      &ZRMyLessonsView::menuActionAddFileCard));
        break;
    case 63:
        QVERIFY(wired(f.actionRemoveFilecard, &QAction::triggered, page,
                      &ZRMyLessonsView::menuActionRemoveFilecard));
        break;
    case 64:
        openLesson(m_pZelle, true);
        QVERIFY(ZRFileCardClipboard::instance()->isEmpty());
        f.actionCopyFilecard->trigger();
        QVERIFY(!ZRFileCardClipboard::instance()->isEmpty());
        break;
    case 65:
        QVERIFY(wired(f.actionPasteFilecard, &QAction::triggered, page,
                      &ZRMyLessonsView::menuActionPasteFilecard));
        break;
    case 66:
        QVERIFY(wired(f.actionImportContent, &QAction::triggered, page,
                      &ZRMyLessonsView::menuActionImportContent));
        break;
    case 67:
        QVERIFY(wired(f.actionExportContent, &QAction::triggered, page,
                      &ZRMyLessonsView::menuActionStartExport));
        break;
    case 68:
        QVERIFY(wired(f.actionExportCategory, &QAction::triggered, page,
                      &ZRMyLessonsView::menuActionExportCategory));
        break;
    case 69:
        QVERIFY(wired(f.actionImportFromCSV, &QAction::triggered, page,
                      &ZRMyLessonsView::menuActionImportFromCSV));
        break;
    case 71:
        QVERIFY(wired(f.actionImportVideoLesson, &QAction::triggered, page,
                      &ZRMyLessonsView::menuActionImportVideoLesson));
        break;
    case 72:
        QVERIFY(wired(f.actionImportEpubLesson, &QAction::triggered, page,
                      &ZRMyLessonsView::menuActionImportEpubLesson));
        break;
    case 73:
        QVERIFY(wired(f.actionImportAttachmentLesson, &QAction::triggered, page,
                      &ZRMyLessonsView::menuActionImportAttachmentLesson));
        break;
    case 74: {
        QWidget content;
        emit ZRShopDialogHandler::instance()->signalShowOverlay(&content, OVERLAY_DIMMING);
        QVERIFY(w.overlay()->isVisible());
        emit ZRShopDialogHandler::instance()->signalHideOverlay();
        QVERIFY(!w.overlay()->isVisible());
        break;
    }
    case 75:
    case 76:
        emit ZRShopDialogHandler::instance()->signalShowOverlay(0.5, OVERLAY_DIMMING);
        QVERIFY(w.overlay()->isVisible());
        emit ZRShopDialogHandler::instance()->signalHideOverlay();
        QVERIFY(!w.overlay()->isVisible());
        break;
    case 77:
        QVERIFY(wired(w.syncDialog(), &ZRSyncDialog::signalDialogConfirmed, &w,
                      &ZRMainView::slotSyncdialogConfirmed));
        break;
    case 78: {
        openLesson(m_pZelle);
        m_fixture.addLesson(m_pBiologie, nullptr, QStringLiteral("Importiert"));
        ZRCurrentSelection::instance()->setReloadNeeded(true);
        emit f.optionView->signalImportWizardDone();
        ZRCategoryLessonModel* model = page->lessonTree()->categoryLessonModel();
        QVERIFY(!model
                     ->match(model->index(0, 0), Qt::EditRole, QStringLiteral("Importiert"), 1,
                             Qt::MatchExactly | Qt::MatchRecursive)
                     .isEmpty());
        break;
    }
    case 79:
        QVERIFY(wired(f.stackedWidget, &QStackedWidget::currentChanged,
                      ZRMediaplayerController::instance(),
                      QOverload<>::of(&ZRMediaplayerController::stopPlaybackOnAllPlayers)));
        break;
    case 80: {
        openLesson(m_pZelle);
        QCOMPARE(page->currentCategoryIndex(), 0);
        emit f.statisticsView->signalCategoryIndexChanged(2);
        QCOMPARE(page->currentCategoryIndex(), 2);
        break;
    }
    case 85:
        f.stackedWidget->setCurrentIndex(ZRMainView::HomePage);
        emit page->signalStartLearning();
        QCOMPARE(w.currentPage(), int(ZRMainView::LearnPage));
        break;
    case 86:
    case 87:
    case 88: {
        const char* receivers[] = {SLOT(slotFullscreen()), SLOT(slotNormalscreen()),
                                   SLOT(slotQuit())};
        const char* emitters[] = {SIGNAL(signalVideoplayerIsEnteringFullscreen()),
                                  SIGNAL(signalVideoplayerIsLeavingFullscreen()),
                                  SIGNAL(signalVideoplayerQuitsAfterFullscreen())};
        QVERIFY(wiredByName(ZRGlobalObjectNotifier::instance(), emitters[connection - 86], &w,
                            receivers[connection - 86]));
        // Unique: a second connection attempt is refused.
        QVERIFY(!ZRGlobalObjectNotifier::instance()->connectToSignal(
            connection - 86, &w, receivers[connection - 86], Qt::UniqueConnection));
        break;
    }
    case 89:
        QVERIFY(wired(f.stackedWidget, &QStackedWidget::currentChanged, page,
                      &ZRMyLessonsView::slotMainTabChanged));
        break;
    case 90:
        f.widgetSearchBarWrapper->show();
        emit page->signalHideSearchBar();
        QVERIFY(f.widgetSearchBarWrapper->isHidden());
        break;
    case 91:
        f.widgetSearchBarWrapper->hide();
        emit page->signalShowSearchBar();
        QVERIFY(!f.widgetSearchBarWrapper->isHidden());
        break;
    case 11:
        QVERIFY(wired(learn, &ZRLearnView::signalTimerActive, &w,
                      &ZRMainView::slotTimerLableIsVisible));
        break;
    case 12:
        QVERIFY(
            wired(learn, &ZRLearnView::signalUpdateTimer, &w, &ZRMainView::slotTimerLableSetTime));
        break;
    case 13:
        f.stackedWidget->setCurrentIndex(ZRMainView::LearnPage);
        f.stackedWidgetSubMenu->setCurrentIndex(ZRMainView::LearnPage);
        emit learn->signalLearnDialogClosed();
        QCOMPARE(w.currentPage(), int(ZRMainView::LessonsPage));
        break;
    case 14: {
        QSignalSpy told(learn, &ZRLearnView::signalViewChanged);
        f.stackedWidget->setCurrentIndex(ZRMainView::StatisticsPage);
        QCOMPARE(told.count(), 1);
        break;
    }
    case 41: {
        QVERIFY(m_fixture.storeSelection(m_pBiologie->id(), 1, {m_pZelle->id()}) > 0);
        openLesson(m_pZelle);
        QList<int> selection;
        emit learn->signalGetCurrentLearnSelection(selection);
        QCOMPARE(selection, QList<int>{m_pZelle->id()});
        break;
    }
    case 44:
        QVERIFY(wired(f.pushButtonLearnEdit, &QPushButton::toggled, learn,
                      &ZRLearnView::slotStartEditing));
        break;
    case 70:
        QVERIFY(wired(learn, &ZRLearnView::signalLearnViewFileCardPath, &w,
                      &ZRMainView::slotLearnViewFileCardPath));
        break;
    case 81:
        QVERIFY(wired(f.buttonNoteEditorLearning, &QPushButton::clicked, learn,
                      &ZRLearnView::slotShowNoteEditor));
        break;
    case 82:
        QVERIFY(
            wired(learn, &ZRLearnView::signalShowNoteButton, &w, &ZRMainView::slotShowNotesButton));
        break;
    case 83:
        f.buttonNoteEditorLearning->show();
        emit learn->signalHideNoteButton();
        QVERIFY(f.buttonNoteEditorLearning->isHidden());
        break;
    case 84:
        QVERIFY(wired(learn, &ZRLearnView::signalEnableNoteButtonLearning, &w,
                      &ZRMainView::slotEnableNoteButton));
        break;
    default:
        QFAIL("no such connection");
    }
}

void tst_MainViewWiring::menuRulesFollowTheSelection_data()
{
    // Columns: the selection, the governed entries that are enabled, those hidden.
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("hidden");
    const QStringList imports{"actionImportVideoLesson", "actionImportfromEpub",
                              "actionImportEpubLesson", "actionImportAttachmentLesson"};
    const QStringList categoryEntries =
        QStringList{"actionRemoveCategory", "actionRenameCategory", "actionCreateLesson",
                    "actionImportContent",  "actionImportFromCSV",  "actionExportCategory",
                    "actionExportContent"} +
        imports;
    const QStringList lessonEntries{
        "viewWithoutSidebar",      "viewSingleFileCard", "actionRemoveLesson", "actionRenameLesson",
        "actionExportLessonToXML", "actionNewFilecard",  "actionPrintLesson",  "subMenuMoveLesson"};
    const QStringList readOnlyEntries{"viewWithoutSidebar",
                                      "viewSingleFileCard",
                                      "actionCopyFilecard",
                                      "actionPrintLesson",
                                      "submenuMoveCardsToBoxFromLesson",
                                      "submenuMoveCardToBoxFromFilecard"};
    const QStringList cardEntries{"actionCopyFilecard", "actionPasteFilecard",
                                  "submenuMoveCardsToBoxFromLesson", "actionRemoveFilecard",
                                  "submenuMoveCardToBoxFromFilecard"};

    QTest::newRow("nothing") << "nothing" << QStringList() << imports;
    QTest::newRow("writable category") << "category" << categoryEntries << QStringList();
    QTest::newRow("bought category, card, clipboard") << "bought" << readOnlyEntries << imports;
    QTest::newRow("exam category, card, clipboard") << "exam" << readOnlyEntries << imports;
    QTest::newRow("empty lesson") << "empty lesson" << categoryEntries + lessonEntries
                                  << QStringList();
    QTest::newRow("lesson in the cloud with sub-lessons only")
        << "cloud sublessons"
        << categoryEntries + lessonEntries +
               QStringList{"submenuShareLesson", "submenuMoveCardsToBoxFromLesson"}
        << QStringList();
    QTest::newRow("negative cloud id, cards")
        << "negative cloud"
        << categoryEntries + lessonEntries + QStringList{"submenuMoveCardsToBoxFromLesson"}
        << QStringList();
    QTest::newRow("media lesson") << "media"
                                  << categoryEntries + QStringList{"actionRemoveLesson",
                                                                   "actionRenameLesson",
                                                                   "subMenuMoveLesson"}
                                  << QStringList();
    QTest::newRow("card and clipboard")
        << "card" << categoryEntries + lessonEntries + cardEntries << QStringList();
}

void tst_MainViewWiring::menuRulesFollowTheSelection()
{
    QFETCH(QString, selection);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, hidden);

    // The selection is set straight on the current selection: the rules read nothing
    // else.
    ZRCategory category;
    category.setId(41);
    ZRLesson lesson;
    lesson.setId(42);
    ZRFileCard card;
    card.setId(m_zelleCards.value(0));
    ZRCurrentSelection* current = ZRCurrentSelection::instance();
    current->clear();
    if (selection != QLatin1String("nothing")) {
        current->setCurrentCategory(&category);
    }
    if (selection == QLatin1String("bought") || selection == QLatin1String("exam")) {
        (selection == QLatin1String("bought") ? category.setCommercialCategory(true)
                                              : category.setExamCategory(true));
        lesson.appendFileCard(new ZRFileCard(&lesson));
        current->setCurrentLesson(&lesson);
        current->setCurrentFileCard(&card);
        ZRFileCardClipboard::instance()->addFileCard(&card);
    } else if (selection == QLatin1String("empty lesson")) {
        current->setCurrentLesson(&lesson);
    } else if (selection == QLatin1String("cloud sublessons")) {
        lesson.setCloudID(7);
        lesson.sublessons() << new ZRLesson(&lesson);
        current->setCurrentLesson(&lesson);
    } else if (selection == QLatin1String("negative cloud")) {
        lesson.setCloudID(-3);
        lesson.appendFileCard(new ZRFileCard(&lesson));
        current->setCurrentLesson(&lesson);
    } else if (selection == QLatin1String("media")) {
        lesson.setMediaType(true);
        current->setCurrentLesson(&lesson);
    } else if (selection == QLatin1String("card")) {
        lesson.appendFileCard(new ZRFileCard(&lesson));
        current->setCurrentLesson(&lesson);
        current->setCurrentFileCard(&card);
        ZRFileCardClipboard::instance()->addFileCard(&card);
    }

    Ui_ZRMainView& f = ui();
    const QList<std::pair<QString, QObject*>> governed{
        {"actionRemoveCategory", f.actionRemoveCategory},
        {"actionRenameCategory", f.actionRenameCategory},
        {"actionCreateLesson", f.actionCreateLesson},
        {"actionImportContent", f.actionImportContent},
        {"actionImportFromCSV", f.actionImportFromCSV},
        {"actionExportCategory", f.actionExportCategory},
        {"actionExportContent", f.actionExportContent},
        {"viewWithoutSidebar", window().viewWithoutSidebarAction()},
        {"viewSingleFileCard", window().viewSingleFileCardAction()},
        {"actionRemoveLesson", f.actionRemoveLesson},
        {"actionRenameLesson", f.actionRenameLesson},
        {"submenuShareLesson", f.submenuShareLesson},
        {"actionImportVideoLesson", f.actionImportVideoLesson},
        {"actionImportfromEpub", f.actionImportfromEpub},
        {"actionImportEpubLesson", f.actionImportEpubLesson},
        {"actionImportAttachmentLesson", f.actionImportAttachmentLesson},
        {"actionExportLessonToXML", f.actionExportLessonToXML},
        {"actionNewFilecard", f.actionNewFilecard},
        {"actionCopyFilecard", f.actionCopyFilecard},
        {"actionPasteFilecard", f.actionPasteFilecard},
        {"actionPrintLesson", f.actionPrintLesson},
        {"subMenuMoveLesson", f.subMenuMoveLesson},
        {"submenuMoveCardsToBoxFromLesson", f.submenuMoveCardsToBoxFromLesson},
        {"actionRemoveFilecard", f.actionRemoveFilecard},
        {"submenuMoveCardToBoxFromFilecard", f.submenuMoveCardToBoxFromFilecard}};
    QCOMPARE(window().menuEntryRules()->actionRules().size() +
                 window().menuEntryRules()->widgetRules().size(),
             governed.size());

    // Some other code hid an entry whose rule does not hide: the rules show it again.
    f.actionRemoveCategory->setVisible(false);
    emit f.menuLesson->aboutToShow();
    QStringList nowEnabled;
    QStringList nowHidden;
    for (const auto& entry : governed) {
        if (auto* action = qobject_cast<QAction*>(entry.second)) {
            if (action->isEnabled()) {
                nowEnabled << entry.first;
            }
            if (!action->isVisible()) {
                nowHidden << entry.first;
            }
        } else if (qobject_cast<QWidget*>(entry.second)->isEnabled()) {
            nowEnabled << entry.first;
        }
    }
    std::sort(enabled.begin(), enabled.end());
    std::sort(nowEnabled.begin(), nowEnabled.end());
    QCOMPARE(nowEnabled, enabled);
    QCOMPARE(nowHidden, hidden);
    // Entries without a rule keep their state; the audio import stays hidden.
    QVERIFY(window().viewCompleteAction()->isEnabled());
    QVERIFY(!f.actionImportAudioLesson->isVisible());

    current->clear();
    ZRFileCardClipboard::instance()->clear();
}

void tst_MainViewWiring::menuButtonsOpenTheirMenusWithTheRulesApplied()
{
    openLesson(m_pAtlas);
    Ui_ZRMainView& f = ui();
    struct Seen
    {
        bool shown = false;
        QStringList enabled;
    };
    auto click = [](QPushButton* button) {
        auto seen = std::make_shared<Seen>();
        ZRPopupResponder responder([seen](QMenu* menu) {
            seen->shown = true;
            for (QAction* action : menu->actions()) {
                if (action->isEnabled() && !action->isSeparator() && action->isVisible()) {
                    seen->enabled << (action->menu() ? action->menu()->objectName()
                                                     : action->objectName());
                }
            }
            menu->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // The caller checks whether the menu came.
        static_cast<void>(QTest::qWaitFor([&seen]() { return seen->shown; }));
        return *seen;
    };
    // Atlas lies in a bought category: the lesson menu offers only what reads.
    const Seen lesson = click(f.pushButtonLesson);
    QVERIFY(lesson.shown);
    QVERIFY(lesson.enabled.contains(QStringLiteral("actionPrintLesson")));
    QVERIFY(!lesson.enabled.contains(QStringLiteral("actionRemoveLesson")));
    QVERIFY(!lesson.enabled.contains(QStringLiteral("subMenuMoveLesson")));
    const Seen categories = click(f.pushButtonCategories);
    QVERIFY(categories.shown);
    QVERIFY(categories.enabled.contains(QStringLiteral("actionCreateCategory")));
    QVERIFY(!categories.enabled.contains(QStringLiteral("actionRemoveCategory")));

    // A writable lesson of the same page.
    openLesson(m_pZelle, true);
    const Seen writable = click(f.pushButtonLesson);
    QVERIFY(writable.shown);
    QVERIFY(writable.enabled.contains(QStringLiteral("actionRemoveLesson")));
    QVERIFY(writable.enabled.contains(QStringLiteral("subMenuMoveLesson")));
    const Seen cards = click(f.pushButtonFileCard);
    QVERIFY(cards.shown);
    QVERIFY(cards.enabled.contains(QStringLiteral("actionRemoveFilecard")));
    QVERIFY(cards.enabled.contains(QStringLiteral("submenuMoveCardToBoxFromFilecard")));
    QVERIFY(!cards.enabled.contains(QStringLiteral("actionPasteFilecard")));
}

void tst_MainViewWiring::moveLessonMenuListsCategoriesByIdAndMovesIntoEach()
{
    openLesson(m_pLeer);
    Ui_ZRMainView& f = ui();
    emit f.menuLesson->aboutToShow();
    emit f.menuLesson->aboutToShow();
    // Opened twice: one entry per category in the learner's order, the bought one
    // disabled under its fixed title; the form's own entry is gone.
    const QList<QAction*> entries = f.subMenuMoveLesson->actions();
    QCOMPARE(entries.size(), 3);
    QVERIFY(!entries.contains(f.moveLessonAction1));
    QCOMPARE(entries.at(0)->text(), QStringLiteral("Biologie"));
    QCOMPARE(entries.at(1)->text(), QStringLiteral("Biologie"));
    QCOMPARE(entries.at(2)->text(), m_pBought->displayTitle());
    QCOMPARE(entries.at(0)->data().toInt(), m_pBiologie->id());
    QCOMPARE(entries.at(1)->data().toInt(), m_pBiologieToo->id());
    QVERIFY(entries.at(0)->isEnabled() && entries.at(1)->isEnabled());
    QVERIFY(!entries.at(2)->isEnabled());
    QVERIFY(f.subMenuMoveLesson->isEnabled());

    // Into the second category of the title, then back into the first.
    emit f.subMenuMoveLesson->triggered(entries.at(1));
    QCOMPARE(categoryOf(m_pLeer->id()), m_pBiologieToo->id());
    const int leerId = m_pLeer->id();
    ZRCurrentSelection::instance()->setIds(m_pBiologieToo->id(), leerId, -1);
    ZRCurrentSelection::instance()->setReloadNeeded(true);
    window().slotEditView();
    QCOMPARE(ZRCurrentSelection::instance()->getCurrentLesson()->id(), leerId);
    emit f.menuLesson->aboutToShow();
    emit f.subMenuMoveLesson->triggered(f.subMenuMoveLesson->actions().at(0));
    QCOMPARE(categoryOf(leerId), m_pBiologie->id());
}

void tst_MainViewWiring::boxMenusMoveSelectedCardsOrTheWholeLesson()
{
    Ui_ZRMainView& f = ui();
    // The box entries carry their numbers; platform themes may change their texts.
    QAction* cardBoxes[] = {f.actionMoveToBox1, f.actionMoveToBox2, f.actionMoveToBox3,
                            f.actionMoveToBox4, f.actionMoveToBox5, f.actionMoveToBox6};
    for (int box = 0; box < 6; ++box) {
        QCOMPARE(cardBoxes[box]->data().toInt(), box + 1);
        cardBoxes[box]->setText(QLatin1Char('&') + cardBoxes[box]->text());
    }
    openLesson(m_pZelle, true);
    const int chosen = ZRCurrentSelection::instance()->getCurrentFileCard()->id();
    emit f.submenuMoveCardToBoxFromFilecard->triggered(f.actionMoveToBox3);
    QCOMPARE(boxOf(chosen), 3);
    for (int card : qAsConst(m_zelleCards)) {
        if (card != chosen) {
            QCOMPARE(boxOf(card), 1);
        }
    }
    f.actionMoveToBox4Lesson->setText(QStringLiteral("&Box"));
    QCOMPARE(f.actionMoveToBox4Lesson->data().toInt(), 4);
    const auto yes = answerWith(QStringLiteral("yes"));
    emit f.submenuMoveCardsToBoxFromLesson->triggered(f.actionMoveToBox4Lesson);
    for (int card : qAsConst(m_zelleCards)) {
        QCOMPARE(boxOf(card), 4);
    }
}

void tst_MainViewWiring::learningMethodMenuChecksTheStoredMethod_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("checked"); // 0 random, 1 long-time, 2 sequence, -1 none
    QTest::newRow("random") << 0 << 0;
    QTest::newRow("long-time") << 1 << 1;
    QTest::newRow("sequence") << 2 << 2;
    QTest::newRow("another number") << 7 << -1;
    QTest::newRow("missing") << -2 << -1;
}

void tst_MainViewWiring::learningMethodMenuChecksTheStoredMethod()
{
    QFETCH(int, stored);
    QFETCH(int, checked);
    ZRMainView& w = window();
    w.sequenceAction()->setChecked(true);
    if (stored == -2) {
        QVERIFY(ZRLessonTreeFixture::exec(
            QStringLiteral("DELETE FROM ZROption WHERE option_key = 'current_learnengine'")));
    } else {
        storeCurrentLearnEngine(stored);
    }
    QAction* entries[] = {w.randomAction(), w.longTimeAction(), w.sequenceAction()};
    w.slotUpdateLearningMethodMenu();
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(entries[i]->isChecked(), i == checked);
    }
    // The menu refreshes before it opens.
    storeCurrentLearnEngine(1);
    ZRPopupResponder responder([](QMenu* menu) { menu->close(); });
    QTest::mouseClick(ui().pushButtonLearnMode, Qt::LeftButton);
    QTRY_VERIFY(responder.shown());
    QVERIFY(w.longTimeAction()->isChecked());
}

// The options page's box and the learning-method menu show and set one method, both
// ways, and both show it again after the next start.
void tst_MainViewWiring::optionsBoxAndLearningMethodMenuShareOneMethod()
{
    openLesson(m_pZelle);
    // The method in use is long-time (init): the options page opens on it.
    auto* box = ui().optionView->findChild<ZRComboBoxLearningMethods*>(
        QStringLiteral("comboBoxLearningMethods"));
    QVERIFY(box);
    window().mainToolBar()->m_pOptionsAction->trigger();
    QTRY_COMPARE(window().currentPage(), int(ZRMainView::OptionsPage));
    QCOMPARE(box->currentLearningMethod(), ZRLearningMethod::longTime());

    // Chosen on the options page, the method is the one the menu checks and the card
    // table shows.
    chooseInBox(box, ZRLearningMethod::sequence().id());
    QCOMPARE(currentLearningMethod(), ZRLearningMethod::sequence());
    QCOMPARE(lessons()->cardTable()->fileCardsModel()->learningMethod(),
             ZRLearningMethod::sequence());
    QCOMPARE(checkedMenuEntry(), window().sequenceAction());

    // Chosen in the menu, it is the one the options page opens on; chosen again, it is
    // not written again.
    ZRTestClock clock(QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC));
    chooseInMenu(window().randomAction());
    QCOMPARE(currentLearningMethod(), ZRLearningMethod::random());
    const auto changeTime = []() {
        return ZRTestSql::value(QStringLiteral("SELECT object_changed_timestamp FROM ZROption "
                                               "WHERE option_key = 'current_learnengine'"))
            .toLongLong();
    };
    const qint64 chosenAt = changeTime();
    clock.set(QDateTime(QDate(2026, 12, 1), QTime(9, 5), Qt::UTC));
    chooseInMenu(window().randomAction());
    QCOMPARE(changeTime(), chosenAt);
    window().mainToolBar()->m_pOptionsAction->trigger();
    QTRY_COMPARE(window().currentPage(), int(ZRMainView::OptionsPage));
    QCOMPARE(box->currentLearningMethod(), ZRLearningMethod::random());

    // The next start shows it in both.
    chooseInBox(box, ZRLearningMethod::longTime().id());
    m_pWindow.reset();
    ZRCurrentSelection::deleteInstance();
    m_pWindow = std::make_unique<ZRMainView>(nullptr, new RecordingPane(m_pPaneCalls));
    window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    window().mainToolBar()->m_pOptionsAction->trigger();
    QTRY_COMPARE(window().currentPage(), int(ZRMainView::OptionsPage));
    box = ui().optionView->findChild<ZRComboBoxLearningMethods*>(
        QStringLiteral("comboBoxLearningMethods"));
    QCOMPARE(box->currentLearningMethod(), ZRLearningMethod::longTime());
    openLesson(m_pZelle);
    QCOMPARE(checkedMenuEntry(), window().longTimeAction());
}

void tst_MainViewWiring::chooseInBox(QComboBox* box, int index)
{
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
    ZRComboBoxClicks::choose(box, index);
}

QAction* tst_MainViewWiring::checkedMenuEntry()
{
    QAction* checked = nullptr;
    ZRPopupResponder responder([&checked](QMenu* menu) {
        for (QAction* entry : menu->actions()) {
            if (entry->isChecked()) {
                checked = entry;
            }
        }
        menu->close();
    });
    QTest::mouseClick(ui().pushButtonLearnMode, Qt::LeftButton);
    [&]() { QTRY_VERIFY(responder.shown()); }();
    return checked;
}

void tst_MainViewWiring::chooseInMenu(QAction* entry)
{
    ZRPopupResponder responder([entry](QMenu* menu) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    });
    QTest::mouseClick(ui().pushButtonLearnMode, Qt::LeftButton);
    QTRY_VERIFY(responder.shown());
    QTRY_VERIFY(!responder.menu() || !responder.menu()->isVisible());
}

void tst_MainViewWiring::printActsOnlyOnTheLessonsPage()
{
    openLesson(m_pZelle);
    int printed = 0;
    lessons()->setPrintRunner([&printed](const QList<ZRFileCard*>&, QWidget*) { ++printed; });
    for (QAction* page :
         {window().mainToolBar()->m_pHomeAction, window().mainToolBar()->m_pStatisticsAction}) {
        page->trigger();
        ZRModalResponder none([](QWidget* dialog) { dialog->close(); }, 20);
        window().slotPrint();
        // Lets the responder's turns run out, so no dialog opens meanwhile and none of a
        // later case is closed by it.
        QTest::qWait(100);
        QVERIFY(!none.answered());
    }
    QCOMPARE(printed, 0);
}

void tst_MainViewWiring::pageSwitchesCallIntoTheLessonsPage()
{
    ZRMainView& w = window();
    ZRMainToolBar* bar = w.mainToolBar();
    // The lessons page commits the card editor's edits before it reloads.
    const int commits = m_pPaneCalls->commits;
    bar->m_pEditAction->trigger();
    QVERIFY(m_pPaneCalls->commits > commits);

    // The statistics page opens on the lessons page's category.
    openLesson(m_pAtlas);
    QCOMPARE(lessons()->currentCategoryIndex(), 2);
    bar->m_pStatisticsAction->trigger();
    QCOMPARE(w.currentPage(), int(ZRMainView::StatisticsPage));
    QCOMPARE(ui().statisticsView->categoryId(), m_pBought->id());

    // Leaving the lessons page keeps its choice in the current selection.
    openLesson(m_pZelle, true);
    const int card = ZRCurrentSelection::instance()->getCurrentFileCard()->id();
    bar->m_pHomeAction->trigger();
    QCOMPARE(w.currentPage(), int(ZRMainView::HomePage));
    QCOMPARE(ZRCurrentSelection::instance()->currentLessonId(), m_pZelle->id());
    QCOMPARE(ZRCurrentSelection::instance()->currentFileCardId(), card);
}

void tst_MainViewWiring::syncReminderWaitsUntilTheWindowIsShown()
{
    // More changed cards than the reminder's limit.
    QVERIFY(ZRLessonTreeFixture::exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "1200) INSERT INTO ZRFileCard (id, fk_lesson_filecard, cloudID, "
                       "plain_question, changed) SELECT 5000 + i, %1, 0, 'card', 1 FROM n")
            .arg(m_pLeer->id())));
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    user->setLastSyncReminder(QDateTime());
    QVERIFY(getDatabase()->storeUser(user));

    auto window = std::make_unique<ZRMainView>();
    QList<bool> visibleWhenAsked;
    ZRSyncService::instance()->setQuestion(
        [&](QWidget* parent, const QString&, const QString&, const QString&, const QString&) {
            visibleWhenAsked << (parent != nullptr && parent->isVisible());
            return false;
        });
    window->show();
    ZRSyncService::instance()->setQuestion([](QWidget*, const QString&, const QString&,
                                              const QString&, const QString&) { return false; });
    QCOMPARE(visibleWhenAsked, QList<bool>{true});
}

void tst_MainViewWiring::comboBoxesGetOwnPopupViewsAndScrollBarsNoMenu()
{
    const QList<QComboBox*> combos = window().findChildren<QComboBox*>();
    QVERIFY(!combos.isEmpty());
    for (QComboBox* combo : combos) {
        auto* list = qobject_cast<QListView*>(combo->view());
        QVERIFY2(list != nullptr, qPrintable(combo->objectName()));
        if (qobject_cast<QFontComboBox*>(combo) == nullptr) {
            QCOMPARE(QString::fromLatin1(list->metaObject()->className()),
                     QStringLiteral("QListView"));
        }
    }
    for (QScrollBar* bar : window().findChildren<QScrollBar*>()) {
        QCOMPARE(bar->contextMenuPolicy(), Qt::NoContextMenu);
    }
}

ZR_WEBENGINE_TEST_MAIN(tst_MainViewWiring)
#include "tst_mainviewwiring.moc"

void tst_MainViewWiring::leaveGuardAsksOnlyWhileASequenceSessionHasCards_data()
{
    // The button the learner clicks; empty when no question may come.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("cardsLeft");
    // Whether the learner leaves for the home page or starts a synchronisation.
    QTest::addColumn<bool>("bySync");
    QTest::newRow("no keeps the session") << QStringLiteral("no") << true << false;
    QTest::newRow("yes stops it") << QStringLiteral("yes") << true << false;
    QTest::newRow("nothing left: stopped unasked") << QString() << false << false;
    QTest::newRow("sync, no keeps the session") << QStringLiteral("no") << true << true;
}

void tst_MainViewWiring::leaveGuardAsksOnlyWhileASequenceSessionHasCards()
{
    QFETCH(QString, answer);
    QFETCH(bool, cardsLeft);
    QFETCH(bool, bySync);
    const int sequence = ZRLearningMethod::sequence().id();
    storeCurrentLearnEngine(sequence);
    QVERIFY(m_fixture.storeSelection(m_pBiologie->id(), sequence, {m_pZelle->id()}) > 0);
    openLesson(m_pZelle);
    ZRMainView& w = window();
    ZRMainToolBar* bar = w.mainToolBar();
    ZRLearnView* learn = ui().learnView;
    QTest::mouseClick(bar->widgetForAction(bar->m_pLearnAction), Qt::LeftButton);
    QCOMPARE(w.currentPage(), int(ZRMainView::LearnPage));
    QVERIFY(learn->controller() != nullptr);
    QVERIFY(learn->isSequenceSessionUnfinished());
    QVERIFY(learn->isTimerInUse());
    if (!cardsLeft) {
        QVERIFY(ZRLessonTreeFixture::exec(
            QStringLiteral("DELETE FROM ZRFileCard WHERE fk_lesson_filecard = %1")
                .arg(m_pZelle->id())));
    }

    // The question is answered however many turns the window takes to ask it; where
    // none may come, any box would be recorded (and rejected).
    ZRErrorBoxAnswerer boxes(answer);
    QTest::mouseClick(bar->widgetForAction(bySync ? bar->m_pSyncAction : bar->m_pHomeAction),
                      Qt::LeftButton);
    if (answer.isEmpty()) {
        QTest::qWait(100);
    }
    QCOMPARE(boxes.shown.size(), answer.isEmpty() ? 0 : 1);
    if (answer == QLatin1String("no")) {
        QVERIFY2(boxes.saw(ZRTextTable::text(bySync ? 27271 : 13626)),
                 qPrintable(boxes.shown.join(" / ")));
        QVERIFY(bar->m_pSyncAction->isEnabled());
        QCOMPARE(w.currentPage(), int(ZRMainView::LearnPage));
        QVERIFY(bar->m_pLearnAction->isChecked());
        QVERIFY(learn->isTimerInUse());
        QVERIFY(learn->controller() != nullptr);
        return;
    }
    QCOMPARE(w.currentPage(), int(ZRMainView::HomePage));
    QVERIFY(!learn->isTimerInUse());
    QTRY_VERIFY(learn->controller() == nullptr);
}
