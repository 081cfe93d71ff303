#include "ZRApplicationSettings.h"

#include "ZRException.h"
#include "ZRLogger.h"
#include "ZRTextTable.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {
constexpr qint64 kGeneralDatabaseVersionElement = 29860;
constexpr qint64 kInternalDatabaseVersionElement = 29861;
constexpr qint64 kMaximumChangedCardsElement = 29862;
} // namespace

ZRApplicationSettings* ZRApplicationSettings::instance()
{
    static ZRApplicationSettings settings;
    return &settings;
}

ZRApplicationSettings::ZRApplicationSettings(QObject* parent)
    : ZRApplicationSettings(QStringLiteral(":/settings/application_settings.xml"), parent)
{}

ZRApplicationSettings::ZRApplicationSettings(const QString& path, QObject* parent)
    : QObject(parent), m_pSettingsFile(new QFile(path))
{
    openSettingsFile();
    if (m_pSettingsFile->isOpen()) {
        readSettings();
        m_pSettingsFile->close();
    } else {
        ZRLogger::instance()->error(
            QStringLiteral("ZRApplicationSettings: Couldn't open the settings file."));
    }
}

ZRApplicationSettings::~ZRApplicationSettings()
{
    delete m_pSettingsFile;
}

void ZRApplicationSettings::openSettingsFile()
{
    m_pSettingsFile->open(QIODevice::ReadOnly);
}

void ZRApplicationSettings::readSettings()
{
    QXmlStreamReader reader(m_pSettingsFile);
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartDocument) {
            continue;
        }
        readSetting(reader);
    }
}

void ZRApplicationSettings::readSetting(QXmlStreamReader& reader)
{
    if (!reader.isStartElement()) {
        return;
    }
    const QString name = reader.name().toString();
    reader.readNext();
    if (reader.isCharacters()) {
        const QString text = reader.text().toString();
        if (!text.isEmpty()) {
            m_settings.insert(name, QVariant(text));
        }
    }
}

bool ZRApplicationSettings::isSettingsFileOpen()
{
    if (m_pSettingsFile->isOpen() || m_pSettingsFile->open(QIODevice::ReadOnly)) {
        return true;
    }
    ZRLogger::instance()->error(QStringLiteral(
        "ZRApplicationSettings::isSettingsFileOpen: The application-settings file is not open! "
        "Giving up."));
    return false;
}

void ZRApplicationSettings::requireOpen(const char* getter)
{
    if (!isSettingsFileOpen()) {
        throw ZRException(
            QStringLiteral("ZRApplicationSettings::%1: The application-settings file is not open! "
                           "Giving up.")
                .arg(QLatin1String(getter)),
            ZRException::SettingsFileNotOpen);
    }
}

QVariant ZRApplicationSettings::get(const QString& key)
{
    requireOpen("get");
    return m_settings.value(key);
}

qlonglong ZRApplicationSettings::integerSetting(qint64 nameId, qlonglong fallback)
{
    const QString name = ZRTextTable::systemText(nameId);
    if (!m_settings.contains(name)) {
        return fallback;
    }
    return m_settings.value(name).toString().toLongLong();
}

qlonglong ZRApplicationSettings::getInternalDatabaseVersion()
{
    requireOpen("getInternalDatabaseVersion");
    return integerSetting(kInternalDatabaseVersionElement, -1);
}

QString ZRApplicationSettings::getGeneralDatabaseVersion()
{
    requireOpen("getGeneralDatabaseVersion");
    const QString name = ZRTextTable::systemText(kGeneralDatabaseVersionElement);
    return m_settings.value(name).toString();
}

qlonglong ZRApplicationSettings::getMaximumChangedCards()
{
    requireOpen("getMaximumChangedCards");
    return integerSetting(kMaximumChangedCardsElement, 500);
}
