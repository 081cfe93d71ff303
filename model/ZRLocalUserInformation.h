#pragma once

#include "ZRBusinessLogicObject.h"

#include <QDateTime>

// A local event of a user: a synchronisation done or a notice seen.
class ZRLocalUserInformation : public ZRBusinessLogicObject
{
    Q_OBJECT

public:
    explicit ZRLocalUserInformation(QObject* parent = nullptr);
    ZRLocalUserInformation(const QString& eventName, int eventKind, const QDateTime& eventTime,
                           bool processed, QObject* parent = nullptr);
    // Takes the local key, name, kind, time and processed flag.
    ZRLocalUserInformation(const ZRLocalUserInformation& other);
    ZRLocalUserInformation& operator=(const ZRLocalUserInformation& other);

    // A name of the user information event types.
    QString eventName() const { return m_eventName; }
    void setEventName(const QString& name) { m_eventName = name; }
    int eventKind() const { return m_eventKind; }
    void setEventKind(int kind) { m_eventKind = kind; }
    QDateTime eventTime() const { return m_eventTime; }
    void setEventTime(const QDateTime& time) { m_eventTime = time; }
    bool processed() const { return m_processed; }
    void setProcessed(bool processed) { m_processed = processed; }

    void clear() override {}

private:
    QString m_eventName;
    int m_eventKind = 0;
    QDateTime m_eventTime;
    bool m_processed = false;
};
