#include "ZREbookReaderOrigin.h"

#include <QCoreApplication>
#include <QWebEngineUrlScheme>

namespace {

const char kSchemeName[] = "mindorra-epub";
const char kHost[] = "reader";

bool g_schemeRegistered = false;

} // namespace

QByteArray ZREbookReaderOrigin::schemeName()
{
    return QByteArray(kSchemeName);
}

QString ZREbookReaderOrigin::host()
{
    return QString::fromLatin1(kHost);
}

QUrl ZREbookReaderOrigin::urlForFile(const QString& relativePath)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kSchemeName));
    url.setHost(host());
    url.setPath(QLatin1Char('/') + relativePath);
    return url;
}

QUrl ZREbookReaderOrigin::pageUrl()
{
    return urlForFile(QStringLiteral("reader.html"));
}

QString ZREbookReaderOrigin::blobPrefix()
{
    return QStringLiteral("blob:%1://%2/").arg(QString::fromLatin1(kSchemeName), host());
}

bool ZREbookReaderOrigin::isOwnBlob(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded).startsWith(blobPrefix());
}

bool ZREbookReaderOrigin::isOwnUrl(const QUrl& url)
{
    if (isOwnBlob(url)) {
        return true;
    }
    return url.isValid() && url.scheme() == QLatin1String(kSchemeName) && url.host() == host() &&
           url.port() == -1 && url.userInfo().isEmpty();
}

bool ZREbookReaderOrigin::mayLoad(const QUrl& url)
{
    if (isOwnUrl(url)) {
        return true;
    }
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("data")) {
        return true;
    }
    return scheme == QLatin1String("about") && url.path() == QLatin1String("blank");
}

void ZREbookReaderOrigin::registerScheme()
{
    if (g_schemeRegistered) {
        return;
    }
    g_schemeRegistered = true;
    QWebEngineUrlScheme scheme(schemeName());
    // A host gives the page a real origin, so that its blob URLs belong to it.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

// The web engine takes schemes only before it starts: register ours with the
// application object, before any page can exist.
namespace {
void registerReaderScheme()
{
    ZREbookReaderOrigin::registerScheme();
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(registerReaderScheme)
