#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// The local cloud test server (tools/cloudserver) for one test executable: started
// on a free port of 127.0.0.1 with its store and certificates in the test's home,
// stopped when the executable ends (it also stops when its standard input closes,
// so a crashed test leaves no server behind).
//
// useForClient() makes the program talk to it: it names the server's certificate
// authority in the trust setting and makes the server the cloud base address. The
// control calls are plain blocking HTTPS exchanges that run no event loop, so a test
// may call them while its own requests are under way.
class ZRCloudTestServer
{
public:
    // The server of this executable, started on first use; check isRunning().
    static ZRCloudTestServer* instance();
    // A further server with extra arguments (for example "--cert-name"), in a data
    // folder of its own.
    static std::unique_ptr<ZRCloudTestServer> startExtra(const QStringList& arguments);
    // A server on a free port whose store and certificates lie in dataFolder, kept when it
    // stops: a later server started there goes on with the same store and authority (the
    // fault harness runs one per process of a point).
    static std::unique_ptr<ZRCloudTestServer> startIn(const QString& dataFolder,
                                                      const QStringList& arguments = {});

    ~ZRCloudTestServer();

    bool isRunning() const;
    // The server's process id; 0 when it does not run.
    qint64 processId() const;
    QString errorString() const { return m_error; }
    int port() const { return m_port; }
    // The port of the HTTP proxy started with "--proxy-port", else 0.
    int proxyPort() const { return m_proxyPort; }
    QString baseUrl() const;
    QString caFile() const { return m_caFile; }
    QString token() const { return m_token; }
    QString dataFolder() const { return m_dataFolder; }

    // Trust the server's authority and use it as the cloud service.
    void useForClient() const;
    // Stops the server and starts it again on the same port with the same store.
    bool restart();
    void stop();

    // One control call; the reply's JSON (an empty document for an empty or non-JSON
    // body) and its status.
    QJsonDocument control(const QByteArray& method, const QString& path,
                          const QJsonObject& body = QJsonObject(), int* status = nullptr);
    // The same with a raw body and reply.
    QByteArray controlRaw(const QByteArray& method, const QString& path, const QByteArray& body,
                          const QByteArray& contentType, int* status = nullptr);

    // Back to the seed, without faults and with an empty request log.
    bool reset();
    // The logged requests from the sequence number on.
    QJsonArray requests(qlonglong since = 0);
    // The sequence number the next logged request gets.
    qlonglong nextRequestSeq();
    // Injects a fault ({"kind":..., "function":..., "count":...}); answers its id.
    int addFault(const QJsonObject& fault);
    // How many requests the "hold" fault of that id keeps waiting right now.
    int heldRequests(int faultId);
    // Lets the requests the "hold" fault of that id keeps (and its later matches) go on.
    bool releaseHeld(int faultId);
    // Creates or changes an account; answers the control call's reply.
    QJsonObject addAccount(const QJsonObject& account);

    // The value of a header in a logged request (case-insensitive name); a null text
    // when the request did not carry it.
    static QString header(const QJsonObject& request, const QString& name);

private:
    ZRCloudTestServer(const QString& dataFolder, const QStringList& arguments);
    bool start(int port);

    QString m_dataFolder;
    QStringList m_arguments;
    std::unique_ptr<QProcess> m_pProcess;
    int m_port = 0;
    int m_proxyPort = 0;
    QString m_caFile;
    QString m_token;
    QString m_error;
};
