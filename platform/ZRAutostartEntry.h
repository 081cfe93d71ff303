#pragma once

#include <QString>

// Start with the desktop session: an XDG autostart entry
// $XDG_CONFIG_HOME/autostart/mindorra.desktop (by default under ~/.config) whose Exec
// line starts the program by its absolute path.
class ZRAutostartEntry
{
public:
    static QString filePath();
    // Writes the entry for an absolute program path; answers whether it was written.
    static bool write(const QString& programPath);
    // Removes the entry; answers whether none is left.
    static bool remove();
    static bool exists();

    // The Exec value for a program path as it stands in the file: the path quoted as one
    // argument, then escaped as a desktop entry string.
    static QString execValue(const QString& programPath);
};
