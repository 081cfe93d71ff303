#pragma once

#include <QString>

// Settings that live outside a user's database.
class ZRSettingsService
{
public:
    // The program language. This edition always shows its German texts.
    static QString getLanguage();
};
