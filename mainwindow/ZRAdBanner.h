#pragma once

#include "ZRAdBannerSettings.h"
#include "ZRAdvertisementList.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QWebEngineProfile;
class ZrAdWebEnginePage;
class ZrAdWebEngineView;

// The advertisement banner at the side of the main window (200 x 615 pixels). It
// shows one ad at a time in one of two web views while the other, hidden view
// loads the next ad; the loaded view is swapped in once a check finds an image, an
// embedded object or a noscript element in it.
//
// What the main window relies on:
// - Construct it with its parent; it reads the cache and, when that gives no list,
//   asks the service for one. Nothing waits: every request runs in the background
//   and is given up after the transfer time-out, so construction never blocks.
// - refreshBanner() brings the next ad unless the ad in view has not yet had its
//   display time; the main window calls it when it is shown and after the sync
//   dialog was confirmed. It always emits signalHideAdBanner(false) first.
// - signalHideAdBanner(bool): connect it to hiding (true) or showing (false) the
//   banner. Whether the banner is visible belongs to the main window.
// - While the banner is visible it watches the mouse and key events of the whole
//   program; every hundredth of them (the first one included) calls refreshBanner.
// - A clicked ad opens its link in the desktop's browser, web addresses only; the
//   banner keeps the ad.
//
// Rotation: after an ad was swapped in, the next load takes the ad after it, so
// all non-default ads come into view in priority order; after the last of them a
// default ad drawn at random (when there is one), then the first ad again. An ad
// that was the last one placed is not loaded twice in a row; a lone ad therefore
// stays in view. With no ad at all (or when every ad to the end of the list failed
// its check) the built-in shop page is shown. Each swap of an ad counts one view.
//
// The data side: the list, its view counts and the display time come from the
// cache at construction and go back to it at destruction and after each successful
// usage report. A refresh cycle (first one second after construction, then every
// 6 hours after a successful report, else every 5 minutes) reports the view counts;
// only after a report that the service took (HTTP 204) does it fetch the display
// time and the list again. A cycle that finds the list empty fetches it too. The
// requests carry nothing but the address (and the report's content type): no
// account headers, no credentials, and, since each request has a network manager
// of its own, no cookies of the program.
//
// The ad views run no page scripts and load no local files; ads that carry
// scripts never enter the list (ZRAdvertisementList), and the link, picture and
// size values enter the image page escaped. GUI thread only.
class ZRAdBanner : public QWidget
{
    Q_OBJECT
public:
    explicit ZRAdBanner(QWidget* parent = nullptr);
    ZRAdBanner(QWidget* parent, const ZRAdBannerSettings& settings);
    ~ZRAdBanner() override;

    void refreshBanner();
    // The result of the check script for the page in the hidden view: a number of
    // elements found. Not 0 swaps the views and counts a view of the ad; 0 skips
    // the page and loads the next ad.
    void handleBannerCheckResult(const QVariant& result);

    // State, for the main window's diagnostics and the tests.
    const ZRAdvertisementList& advertisements() const { return m_advertisements; }
    // The list position the next load starts from; -1 when none is chosen.
    int currentIndex() const { return m_currentIndex; }
    int displayTime() const { return m_displayTimeMs; }
    bool isDisplayTimerActive() const { return m_displayTimer.isActive(); }
    QString cachePath() const { return m_cachePath; }
    // The base address the requests go to.
    QString serviceBaseUrl() const;
    ZrAdWebEngineView* shownView() const;
    ZrAdWebEngineView* hiddenView() const;

    // The page shown when there is no ad to show.
    static const char* const kFallbackPage;

signals:
    void signalHideAdBanner(bool hide);
    void signalReloadBanner();

public slots:
    void slotStopBannerTimmer();
    void slotStartBannerTimer();
    void slotViewFirstLoadFinished();
    void slotViewSecondLoadFinished();
    void slotCheckLoadedBanner();
    // Runs one refresh cycle (the list-refresh timer's slot).
    void slotStopListRefreshTimer();
    void loadNextBanner();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class ZRAdBannerAsyncJavascriptProcessor;
    void handleCheckResultOf(ZrAdWebEngineView* view, const QVariant& result);

    // The data side.
    void refreshAdvertisementList();
    void finishRefreshCycle(int nextIntervalMs);
    // False, without a request, when no ad has a view count; else the report is
    // on its way and its answer ends the cycle.
    bool sendUsage();
    void usageReplied(QNetworkReply* reply, const QMap<int, int>& reported);
    void loadImpressionSettings(std::function<void()> then);
    void loadAdvertisements(std::function<void()> then = std::function<void()>());
    void parseAdvertisements(const QString& json);
    QString advertisementsToJson() const;
    static bool isValidSize(const ZRAdvertisement& ad);
    void readCache();
    void writeCache();
    QNetworkAccessManager* createNetworkManager();
    // Sends one request; done receives the finished reply, or nullptr when no
    // request could be sent. The reply and its manager are released afterwards.
    void sendRequest(const QString& path, const QByteArray* postBody,
                     std::function<void(QNetworkReply*)> done);

    // The view side.
    void setupViews();
    void makeViewTransparent(ZrAdWebEngineView* view);
    void connectBannerSignals();
    void viewLoadFinished(ZrAdWebEngineView* view);
    ZRAdvertisement* pickDefaultAdvertisement();
    static QString imagePage(const ZRAdvertisement& ad);
    // Where the next load starts after the ad at the position was swapped in.
    int indexAfter(int shownIndex) const;

    ZRAdBannerSettings m_settings;
    qint64 m_userEventCount = 0;
    QTimer m_displayTimer;
    QTimer m_listRefreshTimer;
    // Both pages live in a profile of their own that keeps nothing on disk and
    // shares no cookies with the program's other web pages. Declared before the
    // pages and the views, which must go first.
    std::unique_ptr<QWebEngineProfile> m_pProfile;
    std::unique_ptr<ZrAdWebEnginePage> m_pFirstPage;
    std::unique_ptr<ZrAdWebEnginePage> m_pSecondPage;
    std::unique_ptr<ZrAdWebEngineView> m_pFirstView;
    std::unique_ptr<ZrAdWebEngineView> m_pSecondView;
    ZRAdvertisementList m_advertisements;
    int m_currentIndex = 0;
    QString m_cachePath;
    int m_displayTimeMs = 30000;
    // The id of the ad last put into a view, so that it is not loaded twice in a row.
    std::optional<int> m_lastPlacedId;
    // The id of the ad the hidden view holds; none for the fallback page.
    std::optional<int> m_hiddenAdId;
    QRandomGenerator m_random;

    bool m_refreshCycleRunning = false;
    QPointer<QNetworkReply> m_pListReply;
    QList<std::function<void()>> m_afterListReply;
    QList<QPointer<QNetworkReply>> m_pendingReplies;
    bool m_destroying = false;
};
