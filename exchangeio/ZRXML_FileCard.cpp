#include "ZRXML_FileCard.h"

#include "ZRAnswerInputItem.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRXMLTypes.h"
#include "ZRXML_AnswerInputItem.h"
#include "ZRXML_MCAnswer.h"

namespace {

template <typename T>
T* adopted(T* entry, QObject* card)
{
    if (entry->parent() == nullptr) {
        entry->setParent(card);
    }
    return entry;
}

} // namespace

ZRXML_FileCard::ZRXML_FileCard() : ZRFileCard(nullptr) {}

ZRXML_FileCard::ZRXML_FileCard(const ZRFileCard& source) : ZRFileCard(nullptr)
{
    ZRXMLTypes::copyPropertiesExcept(*this, source, {"question", "answer", "crib"});
    setQuestionHtml(source.questionHtml());
    setAnswerHtml(source.answerHtml());
    setCribHtml(source.cribHtml());
    setTypeValue(source.typeValue());
    for (ZRMultipleChoiceOption* option : source.multipleChoiceOptions()) {
        auto* exchange = qobject_cast<ZRXML_MCAnswer*>(option);
        addMultipleChoiceOption(exchange != nullptr ? exchange
                                                    : adopted(new ZRXML_MCAnswer(*option), this));
    }
    for (ZRAnswerInputItem* item : source.answerInputItems()) {
        auto* exchange = qobject_cast<ZRXML_AnswerInputItem*>(item);
        addAnswerInputItem(exchange != nullptr ? exchange
                                               : adopted(new ZRXML_AnswerInputItem(*item), this));
    }
}

ZRXML_FileCard::~ZRXML_FileCard() = default;

QVariantList ZRXML_FileCard::optionList()
{
    return ZRXMLTypes::exchangeList<ZRXML_MCAnswer>(multipleChoiceOptions(), this);
}

void ZRXML_FileCard::appendOptions(const QVariantList& list)
{
    ZRXMLTypes::appendExchanges<ZRXML_MCAnswer>(
        list, multipleChoiceOptions(),
        [this](ZRXML_MCAnswer* option) { addMultipleChoiceOption(adopted(option, this)); });
}

QVariantList ZRXML_FileCard::inputItemList()
{
    return ZRXMLTypes::exchangeList<ZRXML_AnswerInputItem>(answerInputItems(), this);
}

void ZRXML_FileCard::appendInputItems(const QVariantList& list)
{
    ZRXMLTypes::appendExchanges<ZRXML_AnswerInputItem>(
        list, answerInputItems(),
        [this](ZRXML_AnswerInputItem* item) { addAnswerInputItem(adopted(item, this)); });
}
