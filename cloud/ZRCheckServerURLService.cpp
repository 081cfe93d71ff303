#include "ZRCheckServerURLService.h"

#include "ZRCommunicationUserService.h"
#include "ZRRestfulCommunicationService.h"

ZRCheckServerURLService::ZRCheckServerURLService(QObject* parent) : QObject(parent) {}

ZRCheckServerURLService::~ZRCheckServerURLService() = default;

void ZRCheckServerURLService::startCheck()
{
    stopWatching();
    m_userIdReceived = false;
    m_pReply = ZRRestfulCommunicationService::instance()->loadUserIDByName(
        ZRCommunicationUserService::instance()->getUsername());
    if (!m_pReply) {
        emit signalCheckFinished(false);
        return;
    }
    m_pReply->setAsker(this);
    connect(m_pReply, &ZRCloudReply::finished, this,
            &ZRCheckServerURLService::slotUserIDDownloaded);
    connect(m_pReply, &ZRCloudReply::failed, this, &ZRCheckServerURLService::slotHandleError);
}

void ZRCheckServerURLService::slotUserIDDownloaded()
{
    m_pReply = nullptr;
    m_userIdReceived = true;
    emit signalCheckFinished(true);
}

void ZRCheckServerURLService::slotHandleError(ErrorObject* error)
{
    m_pReply = nullptr;
    if (error != nullptr) {
        error->setHandledBy(QStringLiteral("ZRMainView"), QStringLiteral("slotHandleError"), true);
    }
    emit signalCheckFinished(false);
}

void ZRCheckServerURLService::stopWatching()
{
    if (m_pReply) {
        m_pReply->abort();
    }
    m_pReply = nullptr;
}
