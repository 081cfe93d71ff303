#pragma once

#include <QEvent>

// The events that count as the user at work: a mouse button pressed, released or
// double-clicked, the mouse moved, or a key pressed or released.
class ZRUserInputEvent
{
public:
    static bool isUserInput(QEvent::Type type);
};
