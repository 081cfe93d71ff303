#pragma once

#include "ZRCsvRecord.h"

#include <QChar>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

class QIODevice;
class ZRCategory;
class ZRCsvCardHtml;
class ZRFileCard;
class ZRLesson;

// Turns a delimited text file into a new lesson of a category: one card for each
// record of the file. A record of two or three fields becomes a text card (question,
// answer, crib); one of four or more a multiple-choice card: question, crib, the number
// of right options, the number of wrong ones, then the options, right ones first, each
// one field or, with explanations, two (option text, explanation). Every text becomes
// card HTML in the chosen font (ZRCsvCardHtml). Blank records make no card but count;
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
// to the category, and the report, and answers true.
//
// The file is read and decoded whole: with the encoding's codec (QTextCodec name; empty
// for the default), a Unicode byte-order mark choosing its own codec and never reaching
// the text. The device is opened read-only without text-mode translation and closed
// again; it is not owned.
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
    QString readText();
    QVector<ZRCsvRecord> readRecords(const QString& text);
    // False for a record that makes no card.
    bool toCardRecord(const QStringList& fields, ZRCsvRecord& record);
    int readCount(const QStringList& fields, int number, const QString& separator);
    void storeLesson(ZRCategory* category, ZRLesson* lesson);
    void createCards(ZRLesson* lesson, const QVector<ZRCsvRecord>& records);
    // A new card of the lesson, not yet stored; null (and no card) when that failed.
    ZRFileCard* createCard(ZRLesson* lesson, const ZRCsvRecord& record, const ZRCsvCardHtml& html);
    // Stores the created cards one by one; a card that fails leaves the lesson and its
    // entry becomes null. The others keep their order without gaps.
    void storeOneByOne(ZRLesson* lesson, QVector<ZRFileCard*>& cards);

    QPointer<QIODevice> m_pDevice;
    QString m_encoding;
    QChar m_delimiter = QLatin1Char(';');
    QFont m_font;
    QStringList m_report;
    int m_recordCount = 0;
    bool m_withExplanations = true;
};
