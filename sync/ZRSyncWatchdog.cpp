#include "ZRSyncWatchdog.h"

#include "ZRServiceAccessor.h"
#include "ZRServiceTypes.h"

ZRSyncWatchdog::ZRSyncWatchdog(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ZRSyncWatchdog::fire);
}

ZRSyncWatchdog::~ZRSyncWatchdog() = default;

bool ZRSyncWatchdog::isSyncFunction(int function)
{
    switch (function) {
    case ZRFunctionPing:
    case ZRFunctionUserIdByName:
    case ZRFunctionCheckLegalConfirmation:
    case ZRFunctionPreDelete:
    case ZRFunctionMaintenance:
        return true;
    default:
        // The downloads, updates and creations of the learning objects and the media
        // contents.
        return (function >= ZRFunctionDownloadHistory && function <= ZRFunctionUpdateHistory) ||
               (function >= ZRFunctionDownloadCategories &&
                function <= ZRFunctionUploadMediaFile) ||
               (function >= ZRFunctionDownloadSelections &&
                function <= ZRFunctionUpdateAnswerStatistics) ||
               function == ZRFunctionDownloadConfig || function == ZRFunctionUpdateConfig;
    }
}

void ZRSyncWatchdog::start()
{
    m_underWay.clear();
    m_watching = true;
    m_timer.stop();
}

void ZRSyncWatchdog::stop()
{
    m_watching = false;
    m_underWay.clear();
    m_timer.stop();
}

void ZRSyncWatchdog::dropGone()
{
    for (auto it = m_underWay.begin(); it != m_underWay.end();) {
        it = it->accessor ? std::next(it) : m_underWay.erase(it);
    }
    if (m_underWay.isEmpty()) {
        m_timer.stop();
    }
}

void ZRSyncWatchdog::slotExchangeStarted(ZRServiceAccessor* accessor)
{
    if (!m_watching || !accessor || !isSyncFunction(accessor->getFunctionType())) {
        return;
    }
    m_underWay.insert(accessor, Watched{accessor, ++m_nextOrder});
    m_timer.start();
}

void ZRSyncWatchdog::slotExchangeProgressed(ZRServiceAccessor* accessor)
{
    if (m_watching && m_underWay.contains(accessor)) {
        m_timer.start();
    }
}

void ZRSyncWatchdog::slotExchangeEnded(ZRServiceAccessor* accessor)
{
    if (!m_watching || !m_underWay.remove(accessor)) {
        return;
    }
    dropGone();
    if (!m_underWay.isEmpty()) {
        m_timer.start();
    }
}

void ZRSyncWatchdog::fire()
{
    dropGone();
    if (!m_watching || m_underWay.isEmpty()) {
        return;
    }
    const Watched* oldest = nullptr;
    for (const Watched& watched : qAsConst(m_underWay)) {
        if (!oldest || watched.order < oldest->order) {
            oldest = &watched;
        }
    }
    const int function = oldest->accessor->getFunctionType();
    const bool begun = oldest->accessor->answerBegun();
    stop();
    emit signalServerSilent(function, begun);
}
