#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

// What start-up settles before the web engine's first page: whether the engine can start
// in this process at all, and which servers' keys it trusts.
//
// Refusal: run by root, the web engine starts only with its sandbox off
// (QTWEBENGINE_DISABLE_SANDBOX set, or "--no-sandbox" among the program's arguments or in
// QTWEBENGINE_CHROMIUM_FLAGS); otherwise it ends the whole process from inside, without a
// word to the program. Start-up asks first and says why.
//
// Trust: the cloud client trusts further certificate authorities when the setting
// CloudTrustedCaFile names some (the local test server's, for the tests and the local
// run); the web engine cannot be given authorities. So the key of each server a web view
// of the program talks to (the cloud address, the single-sign-on page) is fetched once,
// before the engine starts: when the server's certificate chain verifies as the cloud
// client verifies it (ZRNetworkManager::isTrustedChain, for that host), the engine trusts
// that server key through QTWEBENGINE_CHROMIUM_FLAGS. Without the setting nothing is asked
// and the engine trusts what the system trusts.
class ZRWebEngineStart
{
public:
    // Empty when the web engine can start; else the reason, in the program's language.
    // `userId` is the real user's number (getuid()).
    static QString refusal(uint userId, const QStringList& arguments,
                           const QProcessEnvironment& environment);

    // The SHA-256 digest of the key of the https server at `url`, Base64, when its chain
    // verifies as the cloud client's requests verify it; empty otherwise (also after
    // `timeoutMilliseconds` without an answer).
    static QByteArray trustedServerKey(const QUrl& url, int timeoutMilliseconds);

    // Adds the keys of the servers at `urls` that trustedServerKey accepts to
    // QTWEBENGINE_CHROMIUM_FLAGS; nothing unless CloudTrustedCaFile is set. Only the first
    // call of a process counts: the engine reads the flags once.
    static void trustCloudServers(const QList<QUrl>& urls);
};
