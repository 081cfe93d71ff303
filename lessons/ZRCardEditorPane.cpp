#include "ZRCardEditorPane.h"

ZRCardEditorPane::~ZRCardEditorPane() = default;
