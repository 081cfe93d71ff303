#pragma once

#include <QString>

// The notice shown while a database in the earlier file format is migrated. The
// dialog kit implements it with its explanation dialog in text-only form and
// installs it at start-up; tests install their own. Without one, the notice is
// only logged.
class ZRUpgradeNotice
{
public:
    virtual ~ZRUpgradeNotice();

    // Shows the text application-modal without blocking; the learner cannot close it.
    virtual void show(const QString& text) = 0;
    // Closes the notice shown last.
    virtual void close() = 0;

    static ZRUpgradeNotice* instance();
    // Installs a notice (not owned); nullptr returns to the logging one.
    static void install(ZRUpgradeNotice* notice);
};
