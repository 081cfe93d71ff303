#include "ZRMediaKeyChange.h"

#include "ZRDatabaseTexts.h"
#include "ZRLogger.h"
#include "ZRMediaCopyRules.h"
#include "ZRMediaFileFormat.h"
#include "ZRModelFolders.h"
#include "ZROpenSslAes.h"
#include "ZRTextTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<int> s_writesUnderWay{0};

void logLine(int level, const QString& text)
{
    ZRLogger::instance()->log(level, QStringLiteral("ZRMediaKeyChange: ") + text);
}

void syncFolderOf(const QString& path)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// Writes the content of source, deciphered block by block under previous, into target
// under next. False when a block does not decipher (notUnderPrevious) or a write fails.
bool reencipher(QFile& source, QFile& target, ZROpenSslAes& previous, ZROpenSslAes& next,
                bool& notUnderPrevious)
{
    const qint64 storedSize = source.size();
    for (qint64 block = 0;; ++block) {
        const qint64 length = ZRMediaFileFormat::blockLength(storedSize, block);
        if (length == 0) {
            return true;
        }
        const QByteArray stored = source.read(length);
        bool ok = stored.size() == length;
        const QByteArray plain =
            ok ? ZRMediaFileFormat::decipherBlock(previous, stored, &ok) : QByteArray();
        if (!ok) {
            notUnderPrevious = true;
            return false;
        }
        const QByteArray moved = next.encrypt(plain);
        if (moved.isEmpty() || target.write(moved) != moved.size()) {
            return false;
        }
    }
}

} // namespace

ZRMediaKeyChange::FileOutcome ZRMediaKeyChange::moveFile(const QString& path,
                                                         ZROpenSslAes& previous, ZROpenSslAes& next,
                                                         Order order)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        logLine(ZRLogger::WARN,
                QStringLiteral("%1 cannot be read: %2").arg(path, source.errorString()));
        return FileOutcome::NotUnderPreviousKey;
    }
    if (order == Order::NewKeyFirst && ZRMediaFileFormat::plainSize(source, next) >= 0) {
        return FileOutcome::AlreadyNew;
    }
    const QFileInfo info(path);
    QFile target(QStringLiteral("%1/.%2.%3.rekey")
                     .arg(info.path(), info.fileName(),
                          QUuid::createUuid().toString(QUuid::Id128).left(12)));
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        logLine(ZRLogger::ERROR,
                QStringLiteral("%1 cannot be written anew: %2").arg(path, target.errorString()));
        return FileOutcome::Failed;
    }
    bool notUnderPrevious = false;
    bool written = reencipher(source, target, previous, next, notUnderPrevious) && target.flush() &&
                   ::fsync(target.handle()) == 0;
    QString reason = target.errorString();
    if (written && target.error() == QFileDevice::NoError) {
        reason.clear();
    }
    target.close();
    source.close();
    if (written && std::rename(QFile::encodeName(target.fileName()).constData(),
                               QFile::encodeName(path).constData()) != 0) {
        written = false;
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!written) {
        QFile::remove(target.fileName());
        if (notUnderPrevious && order == Order::PreviousKeyFirst &&
            source.open(QIODevice::ReadOnly) && ZRMediaFileFormat::plainSize(source, next) >= 0) {
            return FileOutcome::AlreadyNew;
        }
        if (notUnderPrevious) {
            logLine(ZRLogger::WARN,
                    QStringLiteral("%1 deciphers under neither key; it stays as it is.")
                        .arg(info.fileName()));
            return FileOutcome::NotUnderPreviousKey;
        }
        logLine(ZRLogger::ERROR,
                QStringLiteral("%1 could not be written anew: %2").arg(path, reason));
        return FileOutcome::Failed;
    }
    syncFolderOf(path);
    return FileOutcome::Moved;
}

bool ZRMediaKeyChange::moveToNewKey(const QSqlDatabase& database,
                                    const QByteArray& previousKeyMaterial,
                                    const QByteArray& newKeyMaterial, Order order)
{
    if (previousKeyMaterial == newKeyMaterial) {
        return true;
    }
    std::unique_ptr<ZROpenSslAes> previous = ZRMediaFileFormat::cipherFor(previousKeyMaterial);
    std::unique_ptr<ZROpenSslAes> next = ZRMediaFileFormat::cipherFor(newKeyMaterial);
    if (!previous) {
        // Nothing was ever enciphered under a key that cannot key a file.
        return true;
    }
    if (writesUnderWay() > 0) {
        logLine(ZRLogger::NOTICE,
                QStringLiteral("%1 media files are being written, perhaps under the previous "
                               "key; the files move at the next opening.")
                    .arg(writesUnderWay()));
        return false;
    }
    if (!next) {
        logLine(ZRLogger::ERROR, QStringLiteral("the new registration id gives no usable key."));
        return false;
    }
    const QString folder = ZRModelFolders::mediaDirectory();
    if (folder.isEmpty()) {
        logLine(ZRLogger::ERROR, QStringLiteral("the media folder cannot be had."));
        return false;
    }
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(ZRTextTable::systemText(ZRDatabaseTexts::Media::EncipheredFileNames))) {
        logLine(ZRLogger::ERROR,
                QStringLiteral("the media names cannot be read: %1").arg(query.lastError().text()));
        return false;
    }
    QStringList names;
    while (query.next()) {
        names.append(query.value(0).toString());
    }
    query.finish();

    int moved = 0;
    int failed = 0;
    for (const QString& name : qAsConst(names)) {
        // A name is one file of the media folder; anything else is no media file of ours.
        const QString path = folder + QLatin1Char('/') + name;
        if (!ZRMediaCopyRules::isPlainFileName(name) || !QFileInfo(path).isFile()) {
            continue;
        }
        switch (moveFile(path, *previous, *next, order)) {
        case FileOutcome::Moved:
            ++moved;
            break;
        case FileOutcome::Failed:
            ++failed;
            break;
        case FileOutcome::AlreadyNew:
        case FileOutcome::NotUnderPreviousKey:
            break;
        }
    }
    logLine(failed > 0 ? ZRLogger::ERROR : ZRLogger::INFO,
            QStringLiteral("%1 media files moved to the new key, %2 could not be.")
                .arg(moved)
                .arg(failed));
    return failed == 0;
}

void ZRMediaKeyChange::beginWrite()
{
    ++s_writesUnderWay;
}

void ZRMediaKeyChange::endWrite()
{
    --s_writesUnderWay;
}

int ZRMediaKeyChange::writesUnderWay()
{
    return s_writesUnderWay.load();
}
