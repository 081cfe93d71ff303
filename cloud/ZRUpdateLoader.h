#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QSaveFile;
class ZRUpdate;

// Learns about new program versions from the update feed and downloads the
// package of the first newer one into the folder shared by all users
// (ZRSettingsService::getProgramUpdateFilePath), where the installer takes it.
//
// Both downloads go through the program's shared network manager, over https
// only and with every certificate checked. A package is kept only when its
// SHA-256 digest equals the one its feed item names (element "sha256"); the
// package is then committed as a whole, and its digest written beside it
// (ZRUpdatePackageDigest), so that no cut-off or unverified download ever lies
// there as "Update.pkg".
//
// Each download reports 2 when it starts and then 1 (failed, errorText() says
// why) or 3 (finished) through the status signal of what is loaded.
class ZRUpdateLoader : public QObject
{
    Q_OBJECT
public:
    enum ZRUpdateResourcesRetrievalStatus
    {
        Failed = 1,
        DownloadRunning = 2,
        Finished = 3
    };
    enum Mode
    {
        FeedMode = 0,
        PackageMode = 1
    };

    // The error code that stands for "there is nothing to download".
    static constexpr int kNoContentErrorCode = 99;

    explicit ZRUpdateLoader(QObject* parent = nullptr);
    // Abandons a running download; a package being written is discarded.
    ~ZRUpdateLoader() override;

    // The text of the last failure, empty while a download runs or after a
    // success.
    QString errorText() const { return m_errorText; }
    // The items of the feed read last, in feed order; they belong to the loader
    // and live until the next feed is read.
    const QList<ZRUpdate*>& updates() const { return m_updates; }
    Mode mode() const { return m_mode; }

    // Downloads the feed (feedUrl()); its items replace those of an earlier feed.
    void loadUpdateFeed();
    // Downloads the package of findNewerUpdate(); failure code 99 when there is
    // none.
    void loadUpdatePackage();
    // The first item whose internal build is greater than the program's, or
    // nullptr.
    ZRUpdate* findNewerUpdate() const;
    // Aborts the running download, which then fails with the network's cancel
    // error.
    void cancel();

    // Replaces the items by the feed's (see the README for the format). A feed
    // that is not well-formed leaves no items; one that ends early keeps the
    // items completed before its end.
    void parseUpdateFeed(const QString& feed);

    // The setting "UpdateFeedURL" when set, else the built-in address of the
    // program language.
    static QUrl feedUrl();
    // The feed channel of this system: the setting "UpdateFeedSystem", by default
    // "win".
    static QString feedSystemName();

signals:
    void signalDownloadingUpdateFeedStatusChanged(int status);
    void signalDownloadingUpdatePackageStatusChanged(int status);
    // Percent of the running download, 0 to 100; not emitted while the size is
    // unknown.
    void signalProgressChanged(int percent);

private slots:
    void slotDidFinishDownloading();
    void slotDidFinishDownloading(QNetworkReply::NetworkError withErrorCode);
    void slotDownloadingProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void slotPackageDataArrived();

private:
    void startDownload(const QUrl& url);
    // Opens the package's temporary file; false (with the error reported) when
    // the shared folder is missing or the file does not open.
    bool openPackageFile();
    // Writes what the reply has; false after a short write.
    bool takePackageData();
    void finishPackage();
    void releaseReply();
    // Stops a running reply, which then reports nothing more.
    void abortReply();
    // Drops the package file being written, leaving nothing behind.
    void discardPackageFile();
    void emitStatus(int status);
    // Sets the error text and reports status 1; `logged` writes it as an ERROR
    // line.
    void fail(const QString& text, bool logged);
    void clearUpdates();

    QString m_errorText;
    QPointer<QNetworkReply> m_pReply;
    QList<ZRUpdate*> m_updates;
    Mode m_mode = FeedMode;
    // The package being downloaded, its digest so far and the digest it must
    // have.
    std::unique_ptr<QSaveFile> m_pPackageFile;
    QCryptographicHash m_packageHash{QCryptographicHash::Sha256};
    QByteArray m_expectedDigest;
};
