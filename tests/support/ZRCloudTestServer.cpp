#include "ZRCloudTestServer.h"

#include "ZRNetworkManager.h"
#include "ZRServerUrlProvider.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QtDebug>

#include <limits>

namespace {

std::unique_ptr<ZRCloudTestServer> g_shared;
int g_folderNumber = 0;

void stopShared()
{
    g_shared.reset();
}

QString runScript()
{
    QString root = qEnvironmentVariable("MINDORRA_SOURCE_DIR");
    if (root.isEmpty()) {
        root = QStringLiteral(MINDORRA_SOURCE_ROOT);
    }
    return root + QStringLiteral("/tools/cloudserver/run");
}

QString newDataFolder()
{
    const QString folder = QDir::homePath() + QStringLiteral("/cloudserver-%1-%2")
                                                  .arg(QCoreApplication::applicationPid())
                                                  .arg(++g_folderNumber);
    QDir().mkpath(folder);
    return folder;
}

} // namespace

ZRCloudTestServer* ZRCloudTestServer::instance()
{
    if (!g_shared) {
        g_shared.reset(new ZRCloudTestServer(newDataFolder(), QStringList()));
        g_shared->start(0);
        qAddPostRoutine(stopShared);
    }
    return g_shared.get();
}

std::unique_ptr<ZRCloudTestServer> ZRCloudTestServer::startExtra(const QStringList& arguments)
{
    std::unique_ptr<ZRCloudTestServer> server(new ZRCloudTestServer(newDataFolder(), arguments));
    server->start(0);
    return server;
}

std::unique_ptr<ZRCloudTestServer> ZRCloudTestServer::startIn(const QString& dataFolder,
                                                              const QStringList& arguments)
{
    QDir().mkpath(dataFolder);
    std::unique_ptr<ZRCloudTestServer> server(new ZRCloudTestServer(dataFolder, arguments));
    server->start(0);
    return server;
}

ZRCloudTestServer::ZRCloudTestServer(const QString& dataFolder, const QStringList& arguments)
    : m_dataFolder(dataFolder), m_arguments(arguments)
{}

ZRCloudTestServer::~ZRCloudTestServer()
{
    stop();
}

bool ZRCloudTestServer::isRunning() const
{
    return m_pProcess && m_pProcess->state() == QProcess::Running && m_port > 0;
}

qint64 ZRCloudTestServer::processId() const
{
    return isRunning() ? m_pProcess->processId() : 0;
}

QString ZRCloudTestServer::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1/").arg(m_port);
}

bool ZRCloudTestServer::start(int port)
{
    m_pProcess = std::make_unique<QProcess>();
    m_pProcess->setProcessChannelMode(QProcess::SeparateChannels);
    m_pProcess->setReadChannel(QProcess::StandardOutput);
    QStringList arguments{runScript(),           QStringLiteral("--port"),
                          QString::number(port), QStringLiteral("--data"),
                          m_dataFolder,          QStringLiteral("--exit-with-stdin")};
    arguments += m_arguments;
    // Debian's interpreter, which python3-cryptography belongs to.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    m_pProcess->start(python, arguments);
    if (!m_pProcess->waitForStarted(10000)) {
        m_error = QStringLiteral("python3 did not start: ") + m_pProcess->errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    QByteArray output;
    while (!output.contains("ready\n") && timer.elapsed() < 30000) {
        if (!m_pProcess->waitForReadyRead(1000) && m_pProcess->state() != QProcess::Running) {
            break;
        }
        output += m_pProcess->readAllStandardOutput();
    }
    for (const QByteArray& line : output.split('\n')) {
        const int equals = line.indexOf('=');
        if (equals < 0) {
            continue;
        }
        const QByteArray name = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (name == "port") {
            m_port = value.toInt();
        } else if (name == "proxy_port") {
            m_proxyPort = value.toInt();
        } else if (name == "ca") {
            m_caFile = value;
        } else if (name == "token") {
            m_token = value;
        }
    }
    if (!output.contains("ready\n") || m_port <= 0) {
        m_error = QStringLiteral("the cloud test server did not start: ") +
                  QString::fromUtf8(output + m_pProcess->readAllStandardError());
        qWarning().noquote() << m_error;
        return false;
    }
    return true;
}

void ZRCloudTestServer::stop()
{
    if (!m_pProcess) {
        return;
    }
    if (m_pProcess->state() != QProcess::NotRunning) {
        m_pProcess->closeWriteChannel();
        if (!m_pProcess->waitForFinished(5000)) {
            m_pProcess->kill();
            m_pProcess->waitForFinished(5000);
        }
    }
    const QByteArray errors = m_pProcess->readAllStandardError();
    if (!errors.isEmpty()) {
        qWarning().noquote() << "cloud test server:" << QString::fromUtf8(errors);
    }
    m_pProcess.reset();
}

bool ZRCloudTestServer::restart()
{
    const int port = m_port;
    stop();
    return start(port);
}

void ZRCloudTestServer::useForClient() const
{
    ZRNetworkManager::setTrustedCaFile(m_caFile);
    ZRServerUrlProvider::instance()->setBaseUrl(baseUrl());
}

QByteArray ZRCloudTestServer::controlRaw(const QByteArray& method, const QString& path,
                                         const QByteArray& body, const QByteArray& contentType,
                                         int* status)
{
    if (status != nullptr) {
        *status = 0;
    }
    QSslSocket socket;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslCertificate::fromPath(m_caFile));
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket.setSslConfiguration(configuration);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), static_cast<quint16>(m_port));
    if (!socket.waitForEncrypted(10000)) {
        qWarning() << "control call" << path << "failed:" << socket.errorString();
        return QByteArray();
    }
    QByteArray request = method + ' ' + path.toUtf8() + " HTTP/1.1\r\n";
    request += "Host: 127.0.0.1:" + QByteArray::number(m_port) + "\r\n";
    request += "X-Control-Token: " + m_token.toLatin1() + "\r\n";
    request += "Connection: close\r\n";
    if (!contentType.isEmpty()) {
        request += "Content-Type: " + contentType + "\r\n";
    }
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    request += body;
    socket.write(request);
    QByteArray reply;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(1000)) {
            if (socket.state() != QAbstractSocket::ConnectedState) {
                break;
            }
            continue;
        }
        reply += socket.readAll();
        const int end = reply.indexOf("\r\n\r\n");
        if (end < 0) {
            continue;
        }
        const int lengthAt = reply.toLower().indexOf("content-length:");
        if (lengthAt >= 0 && lengthAt < end) {
            const int lineEnd = reply.indexOf("\r\n", lengthAt);
            const int length = reply.mid(lengthAt + 15, lineEnd - lengthAt - 15).trimmed().toInt();
            if (reply.size() >= end + 4 + length) {
                break;
            }
        }
    }
    reply += socket.readAll();
    const int end = reply.indexOf("\r\n\r\n");
    if (status != nullptr) {
        *status = reply.mid(9, 3).toInt();
    }
    return end < 0 ? QByteArray() : reply.mid(end + 4);
}

QJsonDocument ZRCloudTestServer::control(const QByteArray& method, const QString& path,
                                         const QJsonObject& body, int* status)
{
    const QByteArray bytes = body.isEmpty() && method == "GET"
                                 ? QByteArray()
                                 : QJsonDocument(body).toJson(QJsonDocument::Compact);
    return QJsonDocument::fromJson(
        controlRaw(method, path, bytes, QByteArrayLiteral("application/json"), status));
}

bool ZRCloudTestServer::reset()
{
    int status = 0;
    control("POST", QStringLiteral("/_control/reset"), QJsonObject(), &status);
    return status == 200;
}

QJsonArray ZRCloudTestServer::requests(qlonglong since)
{
    return control("GET", QStringLiteral("/_control/requests?since=%1").arg(since))
        .object()
        .value(QStringLiteral("requests"))
        .toArray();
}

qlonglong ZRCloudTestServer::nextRequestSeq()
{
    return static_cast<qlonglong>(control("GET", QStringLiteral("/_control/requests?since=%1")
                                                     .arg(std::numeric_limits<qint32>::max()))
                                      .object()
                                      .value(QStringLiteral("next"))
                                      .toDouble());
}

int ZRCloudTestServer::addFault(const QJsonObject& fault)
{
    return control("POST", QStringLiteral("/_control/faults"), fault)
        .object()
        .value(QStringLiteral("id"))
        .toInt();
}

int ZRCloudTestServer::heldRequests(int faultId)
{
    const QJsonArray held =
        control("GET", QStringLiteral("/_control/faults/held")).object().value("held").toArray();
    for (const QJsonValue& entry : held) {
        if (entry.toObject().value(QStringLiteral("id")).toInt() == faultId) {
            return entry.toObject().value(QStringLiteral("requests")).toInt();
        }
    }
    return 0;
}

bool ZRCloudTestServer::releaseHeld(int faultId)
{
    return control("POST", QStringLiteral("/_control/faults/release"), {{"id", faultId}})
               .object()
               .value(QStringLiteral("released"))
               .toInt() == 1;
}

QJsonObject ZRCloudTestServer::addAccount(const QJsonObject& account)
{
    return control("POST", QStringLiteral("/_control/accounts"), account).object();
}

QString ZRCloudTestServer::header(const QJsonObject& request, const QString& name)
{
    for (const QJsonValue& pair : request.value(QStringLiteral("headers")).toArray()) {
        const QJsonArray entry = pair.toArray();
        if (entry.at(0).toString().compare(name, Qt::CaseInsensitive) == 0) {
            return entry.at(1).toString();
        }
    }
    return QString();
}
