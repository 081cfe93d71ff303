#pragma once

#include "ZRServiceTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QString>

class ZRServiceAccessor;

// The base of the services that send requests to the cloud service. It creates the
// request accessors (children of the service), keeps those whose completion has not
// been handled, fills the hardware ID and the user ID that every user request
// carries, and routes each completed reply to the derived service's handler of the
// accessor's method. Its security flag is copied into every accessor it creates.
//
// A derived service issues a request so (startRequest does it): createAccessor(kind,
// this); addUserID on the parameter map and addHardwareID on the header map (unless the
// operation must not carry them) and the operation's own entries; then
// ZRServiceAccessor::access.
// An accessor whose exchange fails reports to the error service and stays pending.
// Every accessor's exchange signals (started, progressed, ended) are relayed by the
// service's signals of the same names, for whoever watches the server's answers.
class ZRCommunicationAccessorService : public QObject
{
    Q_OBJECT
public:
    explicit ZRCommunicationAccessorService(QObject* parent = nullptr);
    ~ZRCommunicationAccessorService() override;

    // A new accessor of the kind (ZRAccessorType) connected to the receiver's slot
    // slotNetworkAccessCompleted and listed as pending; nullptr for another kind.
    virtual ZRServiceAccessor* createAccessor(int kind, QObject* receiver);
    // "hardwareID": the device's system identifier.
    virtual void addHardwareID(QMap<QString, QString>& headers);
    // "userID": the account holder's cloud user id, else the one stored for local
    // user 1, else empty.
    virtual void addUserID(QMap<QString, QString>& parameters);
    // Takes the first occurrence out of the pending list, without deleting it.
    virtual bool removeAccessor(ZRServiceAccessor* accessor);

    virtual void handleGetResponse(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode,
                                   QByteArray bytes, ZRFunctionType functionType,
                                   QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) = 0;
    virtual void handlePostResponse(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode,
                                    QByteArray bytes, ZRFunctionType functionType,
                                    QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) = 0;
    virtual void handlePutResponse(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode,
                                   QByteArray bytes, ZRFunctionType functionType,
                                   QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) = 0;

    bool isSecurityEnabled() const { return m_securityEnabled; }
    // Applies to accessors created afterwards.
    void setSecurityEnabled(bool enabled) { m_securityEnabled = enabled; }
    // The accessors created and not yet handled, in creation order.
    const QList<ZRServiceAccessor*>& pendingAccessors() const { return m_pendingAccessors; }

signals:
    void signalExchangeStarted(ZRServiceAccessor* accessor);
    void signalExchangeProgressed(ZRServiceAccessor* accessor);
    void signalExchangeEnded(ZRServiceAccessor* accessor);

public slots:
    virtual void slotNetworkAccessCompleted(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode,
                                            QByteArray bytes, ZRFunctionType functionType,
                                            QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) = 0;

protected:
    // Which of the standard fields a request carries.
    enum RequestField
    {
        NoStandardFields = 0x0,
        UserIdParameter = 0x1,
        HardwareIdHeader = 0x2,
        StandardFields = UserIdParameter | HardwareIdHeader
    };
    // Issues a request as described above: creates the accessor of the method with this
    // service as receiver, adds the standard fields, sets the modified-since time and
    // sends the body. The accessor, whose serial names the request (nullptr for an
    // unknown method).
    ZRServiceAccessor* startRequest(ZRAccessorType method, ZRServiceKind serviceKind,
                                    ZRFunctionType function, QMap<QString, QString> parameters,
                                    QMap<QString, QString> headers, const QByteArray& body,
                                    int fields = StandardFields,
                                    const QDateTime& modifiedSince = QDateTime());
    // addUserID on the parameters and addHardwareID on the headers, as the fields ask.
    void addStandardFields(int fields, QMap<QString, QString>& parameters,
                           QMap<QString, QString>& headers);
    // The serial of a started request, 0 for none.
    static quint64 serialOf(const ZRServiceAccessor* accessor);

    // The reply dispatch of the derived services: the handler of the accessor's kind,
    // then removeAccessor in every case.
    void dispatchReply(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode,
                       const QByteArray& bytes, ZRFunctionType functionType,
                       const QList<QNetworkReply::RawHeaderPair>& rawHeaderPairs);

    bool m_securityEnabled = true;
    bool m_latestLegalVersionConfirmed = false;
    int m_latestLegalVersion = -1;

private:
    QList<ZRServiceAccessor*> m_pendingAccessors;
};
