#pragma once

#include <QString>

// Names of the values kept in the registry stores. Program-wide values lie at the top;
// per-user values lie under "Users/<identifier>/<name>" (userKey).
namespace ZRRegistryKeys {
// Public store, program-wide.
inline const QString kLanguage = QStringLiteral("Language");
inline const QString kLastUser = QStringLiteral("Lastuser");
inline const QString kAutologin = QStringLiteral("Autologin");
inline const QString kPassword = QStringLiteral("Password");
// 1 once any user database opened with the current key scheme; absent before. Earlier
// versions kept it as "nixan", which still counts until the marker is written anew.
inline const QString kKeySchemeCurrent = QStringLiteral("KeySchemeCurrent");
inline const QString kKeySchemeCurrentEarlier = QStringLiteral("nixan");
inline const QString kNetworkProxyType = QStringLiteral("NetworkProxyType");
inline const QString kNetworkProxyUrl = QStringLiteral("NetworkProxyURL");
inline const QString kNetworkProxyPort = QStringLiteral("NetworkProxyPort");
inline const QString kNetworkProxyRequiresAuthentication =
    QStringLiteral("NetworkProxyRequiresAuthentication");
inline const QString kNetworkProxyUser = QStringLiteral("NetworkProxyUser");
// The update feed's address in place of the built-in one (tests and the local run), and
// the name of this system's channel in the feed.
inline const QString kUpdateFeedUrl = QStringLiteral("UpdateFeedURL");
inline const QString kUpdateFeedSystem = QStringLiteral("UpdateFeedSystem");
// A PEM file of certificate authorities the cloud client trusts besides the system's,
// set by the tests and the local run for the local test server.
inline const QString kCloudTrustedCaFile = QStringLiteral("CloudTrustedCaFile");
// Private store, program-wide.
inline const QString kLoginMask = QStringLiteral("LoginMask");
inline const QString kNetworkProxyPassword = QStringLiteral("NetworkProxyPassword");

// The group of the local users.
inline const QString kUsers = QStringLiteral("Users");
// Public store, per user.
inline const QString kUserName = QStringLiteral("UserName");
inline const QString kPath = QStringLiteral("Path");
inline const QString kFirstTime = QStringLiteral("firsttime");
inline const QString kCsvImportEncoding = QStringLiteral("csvi_encoding");
inline const QString kCsvImportFont = QStringLiteral("csvi_font");
inline const QString kCsvImportFontSize = QStringLiteral("csvi_fontsize");
inline const QString kCsvImportDelimiterSelection = QStringLiteral("csvi_delimiterselection");
inline const QString kCsvImportCustomDelimiter = QStringLiteral("csvi_customdelimiter");
// The characters the learner inserted last from the character table, the last first.
inline const QString kRecentCharacters = QStringLiteral("RecentCharacters");
// Private store, per user.
inline const QString kRegId = QStringLiteral("RegId");
// The registration id the user's database was keyed with before a change of the id that
// has not finished yet; absent otherwise.
inline const QString kRegIdPrevious = QStringLiteral("RegIdPrevious");
inline const QString kWindowGeometry = QStringLiteral("Wndg");
inline const QString kWindowState = QStringLiteral("Wnds");
inline const QString kFormulaDialogGeometry = QStringLiteral("WndgLa");
inline const QString kLearnQuestionSplitter = QStringLiteral("WndgLearnQuestion");
inline const QString kLearnAnswerSplitter = QStringLiteral("WndgLearnAnswer");

// "Users/<group>" and "Users/<group>/<name>".
inline QString userGroupKey(const QString& group)
{
    return kUsers + QLatin1Char('/') + group;
}
inline QString userKey(const QString& group, const QString& name)
{
    return userGroupKey(group) + QLatin1Char('/') + name;
}
} // namespace ZRRegistryKeys
