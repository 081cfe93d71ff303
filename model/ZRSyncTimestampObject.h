#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

// The time of a synchronisation that storage keeps as the start of the next one,
// with a comment on why it was written.
class ZRSyncTimestampObject : public QObject
{
    Q_OBJECT

public:
    explicit ZRSyncTimestampObject(QObject* parent = nullptr);

    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    QDateTime timestamp() const { return m_timestamp; }
    void setTimestamp(const QDateTime& time) { m_timestamp = time; }
    QString description() const { return m_comment; }
    void setDescription(const QString& comment) { m_comment = comment; }

private:
    int m_id = 0;
    QDateTime m_timestamp;
    QString m_comment;
};
