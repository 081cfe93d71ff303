#pragma once

#include "ZRCloudReply.h"
#include "ZRCommunicationAccessorService.h"
#include "ZRErrorObj.h"
#include "ZRErrorService.h"
#include "ZRException.h"
#include "ZRRegistrationIdSource.h"
#include "ZRServiceAccessor.h"
#include "ZRServiceAccessorPost.h"
#include "ZRServiceAccessorPut.h"

#include <QByteArray>
#include <QDateTime>
#include <QEventLoop>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QTimer>

#include <QtTest>

#include <functional>
#include <memory>

// Shared pieces of the cloud client tests: registration ids that tests set per user
// name, an accessor service that records what it was handed, and one request run
// to its end.
namespace ZRCloudClientTestSupport {

// Registration ids by user name; an unknown name throws as the settings service does.
class MapRegistrationIdSource : public ZRRegistrationIdSource
{
public:
    QString getRegistrationID(const QString& userName) override
    {
        if (!ids.contains(userName)) {
            throw ZRException(QStringLiteral("no profile for ") + userName,
                              ZRException::UserNotFound);
        }
        return ids.value(userName);
    }
    bool setRegistrationID(const QString& userName, const QString& registrationId) override
    {
        ids.insert(userName, registrationId);
        return true;
    }
    QString getPreviousRegistrationID(const QString& userName) override
    {
        return previous.value(userName);
    }
    bool setPreviousRegistrationID(const QString& userName, const QString& registrationId) override
    {
        previous.insert(userName, registrationId);
        return true;
    }
    QMap<QString, QString> ids;
    QMap<QString, QString> previous;
};

// The errors the error service emitted to the whole program, each copied with the
// request it names (the cloud client's own tests look at that identity); every error
// is marked handled, as a waiting view would.
class ErrorRecorder : public QObject
{
public:
    ErrorRecorder()
    {
        connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, this,
                [this](ErrorObject* error) {
                    errors.append(std::make_shared<ZRErrorObj>(*error));
                    error->setHandledBy("TestCloudClient", "ErrorRecorder", true);
                });
    }
    // The first error of the request, waiting for it at most the time given.
    std::shared_ptr<ZRErrorObj> waitFor(int function, quint64 serial, int waitMs = 15000)
    {
        std::shared_ptr<ZRErrorObj> found;
        const bool arrived = QTest::qWaitFor(
            [&]() {
                for (const auto& error : errors) {
                    if (error->isCausedBy(function, serial)) {
                        found = error;
                        return true;
                    }
                }
                return false;
            },
            waitMs);
        return arrived ? found : nullptr;
    }
    // The first error's text, for failure messages.
    QByteArray first() const
    {
        return errors.isEmpty() ? QByteArray("no error") : errors.first()->toString().toUtf8();
    }
    QList<std::shared_ptr<ZRErrorObj>> errors;
};

// The error of one request as its asker, waiting on the request's reply, sees it:
// copied and marked handled. Built right after the request is sent.
class ReplyError : public QObject
{
public:
    explicit ReplyError(ZRCloudReply* reply)
    {
        if (reply == nullptr) {
            return;
        }
        reply->setAsker(this);
        connect(reply, &ZRCloudReply::failed, this, [this](ErrorObject* failure) {
            error = std::make_shared<ZRErrorObj>(*failure);
            failure->setHandledBy("TestCloudClient", "ReplyError", true);
        });
    }
    // The error, waiting for it at most the time given; null when none came.
    std::shared_ptr<ZRErrorObj> wait(int waitMs = 15000)
    {
        const bool arrived = QTest::qWaitFor([this]() { return error != nullptr; }, waitMs);
        return arrived ? error : nullptr;
    }
    std::shared_ptr<ZRErrorObj> error;
};

// One reply or error as the test saw it.
struct Outcome
{
    bool completed = false;
    bool failed = false;
    int httpCode = 0;
    QByteArray body;
    int function = -1;
    QList<QNetworkReply::RawHeaderPair> headers;
    // The blocks of a streamed reply, in order.
    QList<QByteArray> blocks;
    // A copy of the error, with the request it names.
    std::unique_ptr<ZRErrorObj> error;
    int errorFunction = -1;
    quint64 errorSerial = 0;
    bool errorMatchedBadCredentials = false;
    bool errorMatchedNetwork204 = false;
    bool errorMatchedEncryptionFailed = false;
    // The server found nothing changed since the given time.
    bool notModified = false;
};

// An accessor service whose handlers record the replies of the requests it made.
class RecordingService : public ZRCommunicationAccessorService
{
    Q_OBJECT
public:
    using ZRCommunicationAccessorService::ZRCommunicationAccessorService;

    void handleGetResponse(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode, QByteArray bytes,
                           ZRFunctionType functionType,
                           QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) override
    {
        record(ZRAccessorGet, accessor, httpCode, bytes, functionType, rawHeaderPairs);
    }
    void handlePostResponse(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode, QByteArray bytes,
                            ZRFunctionType functionType,
                            QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) override
    {
        record(ZRAccessorPost, accessor, httpCode, bytes, functionType, rawHeaderPairs);
    }
    void handlePutResponse(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode, QByteArray bytes,
                           ZRFunctionType functionType,
                           QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) override
    {
        record(ZRAccessorPut, accessor, httpCode, bytes, functionType, rawHeaderPairs);
    }

    // The handler kinds that ran, in order.
    QList<int> handled;
    // Called after each handler with the accessor it was given.
    std::function<void(ZRServiceAccessor*, int, const QByteArray&, int,
                       const QList<QNetworkReply::RawHeaderPair>&)>
        onReply;

public slots:
    void slotNetworkAccessCompleted(ZRServiceAccessor* accessor, ZRHttpAttribute httpCode,
                                    QByteArray bytes, ZRFunctionType functionType,
                                    QList<QNetworkReply::RawHeaderPair> rawHeaderPairs) override
    {
        dispatchReply(accessor, httpCode, bytes, functionType, rawHeaderPairs);
    }

private:
    void record(int kind, ZRServiceAccessor* accessor, int httpCode, const QByteArray& bytes,
                int function, const QList<QNetworkReply::RawHeaderPair>& headers)
    {
        handled.append(kind);
        if (onReply) {
            onReply(accessor, httpCode, bytes, function, headers);
        }
    }
};

// Sends one request with a new accessor of the service and waits for its reply or
// its error (at most the given time). Blocks of a streamed reply are collected.
inline Outcome runRequest(RecordingService& service, int kind, int serviceKind, int function,
                          const QMap<QString, QString>& parameters,
                          const QMap<QString, QString>& headers, const QByteArray& body,
                          const QDateTime& modifiedSince = QDateTime(), QIODevice* device = nullptr,
                          int waitMs = 20000)
{
    Outcome outcome;
    ZRServiceAccessor* accessor = service.createAccessor(kind, &service);
    if (accessor == nullptr) {
        return outcome;
    }
    accessor->setModifiedSince(modifiedSince);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    service.onReply = [&](ZRServiceAccessor* replied, int httpCode, const QByteArray& bytes,
                          int replyFunction, const QList<QNetworkReply::RawHeaderPair>& pairs) {
        if (replied != accessor) {
            return;
        }
        if (replyFunction == ZRFunctionMediaContentBlock ||
            replyFunction == ZRFunctionExportBlock) {
            outcome.blocks.append(bytes);
            return;
        }
        outcome.completed = true;
        outcome.httpCode = httpCode;
        outcome.body = bytes;
        outcome.function = replyFunction;
        outcome.headers = pairs;
        loop.quit();
    };
    // The request's errors and its "not modified" answer end its own reply, as they do
    // for every request of the REST service.
    auto* reply = new ZRCloudReply(function, accessor->getRequestSerial(), &loop);
    QObject::connect(reply, &ZRCloudReply::failed, &loop, [&](ErrorObject* error) {
        outcome.failed = true;
        outcome.error = std::make_unique<ZRErrorObj>(*error);
        outcome.errorFunction = error->getFunctionNumber();
        outcome.errorSerial = error->getRequestSerial();
        outcome.errorMatchedBadCredentials =
            ZRErrorService::instance()->isServerError(ZRErrorService::BadCredentials);
        outcome.errorMatchedEncryptionFailed =
            ZRErrorService::instance()->isServerError(ZRErrorService::EncryptionFailed);
        outcome.errorMatchedNetwork204 =
            ZRErrorService::instance()->isNetworkError(ZRServiceAccessCodeAuthenticationRequired);
        error->setHandledBy(QStringLiteral("TestCloudClient"), QStringLiteral("runRequest"), true);
        loop.quit();
    });
    QObject::connect(reply, &ZRCloudReply::finished, &loop, [&]() {
        outcome.notModified = true;
        loop.quit();
    });
    if (device != nullptr && kind == ZRAccessorPost) {
        static_cast<ZRServiceAccessorPost*>(accessor)->access(serviceKind, function, parameters,
                                                              headers, device);
    } else if (device != nullptr && kind == ZRAccessorPut) {
        static_cast<ZRServiceAccessorPut*>(accessor)->access(serviceKind, function, parameters,
                                                             headers, device);
    } else {
        accessor->access(serviceKind, function, parameters, headers, body);
    }
    timer.start(waitMs);
    if (!outcome.completed && !outcome.failed && !outcome.notModified) {
        loop.exec();
    }
    service.onReply = nullptr;
    return outcome;
}

} // namespace ZRCloudClientTestSupport
