#pragma once

#include <QApplication>
#include <QString>

#include <memory>

class ZRSingleInstanceGuard;

// Mindorra's application object. At construction it finds out whether another
// instance of the program already runs for this user (ZRSingleInstanceGuard, keyed by
// the key given), and it offers a mailbox through which a later instance passes a text
// to the first one.
class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    SingleApplication(int& argc, char** argv, const QString& key);
    ~SingleApplication() override;

    // True when another instance already held the guard at construction.
    bool isRunning() const { return m_running; }

    // Passes the message to the first instance, which emits messageAvailable with it
    // once. False when this is the first instance, when it runs unguarded, or when the
    // first instance does not take the message.
    bool sendMessage(const QString& message);

signals:
    void messageAvailable(QString message);

public slots:
    // Emits messageAvailable for each message that has arrived, oldest first.
    void checkForMessage();

private:
    bool m_running = false;
    std::unique_ptr<ZRSingleInstanceGuard> m_pGuard;
};
