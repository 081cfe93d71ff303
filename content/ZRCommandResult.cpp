#include "ZRCommandResult.h"

ZRCommandResult::ZRCommandResult(bool done, const QString& message)
    : m_done(done), m_message(message)
{}

ZRCommandResult ZRCommandResult::done()
{
    return ZRCommandResult(true, QString());
}

ZRCommandResult ZRCommandResult::failed(const QString& message)
{
    return ZRCommandResult(false, message);
}
