#include "ZRFontService.h"

#include "ZRFontMediaSource.h"
#include "ZRLogger.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

const QString ZRFontService::kBuiltInFontFolder = QStringLiteral(":/font");

namespace {

// The built-in family that stands in for the program's default card font.
const QString kDefaultFontFamily = QStringLiteral("Arial");
const QString kDefaultFontStandIn = QStringLiteral("Liberation Sans");

QStringList knownFamilies()
{
    return QFontDatabase().families();
}

} // namespace

ZRFontService::ZRFontService(QObject* parent) : QObject(parent) {}

QString ZRFontService::cardFontFamily()
{
    return kDefaultFontFamily;
}

ZRFontService* ZRFontService::instance()
{
    static ZRFontService service;
    return &service;
}

void ZRFontService::setFontMediaSource(ZRFontMediaSource* source)
{
    m_pFontMediaSource = source;
}

ZRFontMediaSource* ZRFontService::fontMediaSource() const
{
    return m_pFontMediaSource;
}

void ZRFontService::applyAllFontsToTheFontDatabase()
{
    applyBuiltInFonts();
    applyFontMedia();
}

void ZRFontService::applyBuiltInFonts()
{
    const QStringList names = QDir(kBuiltInFontFolder).entryList();
    for (const QString& name : names) {
        QFile file(kBuiltInFontFolder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        if (knownFamilies().contains(name) || m_registeredBuiltInFiles.contains(name)) {
            continue;
        }
        if (QFontDatabase::addApplicationFontFromData(file.readAll()) == -1) {
            qWarning("Attempt to load application font failed: %s", qPrintable(name));
            ZRLogger::instance()->warn(
                QStringLiteral("ZRFontService::applyAllFontsToTheFontDatabase: Attempt to load "
                               "application font failed: ") +
                name);
            continue;
        }
        m_registeredBuiltInFiles.insert(name);
    }
    // Cards name "Arial" as their default font; the built-in Liberation Sans has
    // its metrics and takes its place where the system has no Arial.
    const QStringList families = knownFamilies();
    if (!families.contains(kDefaultFontFamily) && families.contains(kDefaultFontStandIn) &&
        !QFont::substitutes(kDefaultFontFamily).contains(kDefaultFontStandIn)) {
        QFont::insertSubstitution(kDefaultFontFamily, kDefaultFontStandIn);
    }
}

void ZRFontService::applyFontMedia()
{
    if (!m_pFontMediaSource) {
        ZRLogger::instance()->warn(
            QStringLiteral("ZRFontService::applyAllFontsToTheFontDatabase: No font media source "
                           "is installed; only the built-in fonts are registered."));
        return;
    }
    QList<ZRFontMediaItem> items;
    m_pFontMediaSource->loadAllFontMedia(items);
    for (const ZRFontMediaItem& item : qAsConst(items)) {
        if (knownFamilies().contains(item.originalName)) {
            continue;
        }
        const int id = QFontDatabase::addApplicationFontFromData(item.data);
        if (id == -1) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRFontService::applyAllFontsToTheFontDatabase: Could not add font "
                               "the QFontDatabase."));
            continue;
        }
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        m_familiesByLesson[item.lessonKey].append(families);
        m_loadedFamilies.append(families);
    }
}

QStringList ZRFontService::loadedFamilies() const
{
    return m_loadedFamilies;
}

QStringList ZRFontService::familiesOfLesson(int lessonKey) const
{
    return m_familiesByLesson.value(lessonKey);
}

bool ZRFontService::canLoadFontFile(const QString& filePath)
{
    QByteArray bytes;
    if (!readFontFile(filePath, bytes)) {
        return false;
    }
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    if (id == -1) {
        return false;
    }
    QFontDatabase::removeApplicationFont(id);
    return true;
}

QString ZRFontService::familyOfFontData(const QByteArray& data)
{
    const int id = QFontDatabase::addApplicationFontFromData(data);
    if (id == -1) {
        return QString();
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    QFontDatabase::removeApplicationFont(id);
    return families.value(0);
}

void ZRFontService::removeAllFonts()
{
    if (m_familiesByLesson.isEmpty()) {
        return;
    }
    QFontDatabase::removeAllApplicationFonts();
    m_familiesByLesson.clear();
    m_loadedFamilies.clear();
    m_registeredBuiltInFiles.clear();
}

bool ZRFontService::readFontFile(const QString& filePath, QByteArray& bytes)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        ZRLogger::instance()->error(
            QStringLiteral("Could not open the font-file for the given filename: ") + filePath);
        return false;
    }
    bytes = file.readAll();
    return true;
}

bool ZRFontService::fontFamilyOfFile(const QString& fileName, const QByteArray& bytes,
                                     QString& family)
{
    family = familyOfFontData(bytes);
    if (family.isEmpty()) {
        ZRLogger::instance()->error(QStringLiteral("The file holds no font that can be loaded: ") +
                                    fileName);
        return false;
    }
    return true;
}
