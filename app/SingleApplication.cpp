#include "SingleApplication.h"

#include "ZRSingleInstanceGuard.h"

SingleApplication::SingleApplication(int& argc, char** argv, const QString& key)
    : QApplication(argc, argv), m_pGuard(std::make_unique<ZRSingleInstanceGuard>(key))
{
    switch (m_pGuard->role()) {
    case ZRSingleInstanceGuard::LaterInstance:
        m_running = true;
        break;
    case ZRSingleInstanceGuard::FirstInstance:
        connect(m_pGuard.get(), &ZRSingleInstanceGuard::signalMessagesWaiting, this,
                &SingleApplication::checkForMessage);
        break;
    case ZRSingleInstanceGuard::Unguarded:
        qDebug("Unable to create single instance.");
        break;
    }
}

SingleApplication::~SingleApplication() = default;

bool SingleApplication::sendMessage(const QString& message)
{
    return m_pGuard->sendMessage(message);
}

void SingleApplication::checkForMessage()
{
    const QStringList messages = m_pGuard->takeMessages();
    for (const QString& message : messages) {
        emit messageAvailable(message);
    }
}
