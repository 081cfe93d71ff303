#include "ZRProgramLauncher.h"

#include <QFileInfo>
#include <QProcess>

int ZRProgramLauncher::startDetached(const QString& program, const QStringList& arguments,
                                     const QString& workingDirectory, qint64* processId)
{
    const QFileInfo info(program);
    if (!info.exists()) {
        return QFileInfo(info.absolutePath()).isDir() ? FileNotFound : PathNotFound;
    }
    if (!info.isFile() || !info.isExecutable()) {
        return AccessDenied;
    }
    if (!QProcess::startDetached(info.absoluteFilePath(), arguments, workingDirectory, processId)) {
        return BadFormat;
    }
    return Started;
}
