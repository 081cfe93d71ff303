#pragma once

#include "ZRCommandResult.h"

class ZRFileCard;

// What the learn page changes on a card's user data, on the terms of ZRCardCommands:
// one guard, whole or nothing, the card as it was when it fails.
class ZRFavouriteCommands
{
public:
    // Marks the card as a favourite or takes the mark off, and stores its user data. A
    // card that already is what it should be is left as it is, unstored and unstamped.
    // When the store fails the card keeps the mark and changed flag it had.
    static ZRCommandResult setFavourite(ZRFileCard& card, bool favourite);
};
