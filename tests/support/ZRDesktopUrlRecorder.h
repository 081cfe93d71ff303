#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// Stands in for the desktop's handlers while it lives: every address the program hands
// to QDesktopServices::openUrl under one of the schemes is recorded instead of opened.
// Header-only; the test's moc compiles it (include it in the test source).
class ZRDesktopUrlRecorder : public QObject
{
    Q_OBJECT
public:
    explicit ZRDesktopUrlRecorder(const QStringList& schemes = {"http", "https", "mailto", "file",
                                                                "javascript", "smb", "ftp"})
        : m_schemes(schemes)
    {
        for (const QString& scheme : m_schemes) {
            QDesktopServices::setUrlHandler(scheme, this, "record");
        }
    }
    ~ZRDesktopUrlRecorder() override
    {
        for (const QString& scheme : m_schemes) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }

    QList<QUrl> urls;

public slots:
    void record(const QUrl& url) { urls.append(url); }

private:
    QStringList m_schemes;
};
