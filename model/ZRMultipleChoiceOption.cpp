#include "ZRMultipleChoiceOption.h"

#include "ZRCardHtmlConverter.h"
#include "ZRCardHtmlSafety.h"
#include "ZRFileCard.h"

#include <QTextDocumentFragment>

namespace {
const int SHORT_PLAIN_LENGTH = 150;

QString shortened(QString plain)
{
    // An embedded image stands in the plain text as an object replacement character;
    // it is no text of the option.
    plain.remove(QChar::ObjectReplacementCharacter);
    plain.replace(QChar(10), QChar(' '));
    return plain.left(SHORT_PLAIN_LENGTH);
}
} // namespace

ZRMultipleChoiceOption::ZRMultipleChoiceOption(QObject* parent) : ZRBusinessLogicObject(parent) {}

QString ZRMultipleChoiceOption::shortPlainText(const QString& html)
{
    if (html.isEmpty()) {
        // Most options have no explanation: the plain text of a null or an empty text is
        // the same every time.
        static const QString plainOfNull = shortened(ZRFileCard::plainTextOf(QString()));
        static const QString plainOfEmpty = shortened(ZRFileCard::plainTextOf(QLatin1String("")));
        return html.isNull() ? plainOfNull : plainOfEmpty;
    }
    return shortened(ZRFileCard::plainTextOf(html));
}

QString ZRMultipleChoiceOption::shortPlainText(const QString& html, const ZRHandedPlainText& handed)
{
    QString plain;
    return handed.answers(html, plain) ? shortened(plain) : shortPlainText(html);
}

void ZRMultipleChoiceOption::setAnswerHtml(const QString& html, const QString& plain)
{
    m_answer = html;
    m_handedAnswer.hand(html, plain);
}

void ZRMultipleChoiceOption::setExplanationHtml(const QString& html, const QString& plain)
{
    m_explanation = html;
    m_handedExplanation.hand(html, plain);
}

void ZRMultipleChoiceOption::collectStoredForms(QVector<ZRStoredForm::Pending>& pending) const
{
    m_storedAnswer.collect(m_answer, ZRStoredForm::OptionText, pending);
    m_storedExplanation.collect(m_explanation, ZRStoredForm::OptionText, pending);
}

QString ZRMultipleChoiceOption::answer() const
{
    return m_storedAnswer.of(m_answer, ZRStoredForm::OptionText);
}

void ZRMultipleChoiceOption::setAnswer(const QString& answer)
{
    QString text = answer;
    ZRCardHtmlConverter::instance()->prepareHtmlForEditor(text, false, true);
    m_answer = text;
}

QString ZRMultipleChoiceOption::explanation() const
{
    return m_storedExplanation.of(m_explanation, ZRStoredForm::OptionText);
}

void ZRMultipleChoiceOption::setExplanation(const QString& explanation)
{
    QString text = explanation;
    ZRCardHtmlConverter::instance()->prepareHtmlForEditor(text, false, true);
    m_explanation = text;
}

QString ZRMultipleChoiceOption::plainAnswer() const
{
    return shortPlainText(m_answer, m_handedAnswer);
}

QString ZRMultipleChoiceOption::plainExplanation() const
{
    return shortPlainText(m_explanation, m_handedExplanation);
}

void ZRMultipleChoiceOption::copyFrom(const ZRMultipleChoiceOption* other)
{
    m_state = other->m_state;
    m_answer = other->m_answer;
    m_explanation = other->m_explanation;
    setStatusValue(other->statusValue());
    m_hasExplanation = true;
    setChanged(true);
}

bool ZRMultipleChoiceOption::makeTextsInert()
{
    const bool answerChanged = ZRCardHtmlSafety::makeInert(m_answer);
    const bool explanationChanged = ZRCardHtmlSafety::makeInert(m_explanation);
    return answerChanged || explanationChanged;
}
