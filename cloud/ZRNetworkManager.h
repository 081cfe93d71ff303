#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

#include <memory>

class QNetworkAccessManager;

// The one QNetworkAccessManager through which the whole program talks HTTP. Each
// fetch first installs the application-wide proxy from the stored proxy settings and
// the certificate authorities the program trusts, so a changed setting takes effect
// with the next request, without a new manager. It also reads and writes the proxy
// settings for the proxy dialog.
//
// Certificates are always verified: besides the system's authorities the program
// trusts the ones of the PEM file that the setting "CloudTrustedCaFile" names, and
// only while it names one (the local test server's authority). TLS 1.2 or later.
class ZRNetworkManager
{
public:
    // The stored proxy mode.
    enum ZRProxyType
    {
        NoProxy = 0,
        SystemProxy = 1,
        ManualProxy = 2
    };

    static ZRNetworkManager* instance();

    // Applies the proxy and trust settings, then returns the shared manager, which
    // the caller must not delete. The proxy password is deciphered at the first
    // request after the settings were stored, not at every request.
    QNetworkAccessManager* getNetworkAccessManager();
    void applyProxySettings();
    // The stored mode; a value outside 0..2 reads as 0.
    int getProxyType();
    void getProxySettings(int& mode, QString& host, int& port, bool& authRequired, QString& user,
                          QString& password);
    // Stores the mode and removes every other proxy value.
    void setProxyType(int mode);
    // Stores a proxy without authentication.
    void setManualProxy(int mode, const QString& host, int port);
    // Stores a proxy with authentication; the password goes to the enciphered store.
    void setManualProxyWithCredentials(int mode, const QString& host, int port, bool authRequired,
                                       const QString& user, const QString& password);

    // The TLS settings of the program's requests: the system's authorities plus the
    // trusted file's, verification on, TLS 1.2 or later. Installed as Qt's default.
    void applyTrustSettings();
    // Whether a certificate chain that another TLS stack (the web engine's) did not trust
    // verifies against the authorities of the program's own requests for the host.
    static bool isTrustedChain(const QList<QSslCertificate>& chain, const QString& host);
    // The file the setting names, empty when none.
    static QString trustedCaFile();
    // Names the file, or with an empty text stops trusting any extra authority.
    static void setTrustedCaFile(const QString& path);

    // The address the platform is asked about in system-proxy mode.
    static const char* const kSystemProxyProbeUrl;

private:
    ZRNetworkManager();
    ~ZRNetworkManager();
    ZRNetworkManager(const ZRNetworkManager&) = delete;
    ZRNetworkManager& operator=(const ZRNetworkManager&) = delete;

    std::unique_ptr<QNetworkAccessManager> m_pManager;
    QSslConfiguration m_systemConfiguration;
    // The file and its modification time applied last, so an unchanged file is
    // not read again.
    QString m_appliedCaFile;
    qint64 m_appliedCaFileTime = -1;
    // The proxy password, deciphered once after each change of the stored
    // settings rather than on every request.
    QString m_proxyPassword;
    bool m_proxyPasswordRead = false;
};
