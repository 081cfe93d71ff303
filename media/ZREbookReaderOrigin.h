#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Where the e-book reader's page lives: a URL scheme of our own, served from the
// reader's temporary folder, and the blob URLs that the page makes from the book.
// Nothing else is part of the reader's world; the page may neither load nor
// navigate to anything outside it.
//
// The scheme is registered with the web engine when the application object is
// created (before any web engine object exists); registerScheme() may also be
// called earlier, and calls after the first do nothing.
class ZREbookReaderOrigin
{
public:
    static QByteArray schemeName();
    static QString host();
    // "<scheme>://reader/<relativePath>".
    static QUrl urlForFile(const QString& relativePath);
    // The reader page, "reader.html" at the top of the temporary folder.
    static QUrl pageUrl();
    // The text every blob URL made by the reader page starts with.
    static QString blobPrefix();

    // A file of the reader (our scheme and host) or a blob URL of its origin.
    static bool isOwnUrl(const QUrl& url);
    // A blob URL that the reader page made.
    static bool isOwnBlob(const QUrl& url);
    // Where the page may go and load from: its own URLs, "about:blank" and data URLs.
    static bool mayLoad(const QUrl& url);

    static void registerScheme();
};
