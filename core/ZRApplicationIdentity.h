#pragma once

#include <QString>

// The organisation and application names that Mindorra and Patchwell both give the
// application object. The settings location follows from them, so the two programs
// read the same values (the language among them) only while these agree.
class ZRApplicationIdentity
{
public:
    static const QString kOrganisationName;
    static const QString kOrganisationDomain;
    static const QString kApplicationName;

    // Sets the three names on the application object.
    static void apply();
};
