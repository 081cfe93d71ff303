#include "ZRAnswerInputItem.h"

ZRAnswerInputItem::ZRAnswerInputItem(QObject* parent) : ZRBusinessLogicObject(parent) {}

void ZRAnswerInputItem::setAnswer(const QString& answer)
{
    m_answer = answer;
    m_answer.replace(QLatin1String("&quot;"), QLatin1String("\""));
    m_answer.replace(QLatin1String("&amp;"), QLatin1String("&"));
    m_answer.replace(QLatin1String("&apos;"), QLatin1String("'"));
    m_answer.replace(QLatin1String("&gt;"), QLatin1String(">"));
    m_answer.replace(QLatin1String("&lt;"), QLatin1String("<"));
}

void ZRAnswerInputItem::newUuid()
{
    m_uuid = newUniqueName();
}

void ZRAnswerInputItem::copyFrom(const ZRAnswerInputItem* other)
{
    setAnswer(other->m_answer);
    m_belongsTo = other->m_belongsTo;
    m_orderID = other->m_orderID;
    newUuid();
    setStatusValue(other->statusValue());
    setChanged(true);
}
