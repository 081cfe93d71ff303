#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

// The endpoint catalogue of the cloud service: the base address and, for every
// operation, its service kind, method, path and how its bodies travel. A request's
// address is the base, the operation's path with its placeholders filled from the
// parameter map, and the other parameters as query in key order.
//
// Parameters fill "{userID}" (possibly empty), "{mediaID}", "{lessonID}",
// "{categoryId}" and "{lessonId}"; "{language}" is the name of the program language
// ("German", "English", "Portugues"). "userID" never goes into the query, and
// "blocksize" only when it is above 0. Every byte outside A-Z a-z 0-9 - . _ ~ is
// percent-encoded in upper-case hexadecimal, so "@" travels as %40 and "+" as %2B.
//
// The service is only ever spoken to over TLS: a base that is not an https address
// is refused.
class ZRServerUrlProvider
{
public:
    struct Endpoint
    {
        int function;
        int serviceKind;
        const char* method;
        const char* path;
        // Non-empty bodies travel enciphered while the security flag is set.
        bool enciphered;
        // A download that the server may answer with "not modified"; the only
        // requests that carry If-Modified-Since.
        bool mayAnswerNotModified;
    };

    static ZRServerUrlProvider* instance();

    // Stores an https base, with "/" appended when missing; anything else is refused
    // with a log line and the earlier base stays. Answers whether it was taken.
    bool setBaseUrl(const QString& url);
    QString getBaseUrl() const { return m_baseUrl; }
    // The built-in base of the text table.
    static QString defaultBaseUrl();

    // The address of an operation; an empty QUrl for a function without endpoint.
    QUrl buildUrl(int serviceKind, int function, const QMap<QString, QString>& parameters) const;
    // The same as text, encoded as it travels.
    QString buildUrlText(int serviceKind, int function,
                         const QMap<QString, QString>& parameters) const;

    // The catalogue entry of an operation, or nullptr.
    static const Endpoint* endpoint(int function);
    static bool isEnciphered(int function);
    static bool mayAnswerNotModified(int function);

    // Percent-encoding of one path or query component, as above.
    static QByteArray encodeComponent(const QString& text);

private:
    ZRServerUrlProvider();

    QString m_baseUrl;
};
