#include "ZRContextMenuOwner.h"

ZRContextMenuOwner::~ZRContextMenuOwner() = default;
