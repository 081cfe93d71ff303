#pragma once

#include "ZRCloudReply.h"
#include "ZRErrorObj.h"
#include "ZRQuotaStatistic.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <memory>

class QProgressBar;
namespace Ui {
class ZRQuotaStatisticView;
}

// How much of the cloud account's storage and card limit is used: two bars with
// captions and explanation icons, a refresh button and a warning icon shown when
// loading the figures failed. The bars' texts, percentages and the "maxReached"
// colouring use the full 64-bit figures; the bars themselves scale figures beyond
// the range of a QProgressBar.
//
// The account's figures fill the bars whoever asked for them; the errors of a load come
// on the view's own quota request alone. A new load gives up the one under way, and a
// view destroyed first leaves its request behind unheard.
class ZRQuotaStatisticView : public QWidget
{
    Q_OBJECT
public:
    explicit ZRQuotaStatisticView(QWidget* parent = nullptr);
    ~ZRQuotaStatisticView() override;

    // Disables and empties the bars and fetches the figures.
    void reload();
    // The texts in the program language; the bars go back to their waiting state.
    void retranslateUi();

    // "1000 Bytes", "1.0 KB", "0.95 MB": the used storage as the bar shows it.
    static QString formatUsedStorage(qlonglong bytes);
    // The quota, always in MB with two decimals.
    static QString formatQuota(qlonglong bytes);
    // Puts a 64-bit range and value on a bar, scaled down to the bar's int range
    // when needed; a value at or above the maximum fills the bar.
    static void setScaledRange(QProgressBar* bar, qlonglong maximum, qlonglong value);

private slots:
    void slotQuotaStatisticReceived(QMap<ZRQuotaStatistic, qlonglong> statistic);
    void slotQuotaCallFailed(ErrorObject* error_obj);
    void slotLoadStatistic();

private:
    void showQuotaStatistic(QMap<ZRQuotaStatistic, qlonglong> statistic);
    void startRequest(bool fromRefreshButton);

    std::unique_ptr<Ui::ZRQuotaStatisticView> m_pUi;
    // The pending quota request; null when none is pending.
    QPointer<ZRCloudReply> m_pPendingRequest;
    bool m_refreshPending = false;
};
