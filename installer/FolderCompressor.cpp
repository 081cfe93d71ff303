#include "FolderCompressor.h"

#include "ZRLogger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <QtEndian>

namespace {

// Runtime libraries that Patchwell itself loads; a later setup stage updates them.
const QStringList kSkippableFiles = {QStringLiteral("/vcruntime140.dll"),
                                     QStringLiteral("/msvcp140.dll")};

ZRLogger* logger()
{
    return ZRLogger::instance();
}

// Hands on what it reads from another device and hashes it on the way, so the digest
// covers exactly the bytes that were parsed.
class DigestingReader : public QIODevice
{
public:
    explicit DigestingReader(QIODevice* source) : m_source(source) {}

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return m_source->bytesAvailable() + QIODevice::bytesAvailable();
    }
    QByteArray digest() const { return m_hash.result(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 read = m_source->read(data, maxSize);
        if (read > 0) {
            m_hash.addData(data, int(read));
        }
        return read;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice* m_source;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};

// A record path as the log shows it: control characters would break or forge lines.
QString printable(const QString& path)
{
    QString shown = path;
    for (QChar& c : shown) {
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char('?');
        }
    }
    return shown;
}

struct StagedFile
{
    QString recordPath;
    QString relativePath;
    QString stagedPath;
};

bool looksExecutable(const QByteArray& contents)
{
    return contents.startsWith("\x7F"
                               "ELF") ||
           contents.startsWith("#!");
}

// The permissions of a new file: what it was created with, plus the execute bits that
// go with its read bits when it holds a program.
QFileDevice::Permissions newFilePermissions(QFileDevice::Permissions created, bool executable)
{
    if (!executable) {
        return created;
    }
    if (created & QFileDevice::ReadOwner) {
        created |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    }
    if (created & QFileDevice::ReadGroup) {
        created |= QFileDevice::ExeGroup;
    }
    if (created & QFileDevice::ReadOther) {
        created |= QFileDevice::ExeOther;
    }
    return created;
}

// Puts staged files in place and remembers how to undo it: a replaced file is moved
// into the staging folder first and moved back by rollBack(), and folders made for
// new files are removed again.
class InstallCommit
{
public:
    explicit InstallCommit(const QString& stagingFolder) : m_stagingFolder(stagingFolder) {}

    bool install(const StagedFile& file, const QString& target, bool executable)
    {
        const QFileInfo info(target);
        if (!makeFolder(info.absolutePath())) {
            return false;
        }
        QFileDevice::Permissions permissions =
            newFilePermissions(QFile::permissions(file.stagedPath), executable);
        QString backup;
        if (info.exists()) {
            if (info.isDir()) {
                return false;
            }
            permissions = QFile::permissions(target);
            backup = m_stagingFolder + QStringLiteral("/replaced-%1").arg(m_replaced.size());
            if (!QFile::rename(target, backup)) {
                return false;
            }
        }
        QFile::setPermissions(file.stagedPath, permissions);
        if (!QFile::rename(file.stagedPath, target)) {
            if (!backup.isEmpty() && !QFile::rename(backup, target)) {
                logger()->error(QStringLiteral("Couldn't restore %1").arg(target));
            }
            return false;
        }
        m_replaced.append({target, backup});
        return true;
    }

    void rollBack()
    {
        for (int i = m_replaced.size() - 1; i >= 0; --i) {
            const Replaced& replaced = m_replaced.at(i);
            QFile::remove(replaced.target);
            if (!replaced.backup.isEmpty() && !QFile::rename(replaced.backup, replaced.target)) {
                logger()->error(QStringLiteral("Couldn't restore %1").arg(replaced.target));
            }
        }
        for (int i = m_madeFolders.size() - 1; i >= 0; --i) {
            QDir().rmdir(m_madeFolders.at(i));
        }
        m_replaced.clear();
        m_madeFolders.clear();
    }

private:
    struct Replaced
    {
        QString target;
        QString backup;
    };

    bool makeFolder(const QString& folder)
    {
        QStringList missing;
        for (QString path = QDir::cleanPath(folder); !QFileInfo::exists(path);
             path = QFileInfo(path).absolutePath()) {
            missing.prepend(path);
        }
        for (const QString& path : qAsConst(missing)) {
            if (!QDir().mkdir(path)) {
                return false;
            }
            m_madeFolders.append(path);
        }
        return QFileInfo(folder).isDir();
    }

    QString m_stagingFolder;
    QVector<Replaced> m_replaced;
    QStringList m_madeFolders;
};

} // namespace

FolderCompressor::FolderCompressor(QObject* parent) : QObject(parent) {}

FolderCompressor::~FolderCompressor() = default;

QString FolderCompressor::relativeRecordPath(const QString& recordPath)
{
    QString path = recordPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The writer gives one leading "/"; a second one would make the rest absolute.
    if (path.startsWith(QLatin1Char('/'))) {
        path.remove(0, 1);
    }
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('/')) ||
        path.contains(QChar(0))) {
        return QString();
    }
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()) {
        return QString();
    }
    QStringList names;
    for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (name == QLatin1String("..")) {
            return QString();
        }
        if (name != QLatin1String(".")) {
            names.append(name);
        }
    }
    if (names.isEmpty() || path.endsWith(QLatin1String("/."))) {
        return QString();
    }
    return names.join(QLatin1Char('/'));
}

bool FolderCompressor::inflateBlock(const QByteArray& block, QByteArray* contents)
{
    contents->clear();
    if (block.size() < 4) {
        return false;
    }
    const quint32 length = qFromBigEndian<quint32>(block.constData());
    // An empty file is the bare length field; a zlib stream always yields something.
    if (length == 0 || block.size() == 4) {
        return length == 0 && block.size() == 4;
    }
    *contents = qUncompress(block);
    if (quint32(contents->size()) != length) {
        contents->clear();
        return false;
    }
    return true;
}

bool FolderCompressor::decompressFolder(const QString& sourceFile, const QString& destinationFolder,
                                        const QByteArray& requiredDigest)
{
    logger()->info(
        QStringLiteral("in FolderCompressor::decompressFolder.. srcFile=%1 destinationFolder=%2")
            .arg(sourceFile, destinationFolder));
    if (!QFileInfo::exists(sourceFile)) {
        logger()->error(QStringLiteral("File not found"));
        return false;
    }
    if (!QDir().mkpath(destinationFolder)) {
        logger()->error(QStringLiteral("Couldn't create destination folder"));
        return false;
    }
    m_file.setFileName(sourceFile);
    if (!m_file.open(QIODevice::ReadOnly)) {
        logger()->error(QStringLiteral("Couldn't open sourceFile %1").arg(sourceFile));
        return false;
    }
    // Inside the destination, so that every staged file is renamed on one file system.
    QTemporaryDir staging(destinationFolder + QStringLiteral("/.patchwell-XXXXXX"));
    if (!staging.isValid()) {
        logger()->error(
            QStringLiteral("Couldn't create a staging folder in %1").arg(destinationFolder));
        m_file.close();
        return false;
    }

    DigestingReader reader(&m_file);
    reader.open(QIODevice::ReadOnly);
    m_dataStream.setDevice(&reader);
    m_dataStream.resetStatus();
    QVector<StagedFile> staged;
    QHash<QString, int> stagedIndex;
    QVector<bool> executable;
    int stagedCount = 0;
    QString failure;
    while (failure.isEmpty() && !reader.atEnd()) {
        QString path;
        m_dataStream >> path;
        if (m_dataStream.status() != QDataStream::Ok || path.isNull()) {
            failure = QStringLiteral("the path of record %1 is cut off or damaged")
                          .arg(staged.size() + 1);
            break;
        }
        logger()->info(QStringLiteral("extract file %1").arg(printable(path)));
        QByteArray block;
        m_dataStream >> block;
        QByteArray contents;
        const QString relative = relativeRecordPath(path);
        if (m_dataStream.status() != QDataStream::Ok || block.isNull()) {
            failure = QStringLiteral("the data of %1 is cut off or damaged").arg(path);
        } else if (relative.isEmpty()) {
            failure = QStringLiteral("the path %1 leads outside the destination folder")
                          .arg(printable(path));
        } else if (!inflateBlock(block, &contents)) {
            failure =
                QStringLiteral("the data of %1 does not inflate to the length it names").arg(path);
        } else {
            const QString stagedPath =
                staging.path() + QStringLiteral("/staged-%1").arg(stagedCount++);
            QSaveFile file(stagedPath);
            if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() ||
                !file.commit()) {
                failure =
                    QStringLiteral("%1 could not be staged: %2").arg(path, file.errorString());
            } else if (stagedIndex.contains(relative)) {
                // A later record for the same file wins, as if it were written again.
                const int index = stagedIndex.value(relative);
                QFile::remove(staged.at(index).stagedPath);
                staged[index] = {path, relative, stagedPath};
                executable[index] = looksExecutable(contents);
            } else {
                stagedIndex.insert(relative, staged.size());
                staged.append({path, relative, stagedPath});
                executable.append(looksExecutable(contents));
            }
        }
    }
    if (failure.isEmpty() && !requiredDigest.isEmpty() && reader.digest() != requiredDigest) {
        failure = QStringLiteral("its bytes no longer match the digest it was checked against");
    }
    m_dataStream.setDevice(nullptr);
    m_file.close();
    if (!failure.isEmpty()) {
        logger()->error(QStringLiteral("The package %1 is damaged (%2); nothing was installed.")
                            .arg(sourceFile, failure));
        return false;
    }

    InstallCommit commit(staging.path());
    for (int i = 0; i < staged.size(); ++i) {
        const StagedFile& file = staged.at(i);
        const QString target = destinationFolder + QLatin1Char('/') + file.relativePath;
        if (commit.install(file, target, executable.at(i))) {
            continue;
        }
        if (kSkippableFiles.contains(file.recordPath)) {
            logger()->info(QStringLiteral("skipping file %1 is here ok. *Mindorra-Setup_Part2.exe "
                                          "will update this file later.")
                               .arg(file.recordPath));
            continue;
        }
        logger()->error(QStringLiteral("skipping file %1 is an ERROR!").arg(file.recordPath));
        commit.rollBack();
        logger()->error(QStringLiteral("The files replaced before %1 were put back; nothing was "
                                       "installed.")
                            .arg(file.recordPath));
        return false;
    }
    return true;
}

bool FolderCompressor::compressFolder(const QString& sourceFolder, const QString& destinationFile)
{
    if (!QFileInfo(sourceFolder).isDir()) {
        qDebug("Folder not found");
        return false;
    }
    m_file.setFileName(destinationFile);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug("File could not be opened");
        return false;
    }
    m_dataStream.setDevice(&m_file);
    const bool compressed = compress(sourceFolder, QString());
    m_dataStream.setDevice(nullptr);
    m_file.close();
    return compressed;
}

bool FolderCompressor::compress(const QString& folder, const QString& prefix)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        return false;
    }
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, order)) {
        if (!compress(dir.absolutePath() + QLatin1Char('/') + name,
                      prefix + QLatin1Char('/') + name)) {
            return false;
        }
    }
    for (const QString& name : dir.entryList(QDir::Files, order)) {
        QFile file(dir.absolutePath() + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        m_dataStream << QString(prefix + QLatin1Char('/') + name);
        m_dataStream << qCompress(file.readAll(), -1);
        file.close();
    }
    return true;
}
