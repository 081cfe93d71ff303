#pragma once

#include "ZRServiceTypes.h"

#include <QString>

// A network access code with the text for the user that belongs to it.
class ZRServiceAccessError
{
public:
    explicit ZRServiceAccessError(ZRServiceAccessCode code = ZRServiceAccessCodeNoNetwork,
                                  const QString& message = QString(),
                                  const QString& details = QString());

    ZRServiceAccessCode getCode() const { return m_code; }
    QString getMessage() const { return m_message; }
    QString getDetails() const { return m_details; }
    // The text of the code in the current language, looked up now; empty for a code
    // without text.
    QString getText() const;
    // The text id of a code, 0 when it has none.
    static qint64 textIdForCode(int code);

private:
    ZRServiceAccessCode m_code;
    QString m_message;
    QString m_details;
};
