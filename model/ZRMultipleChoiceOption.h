#pragma once

#include "ZRBusinessLogicObject.h"
#include "ZRHandedPlainText.h"
#include "ZRStoredForm.h"

// One possible answer of a multiple-choice card with its explanation. Like the
// card it holds its texts in the editor form and converts them on property reads and
// writes, the stored form of each text once while the text stays (ZRStoredForm).
class ZRMultipleChoiceOption : public ZRBusinessLogicObject
{
    Q_OBJECT
    Q_PROPERTY(bool state READ state WRITE setState)
    Q_PROPERTY(QString answer READ answer WRITE setAnswer)
    Q_PROPERTY(QString explanation READ explanation WRITE setExplanation)

public:
    explicit ZRMultipleChoiceOption(QObject* parent = nullptr);

    bool state() const { return m_state; }
    void setState(bool right) { m_state = right; }
    // Stored form; empty when the text holds neither text nor an embedded object.
    QString answer() const;
    void setAnswer(const QString& answer);
    QString explanation() const;
    void setExplanation(const QString& explanation);

    QString answerHtml() const { return m_answer; }
    void setAnswerHtml(const QString& html) { m_answer = html; }
    QString explanationHtml() const { return m_explanation; }
    void setExplanationHtml(const QString& html) { m_explanation = html; }
    // The same with the text's whole plain text (ZRFileCard::plainTextOf) from a caller
    // that built the HTML from it: the short plain texts are made from it while the text
    // stays this HTML.
    void setAnswerHtml(const QString& html, const QString& plain);
    void setExplanationHtml(const QString& html, const QString& plain);
    bool hasExplanation() const { return m_hasExplanation; }
    void setHasExplanation(bool has) { m_hasExplanation = has; }

    // Removes from both texts whatever could run in a page (ZRCardHtmlSafety); true when
    // one of them changed. The stores call it before they write the texts.
    bool makeTextsInert();

    // At most 150 characters of plain text, line feeds as blanks.
    QString plainAnswer() const;
    QString plainExplanation() const;

    // Takes state, texts (as held) and status of the other option and marks it changed.
    void copyFrom(const ZRMultipleChoiceOption* other);

    void clear() override {}

    // The short plain text of an editor-form text.
    static QString shortPlainText(const QString& html);

    // Appends the texts whose stored form is not kept yet (ZRStoredFormBatch).
    void collectStoredForms(QVector<ZRStoredForm::Pending>& pending) const;

private:
    static QString shortPlainText(const QString& html, const ZRHandedPlainText& handed);

    bool m_state = false;
    QString m_answer;
    QString m_explanation;
    ZRStoredForm m_storedAnswer;
    ZRStoredForm m_storedExplanation;
    bool m_hasExplanation = false;
    ZRHandedPlainText m_handedAnswer;
    ZRHandedPlainText m_handedExplanation;
};
