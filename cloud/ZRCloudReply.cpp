#include "ZRCloudReply.h"

#include "ZRErrorService.h"
#include "ZRLogger.h"
#include "ZRServiceAccessor.h"
#include "ZRServiceTypes.h"
#include "ZRTextTable.h"

#include <QHash>
#include <QMetaMethod>
#include <QNetworkReply>
#include <QSet>

namespace {

constexpr qint64 kTextServerTimeout = 4982;

// The running replies by request serial, and the serials of abandoned requests whose
// exchange may still answer. Serials are unique in the process, so one table serves
// every service instance. Never destroyed: the service singleton, destroyed at exit
// after them, still takes its remaining replies out.
QHash<quint64, ZRCloudReply*>& runningReplies()
{
    static auto* s_replies = new QHash<quint64, ZRCloudReply*>();
    return *s_replies;
}

QSet<quint64>& abandonedSerials()
{
    static auto* s_serials = new QSet<quint64>();
    return *s_serials;
}

} // namespace

ZRCloudReply::ZRCloudReply(int function, quint64 serial, QObject* parent)
    : QObject(parent), m_function(function), m_serial(serial)
{
    runningReplies().insert(m_serial, this);
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &ZRCloudReply::slotTimeout);
}

ZRCloudReply::~ZRCloudReply()
{
    const auto it = runningReplies().constFind(m_serial);
    if (it != runningReplies().constEnd() && it.value() == this) {
        runningReplies().erase(it);
    }
}

void ZRCloudReply::setAsker(QObject* asker)
{
    disconnect(m_askerConnection);
    if (asker != nullptr && isRunning()) {
        m_askerConnection = connect(asker, &QObject::destroyed, this, &ZRCloudReply::abort);
    }
}

void ZRCloudReply::setTimeout(int ms)
{
    if (ms <= 0) {
        m_timeout.stop();
    } else if (isRunning()) {
        m_timeout.start(ms);
    }
}

void ZRCloudReply::setExchange(ZRServiceAccessor* accessor)
{
    m_pExchange = accessor;
}

bool ZRCloudReply::end(State state)
{
    if (m_state != Running) {
        return false;
    }
    m_state = state;
    m_timeout.stop();
    disconnect(m_askerConnection);
    runningReplies().remove(m_serial);
    deleteLater();
    return true;
}

void ZRCloudReply::finish(const QVariant& result)
{
    if (!end(Finished)) {
        return;
    }
    m_result = result;
    emit finished(m_result);
}

void ZRCloudReply::finishNotModified()
{
    if (!end(Finished)) {
        return;
    }
    m_notModified = true;
    emit finished(m_result);
}

void ZRCloudReply::fail(ZRErrorObj* error)
{
    if (!end(Failed)) {
        return;
    }
    emit failed(error);
}

bool ZRCloudReply::isObserved() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&ZRCloudReply::failed));
}

bool ZRCloudReply::isObservedForResult() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&ZRCloudReply::finished));
}

void ZRCloudReply::abort()
{
    if (!end(Aborted)) {
        return;
    }
    ZRLogger::instance()->info(QStringLiteral("ZRCloudReply: request %1 of function %2 aborted")
                                   .arg(m_serial)
                                   .arg(m_function));
    abandon();
}

void ZRCloudReply::abandon()
{
    if (!m_pExchange) {
        return;
    }
    abandonedSerials().insert(m_serial);
    QNetworkReply* const network = m_pExchange->reply();
    if (network != nullptr && !network->isFinished()) {
        // Ends the exchange at once; its cancellation is dropped as abandoned.
        network->abort();
    }
}

void ZRCloudReply::slotTimeout()
{
    if (!isRunning()) {
        return;
    }
    ZRLogger::instance()->error(
        QStringLiteral("ZRCloudReply: request %1 of function %2 had no answer in time")
            .arg(m_serial)
            .arg(m_function));
    auto* error = new ZRErrorObj(ZRServiceAccessCodeServerTimeout,
                                 QStringLiteral("ZRServiceAccessCodeServerTimeout"),
                                 ZRErrorObj::SourceNetwork, ZRTextTable::text(kTextServerTimeout));
    error->setRequest(m_function, m_serial);
    // The error service ends this reply with the error; what the exchange still does
    // is dropped afterwards.
    ZRErrorService::instance()->handleError(error);
    abandon();
}

ZRCloudReply* ZRCloudReply::runningReply(quint64 serial)
{
    return serial == 0 ? nullptr : runningReplies().value(serial, nullptr);
}

bool ZRCloudReply::isAbandoned(quint64 serial)
{
    return serial != 0 && abandonedSerials().contains(serial);
}

void ZRCloudReply::forgetAbandoned(quint64 serial)
{
    abandonedSerials().remove(serial);
}
