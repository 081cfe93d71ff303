#include "ZRSingleInstanceGuard.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSet>

#include <unistd.h>

namespace {

// The digest characters of the key in the file names: enough to keep keys apart that
// differ only in characters a file name leaves out.
constexpr int kKeyDigestLength = 16;

// The lock files this process holds through a guard.
QSet<QString>& heldLocks()
{
    static QSet<QString> held;
    return held;
}

// A lock file that names this process while no guard of it holds the lock was left by
// an earlier process that had the same number: in a container started anew the
// program often gets the number of its previous run. QLockFile sees a running
// "mindorra" under that number and would keep it locked for ever.
bool leftByEarlierProcess(QLockFile& lock, const QString& path)
{
    qint64 pid = 0;
    QString hostName;
    QString appName;
    return lock.getLockInfo(&pid, &hostName, &appName) &&
           pid == QCoreApplication::applicationPid() && !heldLocks().contains(path);
}

} // namespace

ZRSingleInstanceGuard::ZRSingleInstanceGuard(const QString& key, QObject* parent)
    : QObject(parent), m_key(key)
{
    const QString dir = folder();
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        m_role = Unguarded;
        return;
    }
    const QString path = lockFilePath(key);
    m_pLock = std::make_unique<QLockFile>(path);
    // Never stale by age: only a holder that no longer runs frees the lock.
    m_pLock->setStaleLockTime(0);
    bool locked = m_pLock->tryLock(0);
    if (!locked && m_pLock->error() == QLockFile::LockFailedError &&
        leftByEarlierProcess(*m_pLock, path) && m_pLock->removeStaleLockFile()) {
        locked = m_pLock->tryLock(0);
    }
    if (locked) {
        m_heldLockPath = path;
        heldLocks().insert(path);
        m_role = FirstInstance;
        listen();
        return;
    }
    m_role = m_pLock->error() == QLockFile::LockFailedError ? LaterInstance : Unguarded;
    m_pLock.reset();
}

ZRSingleInstanceGuard::~ZRSingleInstanceGuard()
{
    if (m_pServer) {
        m_pServer->close();
        QLocalServer::removeServer(socketPath(m_key));
    }
    // The lock goes last, so that a new first instance never finds our socket.
    m_pServer.reset();
    if (!m_heldLockPath.isEmpty()) {
        heldLocks().remove(m_heldLockPath);
    }
    m_pLock.reset();
}

QString ZRSingleInstanceGuard::folder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        return QDir::cleanPath(runtime);
    }
    // Empty when the temporary folder is no folder.
    return QDir::tempPath();
}

QString ZRSingleInstanceGuard::baseName(const QString& key)
{
    QString name;
    for (const QChar c : key) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            name += c;
        }
    }
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    // The user's number keeps users apart in a shared temporary folder.
    return QStringLiteral("%1-%2-%3")
        .arg(name, QString::fromLatin1(digest.toHex().left(kKeyDigestLength)))
        .arg(uint(::geteuid()));
}

QString ZRSingleInstanceGuard::lockFilePath(const QString& key)
{
    return folder() + QLatin1Char('/') + baseName(key) + QStringLiteral(".lock");
}

QString ZRSingleInstanceGuard::socketPath(const QString& key)
{
    return folder() + QLatin1Char('/') + baseName(key) + QStringLiteral(".socket");
}

void ZRSingleInstanceGuard::listen()
{
    const QString path = socketPath(m_key);
    // A socket file left by a first instance that crashed; we hold the lock now.
    QLocalServer::removeServer(path);
    m_pServer = std::make_unique<QLocalServer>();
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pServer.get(), &QLocalServer::newConnection, this,
            &ZRSingleInstanceGuard::slotNewConnection);
    if (!m_pServer->listen(path)) {
        qDebug("Single instance: no mailbox at %s: %s", qPrintable(path),
               qPrintable(m_pServer->errorString()));
        m_pServer.reset();
    }
}

bool ZRSingleInstanceGuard::sendMessage(const QString& message, int waitMilliseconds)
{
    if (m_role != LaterInstance) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(socketPath(m_key), QIODevice::WriteOnly);
    if (!socket.waitForConnected(waitMilliseconds)) {
        return false;
    }
    const QByteArray bytes = message.toUtf8() + '\0';
    bool sent = socket.write(bytes) == bytes.size();
    while (sent && socket.bytesToWrite() > 0) {
        sent = socket.waitForBytesWritten(waitMilliseconds);
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(waitMilliseconds);
    }
    return sent;
}

QStringList ZRSingleInstanceGuard::takeMessages()
{
    QStringList messages;
    messages.swap(m_messages);
    return messages;
}

void ZRSingleInstanceGuard::slotNewConnection()
{
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
        m_partial.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, &ZRSingleInstanceGuard::slotReadyRead);
        connect(socket, &QLocalSocket::disconnected, this,
                &ZRSingleInstanceGuard::slotDisconnected);
        // Bytes that arrived with the connection.
        if (socket->bytesAvailable() > 0) {
            QMetaObject::invokeMethod(this, "slotReadyRead", Qt::QueuedConnection);
        }
    }
}

void ZRSingleInstanceGuard::slotReadyRead()
{
    bool received = false;
    for (auto it = m_partial.begin(); it != m_partial.end(); ++it) {
        QLocalSocket* socket = it.key();
        it.value() += socket->readAll();
        int end = -1;
        while ((end = it.value().indexOf('\0')) >= 0) {
            m_messages.append(QString::fromUtf8(it.value().constData(), end));
            it.value().remove(0, end + 1);
            received = true;
        }
    }
    if (received) {
        emit signalMessagesWaiting();
    }
}

void ZRSingleInstanceGuard::slotDisconnected()
{
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    if (!socket) {
        return;
    }
    // The last bytes may come with the hang-up.
    slotReadyRead();
    // A message without its ending zero byte was cut off: it is dropped.
    m_partial.remove(socket);
    socket->deleteLater();
}
