#pragma once

#include <QObject>

// Lets a login step's wait end on the answer of its own request only. The REST service
// emits each result signal for whichever request it answers and names that request
// meanwhile (replyRequestSerial, replyFunction); a filter made for one request passes
// the signal on as signalArrived() only when it answers that request.
class ZRLoginReplyFilter : public QObject
{
    Q_OBJECT
public:
    ZRLoginReplyFilter(int function, quint64 serial, QObject* parent = nullptr);

    // Listens to a result signal of the REST service, in the SIGNAL() form; false when
    // the service has no such signal.
    bool listenTo(const char* signal);
    bool hasArrived() const { return m_arrived; }

    // Whether the REST service is emitting the answer of that request right now.
    static bool isReplyTo(int function, quint64 serial);

signals:
    void signalArrived();

public slots:
    void slotReply();

private:
    int m_function;
    quint64 m_serial;
    bool m_arrived = false;
};
