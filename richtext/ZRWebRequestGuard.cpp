#include "ZRWebRequestGuard.h"

#include "ZRLogger.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

ZRWebRequestGuard::ZRWebRequestGuard(const QString& allowedFolder, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent)
{
    if (!allowedFolder.isEmpty()) {
        const QString canonical = QFileInfo(allowedFolder).canonicalFilePath();
        if (!canonical.isEmpty()) {
            m_folder = canonical + QLatin1Char('/');
        }
    }
}

ZRWebRequestGuard::~ZRWebRequestGuard() = default;

bool ZRWebRequestGuard::isAllowed(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("data") || url.toString() == QLatin1String("about:blank")) {
        return true;
    }
    if (m_folder.isEmpty() || !url.isLocalFile()) {
        return false;
    }
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    return !path.isEmpty() && path.startsWith(m_folder);
}

void ZRWebRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (isAllowed(info.requestUrl())) {
        return;
    }
    ++m_refused;
    info.block(true);
    ZRLogger::instance()->info(
        QStringLiteral("ZRWebRequestGuard::interceptRequest: refused %1")
            .arg(info.requestUrl().toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
}
