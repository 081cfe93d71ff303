#include "ZRQuotaStatisticView.h"

#include "ZRErrorService.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRStyleSheets.h"
#include "ZRTextTable.h"
#include "ui_ZRQuotaStatisticView.h"

#include <limits>

namespace {

constexpr qint64 kTextNoFigures = 6553;
constexpr qint64 kTextDataExplanation = 7551;
constexpr qint64 kTextCardExplanation = 7147;
constexpr qint64 kTextCardCaption = 13948;
constexpr qint64 kTextDataCaption = 2695;
constexpr qint64 kTextRefresh = 23246;
constexpr qint64 kTextDataFigures = 21343;
constexpr qint64 kTextDataFiguresExplanation = 25792;
constexpr qint64 kTextCardFigures = 29794;
constexpr qint64 kTextCardFiguresExplanation = 27012;

const QString kProductName = QStringLiteral("Mindorra");
const char* const kMaxReached = "maxReached";

double percentage(qlonglong part, qlonglong whole)
{
    return whole > 0 ? static_cast<double>(part) / (static_cast<double>(whole) * 1.0) * 100.0 : 0.0;
}

} // namespace

ZRQuotaStatisticView::ZRQuotaStatisticView(QWidget* parent)
    : QWidget(parent), m_pUi(std::make_unique<Ui::ZRQuotaStatisticView>())
{
    m_pUi->setupUi(this);
    // The account's figures, whoever asked for them, fill the bars.
    connect(ZRRestfulCommunicationService::instance(),
            &ZRRestfulCommunicationService::signalQuotaStatisticReceived, this,
            &ZRQuotaStatisticView::slotQuotaStatisticReceived);
    connect(m_pUi->pushButtonRefresh, &QPushButton::clicked, this,
            &ZRQuotaStatisticView::slotLoadStatistic);
    m_pUi->progressBarCards->setTextVisible(true);
    m_pUi->progressBarData->setTextVisible(true);
    m_pUi->labelError->hide();
    m_pUi->progressBarCards->setProperty(kMaxReached, false);
    m_pUi->progressBarData->setProperty(kMaxReached, false);
    retranslateUi();
}

ZRQuotaStatisticView::~ZRQuotaStatisticView() = default;

void ZRQuotaStatisticView::reload()
{
    m_pUi->labelError->hide();
    m_pUi->progressBarCards->setEnabled(false);
    m_pUi->progressBarCards->setValue(0);
    m_pUi->progressBarData->setEnabled(false);
    m_pUi->progressBarData->setValue(0);
    startRequest(false);
}

void ZRQuotaStatisticView::retranslateUi()
{
    const QString noFigures = ZRTextTable::text(kTextNoFigures);
    m_pUi->progressBarCards->setFormat(noFigures);
    m_pUi->progressBarData->setFormat(noFigures);
    m_pUi->labelExplanationData->setToolTip(
        ZRTextTable::text(kTextDataExplanation).arg(kProductName));
    m_pUi->labelExplanationCard->setToolTip(
        ZRTextTable::text(kTextCardExplanation).arg(kProductName));
    m_pUi->labelError->setToolTip(noFigures);
    m_pUi->cardLabel->setText(ZRTextTable::text(kTextCardCaption));
    m_pUi->dataLabel->setText(ZRTextTable::text(kTextDataCaption));
    m_pUi->pushButtonRefresh->setToolTip(ZRTextTable::text(kTextRefresh));
    for (QProgressBar* bar : {m_pUi->progressBarData, m_pUi->progressBarCards}) {
        bar->setRange(0, 1);
        bar->setValue(0);
    }
}

QString ZRQuotaStatisticView::formatUsedStorage(qlonglong bytes)
{
    if (bytes <= 1000) {
        return QString::number(bytes) + QStringLiteral(" Bytes");
    }
    if (bytes <= 1000000) {
        return QString::number(static_cast<double>(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    }
    return QString::number(static_cast<double>(bytes) / 1024.0 / 1024.0, 'f', 2) +
           QStringLiteral(" MB");
}

QString ZRQuotaStatisticView::formatQuota(qlonglong bytes)
{
    return QString::number(static_cast<double>(bytes) / 1024.0 / 1024.0, 'f', 2) +
           QStringLiteral(" MB");
}

void ZRQuotaStatisticView::setScaledRange(QProgressBar* bar, qlonglong maximum, qlonglong value)
{
    const qlonglong top = std::max<qlonglong>(maximum, 0);
    const qlonglong shown = std::clamp<qlonglong>(value, 0, top);
    constexpr qlonglong kIntMax = std::numeric_limits<int>::max();
    // One divisor for both, so the bar's fill keeps the proportion of the figures.
    const qlonglong divisor = top / kIntMax + 1;
    bar->setRange(0, static_cast<int>(top / divisor));
    bar->setValue(shown >= top ? static_cast<int>(top / divisor)
                               : static_cast<int>(shown / divisor));
}

void ZRQuotaStatisticView::slotQuotaStatisticReceived(QMap<ZRQuotaStatistic, qlonglong> statistic)
{
    m_pPendingRequest = nullptr;
    m_refreshPending = false;
    m_pUi->pushButtonRefresh->setEnabled(true);
    showQuotaStatistic(statistic);
}

void ZRQuotaStatisticView::slotQuotaCallFailed(ErrorObject* error_obj)
{
    const bool fromRefreshButton = m_refreshPending;
    m_pPendingRequest = nullptr;
    m_refreshPending = false;
    if (fromRefreshButton && error_obj != nullptr) {
        error_obj->setHandledBy(QStringLiteral("ZRQuotaStatisticView"),
                                QStringLiteral("slotQuotaCallFailed"), true);
    }
    m_pUi->labelExplanationData->setToolTip(
        ZRTextTable::text(kTextDataExplanation).arg(kProductName));
    m_pUi->labelExplanationCard->setToolTip(
        ZRTextTable::text(kTextCardExplanation).arg(kProductName));
    m_pUi->pushButtonRefresh->setEnabled(true);
    m_pUi->progressBarCards->setEnabled(false);
    m_pUi->progressBarData->setEnabled(false);
    m_pUi->labelError->show();
}

void ZRQuotaStatisticView::slotLoadStatistic()
{
    m_pUi->labelError->hide();
    m_pUi->pushButtonRefresh->setEnabled(false);
    m_pUi->progressBarCards->setEnabled(false);
    m_pUi->progressBarData->setEnabled(false);
    startRequest(true);
}

void ZRQuotaStatisticView::startRequest(bool fromRefreshButton)
{
    // A load under way is given up: only the latest answers.
    if (m_pPendingRequest) {
        m_pPendingRequest->abort();
    }
    m_refreshPending = fromRefreshButton;
    m_pPendingRequest = ZRRestfulCommunicationService::instance()->getUserQuotaStatistic();
    if (!m_pPendingRequest) {
        return;
    }
    // Its figures come on the service's signal, right after the reply finished.
    m_pPendingRequest->setAsker(this);
    connect(m_pPendingRequest, &ZRCloudReply::failed, this,
            &ZRQuotaStatisticView::slotQuotaCallFailed);
}

void ZRQuotaStatisticView::showQuotaStatistic(QMap<ZRQuotaStatistic, qlonglong> statistic)
{
    m_pUi->progressBarCards->setEnabled(true);
    m_pUi->progressBarData->setEnabled(true);

    const qlonglong quota = statistic[ZRQuotaStatistic::Quota];
    const qlonglong used = statistic[ZRQuotaStatistic::QuotaUsed];
    const QString usedText = formatUsedStorage(used);
    const QString quotaText = formatQuota(quota);
    const double dataPercent = percentage(used, quota);
    const QString dataText =
        ZRTextTable::text(kTextDataFigures).arg(usedText).arg(quotaText) + QStringLiteral(" (") +
        QString::number(dataPercent, 'f', dataPercent <= 1.0 ? 2 : 1) + QStringLiteral("%)");
    const bool dataReached = used >= quota;
    setScaledRange(m_pUi->progressBarData, quota, used);
    m_pUi->progressBarData->setFormat(dataText);
    m_pUi->labelExplanationData->setToolTip(ZRTextTable::text(kTextDataFiguresExplanation)
                                                .arg(usedText)
                                                .arg(quotaText)
                                                .arg(kProductName));

    const qlonglong limit = statistic[ZRQuotaStatistic::Filecards];
    const qlonglong cards = statistic[ZRQuotaStatistic::FilecardsUsed];
    const bool cardsReached = cards >= limit;
    setScaledRange(m_pUi->progressBarCards, limit, cards);
    m_pUi->progressBarCards->setFormat(
        ZRTextTable::text(kTextCardFigures).arg(cards).arg(limit) + QStringLiteral(" (") +
        QString::number(percentage(cards, limit), 'f', 1) + QStringLiteral("%)"));
    m_pUi->labelExplanationCard->setToolTip(
        ZRTextTable::text(kTextCardFiguresExplanation).arg(cards).arg(limit).arg(kProductName));

    m_pUi->progressBarData->setProperty(kMaxReached, dataReached);
    m_pUi->progressBarCards->setProperty(kMaxReached, cardsReached);
    // The style sheet reads "maxReached" only when a bar is polished.
    for (QProgressBar* bar : {m_pUi->progressBarCards, m_pUi->progressBarData}) {
        ZRStyleSheets::repolish(bar);
        bar->update();
    }

    for (QProgressBar* bar : {m_pUi->progressBarCards, m_pUi->progressBarData}) {
        if (bar->minimum() == bar->maximum()) {
            // Empty instead of Qt's busy indicator.
            bar->setRange(0, 1);
            bar->setValue(0);
        }
    }
}
