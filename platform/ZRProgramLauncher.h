#pragma once

#include <QString>
#include <QStringList>

// Starts another program the way the Windows shell opens one: detached from this
// process, with an argument list and never through a command interpreter. The result
// follows the shell's convention: above 32 when the program was started, else a code
// that says why not.
class ZRProgramLauncher
{
public:
    enum Result
    {
        FileNotFound = 2,
        PathNotFound = 3,
        AccessDenied = 5,
        BadFormat = 11,
        Started = 42
    };

    // Starts `program` (a path) with `arguments`; an empty working folder keeps ours.
    // FileNotFound and PathNotFound for a missing program or folder, AccessDenied for
    // something that is no executable file, BadFormat when it does not run.
    static int startDetached(const QString& program, const QStringList& arguments = {},
                             const QString& workingDirectory = QString(),
                             qint64* processId = nullptr);

    static bool succeeded(int result) { return result > 32; }
};
