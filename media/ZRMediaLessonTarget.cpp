#include "ZRMediaLessonTarget.h"

ZRMediaLessonTarget::~ZRMediaLessonTarget() = default;
