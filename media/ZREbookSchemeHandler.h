#pragma once

#include <QString>
#include <QWebEngineUrlSchemeHandler>

class QUrl;

// Serves the reader's URLs (see ZREbookReaderOrigin) from one folder: only GET
// requests for regular files that lie below that folder once links are resolved.
class ZREbookSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    explicit ZREbookSchemeHandler(const QString& rootPath, QObject* parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // The file a reader URL stands for, or an empty text when the URL is not the
    // reader's or leads to anything but a file below the folder.
    QString filePathForUrl(const QUrl& url) const;
    // The content type sent for a file, by its suffix.
    static QByteArray mimeTypeForFile(const QString& filePath);

private:
    QString m_rootPath;
};
