#pragma once

#include "ZRBusinessLogicObject.h"

// The expected typed answer of one gap of a cloze card; the gap image in the
// card's answer carries the item's uuid.
class ZRAnswerInputItem : public ZRBusinessLogicObject
{
    Q_OBJECT
    Q_PROPERTY(QString answer READ answer WRITE setAnswer)
    Q_PROPERTY(QString belongsTo READ belongsTo WRITE setBelongsTo)
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid)
    Q_PROPERTY(qlonglong orderID READ orderID WRITE setOrderID)

public:
    explicit ZRAnswerInputItem(QObject* parent = nullptr);

    QString answer() const { return m_answer; }
    // Stores the text with the XML character references &quot; &amp; &apos; &gt;
    // &lt; decoded, in that order.
    void setAnswer(const QString& answer);
    QString belongsTo() const { return m_belongsTo; }
    void setBelongsTo(const QString& belongsTo) { m_belongsTo = belongsTo; }
    QString uuid() const { return m_uuid; }
    void setUuid(const QString& uuid) { m_uuid = uuid; }
    qlonglong orderID() const { return m_orderID; }
    void setOrderID(qlonglong orderID) { m_orderID = orderID; }

    // A fresh uuid of 36 characters without braces.
    void newUuid();
    // Takes answer (decoded once more), belongsTo, orderID and status, gets a new
    // uuid and is marked changed.
    void copyFrom(const ZRAnswerInputItem* other);

    void clear() override {}

private:
    QString m_answer;
    QString m_belongsTo;
    QString m_uuid;
    qlonglong m_orderID = 0;
};
