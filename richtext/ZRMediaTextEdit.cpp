#include "ZRMediaTextEdit.h"

ZRMediaTextEdit::~ZRMediaTextEdit()
{
    clear();
}
