#include "ZRAdBanner.h"

#include "ZRAdBannerAsyncJavascriptProcessor.h"
#include "ZRAdBannerHBoxLayout.h"
#include "ZRAdvertisementCache.h"
#include "ZRLogger.h"
#include "ZRNetworkManager.h"
#include "ZRTextTable.h"
#include "ZRUserInputEvent.h"
#include "ZrAdWebEnginePage.h"
#include "ZrAdWebEngineView.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWheelEvent>

namespace {
constexpr qint64 kTextServiceBaseUrl = 15295;
constexpr int kBannerWidth = 200;
constexpr int kBannerHeight = 615;
constexpr int kFallbackWidth = 179;
constexpr int kFallbackHeight = 605;
constexpr int kViewMargin = 10;
constexpr int kUserEventsPerRefresh = 100;
constexpr int kMaximumDisplaySeconds = 999999;

const char kPathList[] = "Advertisement/all";
const char kPathImpression[] = "Advertisement/impression/DESKTOP_WIN";
const char kPathUsage[] = "Advertisement/usage";

const char kHideScrollBarsScript[] = "document.body.style.overflow=\"hidden\"";
const char kCheckScript[] = "document.querySelectorAll(\"object,img,noscript\").length";

quint32 seedFrom(const ZRAdBannerSettings& settings)
{
    return settings.randomSeed != 0
               ? settings.randomSeed
               : static_cast<quint32>(QDateTime::currentSecsSinceEpoch() & 0xffffffffu);
}
} // namespace

const char* const ZRAdBanner::kFallbackPage = "qrc:/advertisements/mindorra_shop.html";

ZRAdBanner::ZRAdBanner(QWidget* parent) : ZRAdBanner(parent, ZRAdBannerSettings()) {}

ZRAdBanner::ZRAdBanner(QWidget* parent, const ZRAdBannerSettings& settings)
    : QWidget(parent), m_settings(settings), m_random(seedFrom(settings))
{
    m_cachePath = ZRAdvertisementCache::defaultPath();
    readCache();

    setupViews();
    connectBannerSignals();

    if (m_advertisements.isEmpty()) {
        loadAdvertisements();
    }
    m_listRefreshTimer.start(m_settings.firstRefreshMs);

    connect(this, &ZRAdBanner::signalReloadBanner, this, &ZRAdBanner::loadNextBanner,
            Qt::UniqueConnection);
}

ZRAdBanner::~ZRAdBanner()
{
    m_destroying = true;
    writeCache();
    m_advertisements.clear();
    for (const QPointer<QNetworkReply>& reply : m_pendingReplies) {
        if (reply) {
            reply->disconnect(this);
            reply->abort();
        }
    }
    // The members then go in reverse order: the views, their pages, the profile.
}

// ---------------------------------------------------------------------------
// The data side: list, cache, display time and the three calls to the service.

QString ZRAdBanner::serviceBaseUrl() const
{
    return m_settings.baseUrl.isEmpty() ? ZRTextTable::text(kTextServiceBaseUrl)
                                        : m_settings.baseUrl;
}

void ZRAdBanner::slotStopListRefreshTimer()
{
    refreshAdvertisementList();
}

void ZRAdBanner::refreshAdvertisementList()
{
    if (m_refreshCycleRunning) {
        return;
    }
    m_refreshCycleRunning = true;
    m_listRefreshTimer.stop();
    if (!sendUsage()) {
        // Nothing was viewed: the list stays, unless there is none (the service
        // could not be reached so far), which is asked for again.
        if (m_advertisements.isEmpty()) {
            loadAdvertisements();
        }
        finishRefreshCycle(m_settings.refreshAfterFailureMs);
    }
}

void ZRAdBanner::finishRefreshCycle(int nextIntervalMs)
{
    m_refreshCycleRunning = false;
    if (!m_destroying) {
        m_listRefreshTimer.start(nextIntervalMs);
    }
}

bool ZRAdBanner::sendUsage()
{
    if (!m_advertisements.hasViewCounts()) {
        return false;
    }
    QMap<int, int> reported;
    const QByteArray body = m_advertisements.usageBody(&reported);
    sendRequest(QLatin1String(kPathUsage), &body,
                [this, reported](QNetworkReply* reply) { usageReplied(reply, reported); });
    return true;
}

void ZRAdBanner::usageReplied(QNetworkReply* reply, const QMap<int, int>& reported)
{
    const int status =
        reply != nullptr ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    if (status != 204) {
        finishRefreshCycle(m_settings.refreshAfterFailureMs);
        return;
    }
    m_advertisements.subtractReported(reported);
    writeCache();
    loadImpressionSettings([this]() {
        loadAdvertisements([this]() { finishRefreshCycle(m_settings.refreshAfterReportMs); });
    });
}

void ZRAdBanner::loadImpressionSettings(std::function<void()> then)
{
    sendRequest(QLatin1String(kPathImpression), nullptr, [this, then](QNetworkReply* reply) {
        if (reply != nullptr && reply->isOpen()) {
            const QJsonObject settings = QJsonDocument::fromJson(reply->readAll()).object();
            const int seconds = settings.value(QLatin1String("impressionPerClient"))
                                    .toObject()
                                    .value(QLatin1String("impressionDurationInSeconds"))
                                    .toInt();
            if (seconds > 0 && seconds <= kMaximumDisplaySeconds) {
                m_displayTimeMs = seconds * 1000;
            }
        }
        if (then) {
            then();
        }
    });
}

void ZRAdBanner::loadAdvertisements(std::function<void()> then)
{
    if (then) {
        m_afterListReply.append(then);
    }
    if (m_pListReply) {
        // One list request at a time; its answer serves every caller.
        return;
    }
    sendRequest(QLatin1String(kPathList), nullptr, [this](QNetworkReply* reply) {
        m_pListReply = nullptr;
        if (reply != nullptr && reply->isOpen()) {
            parseAdvertisements(QString::fromUtf8(reply->readAll()));
        }
        const QList<std::function<void()>> waiting = m_afterListReply;
        m_afterListReply.clear();
        for (const std::function<void()>& next : waiting) {
            next();
        }
    });
}

void ZRAdBanner::parseAdvertisements(const QString& json)
{
    m_advertisements.parse(json);
    m_currentIndex = 0;
}

QString ZRAdBanner::advertisementsToJson() const
{
    return m_advertisements.toJson();
}

bool ZRAdBanner::isValidSize(const ZRAdvertisement& ad)
{
    return ZRAdvertisementList::isValidSize(ad);
}

void ZRAdBanner::readCache()
{
    int displayTimeMs = 0;
    QString listJson;
    if (!ZRAdvertisementCache(m_cachePath).read(displayTimeMs, listJson)) {
        return;
    }
    if (displayTimeMs != 0) {
        m_displayTimeMs = displayTimeMs;
    }
    if (!listJson.isEmpty()) {
        parseAdvertisements(listJson);
    }
}

void ZRAdBanner::writeCache()
{
    if (m_advertisements.isEmpty() || m_cachePath.isEmpty()) {
        return;
    }
    ZRAdvertisementCache(m_cachePath).write(m_displayTimeMs, advertisementsToJson());
}

QNetworkAccessManager* ZRAdBanner::createNetworkManager()
{
    // The proxy and the trusted authorities of the program's settings become Qt's
    // defaults, which a fresh manager and request take.
    ZRNetworkManager::instance()->applyProxySettings();
    ZRNetworkManager::instance()->applyTrustSettings();
    return new QNetworkAccessManager(this);
}

void ZRAdBanner::sendRequest(const QString& path, const QByteArray* postBody,
                             std::function<void(QNetworkReply*)> done)
{
    const QUrl url(serviceBaseUrl() + path);
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        ZRLogger::instance()->warn(
            QStringLiteral("ZRAdBanner::sendRequest: no advertisement request to \"%1\", the "
                           "service is only spoken to over https")
                .arg(url.toDisplayString()));
        done(nullptr);
        return;
    }
    QNetworkAccessManager* manager = createNetworkManager();
    QNetworkRequest request(url);
    request.setTransferTimeout(m_settings.transferTimeoutMs);
    QNetworkReply* reply = nullptr;
    if (postBody != nullptr) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        reply = manager->post(request, *postBody);
    } else {
        reply = manager->get(request);
    }
    if (postBody == nullptr && path == QLatin1String(kPathList)) {
        m_pListReply = reply;
    }
    m_pendingReplies.append(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, manager, done]() {
        m_pendingReplies.removeAll(reply);
        m_pendingReplies.removeAll(nullptr);
        done(reply);
        reply->deleteLater();
        manager->deleteLater();
    });
}

// ---------------------------------------------------------------------------
// The view side: the two views, the choice of the next ad and the rotation.

void ZRAdBanner::setupViews()
{
    setContextMenuPolicy(Qt::NoContextMenu);
    m_pProfile = std::make_unique<QWebEngineProfile>();
    m_pProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_pProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);

    m_pFirstView = std::make_unique<ZrAdWebEngineView>(this);
    m_pFirstPage = std::make_unique<ZrAdWebEnginePage>(m_pProfile.get());
    m_pFirstView->setPage(m_pFirstPage.get());
    m_pSecondView = std::make_unique<ZrAdWebEngineView>(this);
    m_pSecondPage = std::make_unique<ZrAdWebEnginePage>(m_pProfile.get());
    m_pSecondView->setPage(m_pSecondPage.get());

    for (ZrAdWebEngineView* view : {m_pFirstView.get(), m_pSecondView.get()}) {
        makeViewTransparent(view);
        view->setContextMenuPolicy(Qt::NoContextMenu);
        QWebEngineSettings* settings = view->settings();
        // The ads are pictures with a link: no page scripts, no windows, no local
        // files. The banner's own checks run in the application's script world.
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    }

    auto* layout = new ZRAdBannerHBoxLayout(this);
    layout->addWidget(m_pFirstView.get());
    layout->addWidget(m_pSecondView.get());
    setFixedSize(kBannerWidth, kBannerHeight);
    layout->setContentsMargins(8, 0, 3, 0);

    m_pFirstView->hide();
    m_pSecondView->show();
}

void ZRAdBanner::makeViewTransparent(ZrAdWebEngineView* view)
{
    QPalette palette = view->palette();
    palette.setBrush(QPalette::Base, QBrush(Qt::transparent, Qt::SolidPattern));
    view->setPalette(palette);
    view->setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ZRAdBanner::connectBannerSignals()
{
    connect(&m_listRefreshTimer, &QTimer::timeout, this, &ZRAdBanner::slotStopListRefreshTimer,
            Qt::UniqueConnection);
    connect(&m_displayTimer, &QTimer::timeout, this, &ZRAdBanner::slotStopBannerTimmer,
            Qt::UniqueConnection);
    connect(m_pFirstView.get(), &QWebEngineView::loadFinished, this,
            &ZRAdBanner::slotViewFirstLoadFinished, Qt::UniqueConnection);
    connect(m_pSecondView.get(), &QWebEngineView::loadFinished, this,
            &ZRAdBanner::slotViewSecondLoadFinished, Qt::UniqueConnection);
    connect(m_pFirstView.get(), &QWebEngineView::loadFinished, this,
            &ZRAdBanner::slotCheckLoadedBanner, Qt::UniqueConnection);
    connect(m_pSecondView.get(), &QWebEngineView::loadFinished, this,
            &ZRAdBanner::slotCheckLoadedBanner, Qt::UniqueConnection);
}

ZrAdWebEngineView* ZRAdBanner::shownView() const
{
    return m_pFirstView->isHidden() ? m_pSecondView.get() : m_pFirstView.get();
}

ZrAdWebEngineView* ZRAdBanner::hiddenView() const
{
    return m_pFirstView->isHidden() ? m_pFirstView.get() : m_pSecondView.get();
}

bool ZRAdBanner::eventFilter(QObject* watched, QEvent* event)
{
    if (ZRUserInputEvent::isUserInput(event->type())) {
        const bool due = m_userEventCount % kUserEventsPerRefresh == 0;
        ++m_userEventCount;
        if (due) {
            refreshBanner();
        }
    }
    return QObject::eventFilter(watched, event);
}

void ZRAdBanner::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void ZRAdBanner::showEvent(QShowEvent* event)
{
    QCoreApplication::instance()->installEventFilter(this);
    QWidget::showEvent(event);
}

void ZRAdBanner::hideEvent(QHideEvent* event)
{
    QCoreApplication::instance()->removeEventFilter(this);
    QWidget::hideEvent(event);
}

void ZRAdBanner::refreshBanner()
{
    emit signalHideAdBanner(false);
    if (m_displayTimer.isActive()) {
        return;
    }
    slotStartBannerTimer();
    loadNextBanner();
}

void ZRAdBanner::slotStartBannerTimer()
{
    m_displayTimer.start(m_displayTimeMs);
}

void ZRAdBanner::slotStopBannerTimmer()
{
    m_displayTimer.stop();
}

void ZRAdBanner::loadNextBanner()
{
    ZrAdWebEngineView* hidden = hiddenView();
    const int count = m_advertisements.size();
    if (count == 0 || m_currentIndex >= count) {
        m_hiddenAdId.reset();
        hidden->load(QUrl(QLatin1String(kFallbackPage)));
        hidden->setFixedSize(kFallbackWidth, kFallbackHeight);
        m_currentIndex = -1;
        return;
    }
    if (m_currentIndex < 0) {
        // Choose a default ad for the next call, when there is one.
        if (m_advertisements.firstDefaultIndex() >= 0) {
            pickDefaultAdvertisement();
        }
        return;
    }
    ZRAdvertisement* ad = m_advertisements.at(m_currentIndex);
    if (ad->defaultAdvertisement) {
        ad = pickDefaultAdvertisement();
    }
    if (m_lastPlacedId && *m_lastPlacedId == ad->id) {
        ++m_currentIndex;
        if (m_currentIndex >= count) {
            m_currentIndex = -1;
        }
        emit signalReloadBanner();
        return;
    }
    m_lastPlacedId = ad->id;
    m_hiddenAdId = ad->id;
    hidden->setHtml(imagePage(*ad), QUrl());
    hidden->setFixedSize(ad->width + kViewMargin, ad->height + kViewMargin);
}

ZRAdvertisement* ZRAdBanner::pickDefaultAdvertisement()
{
    const int count = m_advertisements.size();
    if (count == 0) {
        return nullptr;
    }
    const int first = m_advertisements.firstDefaultIndex();
    if (first < 0) {
        m_currentIndex = count - 1;
    } else {
        m_currentIndex = first + static_cast<int>(m_random.bounded(quint32(count - first)));
    }
    return m_advertisements.at(m_currentIndex);
}

QString ZRAdBanner::imagePage(const ZRAdvertisement& ad)
{
    return QStringLiteral("<html><head></head><body><a href=\"%1\"><img src=\"%2\" width=\"%3\" "
                          "height=\"%4\"/></a></body></html>")
        .arg(ad.linkUrl.toHtmlEscaped(), ad.pictureUrl.toHtmlEscaped(), QString::number(ad.width),
             QString::number(ad.height));
}

void ZRAdBanner::slotViewFirstLoadFinished()
{
    viewLoadFinished(m_pFirstView.get());
}

void ZRAdBanner::slotViewSecondLoadFinished()
{
    viewLoadFinished(m_pSecondView.get());
}

void ZRAdBanner::viewLoadFinished(ZrAdWebEngineView* view)
{
    view->page()->runJavaScript(QLatin1String(kHideScrollBarsScript),
                                QWebEngineScript::ApplicationWorld);
    slotStartBannerTimer();
}

void ZRAdBanner::slotCheckLoadedBanner()
{
    auto* view = qobject_cast<ZrAdWebEngineView*>(sender());
    if (view == nullptr) {
        return;
    }
    view->page()->runJavaScript(QLatin1String(kCheckScript), QWebEngineScript::ApplicationWorld,
                                ZRAdBannerAsyncJavascriptProcessor(this, view));
}

void ZRAdBanner::handleCheckResultOf(ZrAdWebEngineView* view, const QVariant& result)
{
    // A late answer about a view that is in view by now changes nothing.
    if (m_destroying || view != hiddenView()) {
        return;
    }
    handleBannerCheckResult(result);
}

void ZRAdBanner::handleBannerCheckResult(const QVariant& result)
{
    bool isNumber = false;
    const int found = result.toString().toInt(&isNumber);
    if (!isNumber || found == 0) {
        ++m_currentIndex;
        loadNextBanner();
        return;
    }
    if (m_pFirstView->isHidden()) {
        m_pSecondView->hide();
        m_pFirstView->show();
    } else {
        m_pFirstView->hide();
        m_pSecondView->show();
    }
    repaint();
    const int shown = m_hiddenAdId ? m_advertisements.indexOfId(*m_hiddenAdId) : -1;
    if (ZRAdvertisement* ad = m_advertisements.at(shown)) {
        ++ad->viewCount;
    }
    m_hiddenAdId.reset();
    m_currentIndex = indexAfter(shown);
}

int ZRAdBanner::indexAfter(int shownIndex) const
{
    const ZRAdvertisement* shown = m_advertisements.at(shownIndex);
    if (shown == nullptr || shown->defaultAdvertisement ||
        shownIndex + 1 >= m_advertisements.size()) {
        return 0;
    }
    return shownIndex + 1;
}
