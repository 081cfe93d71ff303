#include "ZRCsvFileImporter.h"

#include "ZRCategory.h"
#include "ZRCsvCardHtml.h"
#include "ZRCsvRecordReader.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRException.h"
#include "ZRFileCard.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

#include <QIODevice>
#include <QTextStream>

#include <memory>

#include <algorithm>
#include <exception>

namespace {
constexpr qint64 kTextNoCategory = 2243;
constexpr qint64 kTextFileNotOpened = 18171;
constexpr qint64 kTextFaultyRecord = 25519;
constexpr qint64 kTextNotStored = 21300;
// Cards go to the store in lists of this many; a list that fails is stored card by card.
constexpr int kCardsPerStore = 250;

// A lesson made for an import that has not landed: it leaves its category's lessons
// again, and is deleted, unless the import keeps it.
class PendingLesson
{
public:
    PendingLesson(ZRCategory& category, ZRLesson* lesson) : m_category(category), m_pLesson(lesson)
    {}
    ~PendingLesson()
    {
        if (m_pLesson) {
            m_category.lessons().removeOne(m_pLesson);
            delete m_pLesson;
        }
    }
    PendingLesson(const PendingLesson&) = delete;
    PendingLesson& operator=(const PendingLesson&) = delete;

    void keep() { m_pLesson = nullptr; }

private:
    ZRCategory& m_category;
    ZRLesson* m_pLesson;
};

ZRException notStored(const QString& why)
{
    ZRLogger::instance()->error(
        QStringLiteral("ZRCsvFileImporter::importLesson: %1; nothing is imported").arg(why));
    return ZRException(ZRTextTable::text(kTextNotStored), ZRException::DatabaseQueryFailed);
}

QString faultyRecordLine(int recordNumber)
{
    return ZRTextTable::text(kTextFaultyRecord) + QLatin1Char(' ') + QString::number(recordNumber);
}

// A card text made from a field, with the plain text the store keeps for it: an empty field
// stays an empty text.
struct CardText
{
    CardText(const QString& field, const ZRCsvCardHtml& html)
    {
        if (field.isEmpty()) {
            plain = ZRFileCard::plainTextOf(QString());
        } else {
            text = html.toHtml(field);
            plain = html.plainText(field);
        }
    }
    QString text;
    QString plain;
};
} // namespace

ZRCsvFileImporter::ZRCsvFileImporter(QIODevice* device, QObject* parent)
    : QObject(parent), m_pDevice(device)
{}

ZRCsvFileImporter::~ZRCsvFileImporter() = default;

bool ZRCsvFileImporter::importLesson(ZRCategory* category, const QString& lessonName)
{
    m_report.clear();
    m_faultyRecords.clear();
    m_recordCount = 0;
    m_storedCards = 0;
    if (!category) {
        throw ZRException(ZRTextTable::text(kTextNoCategory), ZRException::General);
    }
    // The first reading checks the whole file and counts its cards; nothing of it is kept.
    const int cards = checkRecords();
    if (cards == 0) {
        return finishWithoutLesson();
    }

    ZRLesson* lesson = category->createLesson(lessonName);
    PendingLesson pending(*category, lesson);
    {
        // Declared after the pending lesson, so a failed share is rolled back (and the
        // objects get their ids back) before the lesson is deleted.
        ZRTransactionGuard transaction(getDatabase()->connectionName());
        if (!transaction.isActive()) {
            throw notStored(QStringLiteral("the transaction could not begin: %1")
                                .arg(transaction.lastError().text()));
        }
        storeLesson(category, lesson);
        // The second reading stores the cards part by part.
        if (storeCards(lesson, cards) == 0) {
            // Every card failed: no lesson is left behind (the transaction rolls back).
            return finishWithoutLesson();
        }
        if (!transaction.commit()) {
            throw notStored(
                QStringLiteral("the commit failed: %1").arg(transaction.lastError().text()));
        }
    }
    pending.keep();
    finishReport();
    emit signalImportComplete(lesson, m_report);
    return true;
}

bool ZRCsvFileImporter::finishWithoutLesson()
{
    finishReport();
    emit signalImportComplete(nullptr, m_report);
    return false;
}

void ZRCsvFileImporter::finishReport()
{
    std::sort(m_faultyRecords.begin(), m_faultyRecords.end());
    for (int record : qAsConst(m_faultyRecords)) {
        m_report.append(faultyRecordLine(record));
    }
    m_faultyRecords.clear();
}

std::unique_ptr<QTextStream> ZRCsvFileImporter::openText()
{
    if (!m_pDevice || !m_pDevice->open(QIODevice::ReadOnly)) {
        throw ZRException(ZRTextTable::text(kTextFileNotOpened), ZRException::General);
    }
    // The stream keeps its Unicode detection: a byte-order mark picks its codec.
    auto stream = std::make_unique<QTextStream>(m_pDevice.data());
    if (!m_encoding.isEmpty()) {
        stream->setCodec(m_encoding.toLatin1().constData());
    }
    return stream;
}

int ZRCsvFileImporter::checkRecords()
{
    const std::unique_ptr<QTextStream> stream = openText();
    ZRCsvRecordReader reader(stream.get(), m_delimiter);
    QStringList fields;
    int cards = 0;
    try {
        while (reader.readRecord(fields)) {
            m_recordCount = reader.recordCount();
            ZRCsvRecord record;
            if (toCardRecord(fields, record, true)) {
                ++cards;
            }
        }
    } catch (...) {
        m_pDevice->close();
        throw;
    }
    m_pDevice->close();
    if (!reader.delimiterSeen()) {
        // Such a text has no records to speak of.
        m_recordCount = 0;
        m_faultyRecords.clear();
        throw ZRException(ZRException::messageForCode(ZRException::NoSeparator),
                          ZRException::NoSeparator);
    }
    return cards;
}

int ZRCsvFileImporter::storeCards(ZRLesson* lesson, int total)
{
    const std::unique_ptr<QTextStream> stream = openText();
    ZRCsvRecordReader reader(stream.get(), m_delimiter);
    const ZRCsvCardHtml html(m_font);
    QVector<ZRCsvRecord> part;
    QStringList fields;
    int done = 0;
    int stored = 0;
    emit signalImportProgress(0, total);
    auto storePart = [&] {
        stored += storePartOfCards(lesson, part, html);
        done += part.size();
        part.clear();
        emit signalImportProgress(done, total);
    };
    while (reader.readRecord(fields)) {
        ZRCsvRecord record;
        if (!toCardRecord(fields, record, false)) {
            continue;
        }
        record.recordNumber = reader.recordCount();
        part.append(std::move(record));
        if (part.size() == kCardsPerStore) {
            storePart();
        }
    }
    m_pDevice->close();
    if (!part.isEmpty()) {
        storePart();
    }
    return stored;
}

int ZRCsvFileImporter::storePartOfCards(ZRLesson* lesson, const QVector<ZRCsvRecord>& records,
                                        const ZRCsvCardHtml& html)
{
    // The cards of the records; null where creating one failed.
    QVector<ZRFileCard*> cards;
    QList<ZRFileCard*> created;
    for (const ZRCsvRecord& record : records) {
        ZRFileCard* card = createCard(lesson, record, html);
        cards.append(card);
        if (card) {
            created.append(card);
        }
    }
    // The cards follow those of the parts before them, without gaps.
    int orderID = m_storedCards;
    for (ZRFileCard* card : qAsConst(created)) {
        card->setOrderID(orderID++);
    }
    if (!created.isEmpty() && !getDatabase()->storeFilecard(created, lesson->id(), false)) {
        // The part's share is rolled back whole: find the cards that fail on their own.
        storeOneByOne(lesson, cards);
    }
    int stored = 0;
    for (int i = 0; i < records.size(); ++i) {
        ZRFileCard* card = cards.at(i);
        if (!card) {
            m_faultyRecords.append(records.at(i).recordNumber);
            continue;
        }
        ++stored;
        // The card is in the database: memory holds no more than one part.
        lesson->removeFileCard(card);
        delete card;
    }
    m_storedCards += stored;
    return stored;
}

bool ZRCsvFileImporter::toCardRecord(const QStringList& fields, ZRCsvRecord& record,
                                     bool reportFaulty)
{
    const bool blank = std::all_of(fields.cbegin(), fields.cend(),
                                   [](const QString& field) { return field.isEmpty(); });
    if (blank) {
        return false;
    }
    const int count = fields.size();
    if (count < 2) {
        // A line without the delimiter has no card kind.
        if (reportFaulty) {
            m_faultyRecords.append(m_recordCount);
        }
        return false;
    }
    auto field = [&fields](int number) {
        return number <= fields.size() ? fields.at(number - 1) : QString();
    };
    record.question = field(1);
    if (count < 4) {
        record.answer = field(2);
        record.crib = field(3);
        return true;
    }
    record.multipleChoice = true;
    record.crib = field(2);
    const int right = readCount(fields, 3, QStringLiteral(" "));
    const int wrong = readCount(fields, 4, QStringLiteral(", "));
    const int step = m_withExplanations ? 2 : 1;
    int next = 5;
    for (int kind = 0; kind < 2; ++kind) {
        const bool isRight = kind == 0;
        for (int i = 0; i < (isRight ? right : wrong); ++i, next += step) {
            ZRCsvRecord::Option option;
            option.text = field(next);
            if (m_withExplanations) {
                option.explanation = field(next + 1);
            }
            option.right = isRight;
            record.options.append(option);
        }
    }
    return true;
}

int ZRCsvFileImporter::readCount(const QStringList& fields, int number, const QString& separator)
{
    const QString& text = fields.at(number - 1);
    bool isNumber = false;
    const int value = text.toInt(&isNumber, 10);
    // A count above the record's fields would make options from nothing without end.
    if (!isNumber || value > fields.size()) {
        m_report.append(ZRTextTable::text(kTextFaultyRecord) + separator + text);
        throw ZRException(ZRException::messageForCode(ZRException::NotANumber),
                          ZRException::NotANumber);
    }
    return std::max(value, 0);
}

void ZRCsvFileImporter::storeLesson(ZRCategory* category, ZRLesson* lesson)
{
    lesson->setChanged(true);
    if (!getDatabase()->storeLesson(lesson, category->id(), 0)) {
        throw notStored(QStringLiteral("the lesson could not be stored"));
    }
}

void ZRCsvFileImporter::storeOneByOne(ZRLesson* lesson, QVector<ZRFileCard*>& cards)
{
    int orderID = m_storedCards;
    for (ZRFileCard*& card : cards) {
        if (!card) {
            continue;
        }
        card->setOrderID(orderID);
        if (getDatabase()->storeFilecard(card, lesson->id(), false)) {
            ++orderID;
            continue;
        }
        ZRLogger::instance()->error(
            QStringLiteral("ZRCsvFileImporter: a card could not be stored (its record is "
                           "reported)"));
        lesson->removeFileCard(card);
        delete card;
        card = nullptr;
    }
}

ZRFileCard* ZRCsvFileImporter::createCard(ZRLesson* lesson, const ZRCsvRecord& record,
                                          const ZRCsvCardHtml& html)
{
    ZRFileCard* card = nullptr;
    try {
        card = lesson->createFileCard(QString(), QString(), QString(), QString(), -1);
        const CardText question(record.question, html);
        const CardText crib(record.crib, html);
        card->setQuestionHtml(question.text, question.plain);
        card->setCribHtml(crib.text, crib.plain);
        if (record.multipleChoice) {
            card->setTypeValue(FILECARD_MULTIPLECHOICE);
            for (const ZRCsvRecord::Option& given : record.options) {
                // The card owns its options.
                auto* option = new ZRMultipleChoiceOption(card);
                const CardText answer(given.text, html);
                option->setAnswerHtml(answer.text, answer.plain);
                option->setState(given.right);
                if (m_withExplanations) {
                    const CardText explanation(given.explanation, html);
                    option->setExplanationHtml(explanation.text, explanation.plain);
                    option->setHasExplanation(true);
                }
                card->addMultipleChoiceOption(option);
            }
        } else {
            const CardText answer(record.answer, html);
            card->setAnswerHtml(answer.text, answer.plain);
        }
        card->setChanged(true);
        return card;
    } catch (const std::exception& e) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRCsvFileImporter: the card of record %1 could not be created: %2")
                .arg(record.recordNumber)
                .arg(QString::fromUtf8(e.what())));
    }
    if (card) {
        lesson->removeFileCard(card);
        delete card;
    }
    return nullptr;
}
