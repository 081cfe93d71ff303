#pragma once

#include <QObject>
#include <QString>

// One server or network error. An error that travels through the error service
// lives on the heap without a parent; copies carry its details into dialogs and
// slots. A default-constructed object stands for "no error".
//
// Besides what the server or the network reported, an error names the request
// that caused it: its function number and the serial the sender gave it, so that
// a view waiting for its own request takes only that request's errors.
class ZRErrorObj : public QObject
{
    Q_OBJECT
public:
    enum Source
    {
        SourceServer = 0,
        SourceNetwork = 2,
        SourceAny = 4
    };
    enum Status
    {
        StatusNew = 0,
        StatusInHandling = 1,
        StatusHandled = 2,
        StatusHandledAndShown = 3,
        StatusIdle = 4
    };
    // In a table entry: any code.
    static constexpr int kAnyCode = -1;
    // No function number: the error belongs to no particular request.
    static constexpr int kNoFunction = -1;

    explicit ZRErrorObj(QObject* parent = nullptr);
    // A server error: source 0, status 0.
    ZRErrorObj(int code, const QString& message, const QString& ticket,
               const QString& serverUserMessage);
    // An error of the given source (network errors, entries of the error tables).
    ZRErrorObj(int code, const QString& message, int source, const QString& userMessage);
    // The copy has the parent of the original; assignment keeps the parent.
    ZRErrorObj(const ZRErrorObj& other);
    ZRErrorObj& operator=(const ZRErrorObj& other);
    ~ZRErrorObj() override;

    // Equal when message, code and ticket are equal.
    bool operator==(const ZRErrorObj& other) const;
    bool operator!=(const ZRErrorObj& other) const { return !(*this == other); }

    int getSource() const { return m_source; }
    int getCode() const { return m_code; }
    QString getMessage() const { return m_message; }
    QString getTicket() const { return m_ticket; }
    int getStatus() const { return m_status; }
    QString getUserMessage() const { return m_userMessage; }
    QString getHandledBy() const { return m_handledBy; }
    QString getServerUserMessage() const { return m_serverUserMessage; }

    void setStatus(int status) { m_status = status; }
    void setUserMessage(const QString& userMessage) { m_userMessage = userMessage; }

    // Handled (status above 1) and handled and shown (status above 2).
    bool isHandled() const { return m_status > StatusInHandling; }
    bool isShown() const { return m_status > StatusHandled; }
    // A network error with a code.
    bool isNetworkError() const { return m_source == SourceNetwork && m_code != 0; }

    // The request that caused the error.
    int getFunctionNumber() const { return m_functionNumber; }
    quint64 getRequestSerial() const { return m_requestSerial; }
    void setRequest(int functionNumber, quint64 requestSerial);
    // Whether the error was caused by the request with this function number and serial.
    bool isCausedBy(int functionNumber, quint64 requestSerial) const;

    // Records a handler ("class::method", joined by " | "), sets the status to
    // handled-and-shown or handled, logs and emits signalErrorHandled().
    void setHandledBy(const QString& className, const QString& methodName, bool shown);

    // The log text of the error.
    QString toString() const;

    // Whether this error is of the kind the table entry describes; on a match the
    // entry's user message replaces this error's.
    bool matches(ZRErrorObj entry);

signals:
    void signalErrorHandled();

private:
    void copyFrom(const ZRErrorObj& other);

    int m_source = SourceAny;
    int m_code = 0;
    QString m_message;
    QString m_ticket;
    int m_status = StatusIdle;
    QString m_userMessage;
    QString m_handledBy;
    QString m_serverUserMessage;
    int m_functionNumber = kNoFunction;
    quint64 m_requestSerial = 0;
};

// The name under which signals and slots spell the error pointer.
typedef ZRErrorObj ErrorObject;
