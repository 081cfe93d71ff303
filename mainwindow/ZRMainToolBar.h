#pragma once

#include <QToolBar>

class QAction;
class QActionGroup;
class ZRLogoPushButton;

// The bar across the top of the main window: a narrow gap, the logo button, the sync
// button and the five page buttons (home, learn, lessons, statistics, options), with
// growing gaps of at most 64 pixels between them. The page actions form one exclusive
// group; the checked one marks the page shown. The bar only creates and lays out its
// actions: the main window connects them, sets their texts and checks them.
class ZRMainToolBar : public QToolBar
{
    Q_OBJECT
public:
    // The parent is not used: the main window installs the bar as the menu bar of its
    // tool bar holder's layout, which makes it that holder's child.
    explicit ZRMainToolBar(QWidget* parent = nullptr);
    ~ZRMainToolBar() override;

    // Appends a gap that grows with the free width up to 64 pixels.
    void addSpacer();

    static constexpr const char* kSyncIcon =
        ":/images/recources/img/assets/toolbar/sync-button.png";

    QWidget* m_pLeftSpacer = nullptr;
    ZRLogoPushButton* m_pLogoButton = nullptr;
    // The widget action of the logo button; triggered on every press of the button.
    QAction* m_pLogoAction = nullptr;
    QAction* m_pSyncAction = nullptr;
    QActionGroup* m_pPageActions = nullptr;
    QAction* m_pHomeAction = nullptr;
    QAction* m_pLearnAction = nullptr;
    QAction* m_pEditAction = nullptr;
    QAction* m_pStatisticsAction = nullptr;
    QAction* m_pOptionsAction = nullptr;
};
