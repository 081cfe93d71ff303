#pragma once

#include "ZRErrorObj.h"
#include "ZRServiceTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QString>

#include <memory>

class QIODevice;
class QNetworkAccessManager;
class QNetworkRequest;

// One HTTP exchange with the cloud service. access() builds the address through the
// endpoint catalogue, sets the request headers (function number, Basic credentials
// of the account holder, this device's registration id, database version, language,
// If-Modified-Since of a download), enciphers a class-E body while the security flag
// is set, and sends the request on the shared network access manager.
//
// A reply that ends without network error (or with the unnamed-status code 299) and
// without a server error in its body is deciphered when the server marked it and then
// reported by signalNetworkAccessCompleted. Every other outcome becomes a ZRErrorObj,
// stamped with this request's function number and serial, for
// ZRErrorService::handleError; the completion signal is not emitted then.
//
// A class-E request whose body cannot be enciphered or whose reply cannot be
// deciphered (no key material for the account holder, or a body that fails the
// padding check) fails as ENCRYPTION_FAILED with code 400, like the server's refusal.
// TLS errors are logged and never ignored.
//
// The exchange itself is told as it goes, for those who watch the server (a watchdog of
// the time the server takes): signalExchangeStarted once the request has left,
// signalExchangeProgressed whenever bytes of the request went out or bytes or headers of
// the reply came in, signalExchangeEnded when the reply has ended, before its outcome is
// reported. answerBegun() tells whether anything of the reply has come.
class ZRServiceAccessor : public QObject
{
    Q_OBJECT
public:
    explicit ZRServiceAccessor(QObject* parent = nullptr);
    ~ZRServiceAccessor() override;

    // 0 GET, 1 POST, 2 PUT.
    virtual int getAccessorType() const = 0;

    bool isSecurityEnabled() const { return m_securityEnabled; }
    void setSecurityEnabled(bool enabled) { m_securityEnabled = enabled; }
    // Null after construction; a valid time sends If-Modified-Since on the downloads
    // that the server may answer with "not modified".
    QDateTime getModifiedSince() const { return m_modifiedSince; }
    void setModifiedSince(const QDateTime& time) { m_modifiedSince = time; }

    // The serial of this request, unique in the process; its errors carry it.
    quint64 getRequestSerial() const { return m_requestSerial; }
    // The function number given to access(); -1 before.
    int getFunctionType() const { return m_function; }
    // The function number its errors and replies name: getFunctionType(), or the
    // function of the request this one continues.
    int getRequestFunction() const
    {
        return m_requestFunction >= 0 ? m_requestFunction : m_function;
    }
    // Makes this exchange a step of an earlier request (the update that completes a
    // creation): from now on getRequestSerial() and getRequestFunction() name that
    // request, and so does every error of this exchange, also one found while sending.
    void continueRequest(int function, quint64 serial);
    // The reply while the exchange runs and after it ended; nullptr before.
    QNetworkReply* reply() const { return m_pReply; }
    // Whether headers or bytes of the reply have arrived.
    bool answerBegun() const { return m_answerBegun; }
    // Whether the request has left and its reply has not ended yet.
    bool isUnderWay() const { return m_running; }

    // Sends the request with the method of the class; the end is reported later.
    virtual void access(int serviceKind, int function, const QMap<QString, QString>& parameters,
                        const QMap<QString, QString>& headers, const QByteArray& body);

    // The Basic credentials of the account holder as they travel.
    static QByteArray basicAuthorization(const QString& userName, const QString& password);

signals:
    void signalNetworkAccessCompleted(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode,
                                      QByteArray bytes, ZRFunctionType functionType,
                                      QList<QNetworkReply::RawHeaderPair> rawHeaderPairs);
    void signalDownloadProgress(qlonglong transferred, qlonglong total);
    void signalExchangeStarted(ZRServiceAccessor* accessor);
    void signalExchangeProgressed(ZRServiceAccessor* accessor);
    void signalExchangeEnded(ZRServiceAccessor* accessor);

public slots:
    void slotFinished();
    void slotReadyRead();
    void slotSslErrors(const QList<QSslError>& errors);

protected:
    // Sends the body or the device's content with the method of the class.
    virtual QNetworkReply* sendRequest(QNetworkAccessManager* manager,
                                       const QNetworkRequest& request, const QByteArray& body,
                                       QIODevice* device) = 0;
    // Whether upload progress (rather than download progress) is reported.
    virtual bool reportsUploadProgress() const { return false; }

    // The device variant of POST and PUT: the device's content goes out unchanged,
    // read from its start; the caller keeps owning the device.
    void accessWithDevice(int serviceKind, int function, const QMap<QString, QString>& parameters,
                          const QMap<QString, QString>& headers, QIODevice* device);

private:
    void start(int serviceKind, int function, const QMap<QString, QString>& parameters,
               const QMap<QString, QString>& headers, const QByteArray& body, QIODevice* device);
    // Fails the request later, from the event loop, as a reply would.
    void failLater(ZRErrorObj* error);
    void reportError(ZRErrorObj* error);
    ZRErrorObj* encryptionFailed(const QString& reason) const;
    void releaseBodyDevice();

    bool m_securityEnabled = true;
    QDateTime m_modifiedSince;
    quint64 m_requestSerial;
    int m_function = -1;
    // The function of the request this exchange continues, -1 for none.
    int m_requestFunction = -1;
    // The account holder's name when the request was made: the cipher of its reply
    // is that user's.
    QString m_userName;
    bool m_enciphered = false;
    bool m_streaming = false;
    QPointer<QNetworkReply> m_pReply;
    QPointer<QIODevice> m_pBodyDevice;
    // A failure found before sending, handed to the error service from the event loop.
    std::unique_ptr<ZRErrorObj> m_pPendingFailure;
    bool m_finished = false;
    bool m_running = false;
    bool m_answerBegun = false;
};
