#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

class ZRServiceAccessor;

// The watchdog of a synchronisation: it measures only the time the cloud service takes to
// answer, never the program's own work. While it watches, every request of the
// synchronisation's operations that has left and not been answered is under way (other
// callers' requests, the news or the quota view, are no business of it); the interval runs
// only while one is, and starts again whenever bytes of any of them go out or come in. When
// it passes without a sign of the server, signalServerSilent names the request that waited
// longest (its function number) and whether the server had begun to answer it.
//
// The REST service's exchange signals feed it (ZRCommunicationAccessorService); a request
// whose accessor is deleted before its answer stops counting. GUI thread only.
class ZRSyncWatchdog : public QObject
{
    Q_OBJECT
public:
    explicit ZRSyncWatchdog(QObject* parent = nullptr);
    ~ZRSyncWatchdog() override;

    void setInterval(int milliseconds) { m_timer.setInterval(milliseconds); }
    int interval() const { return m_timer.interval(); }
    // From now on requests are watched; those already under way are not.
    void start();
    // Watches nothing any more; nothing fires.
    void stop();
    bool isWatching() const { return m_watching; }
    // Whether the interval runs (a request is under way).
    bool isRunning() const { return m_timer.isActive(); }

    // Whether requests of the operation count: the synchronisation's own.
    static bool isSyncFunction(int function);

signals:
    void signalServerSilent(int function, bool answerBegun);

public slots:
    void slotExchangeStarted(ZRServiceAccessor* accessor);
    void slotExchangeProgressed(ZRServiceAccessor* accessor);
    void slotExchangeEnded(ZRServiceAccessor* accessor);

private:
    void dropGone();
    void fire();

    struct Watched
    {
        QPointer<ZRServiceAccessor> accessor;
        quint64 order = 0;
    };
    bool m_watching = false;
    quint64 m_nextOrder = 0;
    QHash<const ZRServiceAccessor*, Watched> m_underWay;
    QTimer m_timer;
};
