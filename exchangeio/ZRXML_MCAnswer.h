#pragma once

#include "ZRMultipleChoiceOption.h"

// A multiple-choice option of the XML exchange document; correct reads and writes the
// option's state (true: a right answer). A new option has its explanation flag set.
class ZRXML_MCAnswer : public ZRMultipleChoiceOption
{
    Q_OBJECT
    Q_PROPERTY(bool correct READ state WRITE setState)

public:
    ZRXML_MCAnswer();
    // The option's properties with its texts in their held form.
    explicit ZRXML_MCAnswer(const ZRMultipleChoiceOption& source);
    ~ZRXML_MCAnswer() override;
};
