#pragma once

// Writes the default learning options into a new user database. The learning
// layer implements it (storeDefaultOptions) and installs it at start-up; tests
// install it too. Without one, a new database gets no option rows and the
// omission is logged.
class ZRDefaultOptionsWriter
{
public:
    virtual ~ZRDefaultOptionsWriter();

    virtual void storeDefaultOptions() = 0;

    // The installed writer, or nullptr.
    static ZRDefaultOptionsWriter* instance();
    // Installs a writer (not owned); nullptr removes it.
    static void install(ZRDefaultOptionsWriter* writer);
};
