#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class EbookReaderQWebEnginePage;
class QEventLoop;
class QTemporaryDir;
class QWebEngineProfile;
class QWebEngineView;
class ZREbookRequestGuard;
class ZREbookSchemeHandler;
class ZRMedia;

namespace Ui {
class ZREbookReader;
}

// Shows the EPUB book of a multimedia lesson in an embedded web page that runs
// the EPUB reader scripts. At construction the reader's files are copied from
// ":/epub/" into a fresh temporary folder; showEpub loads the reader page from
// there, hands the book over as Base64 text and starts the reader; closeEpub
// frees the page and removes the files and the folder. A reader shows one book.
//
// The page is served by a URL scheme of our own (ZREbookReaderOrigin) from that
// folder alone, in a profile of its own that keeps nothing and blocks every
// request outside the reader; links the learner clicks go to the desktop
// through ZRExternalLink.
class ZREbookReader : public QWidget
{
    Q_OBJECT
public:
    explicit ZREbookReader(QWidget* parent = nullptr);
    ~ZREbookReader() override;

    // Shows the book whose whole EPUB file is the medium's data. Waits in local
    // event loops until the page has loaded and both scripts have returned; does
    // nothing (and logs) without a book, a usable temporary folder, or when a book
    // was shown before. A book whose entries inflate past the limits (ZREbookArchiveCheck)
    // or that cannot be read never reaches the page: the learner reads why in an error
    // box, and refusal() keeps the text.
    void showEpub(ZRMedia* media);
    // The limits of the inflated book, per entry and in total (the defaults of
    // ZREbookArchiveCheck); tests lower them.
    void setInflatedLimits(qint64 entry, qint64 total)
    {
        m_entryLimit = entry;
        m_totalLimit = total;
    }
    // Why the last book was not shown; empty when it was.
    QString refusal() const { return m_refusal; }
    // Closes the book: frees the page and removes the copied files and the
    // temporary folder. Does nothing when no page exists; ends a pending wait of showEpub.
    void closeEpub();

    // The temporary folder with the reader's files; empty when it could not be made.
    QString temporaryDirectoryPath() const;

    // The reader's files below the temporary folder: sub-folder (with its leading
    // and trailing "/") and the resource paths copied into it.
    struct ReaderFileGroup
    {
        QString subFolder;
        QStringList resources;
    };
    static const QList<ReaderFileGroup>& readerFiles();

signals:
    // A script run by the reader has returned.
    void notifyRanJavaScript();

public slots:
    void startScriptSetEpubContent();
    void startScriptShowEpub();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void prepareTemporaryDirectory();
    void copyReaderFiles();
    void copyFiles(const ReaderFileGroup& group);
    void removeFiles(const ReaderFileGroup& group);
    // Checks the book against the limits; shows and keeps the refusal when it does not fit.
    bool bookFitsThePage(const QByteArray& book);
    void createWebView();
    void loadEpub(ZRMedia* media);
    // Runs the loop until it is quit; false when the reader must not go on (it was
    // closed or destroyed meanwhile, or the page's process ended). When the reader
    // is gone, nothing of it may be touched afterwards.
    bool waitIn(QEventLoop& loop);

    std::unique_ptr<Ui::ZREbookReader> m_pForm;
    std::unique_ptr<QTemporaryDir> m_pTemporaryDirectory;
    QString m_temporaryDirectoryPath;
    bool m_temporaryDirectoryReady = false;
    // Declared before the profile, so that the profile goes first.
    std::unique_ptr<ZREbookSchemeHandler> m_pSchemeHandler;
    std::unique_ptr<ZREbookRequestGuard> m_pRequestGuard;
    std::unique_ptr<QWebEngineProfile> m_pProfile;
    QPointer<QWebEngineView> m_pWebView;
    QPointer<EbookReaderQWebEnginePage> m_pPage;
    QString m_contentScript;
    QEventLoop* m_pWaitLoop = nullptr;
    bool m_renderProcessEnded = false;
    qint64 m_entryLimit;
    qint64 m_totalLimit;
    QString m_refusal;
};
