#include "ZRSSOSettings.h"

#include "ZRLogger.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRSystemRegistryDAO.h"

const QString ZRSSOSettings::kDefaultLoginUrl = QStringLiteral("https://127.0.0.1:47443/sso/");
const QString ZRSSOSettings::kDefaultPlaceholderPassword = QStringLiteral("stub-pass");
const QString ZRSSOSettings::kLoginUrlKey = QStringLiteral("SSOLoginURL");
const QString ZRSSOSettings::kPlaceholderPasswordKey = QStringLiteral("SSOPlaceholderPassword");

namespace {

ZRSystemRegistryDAO* plainStore()
{
    return ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO);
}

} // namespace

QString ZRSSOSettings::loginUrl()
{
    QString url =
        plainStore()->readFromSystemRegistry(kLoginUrlKey, QString()).toString().trimmed();
    if (url.isEmpty()) {
        return kDefaultLoginUrl;
    }
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("https") || parsed.host().isEmpty()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRSSOSettings: the sign-on address of the setting %1 is no https "
                           "address; the built-in one is used.")
                .arg(kLoginUrlKey));
        return kDefaultLoginUrl;
    }
    if (!url.endsWith(QLatin1Char('/'))) {
        url.append(QLatin1Char('/'));
    }
    return url;
}

void ZRSSOSettings::setLoginUrl(const QString& url)
{
    if (url.isEmpty()) {
        plainStore()->remove(kLoginUrlKey);
    } else {
        plainStore()->writeToSystemRegistry(kLoginUrlKey, url);
    }
}

QString ZRSSOSettings::placeholderPassword()
{
    const QString stored =
        plainStore()->readFromSystemRegistry(kPlaceholderPasswordKey, QString()).toString();
    return stored.isEmpty() ? kDefaultPlaceholderPassword : stored;
}

void ZRSSOSettings::setPlaceholderPassword(const QString& password)
{
    if (password.isEmpty()) {
        plainStore()->remove(kPlaceholderPasswordKey);
    } else {
        plainStore()->writeToSystemRegistry(kPlaceholderPasswordKey, password);
    }
}
