#pragma once

#include <QByteArray>
#include <QString>

class ZRCloudTestServer;

// An update on the local test server: a package at /files/updates/Update.pkg and a
// feed at /files/updates/feed.xml with one item of this system, one build above the
// program's, that links the package.
namespace ZRTestUpdateFeed {

// The two paths below /files/.
QString feedPath();
QString packagePath();

// Bytes that do not compress, the same for the same size.
QByteArray packageBytes(int size);
// The SHA-256 digest in lower-case hexadecimal characters.
QString hexDigest(const QByteArray& bytes);

// Serves the package and the feed and points the program's feed setting at it. The
// item's "sha256" element holds `digest` (it is left out for a null text); its link
// is `link`, or the served package when empty. False when the server refused a file.
bool publish(ZRCloudTestServer& server, const QByteArray& package, const QString& digest,
             const QString& link = QString());
// Serves a feed whose only item is this very version, as the update server answers while
// no update is out, and points the program's feed setting at it.
bool publishThisVersion(ZRCloudTestServer& server);

} // namespace ZRTestUpdateFeed
