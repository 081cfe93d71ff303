#include "ZrSSOLoginWebEngineView.h"

#include "WebUrlRequestInterceptor.h"
#include "ZRExternalLink.h"
#include "ZRLogger.h"
#include "ZRWebPageAttributes.h"

#include <QDir>
#include <QFile>
#include <QWebEngineProfile>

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
    // The sign-on page may open windows (their addresses go to the desktop browser), and
    // local content may reach remote addresses and files.
    ZRWebPageAttributes::apply(settings(),
                               {{QWebEngineSettings::JavascriptCanOpenWindows, true},
                                {QWebEngineSettings::LocalContentCanAccessRemoteUrls, true},
                                {QWebEngineSettings::LocalContentCanAccessFileUrls, true}});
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
