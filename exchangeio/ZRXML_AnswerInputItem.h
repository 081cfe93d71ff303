#pragma once

#include "ZRAnswerInputItem.h"

// A cloze input item of the XML exchange document; clozetext reads the expected answer
// and writes it through ZRAnswerInputItem::setAnswer (which decodes the XML entities).
class ZRXML_AnswerInputItem : public ZRAnswerInputItem
{
    Q_OBJECT
    Q_PROPERTY(QString clozetext READ answer WRITE setAnswer)

public:
    ZRXML_AnswerInputItem();
    // The item's properties.
    explicit ZRXML_AnswerInputItem(const ZRAnswerInputItem& source);
    ~ZRXML_AnswerInputItem() override;
};
