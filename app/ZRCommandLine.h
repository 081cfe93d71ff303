#pragma once

#include <QString>
#include <QStringList>

// The program's command line: switches are found anywhere inside an argument, compared
// case-insensitively, argv[0] included.
class ZRCommandLine
{
public:
    // The arguments argv[0] to argv[argc-1], each converted from UTF-8.
    static QStringList fromArgv(int argc, char** argv);

    // The index of the first argument that contains the switch (case-insensitively), or
    // -1. With `value`, the matching argument split at every "=" (empty parts kept) gives
    // its last part; an argument without "=" gives itself. No match leaves `value` alone.
    static int findArgument(const QString& switchText, const QStringList& arguments,
                            QString* value = nullptr);
    static bool contains(const QString& switchText, const QStringList& arguments)
    {
        return findArgument(switchText, arguments) >= 0;
    }
};
