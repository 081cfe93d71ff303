#include "ZRLogger.h"

#include "ZRPrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QMutexLocker>
#include <cstdio>
#include <cstdlib>

ZRLogger::ZRLogger(QObject* parent) : QObject(parent) {}

ZRLogger::~ZRLogger()
{
    if (m_logFile.isOpen()) {
        qDebug("Closing log file...");
        m_logFile.close();
        if (!m_logFile.isOpen()) {
            qDebug("Log file closed.");
        }
    }
}

ZRLogger* ZRLogger::instance()
{
    static ZRLogger logger;
    return &logger;
}

void ZRLogger::setMinimumLevel(int level)
{
    QMutexLocker lock(&m_mutex);
    m_minimumLevel = level;
}

int ZRLogger::minimumLevel() const
{
    QMutexLocker lock(&m_mutex);
    return m_minimumLevel;
}

bool ZRLogger::isLevelEnabled(int level) const
{
    QMutexLocker lock(&m_mutex);
    return level >= m_minimumLevel;
}

QString ZRLogger::levelName(int level)
{
    switch (level) {
    case INFO:
        return QStringLiteral("INFO  ");
    case NOTICE:
        return QStringLiteral("NOTICE");
    case DEBUG:
        return QStringLiteral("DEBUG ");
    case WARN:
        return QStringLiteral("WARN  ");
    case ERROR:
        return QStringLiteral("ERROR ");
    default:
        return QStringLiteral("UNDEF ");
    }
}

bool ZRLogger::log(int level, const QString& text)
{
    // One lock around building and writing a line, so lines from other threads never
    // interleave. It is recursive: a Qt warning raised here comes back through the
    // message handler on the same thread.
    QMutexLocker lock(&m_mutex);
    if (!isLevelEnabled(level)) {
        return false;
    }
    const QString line =
        QStringLiteral("[%1][%2]: %3")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy @ hh:mm:ss.zzz")),
                 levelName(level), text);
    const QByteArray bytes = line.toLocal8Bit() + "\r\n";
    if (m_fileLoggingOn) {
        QFile* file = openLogFile();
        if (file) {
            file->write(bytes);
            file->flush();
        } else {
            qWarning("Logging disabled due to an error when retrieving the log file object. All "
                     "information will be sent to stdout.");
        }
    }
    if (!m_fileLoggingOn) {
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        std::fflush(stdout);
    }
    return true;
}

QFile* ZRLogger::openLogFile()
{
    QMutexLocker lock(&m_mutex);
    for (;;) {
        if (!m_logFile.isOpen()) {
            m_logFile.setFileName(getLogDirectory() + QStringLiteral(ZR_LOG_FILE_NAME));
            if (!m_logFile.open(QIODevice::WriteOnly | QIODevice::Append)) {
                // Off before warning, so the warning that comes back through the message
                // handler does not try the file again.
                m_fileLoggingOn = false;
                qWarning("%s", qPrintable(QStringLiteral("Could not open Log File \"%1\"")
                                              .arg(m_logFile.fileName())));
                return nullptr;
            }
            // The log names the learner (the e-mail address) and what they did.
            ZRPrivateFiles::restrict(m_logFile);
        }
        if (m_rotationOn && m_logFile.size() > kRotationSize - 1) {
            m_logFile.close();
            // Milliseconds without leading zeros, which Qt's "z" does not give in every version.
            const QDateTime now = QDateTime::currentDateTime();
            const QString rotated =
                getLogDirectory() + QStringLiteral("log_%1%2.log")
                                        .arg(now.toString(QStringLiteral("d-M-yy_hh-mm-ss-")))
                                        .arg(now.time().msec());
            if (QFile::rename(m_logFile.fileName(), rotated)) {
                continue;
            }
            m_rotationOn = false;
            warn(QStringLiteral(
                "Could not rename old log file. Will continue writing to that file."));
            continue;
        }
        return &m_logFile;
    }
}

QString ZRLogger::getLogDirectory()
{
    const QString path = QDir::homePath() + QStringLiteral("/.Mindorra/");
    ZRPrivateFiles::makeFolder(path);
    return QDir(path).absolutePath() + QLatin1Char('/');
}

void zrMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QString file = QString::fromUtf8(context.file ? context.file : "");
    const QString where =
        QStringLiteral("[%1 line %2]: %3").arg(file, QString::number(context.line), message);
    ZRLogger* logger = ZRLogger::instance();
    switch (type) {
    case QtDebugMsg:
        logger->log(ZRLogger::DEBUG, QStringLiteral("Debug ") + where);
        break;
    case QtWarningMsg:
        logger->log(ZRLogger::WARN, QStringLiteral("Warning ") + where);
        break;
    case QtCriticalMsg:
        logger->log(ZRLogger::ERROR, QStringLiteral("Critical ") + where);
        break;
    case QtFatalMsg:
        logger->log(ZRLogger::ERROR, QStringLiteral("Fatal Error ") + where);
        // The program ends here: whoever started it from a terminal reads why there too.
        std::fprintf(stderr, "Fatal Error %s\n", qPrintable(where));
        std::fflush(stderr);
        std::abort();
    case QtInfoMsg:
        break;
    }
}
