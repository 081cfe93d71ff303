#pragma once

#include "ZRErrorObj.h"
#include "ZROverlayType.h"
#include "ZRSynchronizerUpload.h"
#include "ZRUpdaterUi.h"

#include <QMainWindow>
#include <QSet>
#include <QTime>

#include <memory>

class QAction;
class QMenu;
class ZRMainToolBar;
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
// The learning page and the lessons page are not part of the program yet: their
// stack slots (indices 1 and 2) are empty pages, and the steps of the page switches
// that belong to them are left out until they join.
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

    explicit ZRMainView(QWidget* parent = nullptr);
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

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createOwnMenus();
    void connectPages();
    // Disables expired lessons, else expired cards; a change asks the lessons page for
    // a real reload next time.
    void runExpiryStep();
    // Stops the learning session of the learning page, or answers false when the
    // learner chooses to stay in it.
    bool confirmLeaveLearnView();
    void switchToPage(Page page);
    void restoreUserGeometry();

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
    ZROverlay* m_pOverlay = nullptr;

    // ---- Synchronisation display, small slots, sign-out and card search ------------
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
public:
    ZRSyncDialog* syncDialog() const { return m_pSyncDialog.get(); }
    bool isOverlayShownForSync() const { return m_overlayShownForSync; }
    // Whether the two logout connections stand.
    bool isWaitingForLogout() const { return !m_logoutSerials.isEmpty(); }

public slots:
    void slotStartSync();
    void slotSyncFinishedSuccessful();
    void slotSyncFailed(QString message);
    void slotSyncFailedQuotaExceeded(QString message,
                                     ZRSynchronizerUpload::ZRQuotaExceedType type);
    void slotSyncRequiresReauthentication();
    void slotDatabaseVersionInvalid();
    void slotSyncdialogConfirmed();

    // Pops the logo menu up below the tool bar, slightly right of the logo.
    void slotMindorraMenu();
    // Opens the web shop in the desktop's browser (only web addresses leave).
    void slotOpenShopInExternalBrowser();
    void slotLearnViewFileCardPath(QString category, QString lesson);
    void slotTimerLableIsVisible(bool visible);
    void slotTimerLableSetTime(QTime time);
    void slotShowNotesButton(bool hasNotes);
    void slotEnableNoteButton(bool enabled);
    // A video player entering and leaving full screen hides and shows the window.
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

private:
    // The connections whose receivers are the slots of this block (made once, by the
    // constructor) and the sync dialog.
    void connectBehaviour();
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
    void repolish();

    std::unique_ptr<ZRSyncDialog> m_pSyncDialog;
    bool m_overlayShownForSync = false;
    // The serials of this window's logout requests under way.
    QSet<quint64> m_logoutSerials;
    // ---- end of the synchronisation, small slots, sign-out and search block ----------
};
