#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// One item of the update feed: a program version that can be downloaded.
class ZRUpdate : public QObject
{
    Q_OBJECT
public:
    explicit ZRUpdate(QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    // The package's address.
    QUrl link() const { return m_link; }
    void setLink(const QUrl& link) { m_link = link; }
    // Kept as the feed writes it.
    QString pubDate() const { return m_pubDate; }
    void setPubDate(const QString& pubDate) { m_pubDate = pubDate; }
    // Release notes, rich text.
    QString description() const { return m_description; }
    void setDescription(const QString& description) { m_description = description; }
    // The package's SHA-256 digest as the feed gives it (element "sha256"), empty when
    // the item names none.
    QString sha256() const { return m_sha256; }
    void setSha256(const QString& sha256) { m_sha256 = sha256; }
    // The 32 digest bytes when sha256() is 64 hexadecimal characters (either case,
    // surrounding white space ignored), else empty.
    QByteArray sha256Digest() const;

    // The four parts are kept as texts.
    void setVersion(const QString& major, const QString& minor, const QString& release,
                    const QString& internal);
    // "major.minor.release.internal".
    QString versionString() const;
    // The four parts written one after the other, read as a decimal number (0 when that
    // is no number).
    long comparableVersion() const;
    // The internal build number; 0 when its text is no number.
    long internalVersion() const;

private:
    QString m_title;
    QUrl m_link;
    QString m_verMajor;
    QString m_verMinor;
    QString m_verRelease;
    QString m_verInternal;
    QString m_pubDate;
    QString m_description;
    QString m_sha256;
};
