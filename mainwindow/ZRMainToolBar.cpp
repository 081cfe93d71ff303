#include "ZRMainToolBar.h"

#include "ZRLogoPushButton.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>

ZRMainToolBar::ZRMainToolBar(QWidget* parent) : QToolBar(nullptr)
{
    Q_UNUSED(parent)
    setIconSize(QSize(54, 30));
    m_pPageActions = new QActionGroup(this);

    m_pLeftSpacer = new QWidget();
    m_pLeftSpacer->setFixedWidth(23);
    addWidget(m_pLeftSpacer);

    QPixmap logo(QString::fromLatin1(ZRLogoPushButton::kNormalPicture));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        logo.setDevicePixelRatio(screen->devicePixelRatio());
    }
    m_pLogoButton = new ZRLogoPushButton();
    m_pLogoButton->setMouseTracking(true);
    m_pLogoButton->setProperty("overrideGlobalButtonStyle", true);
    m_pLogoButton->setFocusPolicy(Qt::NoFocus);
    m_pLogoButton->setStyleSheet(QStringLiteral("background: transparent"));
    m_pLogoButton->setIcon(QIcon(logo));
    m_pLogoButton->setIconSize(QSize(123, 41));
    m_pLogoAction = addWidget(m_pLogoButton);
    connect(m_pLogoButton, &QPushButton::pressed, m_pLogoAction, &QAction::trigger);

    addSpacer();
    m_pSyncAction = new QAction(this);
    m_pSyncAction->setCheckable(false);
    m_pSyncAction->setIcon(QIcon(QString::fromLatin1(kSyncIcon)));
    m_pSyncAction->setIconVisibleInMenu(false);
    addAction(m_pSyncAction);

    QAction** pages[] = {&m_pHomeAction, &m_pLearnAction, &m_pEditAction, &m_pStatisticsAction,
                         &m_pOptionsAction};
    for (QAction** page : pages) {
        addSpacer();
        *page = new QAction(m_pPageActions);
        (*page)->setCheckable(true);
        addAction(*page);
    }
}

// The widgets and actions are Qt children of the bar (the widgets through addWidget);
// the base deletes them.
ZRMainToolBar::~ZRMainToolBar() = default;

void ZRMainToolBar::addSpacer()
{
    auto* spacer = new QWidget();
    spacer->setMaximumWidth(64);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    addWidget(spacer);
}
