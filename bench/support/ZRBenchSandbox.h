#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Keeps a benchmark run out of the user's real folders: the log, the settings store,
// the shared data folder and every database go into a temporary folder that is
// removed at the end. Create it first thing in main, before the application object.
class ZRBenchSandbox
{
public:
    ZRBenchSandbox()
    {
        const char* variables[][2] = {{"HOME", "home"},
                                      {"XDG_CONFIG_HOME", "config"},
                                      {"XDG_DATA_HOME", "data"},
                                      {"XDG_CACHE_HOME", "cache"},
                                      {"MINDORRA_SHARED_DATA", "shared"}};
        for (const auto& variable : variables) {
            const QString path = m_dir.filePath(QString::fromLatin1(variable[1]));
            QDir().mkpath(path);
            qputenv(variable[0], path.toLocal8Bit());
        }
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }

    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
