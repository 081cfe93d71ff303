#include "ZRSystemRegistryDAO.h"

#include "ZRLogger.h"
#include "ZRNativeSettings.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include <unistd.h>

namespace {

QString statusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::NoError:
        break;
    case QSettings::AccessError:
        return QStringLiteral("the file cannot be written");
    case QSettings::FormatError:
        return QStringLiteral("the file is not a well-formed settings file");
    }
    return QString();
}

// Whether the settings file on disk holds exactly what the settings object holds. It is read
// through a second name of the same file (a hard link), a name never used before in this
// process: Qt keeps what it read of a file per name and reads it again only when the file's
// size or time differs, and a rewrite of the same size within one tick of the file's clock
// (a tmpfs keeps up with that) would be answered from what the last check read.
bool fileHoldsAll(const QSettings& settings)
{
    static QAtomicInteger<quint64> checks;
    const QString path = settings.fileName();
    const QString check = QStringLiteral("%1.check-%2-%3")
                              .arg(path)
                              .arg(QCoreApplication::applicationPid())
                              .arg(checks.fetchAndAddRelaxed(1));
    QFile::remove(check);
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(check).constData()) != 0) {
        return false;
    }
    bool same = false;
    {
        const QSettings written(check, QSettings::IniFormat);
        QStringList keys = settings.allKeys();
        QStringList writtenKeys = written.allKeys();
        keys.sort();
        writtenKeys.sort();
        same = written.status() == QSettings::NoError && keys == writtenKeys;
        for (int i = 0; same && i < keys.size(); ++i) {
            const QVariant held = settings.value(keys.at(i));
            const QVariant read = written.value(keys.at(i));
            same = held.toString() == read.toString() && held.toByteArray() == read.toByteArray();
        }
    }
    QFile::remove(check);
    return same;
}

} // namespace

ZRSystemRegistryDAO::ZRSystemRegistryDAO(QObject* parent)
    : QObject(parent), m_pSettings(std::make_unique<QSettings>())
{
    ZRNativeSettings::restrictFile(*m_pSettings);
}

ZRSystemRegistryDAO::~ZRSystemRegistryDAO()
{
    // Every write went to the file when it was made; what is left here is written without
    // the checks of flush(), which may run after the logger has gone.
    if (!m_fileBehind) {
        m_pSettings->sync();
    }
}

bool ZRSystemRegistryDAO::setValue(const QString& key, const QVariant& value)
{
    renewAfterError();
    m_pSettings->setValue(key, value);
    return flush("setValue", key);
}

bool ZRSystemRegistryDAO::setValues(const QVariantMap& values)
{
    renewAfterError();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        m_pSettings->setValue(it.key(), it.value());
    }
    return flush("setValues", values.keys().join(QStringLiteral(", ")));
}

QVariant ZRSystemRegistryDAO::value(const QString& key, const QVariant& defaultValue) const
{
    return m_pSettings->value(key, defaultValue);
}

QStringList ZRSystemRegistryDAO::childGroups(const QString& group)
{
    m_pSettings->beginGroup(group);
    const QStringList groups = m_pSettings->childGroups();
    m_pSettings->endGroup();
    return groups;
}

bool ZRSystemRegistryDAO::remove(const QString& key)
{
    renewAfterError();
    m_pSettings->remove(key);
    return flush("remove", key);
}

bool ZRSystemRegistryDAO::sync()
{
    return flush("sync", QString());
}

void ZRSystemRegistryDAO::renewAfterError()
{
    if (m_pSettings->status() != QSettings::NoError) {
        // Qt keeps the pending changes per file: the fresh object shares them. The old
        // object goes only after the new one holds the file's changes.
        m_pSettings = std::make_unique<QSettings>();
    }
}

bool ZRSystemRegistryDAO::flush(const char* operation, const QString& key)
{
    renewAfterError();
    ZRNativeSettings::restrictFile(*m_pSettings);
    const QString path = m_pSettings->fileName();
    const QString previous = path + QStringLiteral(".previous");
    const QString change = key.isEmpty() ? QString() : QStringLiteral(" of ") + key;
    QFile::remove(previous);
    const bool hadFile = QFile::exists(path);
    // The file before the write stays under a second name (a hard link: it takes no room,
    // and a copy could be cut short as well).
    if (hadFile &&
        ::link(QFile::encodeName(path).constData(), QFile::encodeName(previous).constData()) != 0) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRSystemRegistryDAO::%1: the settings file %2 did not take the "
                           "change%3: the file could not be kept aside for the write.")
                .arg(QLatin1String(operation), path, change));
        return false;
    }
    if (m_fileBehind) {
        const QStringList keys = m_pSettings->allKeys();
        for (const QString& k : keys) {
            m_pSettings->setValue(k, m_pSettings->value(k));
        }
    }
    m_pSettings->sync();
    const bool whole = m_pSettings->status() != QSettings::NoError || fileHoldsAll(*m_pSettings);
    bool kept = true;
    if (whole) {
        m_fileBehind = m_fileBehind && m_pSettings->status() != QSettings::NoError;
    } else {
        // Qt takes the write for whole and holds the new values: they are set again with
        // the next write.
        m_fileBehind = true;
        kept = hadFile ? std::rename(QFile::encodeName(previous).constData(),
                                     QFile::encodeName(path).constData()) == 0
                       : QFile::remove(path);
    }
    if (kept) {
        QFile::remove(previous);
    }
    ZRNativeSettings::restrictFile(*m_pSettings);
    if (whole && m_pSettings->status() == QSettings::NoError) {
        return true;
    }
    const QString reason =
        whole  ? statusText(m_pSettings->status())
        : kept ? QStringLiteral("the disk took only part of the new file; the file is as before")
               : QStringLiteral("the disk took only part of the new file; the file before the "
                                "write is %1")
                     .arg(previous);
    ZRLogger::instance()->error(
        QStringLiteral("ZRSystemRegistryDAO::%1: the settings file %2 did not take the change%3: "
                       "%4.")
            .arg(QLatin1String(operation), path, change, reason));
    return false;
}
