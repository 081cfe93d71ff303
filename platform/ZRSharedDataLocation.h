#pragma once

#include <QString>

// The folder shared by all users of the program, where the update package is put:
// $MINDORRA_SHARED_DATA when set, else the generic data folder + "/Mindorra".
class ZRSharedDataLocation
{
public:
    static QString path();
};
