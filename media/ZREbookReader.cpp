#include "ZREbookReader.h"

#include "EbookReaderQWebEnginePage.h"
#include "ZRAsyncJavascriptResultEbookreader.h"
#include "ZREbookArchiveCheck.h"
#include "ZREbookReaderOrigin.h"
#include "ZREbookRequestGuard.h"
#include "ZREbookSchemeHandler.h"
#include "ZRInputDialog.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRTextTable.h"
#include "ZRWebPageAttributes.h"
#include "ui_ZREbookReader.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// The head of the script that puts the quoted Base64 text into the element base64dec.
constexpr qint64 kContentScriptHeadText = 6610;
// The script that starts the reader on the handed-over book.
constexpr qint64 kShowScriptText = 7069;

constexpr qint64 kErrorTitleText = 18137;
constexpr qint64 kOkText = 16234;
constexpr qint64 kEntryTooLargeText = 28739;
constexpr qint64 kBookTooLargeText = 28740;
constexpr qint64 kDamagedBookText = 28741;

const char kContentScriptTail[] = "';var returnNothing=\"leer\"; returnNothing";
const char kReaderPage[] = "reader.html";

// The folders made below the temporary folder; this also makes js, libs and reader_src.
const QStringList& subFolders()
{
    static const QStringList folders = {
        QStringLiteral("css"),
        QStringLiteral("font"),
        QStringLiteral("hooks/default"),
        QStringLiteral("hooks/extensions"),
        QStringLiteral("img"),
        QStringLiteral("js/libs"),
        QStringLiteral("libs/fileStorage"),
        QStringLiteral("libs/jquery"),
        QStringLiteral("libs/jszip"),
        QStringLiteral("libs/rsvp"),
        QStringLiteral("libs/underscore"),
        QStringLiteral("reader_src/controllers"),
        QStringLiteral("reader_src/plugins"),
        QStringLiteral("src"),
    };
    return folders;
}

// Lets the owner remove a copy of a resource, which comes read-only.
void makeRemovable(const QString& path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

ZREbookReader::ZREbookReader(QWidget* parent)
    : QWidget(parent)
    , m_pForm(std::make_unique<Ui::ZREbookReader>())
    , m_entryLimit(ZREbookArchiveCheck::kEntryLimit)
    , m_totalLimit(ZREbookArchiveCheck::kTotalLimit)
{
    m_pForm->setupUi(this);
    prepareTemporaryDirectory();
    copyReaderFiles();
}

ZREbookReader::~ZREbookReader()
{
    closeEpub();
    m_pTemporaryDirectory.reset();
    if (!m_temporaryDirectoryPath.isEmpty() &&
        !QDir(m_temporaryDirectoryPath).removeRecursively()) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZREbookReader::~ZREbookReader: Could not delete the whole temporary directory!"));
    }
}

const QList<ZREbookReader::ReaderFileGroup>& ZREbookReader::readerFiles()
{
    static const QList<ReaderFileGroup> groups = {
        {QStringLiteral("/font/"), {QStringLiteral(":/epub/font/fontello.woff")}},
        {QStringLiteral("/css/"),
         {QStringLiteral(":/epub/css/main.css"), QStringLiteral(":/epub/css/normalize.css")}},
        {QStringLiteral("/hooks/default/"),
         {QStringLiteral(":/epub/hooks/default/endnotes.min.js"),
          QStringLiteral(":/epub/hooks/default/mathml.min.js"),
          QStringLiteral(":/epub/hooks/default/smartimages.min.js"),
          QStringLiteral(":/epub/hooks/default/transculsions.min.js")}},
        {QStringLiteral("/hooks/extensions/"),
         {QStringLiteral(":/epub/hooks/extensions/highlight.min.js")}},
        {QStringLiteral("/img/"), {QStringLiteral(":/epub/img/loader.gif")}},
        {QStringLiteral("/js/"), {QStringLiteral(":/epub/js/jquery-2.1.0.min.js")}},
        {QStringLiteral("/js/libs/"),
         {QStringLiteral(":/epub/js/libs/jquery.highlight.js"),
          QStringLiteral(":/epub/js/libs/screenfull.min.js")}},
        {QStringLiteral("/libs/"), {QStringLiteral(":/epub/libs/screenfull.min.js")}},
        {QStringLiteral("/libs/fileStorage/"),
         {QStringLiteral(":/epub/libs/fileStorage/fileStorage.min.js")}},
        {QStringLiteral("/libs/jquery/"),
         {QStringLiteral(":/epub/libs/jquery/jquery-2.1.0.min.js"),
          QStringLiteral(":/epub/libs/jquery/jquery-2.1.0.min.map")}},
        {QStringLiteral("/libs/jszip/"),
         {QStringLiteral(":/epub/libs/jszip/jszip.min.js"),
          QStringLiteral(":/epub/libs/jszip/mime-types.min.js")}},
        {QStringLiteral("/libs/rsvp/"), {QStringLiteral(":/epub/libs/rsvp/rsvp.min.js")}},
        {QStringLiteral("/libs/underscore/"),
         {QStringLiteral(":/epub/libs/underscore/underscore-min.js")}},
        {QStringLiteral("/reader_src/"), {QStringLiteral(":/epub/reader_src/reader.min.js")}},
        {QStringLiteral("/reader_src/controllers/"),
         {QStringLiteral(":/epub/reader_src/controllers/bookmarks_controller.min.js"),
          QStringLiteral(":/epub/reader_src/controllers/controls_controller.min.js"),
          QStringLiteral(":/epub/reader_src/controllers/meta_controller.min.js"),
          QStringLiteral(":/epub/reader_src/controllers/notes_controller.min.js"),
          QStringLiteral(":/epub/reader_src/controllers/reader_controller.min.js"),
          QStringLiteral(":/epub/reader_src/controllers/settings_controller.min.js"),
          QStringLiteral(":/epub/reader_src/controllers/sidebar_controller.min.js"),
          QStringLiteral(":/epub/reader_src/controllers/toc_controller.min.js")}},
        {QStringLiteral("/reader_src/plugins/"),
         {QStringLiteral(":/epub/reader_src/plugins/search.min.js")}},
        {QStringLiteral("/src/"),
         {QStringLiteral(":/epub/src/base.min.js"), QStringLiteral(":/epub/src/book.min.js"),
          QStringLiteral(":/epub/src/chapter.min.js"), QStringLiteral(":/epub/src/core.min.js"),
          QStringLiteral(":/epub/src/epubcfi.min.js"), QStringLiteral(":/epub/src/events.min.js"),
          QStringLiteral(":/epub/src/hooks.min.js"), QStringLiteral(":/epub/src/layout.min.js"),
          QStringLiteral(":/epub/src/pagination.min.js"),
          QStringLiteral(":/epub/src/parser.min.js"),
          QStringLiteral(":/epub/src/render_iframe.min.js"),
          QStringLiteral(":/epub/src/renderer.min.js"), QStringLiteral(":/epub/src/replace.min.js"),
          QStringLiteral(":/epub/src/shims.min.js"),
          QStringLiteral(":/epub/src/unarchiver.min.js")}},
    };
    return groups;
}

QString ZREbookReader::temporaryDirectoryPath() const
{
    return m_temporaryDirectoryPath;
}

void ZREbookReader::prepareTemporaryDirectory()
{
    if (!m_pTemporaryDirectory) {
        m_pTemporaryDirectory = std::make_unique<QTemporaryDir>();
        m_pTemporaryDirectory->setAutoRemove(false);
        if (!m_pTemporaryDirectory->isValid()) {
            ZRLogger::instance()->error(
                QStringLiteral("ZREbookReader::prepareTemporaryDirectory: Could not initialize the "
                               "temporary directory for the epub reader. Aborting."));
            return;
        }
        m_temporaryDirectoryPath = m_pTemporaryDirectory->path();
    }
    const QDir folder(m_temporaryDirectoryPath);
    for (const QString& subFolder : subFolders()) {
        if (!folder.mkpath(subFolder)) {
            ZRLogger::instance()->error(
                QStringLiteral("ZREbookReader::prepareTemporaryDirectory: Could not create the "
                               "temporary directories for the epub reader. Aborting."));
            return;
        }
    }
    m_temporaryDirectoryReady = true;
}

void ZREbookReader::copyReaderFiles()
{
    for (const ReaderFileGroup& group : readerFiles()) {
        copyFiles(group);
    }
    QFile::copy(QStringLiteral(":/epub/reader.html"),
                m_temporaryDirectoryPath + QLatin1Char('/') + QLatin1String(kReaderPage));
}

void ZREbookReader::copyFiles(const ReaderFileGroup& group)
{
    for (const QString& resource : group.resources) {
        const QString fileName = resource.mid(resource.lastIndexOf(QLatin1Char('/')) + 1);
        QFile::copy(resource, m_temporaryDirectoryPath + group.subFolder + fileName);
    }
}

void ZREbookReader::removeFiles(const ReaderFileGroup& group)
{
    for (const QString& resource : group.resources) {
        const QString path = m_temporaryDirectoryPath + group.subFolder +
                             resource.mid(resource.lastIndexOf(QLatin1Char('/')) + 1);
        makeRemovable(path);
        if (!QFile::remove(path)) {
            ZRLogger::instance()->error(
                QStringLiteral("ZREbookReader::removeFiles: Could not remove Library from disk"));
        }
    }
}

void ZREbookReader::showEpub(ZRMedia* media)
{
    if (!media || media->data().isEmpty()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZREbookReader::showEpub: the medium holds no book to show"));
        return;
    }
    if (m_pWebView || !m_temporaryDirectoryReady ||
        !QFileInfo::exists(m_temporaryDirectoryPath + QLatin1Char('/') +
                           QLatin1String(kReaderPage))) {
        ZRLogger::instance()->error(
            QStringLiteral("ZREbookReader::showEpub: the reader has no files to show a book with"));
        return;
    }
    if (!bookFitsThePage(media->data())) {
        return;
    }
    createWebView();
    loadEpub(media);
}

bool ZREbookReader::bookFitsThePage(const QByteArray& book)
{
    m_refusal.clear();
    const ZREbookArchiveCheck::Result checked =
        ZREbookArchiveCheck::check(book, m_entryLimit, m_totalLimit);
    const QString megabytes = QString::number(
        (checked.outcome == ZREbookArchiveCheck::Outcome::EntryTooLarge ? m_entryLimit
                                                                        : m_totalLimit) /
        (1024 * 1024));
    switch (checked.outcome) {
    case ZREbookArchiveCheck::Outcome::Fine:
        return true;
    case ZREbookArchiveCheck::Outcome::EntryTooLarge:
        m_refusal = ZRTextTable::text(kEntryTooLargeText).arg(checked.entry, megabytes);
        break;
    case ZREbookArchiveCheck::Outcome::TotalTooLarge:
        m_refusal = ZRTextTable::text(kBookTooLargeText).arg(megabytes);
        break;
    case ZREbookArchiveCheck::Outcome::Damaged:
        m_refusal = ZRTextTable::text(kDamagedBookText);
        break;
    }
    ZRLogger::instance()->error(QStringLiteral("ZREbookReader::showEpub: the book is not shown "
                                               "(%1, entry \"%2\", %3 bytes inflated so far)")
                                    .arg(int(checked.outcome))
                                    .arg(checked.entry)
                                    .arg(checked.total));
    ZRInputDialog::showError(this, ZRTextTable::text(kErrorTitleText), m_refusal,
                             ZRTextTable::text(kOkText));
    return false;
}

void ZREbookReader::createWebView()
{
    if (!m_pProfile) {
        // Off the record: the reader keeps no cache, cookies or storage of a book.
        m_pSchemeHandler = std::make_unique<ZREbookSchemeHandler>(m_temporaryDirectoryPath);
        m_pRequestGuard = std::make_unique<ZREbookRequestGuard>();
        m_pProfile = std::make_unique<QWebEngineProfile>();
        m_pProfile->installUrlSchemeHandler(ZREbookReaderOrigin::schemeName(),
                                            m_pSchemeHandler.get());
        m_pProfile->setUrlRequestInterceptor(m_pRequestGuard.get());
    }
    m_pWebView = new QWebEngineView(this);
    m_pPage = new EbookReaderQWebEnginePage(m_pProfile.get(), m_pWebView);
    m_pWebView->setPage(m_pPage);
    // The page may reach neither local files nor remote addresses: the book's content runs
    // in it.
    ZRWebPageAttributes::apply(m_pWebView->settings(), {});
    m_pWebView->setContextMenuPolicy(Qt::NoContextMenu);
    m_renderProcessEnded = false;
    connect(m_pPage, &QWebEnginePage::renderProcessTerminated, this, [this]() {
        m_renderProcessEnded = true;
        if (m_pWaitLoop) {
            m_pWaitLoop->quit();
        }
    });
    // Outside the layout: resizeEvent keeps it at the reader's size.
    m_pWebView->setGeometry(rect());
    m_pWebView->show();
}

bool ZREbookReader::waitIn(QEventLoop& loop)
{
    const QPointer<ZREbookReader> self(this);
    m_pWaitLoop = &loop;
    loop.exec();
    if (!self) {
        return false;
    }
    m_pWaitLoop = nullptr;
    if (m_renderProcessEnded) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZREbookReader::loadEpub: the page's process ended before the book was shown"));
    }
    return m_pWebView && m_pPage && !m_renderProcessEnded;
}

void ZREbookReader::loadEpub(ZRMedia* media)
{
    {
        // The book travels once, as Base64 inside one script; the script is
        // dropped as soon as it has run.
        const QByteArray base64 = media->data().toBase64();
        m_contentScript = ZRTextTable::systemText(kContentScriptHeadText) + QLatin1Char('\'') +
                          QLatin1String(base64) + QLatin1String(kContentScriptTail);
    }

    {
        QEventLoop loop;
        const auto finished =
            connect(m_pWebView, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
        m_pWebView->load(ZREbookReaderOrigin::pageUrl());
        if (!waitIn(loop)) {
            return;
        }
        disconnect(finished);
    }

    {
        QEventLoop loop;
        const auto ran =
            connect(this, &ZREbookReader::notifyRanJavaScript, &loop, &QEventLoop::quit);
        QTimer::singleShot(0, this, &ZREbookReader::startScriptSetEpubContent);
        if (!waitIn(loop)) {
            return;
        }
        disconnect(ran);
    }

    {
        QEventLoop loop;
        const auto ran =
            connect(this, &ZREbookReader::notifyRanJavaScript, &loop, &QEventLoop::quit);
        QTimer::singleShot(0, this, &ZREbookReader::startScriptShowEpub);
        if (!waitIn(loop)) {
            return;
        }
        disconnect(ran);
    }
}

void ZREbookReader::startScriptSetEpubContent()
{
    if (m_pPage) {
        m_pPage->runJavaScript(m_contentScript, ZRAsyncJavascriptResultEbookreader(this));
    }
    m_contentScript.clear();
}

void ZREbookReader::startScriptShowEpub()
{
    if (m_pPage) {
        m_pPage->runJavaScript(ZRTextTable::systemText(kShowScriptText),
                               ZRAsyncJavascriptResultEbookreader(this));
    }
}

void ZREbookReader::closeEpub()
{
    if (!m_pWebView) {
        return;
    }
    if (m_pWaitLoop) {
        m_pWaitLoop->quit();
    }
    m_contentScript.clear();
    m_pWebView->setUrl(QUrl(QStringLiteral("about:blank")));
    // The page is the view's child and goes with it; the profile follows its pages.
    delete m_pWebView;
    m_pProfile.reset();
    m_pRequestGuard.reset();
    m_pSchemeHandler.reset();

    for (const ReaderFileGroup& group : readerFiles()) {
        removeFiles(group);
    }
    const QString page = m_temporaryDirectoryPath + QLatin1Char('/') + QLatin1String(kReaderPage);
    makeRemovable(page);
    QFile::remove(page);
    if (!m_temporaryDirectoryPath.isEmpty()) {
        QDir(m_temporaryDirectoryPath).removeRecursively();
    }
}

void ZREbookReader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_pWebView) {
        m_pWebView->resize(event->size());
    }
}
