#include "ZRCheckServerURLService.h"

#include "ZRCommunicationUserService.h"
#include "ZRErrorService.h"
#include "ZRRestfulCommunicationService.h"

ZRCheckServerURLService::ZRCheckServerURLService(QObject* parent) : QObject(parent) {}

void ZRCheckServerURLService::startCheck()
{
    disconnectWatched();
    m_userIdReceived = false;
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    connect(rest, SIGNAL(signalUserIDDownloaded()), this, SLOT(slotUserIDDownloaded()));
    connect(ZRErrorService::instance(), SIGNAL(signalErrorOccured(ErrorObject*)), this,
            SLOT(slotHandleError(ErrorObject*)));
    m_requestSerial = rest->loadUserIDByName(ZRCommunicationUserService::instance()->getUsername());
    if (m_requestSerial == 0) {
        disconnectWatched();
        emit signalCheckFinished(false);
    }
}

void ZRCheckServerURLService::slotUserIDDownloaded()
{
    if (ZRRestfulCommunicationService::instance()->replyRequestSerial() != m_requestSerial) {
        return;
    }
    m_userIdReceived = true;
    disconnectWatched();
    emit signalCheckFinished(true);
}

void ZRCheckServerURLService::slotHandleError(ErrorObject* error)
{
    if (error == nullptr || !error->isCausedBy(ZRFunctionUserIdByName, m_requestSerial)) {
        return;
    }
    error->setHandledBy(QStringLiteral("ZRMainView"), QStringLiteral("slotHandleError"), true);
    disconnectWatched();
    emit signalCheckFinished(false);
}

void ZRCheckServerURLService::disconnectWatched()
{
    disconnect(ZRRestfulCommunicationService::instance(), SIGNAL(signalUserIDDownloaded()), this,
               SLOT(slotUserIDDownloaded()));
    disconnect(ZRErrorService::instance(), SIGNAL(signalErrorOccured(ErrorObject*)), this,
               SLOT(slotHandleError(ErrorObject*)));
    m_requestSerial = 0;
}
