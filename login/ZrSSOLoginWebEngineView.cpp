#include "ZrSSOLoginWebEngineView.h"

#include "WebUrlRequestInterceptor.h"
#include "ZRExternalLink.h"
#include "ZRLogger.h"

#include <QDir>
#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <array>
#include <utility>

namespace {

// The browser settings of the sign-on page, by attribute; every other attribute keeps
// the web engine's default.
const std::array<std::pair<QWebEngineSettings::WebAttribute, bool>, 26> kAttributes{{
    {QWebEngineSettings::AutoLoadImages, true},
    {QWebEngineSettings::JavascriptEnabled, true},
    {QWebEngineSettings::JavascriptCanOpenWindows, true},
    {QWebEngineSettings::JavascriptCanAccessClipboard, false},
    {QWebEngineSettings::LinksIncludedInFocusChain, true},
    {QWebEngineSettings::LocalStorageEnabled, false},
    {QWebEngineSettings::LocalContentCanAccessRemoteUrls, true},
    {QWebEngineSettings::XSSAuditingEnabled, false},
    {QWebEngineSettings::SpatialNavigationEnabled, false},
    {QWebEngineSettings::LocalContentCanAccessFileUrls, true},
    {QWebEngineSettings::HyperlinkAuditingEnabled, false},
    {QWebEngineSettings::ScrollAnimatorEnabled, true},
    {QWebEngineSettings::ErrorPageEnabled, true},
    {QWebEngineSettings::PluginsEnabled, false},
    {QWebEngineSettings::FullScreenSupportEnabled, true},
    {QWebEngineSettings::ScreenCaptureEnabled, false},
    {QWebEngineSettings::WebGLEnabled, true},
    {QWebEngineSettings::Accelerated2dCanvasEnabled, true},
    {QWebEngineSettings::AutoLoadIconsForPage, true},
    {QWebEngineSettings::TouchIconsEnabled, false},
    {QWebEngineSettings::FocusOnNavigationEnabled, true},
    {QWebEngineSettings::PrintElementBackgrounds, true},
    {QWebEngineSettings::AllowRunningInsecureContent, false},
    {QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false},
    {QWebEngineSettings::AllowWindowActivationFromJavaScript, false},
    {QWebEngineSettings::ShowScrollBars, true},
}};

} // namespace

ZrSSOLoginWebEngineView::ZrSSOLoginWebEngineView(QWidget* parent) : QWebEngineView(parent) {}

QString ZrSSOLoginWebEngineView::cachePath()
{
    return ZRLogger::getLogDirectory() + QStringLiteral("cache");
}

QString ZrSSOLoginWebEngineView::cookiePath()
{
    return ZRLogger::getLogDirectory() + QStringLiteral("cookies");
}

void ZrSSOLoginWebEngineView::setupWebEngine()
{
    QWebEngineSettings* pageSettings = settings();
    for (const auto& attribute : kAttributes) {
        pageSettings->setAttribute(attribute.first, attribute.second);
    }
    setContextMenuPolicy(Qt::NoContextMenu);
    setupDefaultProfile();
}

void ZrSSOLoginWebEngineView::setupDefaultProfile()
{
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    // One interceptor for the run; it goes with the profile.
    if (profile->findChild<WebUrlRequestInterceptor*>(QString(), Qt::FindDirectChildrenOnly) ==
        nullptr) {
        profile->setUrlRequestInterceptor(new WebUrlRequestInterceptor(profile));
    }
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);

    const QString cache = cachePath();
    const QString cookies = cookiePath();
    ZRLogger* log = ZRLogger::instance();
    log->notice(QStringLiteral("cachePath=%1").arg(cache));
    log->notice(QStringLiteral("cookiePath=%1").arg(cookies));
    makePrivateFolder(cache);
    makePrivateFolder(cookies);
    if (profile->cachePath() != cache) {
        profile->setCachePath(cache);
    }
    if (profile->persistentStoragePath() != cookies) {
        profile->setPersistentStoragePath(cookies);
    }
}

void ZrSSOLoginWebEngineView::makePrivateFolder(const QString& path)
{
    if (!QDir().mkpath(path) ||
        !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        ZRLogger::instance()->error(
            QStringLiteral("ZrSSOLoginWebEngineView: the folder %1 could not be made private to "
                           "the user.")
                .arg(path));
    }
}

QWebEngineView* ZrSSOLoginWebEngineView::createWindow(QWebEnginePage::WebWindowType type)
{
    Q_UNUSED(type);
    auto* view = new QWebEngineView();
    connect(view, &QWebEngineView::loadFinished, this, &ZrSSOLoginWebEngineView::newWindowFinished,
            Qt::UniqueConnection);
    return view;
}

void ZrSSOLoginWebEngineView::newWindowFinished(bool ok)
{
    Q_UNUSED(ok);
    auto* view = qobject_cast<QWebEngineView*>(sender());
    if (view == nullptr) {
        return;
    }
    // The result plays no part: the view goes in any case.
    ZRExternalLink::open(view->url());
    view->close();
    view->disconnect();
    disconnect(view, nullptr, this, nullptr);
    view->deleteLater();
}
