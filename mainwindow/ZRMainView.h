#pragma once

#include "ZROverlayType.h"
#include "ZRUpdaterUi.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QMenu;
class ZRMainToolBar;
class ZROverlay;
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
};
