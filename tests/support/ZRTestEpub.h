#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A small EPUB 2 book made by the tests: a package document, a table of contents
// (NCX) with one entry per chapter, the chapters as XHTML and any further files
// (images, style sheets). Chapter bodies are written as given, inside <body>.
class ZRTestEpub
{
public:
    struct Chapter
    {
        Chapter(const QString& chapterTitle, const QString& chapterBody,
                const QString& itemProperties = QString())
            : title(chapterTitle), body(chapterBody), properties(itemProperties)
        {}
        QString title;
        QString body;
        QString properties; // of its manifest item, such as "mathml"
    };
    struct File
    {
        QString path; // below OEBPS/
        QString mediaType;
        QByteArray bytes;
    };

    QString title = QStringLiteral("Test Book");
    QString author = QStringLiteral("Test Author");
    QList<Chapter> chapters;
    QList<File> files;

    // The whole .epub file: a zip archive whose first entry is the stored "mimetype".
    QByteArray build() const;
    // The chapter's file name below OEBPS/, "chapter1.xhtml" for index 0.
    static QString chapterFile(int index);
    // A PNG image of the given size in one colour.
    static QByteArray pngImage(int width, int height, unsigned int rgb);
};

// Writes zip archives with stored (uncompressed) entries, as the EPUB container needs, or
// deflated ones.
class ZRTestZipWriter
{
public:
    void addFile(const QString& name, const QByteArray& bytes);
    // A deflated entry; claimedSize, when not negative, is the inflated size its headers
    // name in place of the true one.
    void addDeflatedFile(const QString& name, const QByteArray& bytes, qint64 claimedSize = -1);
    QByteArray finish();

private:
    void addEntry(const QString& name, quint16 method, quint32 crc, const QByteArray& data,
                  quint32 size);

    QByteArray m_archive;
    QByteArray m_directory;
    int m_count = 0;
};
