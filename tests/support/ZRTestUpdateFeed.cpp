#include "ZRTestUpdateFeed.h"

#include "ZRCloudTestServer.h"
#include "ZRProgramVersion.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSystemRegistryDAO.h"

#include <QCryptographicHash>

namespace ZRTestUpdateFeed {

QString feedPath()
{
    return QStringLiteral("updates/feed.xml");
}

QString packagePath()
{
    return QStringLiteral("updates/Update.pkg");
}

QByteArray packageBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 0x2545F491u;
    for (int i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

QString hexDigest(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

namespace {

// Serves the feed with one item of this system and points the program's feed setting at it.
bool publishFeed(ZRCloudTestServer& server, const QString& item)
{
    const QString feed =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><updates><channel><os>win</os>"
                       "%1</channel></updates>")
            .arg(item);
    int feedStatus = 0;
    server.controlRaw("PUT", QStringLiteral("/_control/files/") + feedPath(), feed.toUtf8(),
                      "application/xml", &feedStatus);
    ZRRegistryDAOAccessor::instance()
        ->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO)
        ->writeToSystemRegistry(ZRRegistryKeys::kUpdateFeedUrl,
                                server.baseUrl() + QStringLiteral("files/") + feedPath());
    return feedStatus == 200;
}

} // namespace

bool publish(ZRCloudTestServer& server, const QByteArray& package, const QString& digest,
             const QString& link)
{
    int packageStatus = 0;
    server.controlRaw("PUT", QStringLiteral("/_control/files/") + packagePath(), package,
                      "application/octet-stream", &packageStatus);
    const QString packageLink =
        link.isEmpty() ? server.baseUrl() + QStringLiteral("files/") + packagePath() : link;
    const QString digestElement =
        digest.isNull() ? QString() : QStringLiteral("<sha256>%1</sha256>").arg(digest);
    const QString item =
        QStringLiteral("<item><title>Mindorra 2.9.3</title><link>%1</link>"
                       "<description><![CDATA[<p>Faster <b>sync</b>.</p>]]></description>"
                       "<ver_major>2</ver_major><ver_minor>9</ver_minor>"
                       "<ver_release>3</ver_release><ver_internal>%2</ver_internal>%3</item>")
            .arg(packageLink)
            .arg(ZRProgramVersion::kInternalBuild + 1)
            .arg(digestElement);
    return publishFeed(server, item) && packageStatus == 200;
}

bool publishThisVersion(ZRCloudTestServer& server)
{
    using namespace ZRProgramVersion;
    const QString version = QStringLiteral("%1.%2.%3").arg(kMajor).arg(kMinor).arg(kRelease);
    return publishFeed(server,
                       QStringLiteral("<item><title>Mindorra %1</title><link></link>"
                                      "<description><![CDATA[<p>Mindorra %1</p>]]></description>"
                                      "<ver_major>%2</ver_major><ver_minor>%3</ver_minor>"
                                      "<ver_release>%4</ver_release><ver_internal>%5</ver_internal>"
                                      "</item>")
                           .arg(version)
                           .arg(kMajor)
                           .arg(kMinor)
                           .arg(kRelease)
                           .arg(kInternalBuild));
}

} // namespace ZRTestUpdateFeed
