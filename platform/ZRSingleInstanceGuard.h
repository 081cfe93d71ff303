#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// Tells whether another process of this user already runs the program, and carries
// texts from later starts to the first one.
//
// The first instance holds a lock file named after the key and the user and listens
// on a local socket beside it, both in the user's runtime folder ($XDG_RUNTIME_DIR),
// else in the temporary folder. The lock file names the process that
// holds it, so the lock of a process that ended without releasing it (a crash, a
// SIGKILL, an exit from inside a library) counts as free and the next start becomes
// the first instance again; also when that start runs under the number of the ended
// process, as the first program of a container started anew often does.
//
// A message is the text as UTF-8 followed by one zero byte. The first instance
// collects every message that arrives completely, in order of arrival, and emits
// signalMessagesWaiting() once per batch; takeMessages() hands them over.
class ZRSingleInstanceGuard : public QObject
{
    Q_OBJECT
public:
    enum Role
    {
        // This process holds the lock and listens for messages.
        FirstInstance = 0,
        // Another process holds the lock.
        LaterInstance = 1,
        // The lock could not be made (no writable folder): the process runs unguarded,
        // and a later start does not see it.
        Unguarded = 2
    };

    explicit ZRSingleInstanceGuard(const QString& key, QObject* parent = nullptr);
    ~ZRSingleInstanceGuard() override;

    Role role() const { return m_role; }
    bool isAnotherInstanceRunning() const { return m_role == LaterInstance; }

    // Hands the message to the first instance. False in the first instance itself, when
    // unguarded, or when the first instance takes no message within the wait.
    bool sendMessage(const QString& message, int waitMilliseconds = 3000);

    // The messages that arrived since the last call, oldest first.
    QStringList takeMessages();

    // The folder of the lock file and the socket; empty when there is none.
    static QString folder();
    // "<folder>/<name>.lock" and "<folder>/<name>.socket": the key's letters and digits,
    // a digest of the whole key and the user's number.
    static QString lockFilePath(const QString& key);
    static QString socketPath(const QString& key);

signals:
    // Complete messages wait in takeMessages().
    void signalMessagesWaiting();

private slots:
    void slotNewConnection();
    void slotReadyRead();
    void slotDisconnected();

private:
    static QString baseName(const QString& key);
    void listen();

    QString m_key;
    Role m_role = Unguarded;
    // The lock file while this guard holds it.
    QString m_heldLockPath;
    std::unique_ptr<QLockFile> m_pLock;
    std::unique_ptr<QLocalServer> m_pServer;
    // Bytes of a message not yet ended, per connection.
    QHash<QLocalSocket*, QByteArray> m_partial;
    QStringList m_messages;
};
