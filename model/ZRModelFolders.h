#pragma once

#include <QString>

// The per-user folders the entities read and write files in.
class ZRModelFolders
{
public:
    // The user's media folder, made when absent; empty when it cannot be had.
    static QString mediaDirectory();
};
