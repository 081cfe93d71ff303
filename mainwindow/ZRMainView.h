#pragma once

#include "ZRCloudReply.h"
#include "ZRErrorObj.h"
#include "ZROverlayType.h"
#include "ZRSynchronizerUpload.h"
#include "ZRUpdaterUi.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTime>

#include <memory>

class QAction;
class QMenu;
class ZRCardEditorPane;
class ZRMainToolBar;
class ZRMenuEntryRules;
class ZRMyLessonsView;
class ZROverlay;
class ZRSyncDialog;
class Ui_ZRMainView;

// The program's main window: a tool bar whose page actions switch a stack of five
// pages (home, learn, lessons, statistics, options) together with the stack of
// their control rows, the advertisement banner at the right and a status row. It
// stays hidden until a learner has signed in; show() then prepares the pages for that
// learner, restores the learner's own window geometry and opens the home page.
// Closing stores the geometry and closes every window of the program.
//
// The learning page is not part of the program yet: its stack slot (index 1) is an
// empty page, and the steps of the page switches that belong to it are left out until
// it joins.
class ZRMainView : public QMainWindow
{
    Q_OBJECT
public:
    enum Page
    {
        HomePage = 0,
        LearnPage = 1,
        LessonsPage = 2,
        StatisticsPage = 3,
        OptionsPage = 4
    };

    // The lessons page takes the card editor pane (a blank one when null).
    explicit ZRMainView(QWidget* parent = nullptr, ZRCardEditorPane* cardEditor = nullptr);
    ~ZRMainView() override;

    QSize minimumSizeHint() const override;

    // The form and the tool bar, for the program's own wiring and the tests.
    Ui_ZRMainView* ui() const { return m_pUi.get(); }
    ZRMainToolBar* mainToolBar() const { return m_pMainToolBar; }
    ZROverlay* overlay() const { return m_pOverlay; }
    QMenu* logoMenu() const { return m_pLogoMenu; }
    QMenu* learningMethodMenu() const { return m_pLearningMethodMenu; }
    QMenu* viewMenu() const { return m_pViewMenu; }
    QMenu* learnSelectionMenu() const { return m_pLearnSelectionMenu; }
    QAction* longTimeAction() const { return m_pLongTimeAction; }
    QAction* randomAction() const { return m_pRandomAction; }
    QAction* sequenceAction() const { return m_pSequenceAction; }
    QAction* viewCompleteAction() const { return m_pViewCompleteAction; }
    QAction* viewWithoutSidebarAction() const { return m_pViewWithoutSidebarAction; }
    QAction* viewSingleFileCardAction() const { return m_pViewSingleFileCardAction; }
    QAction* removeCurrentItemAction() const { return m_pRemoveCurrentItemAction; }
    QAction* removeAllItemsAction() const { return m_pRemoveAllItemsAction; }
    ZRMenuEntryRules* menuEntryRules() const { return m_pMenuEntryRules.get(); }
    ZRSyncDialog* syncDialog() const { return m_pSyncDialog.get(); }
    bool isOverlayShownForSync() const { return m_overlayShownForSync; }
    // Whether the two logout connections stand.
    bool isWaitingForLogout() const { return !m_logoutRequests.isEmpty(); }
    // The update check that start-up starts (slotStartLoaderLater).
    ZRUpdaterUi* updater() { return &m_updater; }
    // The index both stacks show.
    int currentPage() const;

    // The size of the form, which a first sign-in keeps when no geometry is stored.
    static constexpr int kFormWidth = 1119;
    static constexpr int kFormHeight = 800;

signals:
    void signalUserSignedOut();
    void signalReAuthSSO();
    // Declared for the login window's wiring; nothing emits it.
    void signalUserSignedIn();

public slots:
    // Prepares the pages for the signed-in learner and shows the window on the home
    // page with the learner's stored geometry (the form's size when none is stored).
    void show();
    void slotHomeView();
    void slotLearnView();
    void slotEditView(bool proof = true);
    void slotStatisticsView();
    void slotOptionView();
    void slotControlsVisible(bool visible);
    void slotShowSearchBar(const QString& searchText);
    void slotHideOrShowBanner(bool hide);
    void slotShowOverlay(QWidget* content, ZROverlayType type = OVERLAY_DIMMING);
    void slotShowOverlay(double opacity = 0.7, ZROverlayType type = OVERLAY_DIMMING);
    void slotHideOverlay();
    // Sets every visible text of the window in the program language.
    void retranslateUi();
    // Refills the move-lesson sub-menu with the learner's categories, then enables,
    // disables and hides the menu entries for the current selection.
    void toggleMenuEntries();
    // Checks the entry of the stored learning method (none when none is stored).
    void slotUpdateLearningMethodMenu();
    // The menus' moves: the action carries the target category's id or the box number
    // (1 to 6) in its data.
    void slotMoveLessonToCategory(QAction* action);
    void slotMoveCardToBoxFromFilecard(QAction* action);
    void slotMoveCardToBoxFromLesson(QAction* action);
    // Prints the current lesson's cards while the lessons page is shown.
    void slotPrint();
    void slotShowAbout();
    void slotShowHelp();

    // ---- Synchronisation display, small slots, sign-out and card search ----
    // (declared here for the wiring; their bodies are at the end of ZRMainView.cpp)
    //
    // Synchronisation: slotStartSync() refuses to start (the sync action enabled again,
    // the overlay down) without a cloud account id, while a synchronisation runs or when
    // the learner does not confirm changed legal documents; otherwise it dims the window
    // and shows the sync dialog, whose progress follows the sync service. A failure,
    // an exceeded quota, an invalid database version or a demand for a new sign-on takes
    // the display down at once (abortSyncDisplay); a success leaves it up, the sync
    // action disabled, until the learner confirms the dialog, which reloads every page.
    //
    // Sign-out: slotSignoutUser() forgets the remembered login right after the leave
    // guard, sends the logout (operation 2, which keeps the server's sign-on session for
    // the login steps) and deletes the cookie jar's cookies of the service's address, so
    // the session is gone for this client; then it stores the window geometry, resets the
    // pages and emits signalUserSignedOut(), also when storing the geometry fails. The
    // two logout connections are unique and take only this window's own logout requests'
    // answers and errors; the first of them, or a failed reset, removes them.
    void slotStartSync();
    void slotSyncFinishedSuccessful();
    void slotSyncFailed(QString errorMessage);
    void slotSyncFailedQuotaExceeded(QString message, ZRSynchronizerUpload::ZRQuotaExceedType type);
    void slotSyncRequiresReauthentication();
    void slotSyncCancelled();
    void slotDatabaseVersionInvalid();
    void slotSyncdialogConfirmed();
    void slotMindorraMenu();
    void slotOpenShopInExternalBrowser();
    void slotLearnViewFileCardPath(QString category, QString lesson);
    void slotTimerLableIsVisible(bool visible);
    void slotTimerLableSetTime(QTime time);
    void slotShowNotesButton(bool hasNotes);
    void slotEnableNoteButton(bool enabled);
    void slotFullscreen();
    void slotNormalscreen();
    void slotQuit();
    void slotSetPushButtonFilecardEnabled(bool enabled);
    void slotSetPushButtonLessonEnabledToMainView(bool enabled);
    void slotSignoutUser();
    void slotUserLoggedOut();
    void slotLogoutError(ErrorObject* error_obj);
    // Searches the cards of the lessons page in the scope of the four scope buttons.
    void slotSearchFilecards(QString searchFor);
    // ---- end of the synchronisation display, small slots, sign-out and card search ----

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createOwnMenus();
    void registerMenuRules();
    void connectPages();
    void connectServices();
    // The learning page's signals to the window and the lessons page.
    void connectLearnPage();
    // The form's category, lesson and card actions to the lessons page.
    void connectMenuActions();
    void fillMoveLessonMenu();
    // Asks whether to synchronise now when one is due, and starts it on yes. Before
    // the window is shown the question waits until show() has shown it.
    void remindToSyncIfDue();
    // Disables expired lessons, else expired cards; a change asks the lessons page for
    // a real reload next time.
    void runExpiryStep();
    // Stops the learning session of the learning page, or answers false when the
    // learner chooses to stay in it.
    bool confirmLeaveLearnView();
    void switchToPage(Page page);

    ZRUpdaterUi m_updater;
    std::unique_ptr<Ui_ZRMainView> m_pUi;
    ZRMainToolBar* m_pMainToolBar = nullptr;
    QMenu* m_pLogoMenu = nullptr;
    QMenu* m_pLearningMethodMenu = nullptr;
    QAction* m_pLongTimeAction = nullptr;
    QAction* m_pRandomAction = nullptr;
    QAction* m_pSequenceAction = nullptr;
    QMenu* m_pViewMenu = nullptr;
    QAction* m_pViewCompleteAction = nullptr;
    QAction* m_pViewWithoutSidebarAction = nullptr;
    QAction* m_pViewSingleFileCardAction = nullptr;
    QMenu* m_pLearnSelectionMenu = nullptr;
    QAction* m_pRemoveCurrentItemAction = nullptr;
    QAction* m_pRemoveAllItemsAction = nullptr;
    std::unique_ptr<ZRMenuEntryRules> m_pMenuEntryRules;
    ZROverlay* m_pOverlay = nullptr;
    std::unique_ptr<ZRSyncDialog> m_pSyncDialog;
    // Set while a synchronisation restarted from the learning page has already dimmed
    // the window.
    bool m_overlayShownForSync = false;
    bool m_syncReminderPending = false;

    // ---- Synchronisation display, sign-out and card search: helpers ----
    void abortSyncDisplay();
    void reloadAllViews();
    // Empties the pages and the user-bound services, then emits signalUserSignedOut();
    // false when a step failed (the steps after it did not run, the signal still came).
    bool resetAfterSignOut();
    void reloadUserCategories();
    // The learn page's session: stopped for a synchronisation, its card display emptied
    // at sign-out.
    void stopLearning();
    void resetLearnPage();
    void connectSyncProgress();
    void disconnectSyncProgress();
    void removeLogoutConnections();
    ZRMyLessonsView* lessonsPage() const;
    // This window's logout requests under way.
    QList<QPointer<ZRCloudReply>> m_logoutRequests;
    // ---- end of the helpers ----
};
