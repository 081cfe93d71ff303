#pragma once

#include <QFile>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

class QMessageLogContext;

#define ZR_LOG_FILE_NAME "Mindorra.log"

// The process-wide logger. Lines go to ~/.Mindorra/Mindorra.log (the folder 0700, the
// file 0600), which is moved aside once it reaches 1 MiB; Qt's own messages arrive
// through zrMessageHandler.
class ZRLogger : public QObject
{
    Q_OBJECT
public:
    enum Level
    {
        INFO = 0,
        NOTICE = 1,
        DEBUG = 2,
        WARN = 3,
        ERROR = 4
    };

    static ZRLogger* instance();
    ~ZRLogger() override;

    bool log(int level, const QString& text);
    void info(const QString& text) { log(INFO, text); }
    void notice(const QString& text) { log(NOTICE, text); }
    void debug(const QString& text) { log(DEBUG, text); }
    void warn(const QString& text) { log(WARN, text); }
    void error(const QString& text) { log(ERROR, text); }

    void setMinimumLevel(int level);
    int minimumLevel() const;
    bool isLevelEnabled(int level) const;
    static QString levelName(int level);

    // The open log file, or nullptr once file logging is off.
    QFile* openLogFile();

    // The per-user log folder, "~/.Mindorra/", made when absent and kept 0700; ends
    // with "/".
    static QString getLogDirectory();

    // Size at which the file is moved aside before the next line.
    static constexpr qint64 kRotationSize = 1048576;

private:
    explicit ZRLogger(QObject* parent = nullptr);

    int m_minimumLevel = DEBUG;
    QFile m_logFile;
    bool m_fileLoggingOn = true;
    bool m_rotationOn = true;
    mutable QRecursiveMutex m_mutex;
};

void zrMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
