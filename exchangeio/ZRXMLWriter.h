#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamWriter>

#include <memory>

class QIODevice;
class ZRBusinessLogicObject;
class ZRMedia;
class ZRMediaTransfer;

// Writes a stored category or lesson, with everything below it, as an XML exchange
// document onto an open device, and the media files its cards use into a folder beside
// the document.
//
// Calling order: constructor, setWriteUserIds, setMediaFolder, setMediaList, writeStart,
// writeObject for the exported category or lesson, writeEnd; the caller then frees the
// media list's objects and flushes and closes the device.
//
// The document: XML 1.0 in UTF-8, indented by four spaces, the document type declaration
// "<" + system text 4862 + ">", the root ZRXML and one Category or Lesson. Elements,
// attributes and children in the format's order; vocabulary cards and media lessons
// (with everything below them) are not written; card and option texts are taken as held
// (questionHtml, answerHtml, cribHtml, ZRMultipleChoiceOption::answerHtml and
// explanationHtml); a text that can name a file (ZRCardHtmlReferences) is written as a
// whole HTML document in which the media placeholders refer to the written files (an
// image keeps its img, a sound or video becomes an object of type "audio" or "video"),
// every other text byte for byte as held. A text holding "]]>" is split by the stream
// writer into adjacent CDATA sections, which the reader joins again.
//
// Media files: the file name of a media is the last part of its originalName or, when
// that is empty or no plain file name, its mediaName; a name already taken in the folder
// becomes base + "_" + n + "." + complete suffix (n = 0, 1, ...). An image is written
// from its bytes; a sound or video is deciphered from the media folder. No file is
// written outside the folder: a name that is no plain file name writes nothing.
//
// The texts that can name a file go through the card HTML converter (runCardTextScript)
// in batches of batchSize() texts. Failures (an unwritable file, a missing media file, a
// converter that fails) do not stop the document; failures() lists them, and a text the
// converter could not rewrite is written as held. While the texts are rewritten signalProgress
// tells, after every batchSize() texts, how many of the object's cards have all their texts
// rewritten (each number once), ending with all of them.
class ZRXMLWriter : public QObject
{
    Q_OBJECT
public:
    explicit ZRXMLWriter(QIODevice* device);
    ~ZRXMLWriter() override;

    void setWriteUserIds(bool write) { m_writeUserIds = write; }
    // Media files go there (the absolute form of the path); the current folder until set.
    void setMediaFolder(const QString& folder);
    QString mediaFolder() const { return m_mediaFolder; }
    // The media of the exported tree (not owned); maps each media name to its file name.
    void setMediaList(const QList<ZRMedia*>& media);
    void writeStart();
    // Writes a category or lesson (any other object writes nothing).
    void writeObject(ZRBusinessLogicObject* object);
    void writeEnd();

    // The file names chosen for the media, by media name.
    const QMap<QString, QString>& fileNames() const { return m_fileNames; }
    const QStringList& failures() const { return m_failures; }
    void setBatchSize(int texts) { m_batchSize = qMax(1, texts); }
    // The longest wait for one media copy (1000000 ms by default).
    void setCopyTimeLimit(int milliseconds) { m_copyTimeLimit = milliseconds; }

signals:
    void signalProgress(int cardsDone, int cardsTotal);

private:
    struct NamedProperty
    {
        QMetaProperty property;
        QString name;
    };
    // The properties of a class in their declared order and in the order of the children.
    struct ClassProperties
    {
        QVector<NamedProperty> declared;
        QVector<NamedProperty> childOrder;
    };

    // The properties of the class, worked out on its first object.
    const ClassProperties& classProperties(const QMetaObject* meta);
    static QString elementName(const ZRBusinessLogicObject* object, const QString& property);
    bool isWrittenAttribute(const ZRBusinessLogicObject* object, const QString& name) const;
    void writeMedia(ZRMedia* media);
    void writeElement(ZRBusinessLogicObject* object);
    void writeAttributes(ZRBusinessLogicObject* object);
    void writeChildren(ZRBusinessLogicObject* object);
    void writeText(const QString& element, const QString& held);
    // Collects the card texts of the tree and rewrites them through the converter; cardEnds
    // gets, for each card, the number of texts up to its end.
    void collectTexts(ZRBusinessLogicObject* object, QStringList& texts,
                      QList<int>& cardEnds) const;
    void rewriteTexts(const QStringList& texts, const QList<int>& cardEnds);

    QIODevice* m_pDevice;
    QXmlStreamWriter m_writer;
    QString m_mediaFolder;
    bool m_writeUserIds = false;
    QList<ZRMedia*> m_media;
    QMap<QString, QString> m_fileNames;
    QHash<QString, QString> m_rewritten;
    QHash<const QMetaObject*, ClassProperties> m_classProperties;
    QStringList m_failures;
    std::unique_ptr<ZRMediaTransfer> m_pMediaTransfer;
    int m_batchSize = 200;
    int m_copyTimeLimit = 1000000;
};
