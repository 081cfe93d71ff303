#pragma once

#include "ZRCsvRecord.h"

#include <QChar>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class QIODevice;
class QTextStream;
class ZRCategory;
class ZRCsvCardHtml;
class ZRFileCard;
class ZRLesson;

// Turns a delimited text file into a new lesson of a category: one card for each
// record of the file. A record of two or three fields becomes a text card (question,
// answer, crib); one of four or more a multiple-choice card: question, crib, the number
// of right options, the number of wrong ones, then the options, right ones first, each
// one field or, with explanations, two (option text, explanation). Every field that is not
// empty becomes card HTML in the chosen font (ZRCsvCardHtml), handed to the store with its
// plain text (ZRCsvCardHtml::plainText); an empty field stays an empty text. Blank records
// make no card but count;
// a record of one field makes no card and gets a report line.
//
// importLesson runs one import and lands it whole or not at all: the lesson and its
// cards are stored in one transaction of the user database (ZRTransactionGuard), which
// the stores join. A card whose creation or store fails gets the report line
// "<text 25519> <record number>" and the others are created; any other failure stores
// nothing, leaves the category's lessons as they were and is thrown as ZRException:
// - no category: text 2243, code 0;
// - the device does not open for reading: text 18171, code 0;
// - the text does not contain the delimiter (an empty file included): code 34;
// - a count of right or wrong options that is no decimal integer, or that is larger than
//   the number of fields of its record: code 35, after the report line
//   "<text 25519> <count>" (right) or "<text 25519>, <count>" (wrong); recordCount()
//   then names the record;
// - the lesson's store, the transaction or its commit fails: text 21300, code 6.
// A completed import emits signalImportComplete with the new lesson, which then belongs
// to the category (without its cards, which are in the database), and the report, and
// answers true. An import in which no record made a card that could be stored (every
// record of one field, say, with another file's delimiter) stores no lesson: it emits
// signalImportComplete with no lesson and the report, and answers false.
//
// Memory stays bounded whatever the file's size: the file is read twice as a stream,
// decoded on the way, with the encoding's codec (QTextCodec name; empty for the default),
// a Unicode byte-order mark choosing its own codec and never reaching the text. The first
// reading checks every record and counts the cards; the second creates the cards and
// stores them in parts of 250, and a stored part leaves memory. Only the record being read
// is held whole, however long its fields. The device is opened read-only without
// text-mode translation, twice, and closed again; it is not owned.
//
// While cards are created, signalImportProgress tells how many records of how many are
// done; a receiver may paint (process events without user input) from it, but nothing it
// runs may use the user database, which holds the import's open transaction.
// GUI thread only; one importer serves one import.
class ZRCsvFileImporter : public QObject
{
    Q_OBJECT
public:
    explicit ZRCsvFileImporter(QIODevice* device, QObject* parent = nullptr);
    ~ZRCsvFileImporter() override;

    void setDelimiter(QChar delimiter) { m_delimiter = delimiter; }
    void setEncoding(const QString& encoding) { m_encoding = encoding; }
    void setFont(const QFont& font) { m_font = font; }
    void setWithExplanations(bool withExplanations) { m_withExplanations = withExplanations; }

    // Records ended so far in the current import, blank ones included.
    int recordCount() const { return m_recordCount; }
    const QStringList& report() const { return m_report; }

    bool importLesson(ZRCategory* category, const QString& lessonName);

signals:
    void signalImportComplete(const ZRLesson* importedLesson, QStringList report);
    void signalImportProgress(int recordsDone, int recordsTotal);

private:
    // Opens the device and a stream that decodes it; throws when it does not open.
    std::unique_ptr<QTextStream> openText();
    // The first reading: checks every record (throwing as above) and answers how many
    // make cards; records of one field are noted for the report.
    int checkRecords();
    // The second reading: creates and stores the cards part by part; answers how many
    // were stored.
    int storeCards(ZRLesson* lesson, int total);
    int storePartOfCards(ZRLesson* lesson, const QVector<ZRCsvRecord>& records,
                         const ZRCsvCardHtml& html);
    // False for a record that makes no card; reportFaulty notes a record of one field.
    bool toCardRecord(const QStringList& fields, ZRCsvRecord& record, bool reportFaulty);
    int readCount(const QStringList& fields, int number, const QString& separator);
    void storeLesson(ZRCategory* category, ZRLesson* lesson);
    // A new card of the lesson, not yet stored; null (and no card) when that failed.
    ZRFileCard* createCard(ZRLesson* lesson, const ZRCsvRecord& record, const ZRCsvCardHtml& html);
    // Stores the created cards one by one; a card that fails leaves the lesson and its
    // entry becomes null. The others keep their order without gaps.
    void storeOneByOne(ZRLesson* lesson, QVector<ZRFileCard*>& cards);
    // Ends an import that made no card: no lesson, the report to signalImportComplete.
    bool finishWithoutLesson();
    // Adds the lines of the noted records to the report, in record order.
    void finishReport();

    QPointer<QIODevice> m_pDevice;
    QString m_encoding;
    QChar m_delimiter = QLatin1Char(';');
    QFont m_font;
    QStringList m_report;
    QVector<int> m_faultyRecords;
    int m_recordCount = 0;
    int m_storedCards = 0;
    bool m_withExplanations = true;
};
