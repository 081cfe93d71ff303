#include "ZRCommandLine.h"

QStringList ZRCommandLine::fromArgv(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromUtf8(argv[i]);
    }
    return arguments;
}

int ZRCommandLine::findArgument(const QString& switchText, const QStringList& arguments,
                                QString* value)
{
    for (int i = 0; i < arguments.size(); ++i) {
        if (!arguments.at(i).contains(switchText, Qt::CaseInsensitive)) {
            continue;
        }
        if (value != nullptr) {
            *value = arguments.at(i).split(QLatin1Char('='), Qt::KeepEmptyParts).constLast();
        }
        return i;
    }
    return -1;
}
