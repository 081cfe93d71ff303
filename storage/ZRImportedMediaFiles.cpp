#include "ZRImportedMediaFiles.h"

#include "ZRDatabaseTexts.h"
#include "ZRLogger.h"
#include "ZRMediaCopyRules.h"
#include "ZRTextTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>

namespace {

const QString kPrefix = QStringLiteral(".import-");

// Twelve hexadecimal characters of the database file's path: the same for every opening
// of one learner's database, another for each other database.
QString tokenOf(const QSqlDatabase& database)
{
    const QString path = QFileInfo(database.databaseName()).absoluteFilePath();
    return QString::fromLatin1(
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

bool moveIntoPlace(const QString& staged, const QString& target)
{
    // rename() replaces a file of the target's name in one step.
    if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(target).constData()) ==
        0) {
        return true;
    }
    ZRLogger::instance()->error(
        QStringLiteral("ZRImportedMediaFiles: %1 could not be given its media name %2")
            .arg(staged, QFileInfo(target).fileName()));
    return false;
}

} // namespace

QString ZRImportedMediaFiles::stagedName(const QSqlDatabase& database, const QString& mediaName)
{
    return kPrefix + tokenOf(database) + QLatin1Char('-') + mediaName;
}

QString ZRImportedMediaFiles::mediaNameOf(const QString& stagedName)
{
    const int tokenLength = 12;
    if (!stagedName.startsWith(kPrefix) || stagedName.size() <= kPrefix.size() + tokenLength + 1 ||
        stagedName.at(kPrefix.size() + tokenLength) != QLatin1Char('-')) {
        return QString();
    }
    return stagedName.mid(kPrefix.size() + tokenLength + 1);
}

bool ZRImportedMediaFiles::commit(const QStringList& stagedPaths)
{
    bool all = true;
    for (const QString& staged : stagedPaths) {
        const QFileInfo info(staged);
        const QString mediaName = mediaNameOf(info.fileName());
        all = !mediaName.isEmpty() &&
              moveIntoPlace(staged, info.absolutePath() + QLatin1Char('/') + mediaName) && all;
    }
    return all;
}

void ZRImportedMediaFiles::discard(const QStringList& stagedPaths)
{
    for (const QString& staged : stagedPaths) {
        QFile::remove(staged);
    }
}

void ZRImportedMediaFiles::settle(const QSqlDatabase& database, const QString& mediaFolder,
                                  int* committed, int* removed)
{
    int given = 0;
    int dropped = 0;
    const QString ownPrefix = kPrefix + tokenOf(database) + QLatin1Char('-');
    const QStringList staged = mediaFolder.isEmpty()
                                   ? QStringList()
                                   : QDir(mediaFolder)
                                         .entryList({ownPrefix + QLatin1Char('*')},
                                                    QDir::Files | QDir::Hidden | QDir::System);
    QSqlQuery query(database);
    const bool prepared =
        !staged.isEmpty() &&
        query.prepare(ZRTextTable::systemText(ZRDatabaseTexts::Media::NameIsHeld));
    for (const QString& name : staged) {
        const QString mediaName = mediaNameOf(name);
        const QString path = mediaFolder + QLatin1Char('/') + name;
        if (!prepared || !ZRMediaCopyRules::isPlainFileName(mediaName)) {
            continue;
        }
        query.bindValue(0, QVariant(mediaName));
        if (!query.exec()) {
            // Whether the import committed is unknown: the file stays for the next opening.
            ZRLogger::instance()->error(
                QStringLiteral("ZRImportedMediaFiles: the rows cannot be read: %1")
                    .arg(query.lastError().text()));
            break;
        }
        const bool held = query.next();
        query.finish();
        if (held) {
            given += moveIntoPlace(path, mediaFolder + QLatin1Char('/') + mediaName) ? 1 : 0;
        } else if (QFile::remove(path)) {
            ++dropped;
        }
    }
    if (given + dropped > 0) {
        ZRLogger::instance()->notice(
            QStringLiteral("ZRImportedMediaFiles: %1 media files of an ended import put in "
                           "place, %2 removed.")
                .arg(given)
                .arg(dropped));
    }
    if (committed) {
        *committed = given;
    }
    if (removed) {
        *removed = dropped;
    }
}
