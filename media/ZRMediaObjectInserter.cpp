#include "ZRMediaObjectInserter.h"

ZRMediaObjectInserter::~ZRMediaObjectInserter() = default;
