#include "ZREbookSchemeHandler.h"

#include "ZREbookReaderOrigin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <QWebEngineUrlRequestJob>

ZREbookSchemeHandler::ZREbookSchemeHandler(const QString& rootPath, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), m_rootPath(rootPath)
{}

void ZREbookSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    if (job->requestMethod() != QByteArrayLiteral("GET")) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString filePath = filePathForUrl(job->requestUrl());
    auto* file = filePath.isEmpty() ? nullptr : new QFile(filePath, job);
    if (!file || !file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The file is read on the engine's side until the job ends; it is the job's child.
    job->reply(mimeTypeForFile(filePath), file);
}

QString ZREbookSchemeHandler::filePathForUrl(const QUrl& url) const
{
    if (m_rootPath.isEmpty() || ZREbookReaderOrigin::isOwnBlob(url) ||
        !ZREbookReaderOrigin::isOwnUrl(url)) {
        return QString();
    }
    const QString root = QFileInfo(m_rootPath).canonicalFilePath();
    const QString relative = QDir::cleanPath(url.path(QUrl::FullyDecoded));
    if (root.isEmpty() || !relative.startsWith(QLatin1Char('/')) ||
        relative.startsWith(QLatin1String("/.."))) {
        return QString();
    }
    // Links are resolved first: a link inside the folder must not lead out of it.
    const QFileInfo file(root + relative);
    const QString canonical = file.canonicalFilePath();
    if (!file.isFile() || !canonical.startsWith(root + QLatin1Char('/'))) {
        return QString();
    }
    return canonical;
}

QByteArray ZREbookSchemeHandler::mimeTypeForFile(const QString& filePath)
{
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("html"), QByteArrayLiteral("text/html")},
        {QStringLiteral("js"), QByteArrayLiteral("application/javascript")},
        {QStringLiteral("css"), QByteArrayLiteral("text/css")},
        {QStringLiteral("map"), QByteArrayLiteral("application/json")},
        {QStringLiteral("woff"), QByteArrayLiteral("font/woff")},
        {QStringLiteral("gif"), QByteArrayLiteral("image/gif")},
        {QStringLiteral("png"), QByteArrayLiteral("image/png")},
        {QStringLiteral("svg"), QByteArrayLiteral("image/svg+xml")},
        {QStringLiteral("txt"), QByteArrayLiteral("text/plain")},
    };
    return types.value(QFileInfo(filePath).suffix().toLower(),
                       QByteArrayLiteral("application/octet-stream"));
}
