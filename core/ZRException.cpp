#include "ZRException.h"

#include "ZRTextTable.h"

#include <QDebug>

namespace {
// The general message stands for every code without a message of its own.
constexpr qint64 kGeneralMessageId = 11355;
// Most code messages lie at this base plus the code; the two of the delimited-text
// import have ids of their own.
constexpr qint64 kCodeMessageBase = 29809;
constexpr qint64 kNoSeparatorMessageId = 22786;
constexpr qint64 kNotANumberMessageId = 20069;
constexpr int kCodesWithMessage[] = {1,  2,  4,  5,  6,  7,  13, 14, 15, 16, 17, 19, 24,
                                     25, 26, 27, 28, 30, 31, 32, 33, 36, 37, 38, 39};
} // namespace

ZRException::ZRException(const QString& message, const ErrorCode& code)
    : std::runtime_error(
          QStringLiteral("\n%1: %2").arg(messageForCode(code), message).toUtf8().toStdString())
    , m_errorCode(code)
    , m_flag(false)
{
    qDebug("%s", std::runtime_error::what());
}

ZRException::ZRException(const QString& message, const ErrorCode& code, bool flag)
    : std::runtime_error(message.toUtf8().toStdString()), m_errorCode(code), m_flag(flag)
{
    qDebug("%s", std::runtime_error::what());
}

ZRException::~ZRException() = default;

const char* ZRException::what() const noexcept
{
    const char* text = std::runtime_error::what();
    return (text && *text) ? text : "Unknown exception";
}

QString ZRException::messageForCode(const ErrorCode& code)
{
    if (code == NoSeparator) {
        return ZRTextTable::text(kNoSeparatorMessageId);
    }
    if (code == NotANumber) {
        return ZRTextTable::text(kNotANumberMessageId);
    }
    for (int own : kCodesWithMessage) {
        if (own == code) {
            return ZRTextTable::text(kCodeMessageBase + code);
        }
    }
    return ZRTextTable::text(kGeneralMessageId);
}
