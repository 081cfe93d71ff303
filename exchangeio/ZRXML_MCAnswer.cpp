#include "ZRXML_MCAnswer.h"

#include "ZRXMLTypes.h"

ZRXML_MCAnswer::ZRXML_MCAnswer() : ZRMultipleChoiceOption(nullptr)
{
    setHasExplanation(true);
}

ZRXML_MCAnswer::ZRXML_MCAnswer(const ZRMultipleChoiceOption& source) : ZRXML_MCAnswer()
{
    ZRXMLTypes::copyPropertiesExcept(*this, source, {"answer", "explanation", "correct"});
    setAnswerHtml(source.answerHtml());
    setExplanationHtml(source.explanationHtml());
}

ZRXML_MCAnswer::~ZRXML_MCAnswer() = default;
