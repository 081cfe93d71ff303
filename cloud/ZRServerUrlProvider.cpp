#include "ZRServerUrlProvider.h"

#include "ZREnumMapping.h"
#include "ZRLogger.h"
#include "ZRServiceTypes.h"
#include "ZRSettingsService.h"
#include "ZRTextTable.h"

#include <QRegularExpression>

namespace {

constexpr qint64 kTextDefaultBaseUrl = 15295;

const QString kUserIdParameter = QStringLiteral("userID");
const QString kBlockSizeParameter = QStringLiteral("blocksize");

// E: bodies enciphered; NM: may answer "not modified".
constexpr bool E = true;
constexpr bool P = false;
constexpr bool NM = true;
constexpr bool ALL = false;

const ZRServerUrlProvider::Endpoint kEndpoints[] = {
    {ZRFunctionPing, ZRServiceKindPing, "GET", "Ping", P, ALL},
    {ZRFunctionRegisterUser, ZRServiceKindUser, "POST", "User/", P, ALL},
    {ZRFunctionLogout, ZRServiceKindUser, "GET", "User/{userID}/logout", P, ALL},
    {ZRFunctionUserIdByName, ZRServiceKindUser, "GET", "User/id", P, ALL},
    {ZRFunctionDownloadUser, ZRServiceKindUser, "GET", "User/{userID}", P, ALL},
    {ZRFunctionDownloadRegistrationId, ZRServiceKindUser, "GET", "User/{userID}/regid", P, ALL},
    {ZRFunctionDownloadHistory, ZRServiceKindUser, "GET", "User/{userID}/history", E, NM},
    {ZRFunctionUpdateHistory, ZRServiceKindUser, "POST", "User/{userID}/history", E, ALL},
    {ZRFunctionUpdatePassword, ZRServiceKindUser, "PUT", "User/{userID}/Password", E, ALL},
    {ZRFunctionResendPassword, ZRServiceKindUser, "GET", "User/PassRecovery", P, ALL},
    {ZRFunctionCreateOrUpdateDevice, ZRServiceKindUser, "PUT", "User/{userID}/device", P, ALL},
    {ZRFunctionDownloadCategories, ZRServiceKindUser, "GET", "User/{userID}/category", E, NM},
    {ZRFunctionUpdateCategories, ZRServiceKindUser, "POST", "User/{userID}/category", E, ALL},
    {ZRFunctionCreateCategories, ZRServiceKindUser, "POST", "User/{userID}/category/create", E,
     ALL},
    {ZRFunctionDownloadLessons, ZRServiceKindUser, "GET", "User/{userID}/lesson", E, NM},
    {ZRFunctionUpdateLessons, ZRServiceKindUser, "POST", "User/{userID}/lesson", E, ALL},
    {ZRFunctionCreateLessons, ZRServiceKindUser, "POST", "User/{userID}/lesson/create", E, ALL},
    {ZRFunctionDownloadFilecards, ZRServiceKindUser, "GET", "User/{userID}/filecard", E, NM},
    {ZRFunctionUpdateFilecards, ZRServiceKindUser, "POST", "User/{userID}/filecard", E, ALL},
    {ZRFunctionCreateFilecards, ZRServiceKindUser, "POST", "User/{userID}/filecard/create", E, ALL},
    {ZRFunctionDownloadUserdata, ZRServiceKindUser, "GET", "User/{userID}/filecarduserdata", E, NM},
    {ZRFunctionUpdateUserdata, ZRServiceKindUser, "POST", "User/{userID}/filecarduserdata", E, ALL},
    {ZRFunctionCreateUserdata, ZRServiceKindUser, "POST", "User/{userID}/filecarduserdata/create",
     E, ALL},
    {ZRFunctionDownloadNotes, ZRServiceKindUser, "GET", "User/{userID}/filecarduserdatanote", E,
     NM},
    {ZRFunctionUpdateNotes, ZRServiceKindUser, "POST", "User/{userID}/filecarduserdatanote", E,
     ALL},
    {ZRFunctionCreateNotes, ZRServiceKindUser, "POST", "User/{userID}/filecarduserdatanote/create",
     E, ALL},
    {ZRFunctionDownloadMedia, ZRServiceKindUser, "GET", "User/{userID}/media", E, NM},
    {ZRFunctionUpdateMedia, ZRServiceKindUser, "POST", "User/{userID}/media", E, ALL},
    {ZRFunctionCreateMedia, ZRServiceKindUser, "POST", "User/{userID}/media/create", E, ALL},
    {ZRFunctionDownloadMediaContent, ZRServiceKindUser, "GET",
     "User/{userID}/media/{mediaID}/content", E, ALL},
    {ZRFunctionUploadMediaContent, ZRServiceKindUser, "PUT",
     "User/{userID}/media/{mediaID}/content", E, ALL},
    {ZRFunctionUploadMediaFile, ZRServiceKindUser, "PUT", "User/{userID}/media/{mediaID}/file", P,
     ALL},
    {ZRFunctionConfirmLegals, ZRServiceKindUser, "PUT", "User/{userID}/legal/confirm", P, ALL},
    {ZRFunctionCheckLegalConfirmation, ZRServiceKindUser, "GET", "User/{userID}/legal", P, ALL},
    {ZRFunctionLatestLegalDocuments, ZRServiceKindUser, "GET", "User/legal/latest", P, ALL},
    {ZRFunctionStreamingAddress, ZRServiceKindUser, "GET", "User/{userID}/media/{mediaID}/stream",
     E, ALL},
    {ZRFunctionPreDelete, ZRServiceKindUser, "POST", "User/{userID}/predelete", E, ALL},
    {ZRFunctionQuota, ZRServiceKindUser, "GET", "User/{userID}/quota", P, ALL},
    {ZRFunctionAddresses, ZRServiceKindUser, "GET", "User/{userID}/address", E, ALL},
    {ZRFunctionShopSession, ZRServiceKindShop, "GET", "Shop/{userID}/session", P, ALL},
    {ZRFunctionDownloadSelections, ZRServiceKindUser, "GET", "User/{userID}/selection", E, NM},
    {ZRFunctionUpdateSelections, ZRServiceKindUser, "POST", "User/{userID}/selection", E, ALL},
    {ZRFunctionDownloadMethodInfo, ZRServiceKindUser, "GET", "User/{userID}/methodInfo", E, NM},
    {ZRFunctionUpdateMethodInfo, ZRServiceKindUser, "POST", "User/{userID}/methodInfo", E, ALL},
    {ZRFunctionDownloadStatistics, ZRServiceKindUser, "GET", "User/{userID}/statistics", E, NM},
    {ZRFunctionUpdateStatistics, ZRServiceKindUser, "POST", "User/{userID}/statistics", E, ALL},
    {ZRFunctionUpdateAnswerStatistics, ZRServiceKindUser, "POST", "User/{userID}/answerstatistic",
     E, ALL},
    {ZRFunctionConfirmUser, ZRServiceKindUser, "GET", "User/{userID}/confirm", P, ALL},
    {ZRFunctionMaintenance, ZRServiceKindUser, "GET", "User/PreCall", P, ALL},
    {ZRFunctionDownloadConfig, ZRServiceKindUser, "GET", "User/{userID}/config", E, ALL},
    {ZRFunctionUpdateConfig, ZRServiceKindUser, "POST", "User/{userID}/config", E, ALL},
    {ZRFunctionLatestNews, ZRServiceKindNews, "GET", "News/{language}/latest", P, ALL},
    {ZRFunctionAllNews, ZRServiceKindNews, "GET", "News/{language}/all", P, ALL},
    {ZRFunctionSharingCode, ZRServiceKindSharing, "GET", "Share/{userID}/lesson/{lessonID}", P,
     ALL},
    {ZRFunctionUserNameByCookie, ZRServiceKindUser, "GET", "User/name", P, ALL},
    {ZRFunctionExportAll, ZRServiceKindUser, "GET", "User/{userID}/export", P, ALL},
    {ZRFunctionExportCategory, ZRServiceKindUser, "GET",
     "User/{userID}/export/category/{categoryId}", P, ALL},
    {ZRFunctionExportLesson, ZRServiceKindUser, "GET", "User/{userID}/export/lesson/{lessonId}", P,
     ALL},
    {ZRFunctionImportAll, ZRServiceKindUser, "POST", "User/{userID}/import", P, ALL},
    {ZRFunctionImportCategory, ZRServiceKindUser, "POST",
     "User/{userID}/import/category/{categoryId}", P, ALL},
    {ZRFunctionImportLesson, ZRServiceKindUser, "POST", "User/{userID}/import/lesson/{lessonId}", P,
     ALL},
};

} // namespace

ZRServerUrlProvider* ZRServerUrlProvider::instance()
{
    static ZRServerUrlProvider s_instance;
    return &s_instance;
}

ZRServerUrlProvider::ZRServerUrlProvider()
{
    setBaseUrl(defaultBaseUrl());
}

QString ZRServerUrlProvider::defaultBaseUrl()
{
    return ZRTextTable::text(kTextDefaultBaseUrl);
}

bool ZRServerUrlProvider::setBaseUrl(const QString& url)
{
    QString base = url.trimmed();
    const QUrl parsed(base, QUrl::StrictMode);
    if (!base.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) || !parsed.isValid() ||
        parsed.host().isEmpty()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRServerUrlProvider::setBaseUrl: refused the address \"%1\"; the "
                           "cloud service is only spoken to over https. The base stays \"%2\".")
                .arg(base, m_baseUrl));
        return false;
    }
    if (!base.endsWith(QLatin1Char('/'))) {
        base += QLatin1Char('/');
    }
    m_baseUrl = base;
    return true;
}

const ZRServerUrlProvider::Endpoint* ZRServerUrlProvider::endpoint(int function)
{
    for (const Endpoint& entry : kEndpoints) {
        if (entry.function == function) {
            return &entry;
        }
    }
    return nullptr;
}

bool ZRServerUrlProvider::isEnciphered(int function)
{
    const Endpoint* entry = endpoint(function);
    return entry != nullptr && entry->enciphered;
}

bool ZRServerUrlProvider::mayAnswerNotModified(int function)
{
    const Endpoint* entry = endpoint(function);
    return entry != nullptr && entry->mayAnswerNotModified;
}

QByteArray ZRServerUrlProvider::encodeComponent(const QString& text)
{
    return text.toUtf8().toPercentEncoding();
}

QString ZRServerUrlProvider::buildUrlText(int serviceKind, int function,
                                          const QMap<QString, QString>& parameters) const
{
    const Endpoint* entry = endpoint(function);
    if (entry == nullptr) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRServerUrlProvider::buildUrl: no endpoint for function %1")
                .arg(function));
        return QString();
    }
    if (entry->serviceKind != serviceKind) {
        ZRLogger::instance()->warn(
            QStringLiteral("ZRServerUrlProvider::buildUrl: function %1 belongs to service kind "
                           "%2, not %3")
                .arg(function)
                .arg(entry->serviceKind)
                .arg(serviceKind));
    }

    QString path = QString::fromLatin1(entry->path);
    QMap<QString, QString> query = parameters;
    query.remove(kUserIdParameter);
    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z]+)\\}"));
    QRegularExpressionMatch match;
    while ((match = placeholder.match(path)).hasMatch()) {
        const QString name = match.captured(1);
        QString value;
        if (name == QLatin1String("language")) {
            value = ZREnumMapping::instance().languageName(ZRSettingsService::getLanguage());
        } else {
            value = parameters.value(name);
            query.remove(name);
        }
        path.replace(match.capturedStart(), match.capturedLength(),
                     QString::fromLatin1(encodeComponent(value)));
    }
    const auto blockSize = query.constFind(kBlockSizeParameter);
    if (blockSize != query.constEnd() && blockSize.value().toLongLong() <= 0) {
        query.remove(kBlockSizeParameter);
    }

    QString address = m_baseUrl + path;
    QStringList pairs;
    for (auto it = query.constBegin(); it != query.constEnd(); ++it) {
        pairs.append(
            QString::fromLatin1(encodeComponent(it.key()) + '=' + encodeComponent(it.value())));
    }
    if (!pairs.isEmpty()) {
        address += QLatin1Char('?') + pairs.join(QLatin1Char('&'));
    }
    return address;
}

QUrl ZRServerUrlProvider::buildUrl(int serviceKind, int function,
                                   const QMap<QString, QString>& parameters) const
{
    const QString address = buildUrlText(serviceKind, function, parameters);
    return address.isEmpty() ? QUrl() : QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode);
}
