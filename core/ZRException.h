#pragma once

#include <QString>
#include <stdexcept>

// The one exception type of the program: an error code and a text.
class ZRException : public std::runtime_error
{
public:
    enum ErrorCode
    {
        General = 0,
        TranslatorInstallFailed = 1,
        ProfileDatabaseMissing = 2,
        DatabaseOpenFailed = 4,
        DatabaseQueryFailed = 6,
        FolderNotCreated = 7,
        UserNotFound = 15,
        InvalidTreeIndex = 16,
        AccountNotConfirmed = 17,
        DatabaseSchemaFailed = 18,
        LocalDBGreaterThanAllowed = 19,
        SettingsFileNotOpen = 20,
        ServerTimeout = 21,
        InstallationKeyNotOpened = 22,
        InstallationValueNotRead = 23,
        EmptyUserGroup = 24,
        UserNameExists = 28,
        WrongPassword = 30,
        InvalidEmailAddress = 31,
        PasswordsDiffer = 32,
        NoSeparator = 34,
        NotANumber = 35,
        SilentLoginEnd = 36,
        EngineSetupFailed = 37,
        NextCardFailed = 38,
        EmptyRandomRange = 39
    };

    // Text "\n<message of the code>: <message>".
    ZRException(const QString& message, const ErrorCode& code);
    // Text is the message unchanged; used to raise a caught text again with context.
    ZRException(const QString& message, const ErrorCode& code, bool flag);
    ZRException(const ZRException& other) = default;
    ~ZRException() override;

    const char* what() const noexcept override;
    const ErrorCode& errorCode() const { return m_errorCode; }
    bool flag() const { return m_flag; }

    // The translated message of a code; codes without their own give the general message.
    static QString messageForCode(const ErrorCode& code);

private:
    ErrorCode m_errorCode;
    bool m_flag;
};
