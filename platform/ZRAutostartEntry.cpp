#include "ZRAutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QString ZRAutostartEntry::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/mindorra.desktop");
}

QString ZRAutostartEntry::execValue(const QString& programPath)
{
    // First the quoting of an argument: inside double quotes, '"', '`', '$' and '\' take
    // a backslash; '%' is doubled, as it would otherwise start a field code.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : programPath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        } else if (c == QLatin1Char('%')) {
            quoted += QLatin1Char('%');
        }
        quoted += c;
    }
    quoted += QLatin1Char('"');

    // Then the escapes of a string value, which are undone before the quoting.
    QString value;
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case '\\':
            value += QStringLiteral("\\\\");
            break;
        case '\n':
            value += QStringLiteral("\\n");
            break;
        case '\t':
            value += QStringLiteral("\\t");
            break;
        case '\r':
            value += QStringLiteral("\\r");
            break;
        default:
            value += c;
        }
    }
    return value;
}

bool ZRAutostartEntry::write(const QString& programPath)
{
    if (programPath.isEmpty() || !QFileInfo(programPath).isAbsolute()) {
        return false;
    }
    const QString path = filePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Mindorra\n"
                                         "Exec=%1\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(execValue(programPath));
    file.write(entry.toUtf8());
    return file.commit();
}

bool ZRAutostartEntry::remove()
{
    const QString path = filePath();
    return !QFileInfo::exists(path) || QFile::remove(path);
}

bool ZRAutostartEntry::exists()
{
    return QFileInfo(filePath()).isFile();
}
