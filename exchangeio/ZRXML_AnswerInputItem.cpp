#include "ZRXML_AnswerInputItem.h"

ZRXML_AnswerInputItem::ZRXML_AnswerInputItem() : ZRAnswerInputItem(nullptr) {}

ZRXML_AnswerInputItem::ZRXML_AnswerInputItem(const ZRAnswerInputItem& source)
    : ZRAnswerInputItem(nullptr)
{
    copyProperties(source);
}

ZRXML_AnswerInputItem::~ZRXML_AnswerInputItem() = default;
