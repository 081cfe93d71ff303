#include "ZRErrorObj.h"

#include "ZRLogger.h"

ZRErrorObj::ZRErrorObj(QObject* parent) : QObject(parent) {}

ZRErrorObj::ZRErrorObj(int code, const QString& message, const QString& ticket,
                       const QString& serverUserMessage)
    : QObject(nullptr)
    , m_source(SourceServer)
    , m_code(code)
    , m_message(message)
    , m_ticket(ticket)
    , m_status(StatusNew)
    , m_serverUserMessage(serverUserMessage)
{}

ZRErrorObj::ZRErrorObj(int code, const QString& message, int source, const QString& userMessage)
    : QObject(nullptr)
    , m_source(source)
    , m_code(code)
    , m_message(message)
    , m_status(StatusNew)
    , m_userMessage(userMessage)
{}

ZRErrorObj::ZRErrorObj(const ZRErrorObj& other) : QObject(other.parent())
{
    copyFrom(other);
}

ZRErrorObj& ZRErrorObj::operator=(const ZRErrorObj& other)
{
    if (this != &other) {
        copyFrom(other);
    }
    return *this;
}

ZRErrorObj::~ZRErrorObj() = default;

void ZRErrorObj::copyFrom(const ZRErrorObj& other)
{
    // The server's own user message stays with the original.
    m_source = other.m_source;
    m_code = other.m_code;
    m_message = other.m_message;
    m_ticket = other.m_ticket;
    m_status = other.m_status;
    m_userMessage = other.m_userMessage;
    m_handledBy = other.m_handledBy;
    m_functionNumber = other.m_functionNumber;
    m_requestSerial = other.m_requestSerial;
}

bool ZRErrorObj::operator==(const ZRErrorObj& other) const
{
    return m_message == other.m_message && m_code == other.m_code && m_ticket == other.m_ticket;
}

void ZRErrorObj::setRequest(int functionNumber, quint64 requestSerial)
{
    m_functionNumber = functionNumber;
    m_requestSerial = requestSerial;
}

bool ZRErrorObj::isCausedBy(int functionNumber, quint64 requestSerial) const
{
    return m_functionNumber != kNoFunction && m_functionNumber == functionNumber &&
           m_requestSerial == requestSerial;
}

void ZRErrorObj::setHandledBy(const QString& className, const QString& methodName, bool shown)
{
    if (!m_handledBy.isEmpty()) {
        m_handledBy += QStringLiteral(" | ");
    }
    m_handledBy += className + QStringLiteral("::") + methodName;
    m_status = shown ? StatusHandledAndShown : StatusHandled;
    ZRLogger::instance()->info(QStringLiteral("ZRErrorObj::setHandledBy - signalErrorHandled"));
    emit signalErrorHandled();
}

QString ZRErrorObj::toString() const
{
    return QStringLiteral("Error Code [%1] - Message [%2] - Source [%3] \n UserMessage [%4] - "
                          "Ticket [%5] \n Status [%6] - HandledBy [%7]")
        .arg(QString::number(m_code), m_message, QString::number(m_source), m_userMessage, m_ticket,
             QString::number(m_status), m_handledBy);
}

bool ZRErrorObj::matches(ZRErrorObj entry)
{
    if (!(m_source == SourceAny || entry.m_source == SourceAny || m_source == entry.m_source)) {
        return false;
    }
    if (!(m_code == kAnyCode || entry.m_code == kAnyCode || m_code == entry.m_code)) {
        return false;
    }
    if (m_source == SourceServer && m_message.compare(entry.m_message, Qt::CaseInsensitive) != 0) {
        return false;
    }
    m_userMessage = entry.m_userMessage;
    return true;
}
