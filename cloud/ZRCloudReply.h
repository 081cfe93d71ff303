#pragma once

#include "ZRErrorObj.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>

class ZRServiceAccessor;

// One request to the cloud service, as its asker sees it. Every request method of
// ZRRestfulCommunicationService returns one; it is a child of the service, which owns it
// until it ends.
//
// A reply ends exactly once, in one of three ways:
// - finished(result): the server answered as the operation expects. The result is what
//   the operation's result signal on the service carries (QVariant() for a signal
//   without value, the value for one, a QVariantList of the values for several).
//   A download the server answers with "not modified" finishes with QVariant() and
//   isNotModified() true.
// - failed(error): the request failed. The error is the error service's, valid while the
//   signal is emitted; a receiver classifies it with ZRErrorService::isServerError and
//   isNetworkError and marks it with ZRErrorObj::setHandledBy, as for every error. An
//   elapsed timeout (setTimeout) fails the reply with the server-timeout network error
//   and stops the exchange.
// - abort(): the asker abandons the request. Nothing is emitted, the exchange stops, and
//   whatever the server still answers, or any error of the exchange, is dropped without
//   reaching anyone. A reply whose asker (setAsker) is destroyed aborts itself.
// After it ends, the reply deletes itself from the event loop; askers hold it in a
// QPointer.
//
// While it runs, a streamed request reports blockReceived for every block as it comes,
// and a transfer progress(done, total).
//
// A request's errors travel on its reply only while someone listens to failed(); a
// reply nobody watches leaves its errors to ZRErrorService::signalErrorOccured, and the
// "not modified" answer to signalContentNotModified, as the service's design names them.
//
// GUI thread only.
class ZRCloudReply : public QObject
{
    Q_OBJECT
public:
    ZRCloudReply(int function, quint64 serial, QObject* parent);
    ~ZRCloudReply() override;

    // The function number and the process-wide serial of the request.
    int function() const { return m_function; }
    quint64 serial() const { return m_serial; }
    // Neither finished, failed nor aborted.
    bool isRunning() const { return m_state == Running; }
    bool isFinished() const { return m_state == Finished; }
    bool isAborted() const { return m_state == Aborted; }
    bool isNotModified() const { return m_notModified; }
    QVariant result() const { return m_result; }
    template <typename T>
    T resultAs() const
    {
        return m_result.value<T>();
    }

    // The object waiting for this reply: when it is destroyed first, the reply aborts.
    void setAsker(QObject* asker);
    // Fails the reply with the server-timeout error when it has not ended after ms
    // milliseconds (0 or less: no timeout).
    void setTimeout(int ms);

    // ---- For the cloud client itself ---------------------------------------------
    // The exchange that carries the request now (a creation's update continues it).
    void setExchange(ZRServiceAccessor* accessor);
    // Ends the reply with the result.
    void finish(const QVariant& result);
    // Ends the reply of a download that found nothing changed.
    void finishNotModified();
    // Ends the reply with the error, which stays the caller's.
    void fail(ZRErrorObj* error);
    // Whether someone listens to failed() (finished() for the not-modified answer).
    bool isObserved() const;
    bool isObservedForResult() const;

    // The serial of the reply's request, 0 for none.
    static quint64 serialOf(const ZRCloudReply* reply)
    {
        return reply != nullptr ? reply->serial() : 0;
    }
    // The running reply of a request, nullptr for none.
    static ZRCloudReply* runningReply(quint64 serial);
    // Whether the request was aborted or timed out and still has an exchange whose late
    // answers and errors must be dropped.
    static bool isAbandoned(quint64 serial);
    // The exchange of an abandoned request is over: its serial need not be kept.
    static void forgetAbandoned(quint64 serial);

public slots:
    void abort();

signals:
    void finished(const QVariant& result);
    void failed(ErrorObject* error);
    void blockReceived(const QByteArray& bytes);
    void progress(qlonglong done, qlonglong total);

private:
    enum State
    {
        Running,
        Finished,
        Failed,
        Aborted
    };
    // Leaves the running state; false when the reply had ended already.
    bool end(State state);
    // Stops the exchange; its late answers and errors are dropped.
    void abandon();
    void slotTimeout();

    int m_function;
    quint64 m_serial;
    State m_state = Running;
    bool m_notModified = false;
    QVariant m_result;
    QPointer<ZRServiceAccessor> m_pExchange;
    QMetaObject::Connection m_askerConnection;
    QTimer m_timeout;
};
