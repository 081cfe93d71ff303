#pragma once

#include "ZRTextEdit.h"

// The question picture field of vocabulary cards (card editor and learn view). It
// adds nothing to the editor but clears its objects before the editor goes.
class ZRMediaTextEdit : public ZRTextEdit
{
    Q_OBJECT
public:
    using ZRTextEdit::ZRTextEdit;
    ~ZRMediaTextEdit() override;
};
