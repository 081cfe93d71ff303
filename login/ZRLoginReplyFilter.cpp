#include "ZRLoginReplyFilter.h"

#include "ZRRestfulCommunicationService.h"

ZRLoginReplyFilter::ZRLoginReplyFilter(int function, quint64 serial, QObject* parent)
    : QObject(parent), m_function(function), m_serial(serial)
{}

bool ZRLoginReplyFilter::listenTo(const char* signal)
{
    return static_cast<bool>(
        connect(ZRRestfulCommunicationService::instance(), signal, this, SLOT(slotReply())));
}

bool ZRLoginReplyFilter::isReplyTo(int function, quint64 serial)
{
    const ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    return serial != 0 && rest->replyRequestSerial() == serial && rest->replyFunction() == function;
}

void ZRLoginReplyFilter::slotReply()
{
    if (!isReplyTo(m_function, m_serial)) {
        return;
    }
    m_arrived = true;
    emit signalArrived();
}
