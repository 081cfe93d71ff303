#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class QDomElement;
class QFile;
class ZRBusinessLogicObject;
class ZRFileCard;
class ZRLesson;
class ZRXML_Media;

// Reads an XML exchange document into exchange objects (ZRXML_Category and its
// siblings) and the media that its card texts and media lessons bring, ready for the
// store of imported trees (ZRDatabase::storeBusinessLogicListRecursive; ZRXMLImporter
// runs the whole import).
//
// The document comes from outside and is treated as hostile:
// - the parse loads no DTD and no external entity;
// - an element's attributes set only the properties that element carries in the format
//   (Category: title, userCategoryID; Lesson: title, orderID, mediaType,
//   originalMediaName, userLessonID; cards: orderID, userCardID, displayType,
//   pretendPossibleAnswers, casesensitive; MCAnswer: correct; InputAnswer: answer,
//   clozetext, uuid, orderID); any other attribute is logged ("Can't store attribue <")
//   and skipped, and texts set only the card, option and input-item texts;
// - a file that a card text (img src, embed src, object data) or a media lesson
//   (originalMediaName) names is imported only when it lies inside the document's folder
//   (ZRExchangePath::resolveInside); a reference that cannot be imported is removed
//   from its text;
// - every media gets a new media name of ours; a media lesson carries it in mediaName
//   (xmlUniqueMediaName), and a media's originalName is the file name alone;
// - a media lesson whose file cannot be imported fails the reading (a media lesson is its
//   medium; failedMedium() names the file);
// - card texts take one way whether the document writes them as CDATA sections or as
//   escaped text (as a stylesheet may write them back): their media are imported and
//   their references checked;
// - card texts that can name a file (ZRCardHtmlReferences) are parsed as a browser parses
//   them, running none of their scripts and loading nothing, through the installed card
//   HTML converter (ZRCardHtmlConverter::runCardTextScript; the program's converter runs
//   them in a hidden page); every other text has no reference to check and is kept byte
//   for byte as the document holds it.
//
// readAll returns, for each object element under the root in document order, the media
// imported from its subtree and then the object; everything returned belongs to the
// caller (a category or lesson deletes its subtree, a card its options and items).
// Images travel as bytes in their ZRXML_Media; sound and video files are copied,
// enciphered, into the media folder at once under staged names no row holds, and
// copiedFiles() names them, so that a caller whose store fails removes them again
// (removeCopiedFiles) and one whose store committed gives them their media names
// (commitCopiedFiles). A media lesson's media row travels in the list too (stored with the
// tree, never at once).
//
// No problem stops the reading: it is logged and the element, attribute or node is
// skipped. failed() tells whether the result lost card texts (a malformed document, or
// the converter failing); such a result must not be stored.
//
// The texts that can name a file go through the converter in batches of batchSize()
// texts (one script run finds the media elements of a whole batch, one more rewrites those
// that changed); the result is the same as one text at a time. After every batchSize()
// texts signalProgress tells how many of the document's cards have all their texts read (a
// card without texts counts from the start; each number once), ending with all of them.
// GUI thread only; the waits run nested event loops.
class ZRXMLReader : public QObject
{
    Q_OBJECT
public:
    // Keeps the file (not owned; opened read-only when it is not open) and computes the
    // document folder from its path.
    explicit ZRXMLReader(QFile* file);
    ~ZRXMLReader() override;

    // The folder of the document, absolute, followed by "/".
    QString documentFolder() const { return m_documentFolder; }

    void setBatchSize(int texts) { m_batchSize = qMax(1, texts); }
    int batchSize() const { return m_batchSize; }
    // The longest wait for one media copy (1000000 ms by default); a copy that outlives
    // it is cancelled and its reference dropped.
    void setCopyTimeLimit(int milliseconds) { m_copyTimeLimit = milliseconds; }

    bool failed() const { return !m_failure.isEmpty(); }
    QString failure() const { return m_failure; }
    // The file name of a media lesson's medium that could not be imported (which fails the
    // reading), as the document wrote it; empty when there is none.
    QString failedMedium() const { return m_failedMedium; }
    // Full paths of the files copied into the media folder by the last readAll, under
    // staged names no media row holds (ZRImportedMediaFiles).
    const QStringList& copiedFiles() const { return m_copiedFiles; }
    // Removes those files (for a caller whose store failed) and forgets them.
    void removeCopiedFiles();
    // Gives them their media names once the store has committed, and forgets them; false
    // when one could not be renamed (the next opening of the database puts it in place).
    bool commitCopiedFiles();

public slots:
    // Called once per reader.
    QList<ZRBusinessLogicObject*> readAll();

signals:
    void signalProgress(int cardsDone, int cardsTotal);

private:
    struct PendingText;
    struct TopLevel;

    static ZRBusinessLogicObject* createObjectForTag(const QString& tag);
    void readElement(const QDomElement& element, ZRBusinessLogicObject* object, int top);
    bool readChildObject(const QDomElement& element, ZRBusinessLogicObject* parent, int top);
    void writeAttributes(const QDomElement& element, ZRBusinessLogicObject* object);
    void setCData(const QString& name, const QString& text, ZRBusinessLogicObject* object, int top);
    void setPlainText(const QString& name, const QString& text, ZRBusinessLogicObject* object);
    void importMediaLesson(const QDomElement& element, ZRBusinessLogicObject* lesson, int top);
    void failMediaLesson(const ZRLesson& lesson, const QString& written);
    // Imports the media of the collected card texts and sets the texts.
    void processPendingTexts();
    // The pending texts at these positions, through the converter.
    void processBatch(const QVector<int>& batch);
    void setText(const PendingText& pending, const QString& text);
    // Records the end of a card's texts in the pending list.
    void noteObjectRead(const ZRBusinessLogicObject* object);
    // Tells the cards done up to the pending text at textsDone, unless told was that number.
    void reportProgress(int textsDone, int& told);
    // A new media for the file (already resolved inside the document folder) or none.
    ZRXML_Media* importMediaFile(const QString& path, int mediaType, ZRFileCard* owner);
    bool copyIntoMediaFolder(const QString& source, const QString& mediaName);

    QFile* m_pFile;
    QString m_documentFolder;
    ZRFileCard* m_pCurrentCard = nullptr;
    QList<TopLevel> m_topLevel;
    QList<PendingText> m_pending;
    QStringList m_copiedFiles;
    // For each card read, in document order, the number of pending texts up to its end.
    QList<int> m_cardEnds;
    QString m_failure;
    QString m_failedMedium;
    int m_batchSize = 200;
    int m_copyTimeLimit = 1000000;
};
