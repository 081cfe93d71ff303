#include "ZRUpdateLoader.h"

#include "ZRException.h"
#include "ZRLogger.h"
#include "ZRNetworkManager.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRSystemInformation.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTextTable.h"
#include "ZRUpdate.h"
#include "ZRUpdatePackageDigest.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <utility>

namespace {

// The built-in address of the update feed.
constexpr qint64 kFeedUrlText = 8700;

const QString kDefaultFeedSystem = QStringLiteral("win");

// The learner reads these after the updater's download error (text table).
constexpr qint64 kNoContentText = 32600;
constexpr qint64 kNotOpenedText = 32601;
constexpr qint64 kNotWrittenText = 32602;
constexpr qint64 kNoDigestText = 32603;
constexpr qint64 kMismatchText = 32604;
constexpr qint64 kInsecureAddressText = 32605;

QString text(qint64 id)
{
    return ZRTextTable::text(id);
}

// The texts of one feed item while it is read.
struct ItemTexts
{
    QString title;
    QString link;
    QString pubDate;
    QString description;
    QString verMajor;
    QString verMinor;
    QString verRelease;
    QString verInternal;
    QString sha256;

    // The buffer an element's text goes to, or nullptr for other elements.
    QString* buffer(const QStringRef& element)
    {
        const std::pair<QLatin1String, QString*> buffers[] = {
            {QLatin1String("title"), &title},
            {QLatin1String("link"), &link},
            {QLatin1String("pubDate"), &pubDate},
            {QLatin1String("description"), &description},
            {QLatin1String("ver_major"), &verMajor},
            {QLatin1String("ver_minor"), &verMinor},
            {QLatin1String("ver_release"), &verRelease},
            {QLatin1String("ver_internal"), &verInternal},
            {QLatin1String("sha256"), &sha256}};
        for (const auto& [name, text] : buffers) {
            if (element == name) {
                return text;
            }
        }
        return nullptr;
    }
};

ZRSystemRegistryDAO* plainStore()
{
    return ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO);
}

} // namespace

ZRUpdateLoader::ZRUpdateLoader(QObject* parent) : QObject(parent) {}

ZRUpdateLoader::~ZRUpdateLoader()
{
    abortReply();
    discardPackageFile();
    clearUpdates();
}

QUrl ZRUpdateLoader::feedUrl()
{
    const QString setting =
        plainStore()->readFromSystemRegistry(ZRRegistryKeys::kUpdateFeedUrl, QString()).toString();
    if (!setting.trimmed().isEmpty()) {
        return QUrl(setting.trimmed(), QUrl::TolerantMode);
    }
    return QUrl(ZRTextTable::textForLanguage(kFeedUrlText, ZRSettingsService::getLanguage()),
                QUrl::TolerantMode);
}

QString ZRUpdateLoader::feedSystemName()
{
    const QString setting =
        plainStore()
            ->readFromSystemRegistry(ZRRegistryKeys::kUpdateFeedSystem, kDefaultFeedSystem)
            .toString();
    return setting.isEmpty() ? kDefaultFeedSystem : setting;
}

void ZRUpdateLoader::loadUpdateFeed()
{
    m_mode = FeedMode;
    startDownload(feedUrl());
}

void ZRUpdateLoader::loadUpdatePackage()
{
    m_mode = PackageMode;
    const ZRUpdate* update = findNewerUpdate();
    if (!update) {
        slotDidFinishDownloading(static_cast<QNetworkReply::NetworkError>(kNoContentErrorCode));
        return;
    }
    m_expectedDigest = update->sha256Digest();
    if (m_expectedDigest.isEmpty()) {
        fail(text(kNoDigestText), true);
        return;
    }
    startDownload(update->link());
}

ZRUpdate* ZRUpdateLoader::findNewerUpdate() const
{
    long programVersion = 0;
    long programBuild = 0;
    try {
        ZRSystemInformation* information = ZRSystemInformation::instance();
        programVersion = information->getProgramVersion();
        programBuild = information->getInternalVersionNumber();
    } catch (const ZRException& exception) {
        ZRLogger::instance()->error(
            QStringLiteral("Updater: the program's version is not known: %1")
                .arg(exception.what()));
        return nullptr;
    }
    for (ZRUpdate* update : m_updates) {
        ZRLogger::instance()->notice(QStringLiteral("Found: %1 Current: %2")
                                         .arg(update->comparableVersion())
                                         .arg(programVersion));
        if (update->internalVersion() > programBuild) {
            return update;
        }
    }
    return nullptr;
}

void ZRUpdateLoader::cancel()
{
    if (m_pReply) {
        m_pReply->abort();
    }
}

void ZRUpdateLoader::startDownload(const QUrl& url)
{
    m_errorText.clear();
    // A new download replaces one still running; the old one reports nothing more.
    abortReply();
    discardPackageFile();
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty()) {
        fail(text(kInsecureAddressText).arg(url.toDisplayString()), true);
        return;
    }
    if (m_mode == PackageMode && !openPackageFile()) {
        return;
    }
    emitStatus(DownloadRunning);

    // First the manager, which installs the trusted authorities as the default TLS
    // settings that a new request takes.
    QNetworkAccessManager* manager = ZRNetworkManager::instance()->getNetworkAccessManager();
    QNetworkRequest request(url);
    // Redirects are followed only to https addresses.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    m_pReply = manager->get(request);

    connect(m_pReply, &QNetworkReply::downloadProgress, this,
            &ZRUpdateLoader::slotDownloadingProgress);
    connect(m_pReply, &QNetworkReply::errorOccurred, this,
            qOverload<QNetworkReply::NetworkError>(&ZRUpdateLoader::slotDidFinishDownloading));
    connect(m_pReply, &QNetworkReply::finished, this,
            qOverload<>(&ZRUpdateLoader::slotDidFinishDownloading));
    if (m_mode == PackageMode) {
        connect(m_pReply, &QNetworkReply::readyRead, this, &ZRUpdateLoader::slotPackageDataArrived);
    }
}

bool ZRUpdateLoader::openPackageFile()
{
    const QString path = ZRSettingsService::getProgramUpdateFilePath();
    m_packageHash.reset();
    // Without the shared folder the path lies at the root of the file system,
    // where nothing of ours belongs (and where root could write).
    const QString folder = QFileInfo(path).absolutePath();
    if (folder == QLatin1String("/") || !QFileInfo(folder).isDir()) {
        fail(text(kNotOpenedText), false);
        return false;
    }
    m_pPackageFile = std::make_unique<QSaveFile>(path);
    if (!m_pPackageFile->open(QIODevice::WriteOnly)) {
        m_pPackageFile.reset();
        fail(text(kNotOpenedText), false);
        return false;
    }
    return true;
}

bool ZRUpdateLoader::takePackageData()
{
    const QByteArray bytes = m_pReply->readAll();
    if (bytes.isEmpty()) {
        return true;
    }
    m_packageHash.addData(bytes);
    return m_pPackageFile->write(bytes) == bytes.size();
}

void ZRUpdateLoader::slotPackageDataArrived()
{
    if (!m_pReply || !m_pPackageFile) {
        return;
    }
    if (!takePackageData()) {
        abortReply();
        discardPackageFile();
        fail(text(kNotWrittenText), false);
    }
}

void ZRUpdateLoader::slotDidFinishDownloading()
{
    if (!m_pReply) {
        return;
    }
    m_pReply->disconnect(this);
    if (m_mode == FeedMode) {
        ZRLogger::instance()->notice(QStringLiteral("Finished downloading update."));
        const QString feed = QString::fromUtf8(m_pReply->readAll());
        releaseReply();
        parseUpdateFeed(feed);
        emitStatus(Finished);
        return;
    }
    finishPackage();
}

void ZRUpdateLoader::finishPackage()
{
    const bool written = takePackageData();
    releaseReply();
    std::unique_ptr<QSaveFile> file = std::move(m_pPackageFile);
    if (!file) {
        return;
    }
    if (!written) {
        file->cancelWriting();
        fail(text(kNotWrittenText), false);
        return;
    }
    const QByteArray digest = m_packageHash.result();
    if (digest != m_expectedDigest) {
        file->cancelWriting();
        ZRLogger::instance()->error(QStringLiteral("Updater: package digest %1, the feed names %2.")
                                        .arg(QString::fromLatin1(digest.toHex()),
                                             QString::fromLatin1(m_expectedDigest.toHex())));
        fail(text(kMismatchText), true);
        return;
    }
    // An earlier package's digest must not stand beside the new package, not even
    // for the moment between the two commits.
    const QString path = file->fileName();
    const QString digestPath = ZRUpdatePackageDigest::digestFilePath(path);
    if (QFile::exists(digestPath) && !QFile::remove(digestPath)) {
        file->cancelWriting();
        fail(text(kNotWrittenText), false);
        return;
    }
    if (!file->commit()) {
        fail(text(kNotWrittenText), false);
        return;
    }
    if (!ZRUpdatePackageDigest::writeDigestFile(path, digest)) {
        QFile::remove(path);
        fail(text(kNotWrittenText), false);
        return;
    }
    emitStatus(Finished);
}

void ZRUpdateLoader::slotDidFinishDownloading(QNetworkReply::NetworkError withErrorCode)
{
    QString text;
    if (withErrorCode == kNoContentErrorCode || !m_pReply) {
        text = ::text(kNoContentText);
    } else {
        text = QStringLiteral("%1 (%2)").arg(m_pReply->errorString()).arg(withErrorCode);
    }
    if (m_pReply) {
        m_pReply->disconnect(this);
        releaseReply();
    }
    discardPackageFile();
    fail(text, true);
}

void ZRUpdateLoader::slotDownloadingProgress(qlonglong bytesReceived, qlonglong bytesTotal)
{
    if (bytesTotal <= 0) {
        return;
    }
    const qlonglong received = qBound<qlonglong>(0, bytesReceived, bytesTotal);
    emit signalProgressChanged(static_cast<int>(received * 100 / bytesTotal));
}

void ZRUpdateLoader::releaseReply()
{
    if (m_pReply) {
        m_pReply->deleteLater();
        m_pReply = nullptr;
    }
}

void ZRUpdateLoader::abortReply()
{
    if (m_pReply) {
        m_pReply->disconnect(this);
        m_pReply->abort();
        releaseReply();
    }
}

void ZRUpdateLoader::discardPackageFile()
{
    if (m_pPackageFile) {
        m_pPackageFile->cancelWriting();
        m_pPackageFile.reset();
    }
}

void ZRUpdateLoader::emitStatus(int status)
{
    if (m_mode == FeedMode) {
        emit signalDownloadingUpdateFeedStatusChanged(status);
    } else {
        emit signalDownloadingUpdatePackageStatusChanged(status);
    }
}

void ZRUpdateLoader::fail(const QString& text, bool logged)
{
    m_errorText = text;
    if (logged) {
        ZRLogger::instance()->error(text);
    }
    emitStatus(Failed);
}

void ZRUpdateLoader::clearUpdates()
{
    qDeleteAll(m_updates);
    m_updates.clear();
}

void ZRUpdateLoader::parseUpdateFeed(const QString& feed)
{
    clearUpdates();
    const QString system = feedSystemName();
    QXmlStreamReader reader(feed);
    bool inChannel = false;
    bool inItem = false;
    QString element;
    ItemTexts texts;

    while (!reader.atEnd()) {
        reader.readNext();
        if (!inChannel) {
            if (reader.isStartElement() && reader.name() == QLatin1String("os")) {
                reader.readNext();
                if (reader.isCharacters() && !reader.isWhitespace() && reader.text() == system) {
                    qDebug().noquote()
                        << QStringLiteral("Found Channel for this OS: ") + reader.text().toString();
                    inChannel = true;
                }
            }
            continue;
        }
        if (reader.isStartElement()) {
            if (reader.name() == QLatin1String("item")) {
                inItem = true;
                texts = ItemTexts();
            }
            element = reader.name().toString();
        } else if (reader.isEndElement() && reader.name() == QLatin1String("item")) {
            inItem = false;
            if (!texts.title.trimmed().isEmpty()) {
                ZRLogger::instance()->notice(
                    QStringLiteral("Updater: Title Received (%1)").arg(texts.title));
                auto* update = new ZRUpdate();
                update->setTitle(texts.title);
                update->setLink(QUrl(texts.link.trimmed(), QUrl::TolerantMode));
                update->setPubDate(texts.pubDate);
                update->setDescription(texts.description);
                update->setVersion(texts.verMajor, texts.verMinor, texts.verRelease,
                                   texts.verInternal);
                update->setSha256(texts.sha256);
                m_updates.append(update);
            }
            texts = ItemTexts();
        } else if (reader.isEndElement() && reader.name() == QLatin1String("channel")) {
            inChannel = false;
        } else if (reader.isCharacters() && !reader.isWhitespace() && inItem) {
            if (QString* buffer = texts.buffer(QStringRef(&element))) {
                *buffer += reader.text();
            }
        }
    }
    if (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        ZRLogger::instance()->error(QStringLiteral("Update.XML Read Error in Line %1 : %2")
                                        .arg(reader.lineNumber())
                                        .arg(reader.errorString()));
        clearUpdates();
    }
}
