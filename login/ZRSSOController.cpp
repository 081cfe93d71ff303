#include "ZRSSOController.h"

#include "ZRLogger.h"
#include "ZRLoginMainView.h"
#include "ZRNetworkManager.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRSSOSettings.h"
#include "ZRSSOWindow.h"
#include "ZRSettingsService.h"
#include "ZrSSOLoginWebEnginePage.h"
#include "ZrSSOLoginWebEngineView.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QScreen>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace {

constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;

ZRSSOController::Waits& defaultWaitsOfRun()
{
    static ZRSSOController::Waits s_waits;
    return s_waits;
}

} // namespace

const QByteArray ZRSSOController::kCookieName = QByteArrayLiteral("ZRSSO");

ZRSSOController::ZRSSOController(ZRLoginMainView* parent)
    : ZRLoginBaseController(parent), m_waits(defaultWaitsOfRun())
{}

void ZRSSOController::setDefaultWaits(const Waits& waits)
{
    defaultWaitsOfRun() = waits;
}

ZRSSOController::~ZRSSOController()
{
    disconnectSignals();
}

ZRLoginMainView* ZRSSOController::loginWindow() const
{
    return qobject_cast<ZRLoginMainView*>(parent());
}

QWebEngineCookieStore* ZRSSOController::cookieStore() const
{
    if (m_pView == nullptr || m_pView->page() == nullptr) {
        return nullptr;
    }
    return m_pView->page()->profile()->cookieStore();
}

void ZRSSOController::connectSignals()
{
    if (m_pWindow != nullptr) {
        return;
    }
    m_pWindow = new ZRSSOWindow();
    m_pView = new ZrSSOLoginWebEngineView(m_pWindow);
    m_pView->setPage(new ZrSSOLoginWebEnginePage(m_pView));
    m_pView->setupWebEngine();

    m_pWindow->setObjectName(QStringLiteral("webview_sso"));
    m_pWindow->hide();
    m_pLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_pWindow);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->addWidget(m_pView);
    m_pWindow->resize(kWindowWidth, kWindowHeight);
    centreWindow();

    QWebEngineCookieStore* store = cookieStore();
    connect(store, &QWebEngineCookieStore::cookieAdded, this, &ZRSSOController::handleCookieAdded);
    connect(store, &QWebEngineCookieStore::cookieRemoved, this,
            &ZRSSOController::handleCookieRemoved);
    connect(m_pView, &QWebEngineView::loadFinished, this, &ZRSSOController::finishLoading);
    connect(m_pView, &QWebEngineView::loadProgress, this, &ZRSSOController::setProgress);
    connect(m_pWindow, &ZRSSOWindow::signalHideSSOWindowClicked, this,
            &ZRSSOController::hideSSOWindow);

    m_offline = false;
    m_state = RUNNING;
}

void ZRSSOController::disconnectSignals()
{
    if (QWebEngineCookieStore* store = cookieStore()) {
        disconnect(store, nullptr, this, nullptr);
    }
    delete m_pLayout;
    delete m_pView;
    delete m_pWindow;
    m_state = IDLE;
}

bool ZRSSOController::run()
{
    if (m_pWindow == nullptr) {
        return false;
    }
    if (m_autologin) {
        m_cookieValue.clear();
        // The web engine reports stored cookies only once it runs a page.
        m_pView->load(QUrl(QStringLiteral("about:blank")));
        waitForSignal(m_pView, SIGNAL(loadFinished(bool)), m_waits.autoStartPageMs);
        cookieStore()->loadAllCookies();
        waitForSignal(this, SIGNAL(signalCookieZRSSOAdded()), m_waits.cookieMs);
        const bool cookieFound = !m_cookieValue.isEmpty();
        if (cookieFound && loginWindow() != nullptr && loginWindow()->runAutologin()) {
            return true;
        }
        ZRLogger::instance()->notice(
            cookieFound ? QStringLiteral("ZRSSOController::run: the automatic login did not sign "
                                         "in; automatic login is switched off.")
                        : QStringLiteral("ZRSSOController::run: no stored sign-on cookie; "
                                         "automatic login is switched off."));
        ZRSettingsService::setAutologin(false);
        m_autologin = false;
        if (cookieFound) {
            // The stored web sign-on did not lead to this computer's last user: the learner
            // signs in afresh.
            forgetWebSignOn();
        }
        loadLoginPage();
        waitForSignal(m_pView, SIGNAL(loadFinished(bool)), m_waits.autoStartPageMs);
        if (m_pWindow != nullptr) {
            emit signalDisableButtonSSOLogin();
            m_pWindow->show();
        }
        if (loginWindow() != nullptr) {
            loginWindow()->show();
        }
        return false;
    }
    forgetWebSignOn();
    loadLoginPage();
    waitForSignal(m_pView, SIGNAL(loadFinished(bool)), m_waits.pageMs);
    return true;
}

void ZRSSOController::handleCookieAdded(const QNetworkCookie& cookie)
{
    if (cookie.name() != kCookieName || m_cookieEventsSuppressed) {
        return;
    }
    if (m_pWindow != nullptr && m_pWindow->isVisible()) {
        m_pWindow->hide();
        // The window is closed: the learner may open it again if the login fails.
        emit signalEnableButtonSSOLogin();
    }
    const QString value = QString::fromLatin1(cookie.value());
    copyCookieToNetworkJar(value);
    const bool hadValue = !m_cookieValue.isEmpty();
    m_cookieValue = value;
    if (!m_reauthenticating && !m_autologin && !hadValue && loginWindow() != nullptr) {
        emit loginWindow()->signalDoLoginFromSSOController();
    }
    emit signalCookieZRSSOAdded();
}

void ZRSSOController::handleCookieRemoved(const QNetworkCookie& cookie)
{
    if (cookie.name() == kCookieName) {
        emit signalCookieZRSSORemoved();
    }
}

void ZRSSOController::copyCookieToNetworkJar(const QString& value)
{
    const QUrl base(ZRRestfulCommunicationService::instance()->getBaseUrl());
    QNetworkCookie cookie(kCookieName, value.toLatin1());
    cookie.setDomain(base.host());
    cookie.setPath(base.path().isEmpty() ? QStringLiteral("/") : base.path());
    QNetworkCookieJar* jar = ZRNetworkManager::instance()->getNetworkAccessManager()->cookieJar();
    if (!jar->setCookiesFromUrl({cookie}, base)) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZRSSOController: the sign-on cookie could not be handed to the cloud client."));
    }
}

void ZRSSOController::removeCookieFromNetworkJar()
{
    const QUrl base(ZRRestfulCommunicationService::instance()->getBaseUrl());
    QNetworkCookieJar* jar = ZRNetworkManager::instance()->getNetworkAccessManager()->cookieJar();
    for (const QNetworkCookie& cookie : jar->cookiesForUrl(base)) {
        if (cookie.name() == kCookieName) {
            jar->deleteCookie(cookie);
        }
    }
}

void ZRSSOController::forgetWebSignOn()
{
    m_cookieEventsSuppressed = true;
    m_cookieValue.clear();
    if (QWebEngineCookieStore* store = cookieStore()) {
        store->deleteAllCookies();
        waitForSignal(this, SIGNAL(signalCookieZRSSORemoved()), m_waits.removalMs);
    }
    m_cookieEventsSuppressed = false;
}

void ZRSSOController::loadLoginPage()
{
    if (m_pView != nullptr) {
        m_pView->load(QUrl(ZRSSOSettings::loginUrl()));
    }
}

void ZRSSOController::centreWindow()
{
    QScreen* screen = m_pWindow->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
        QRect frame = m_pWindow->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_pWindow->move(frame.topLeft());
    }
}

void ZRSSOController::showSSOWindow()
{
    if (m_pWindow == nullptr) {
        return;
    }
    m_pWindow->setVisible(true);
    centreWindow();
    m_pWindow->show();
    m_pWindow->raise();
    m_pWindow->activateWindow();
}

void ZRSSOController::hideSSOWindow()
{
    if (m_pWindow == nullptr) {
        return;
    }
    emit signalDisableButtonSSOLogin();
    m_pWindow->hide();
    forgetWebSignOn();
    loadLoginPage();
    emit signalEnableButtonSSOLogin();
}

void ZRSSOController::reauthenticate()
{
    m_cookieValue.clear();
    m_reauthenticating = true;
    loadLoginPage();
}

void ZRSSOController::reloadLoginPage()
{
    m_cookieValue.clear();
    loadLoginPage();
}

void ZRSSOController::logout()
{
    removeCookieFromNetworkJar();
    loadLoginPage();
    if (m_pView != nullptr) {
        m_pView->hide();
    }
    if (m_pWindow != nullptr) {
        m_pWindow->show();
    }
}

void ZRSSOController::finishLoading(bool ok)
{
    if (m_pView != nullptr) {
        m_pView->setVisible(true);
    }
    if (ok && m_reauthenticating) {
        m_reauthenticating = false;
        if (loginWindow() != nullptr) {
            emit loginWindow()->signalStartSyncFromSSOController();
        }
    }
}

void ZRSSOController::setProgress(int progress)
{
    Q_UNUSED(progress);
}
