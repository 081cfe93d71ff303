// The exchange at the storage's speed: each way beside its floor, in the same run, on the
// signed-in learner's own database (the profile file keyed with the learner's key material,
// opened with the settings of a signed-in session) that already holds a collection of
// 20,000 cards. Card texts are pages as the editor and the delimited-text import write
// them, with their style header.
// - XmlExport10k: a category with one lesson of 10,000 cards (three quarters text cards,
//   a quarter multiple-choice cards with three options), 100 of them showing a medium (70
//   images, 20 sounds, 10 videos), loaded and written as a document with its media files.
//   Floor: the same load, the same texts written as held by a plain QXmlStreamWriter in
//   the same elements, the same media files written (images from their bytes, sounds and
//   videos deciphered).
// - XmlImport10k: that document imported. Floor: a plain QXmlStreamReader reading it,
//   building the same cards and media (the image files read, the sound and video files
//   enciphered into the media folder) and the same store.
// - CsvImport20k: a file of 20,000 dictionary lines (a word with its article; its
//   translation; an example sentence, empty on every third line) imported as a new
//   lesson. Floor: the rows that import writes (captured from a first import), written
//   again by bare SQL on the same connection in one transaction, their values ready.
#include "ZRCategory.h"
#include "ZRCsvFileImporter.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRHtmlProcessor.h"
#include "ZRIODevice.h"
#include "ZRLesson.h"
#include "ZRMedia.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRSettingsService.h"
#include "ZRTestUsers.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRXMLImporter.h"
#include "ZRXML_Category.h"
#include "ZRXML_FileCard.h"
#include "ZRXML_Lesson.h"
#include "ZRXML_MCAnswer.h"
#include "ZRXML_Media.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "ZRBenchDatabase.h"
#include "ZRBenchExchange.h"
#include "ZRTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const int kCards = 10000;
const int kMedia = 100;
const int kCollection = 20000;
const int kLines = 20000;
const int kUserKey = 1;
const QString kUser = QStringLiteral("lena@example.org");
const QString kRegistration = QStringLiteral("7d3e1f2a-5b6c-4d8e-9f0a-1b2c3d4e5f60");
// The document type text of the exchange documents.
constexpr qint64 kDocumentTypeText = 4862;

using ZRBenchDatabase::exec;

// A page as the editor writes it: Qt's document with its style header.
QString editorPage(const QString& body)
{
    return ZRTestSupport::editorPage(body, QFont(QStringLiteral("Sans Serif"), 11));
}

// Editor pages for many texts: one page made by the editor's document, its paragraph's
// text replaced (escaped as the document escapes it).
class EditorPages
{
public:
    EditorPages() : m_page(editorPage(QStringLiteral("<p>@@@</p>"))) {}
    QString page(const QString& text) const
    {
        return QString(m_page).replace(QStringLiteral("@@@"), text.toHtmlEscaped());
    }

private:
    QString m_page;
};

const QStringList& words()
{
    static const QStringList list{
        QStringLiteral("der Apfel|the apple|Der Apfel fällt nicht weit vom Stamm."),
        QStringLiteral("die Straße|the street|Die Straße ist nach dem Regen nass."),
        QStringLiteral("das Mädchen|the girl|Das Mädchen liest ein Buch über Vögel."),
        QStringLiteral("der Schlüssel|the key|Ich habe meinen Schlüssel verloren."),
        QStringLiteral("die Brücke|the bridge|Über die Brücke fahren täglich Züge."),
        QStringLiteral("das Frühstück|the breakfast|Zum Frühstück gibt es Brötchen."),
        QStringLiteral("der Wald|the forest|Im Wald hört man die Vögel singen."),
        QStringLiteral("die Größe|the size|Welche Größe hat dieser Schuh?"),
    };
    return list;
}

// The parts of dictionary entry n: word, translation and example sentence.
QStringList entry(int n)
{
    QStringList parts = words().at(n % words().size()).split(QLatin1Char('|'));
    const QString number = QString::number(n);
    parts[0] += QStringLiteral(" (%1)").arg(number);
    parts[1] += QStringLiteral(" (%1)").arg(number);
    return parts;
}

// ---- The learner's database -----------------------------------------------------------

// Opens the learner's database as signing in does: keyed with the learner's key material,
// with the settings of a signed-in session, the schema up to date; the learner is the
// current user.
bool openSignedIn()
{
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kUser, kRegistration);
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    user->setUsername(kUser);
    user->setId(kUserKey);
    return ZRBenchDatabase::openAsSignedIn(kUser);
}

// The learner's other cards: a category of 200 lessons with 100 cards each.
bool addCollection()
{
    const EditorPages pages;
    QSqlDatabase connection = ZRBenchDatabase::connection();
    QSqlQuery lesson(connection);
    QSqlQuery card(connection);
    bool stored = connection.transaction() &&
                  exec(QStringLiteral("INSERT INTO ZRCategory (title) VALUES ('Sammlung')")) &&
                  lesson.prepare(QStringLiteral(
                      "INSERT INTO ZRLesson (title, orderID, fk_category) VALUES (?, ?, "
                      "(SELECT max(id) FROM ZRCategory))")) &&
                  card.prepare(QStringLiteral(
                      "INSERT INTO ZRFileCard (orderID, spec, question, answer, crib, "
                      "fk_lesson_filecard, plain_question, plain_answer, plain_crib) VALUES "
                      "(?, 0, ?, ?, '', ?, ?, ?, '')"));
    int lessonId = 0;
    for (int i = 0; stored && i < kCollection; ++i) {
        if (i % 100 == 0) {
            lesson.bindValue(0, QStringLiteral("Lektion %1").arg(i / 100));
            lesson.bindValue(1, i / 100);
            stored = exec(lesson);
            lessonId = lesson.lastInsertId().toInt();
        }
        const QStringList parts = entry(i);
        card.bindValue(0, i % 100);
        card.bindValue(1, pages.page(parts.at(0)));
        card.bindValue(2, pages.page(parts.at(1)));
        card.bindValue(3, lessonId);
        card.bindValue(4, parts.at(0));
        card.bindValue(5, parts.at(1));
        stored = stored && exec(card);
    }
    return stored && connection.commit();
}

// The highest row id of every table: what a run adds lies above it.
QMap<QString, qlonglong> g_lastRows;

QMap<QString, qlonglong> lastRows()
{
    QMap<QString, qlonglong> last;
    QSqlQuery tables(ZRBenchDatabase::connection());
    tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                               "NOT LIKE 'sqlite_%'"));
    QStringList names;
    while (tables.next()) {
        names << tables.value(0).toString();
    }
    for (const QString& name : names) {
        QSqlQuery query(ZRBenchDatabase::connection());
        query.exec(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM \"%1\"").arg(name));
        last.insert(name, query.next() ? query.value(0).toLongLong() : 0);
    }
    return last;
}

QStringList g_mediaFiles;

QStringList mediaFiles()
{
    return QDir(ZRSettingsService::getMediaDirectory()).entryList(QDir::Files | QDir::Hidden);
}

// Removes every row and media file a run added.
void removeWhatRunsAdded()
{
    for (auto it = g_lastRows.constBegin(); it != g_lastRows.constEnd(); ++it) {
        exec(QStringLiteral("DELETE FROM \"%1\" WHERE rowid > %2").arg(it.key()).arg(it.value()));
    }
    QDir folder(ZRSettingsService::getMediaDirectory());
    for (const QString& name : mediaFiles()) {
        if (!g_mediaFiles.contains(name)) {
            folder.remove(name);
        }
    }
}

// Runs the work once per iteration and removes what it added, untimed; a run that
// fails is reported with the failure.
template <typename Work>
void runAndRemove(benchmark::State& state, const char* failure, Work work)
{
    for (auto _ : state) {
        if (!work()) {
            state.SkipWithError(failure);
        }
        state.PauseTiming();
        removeWhatRunsAdded();
        state.ResumeTiming();
    }
}

// ---- XML --------------------------------------------------------------------------------

int g_categoryId = 0;
QString g_folder;
QString g_documentPath;

// A medium of the document, for the floor of the import: the card that shows it, its kind
// and its file beside the document.
struct DocumentMedium
{
    int card;
    int type;
    QString file;
};
QList<DocumentMedium> g_documentMedia;

// Stores the category of 10,000 cards with its media (sounds and videos enciphered into
// the media folder); the card of each medium in cardOfMedium.
bool storeCategory(QMap<QString, int>& cardOfMedium)
{
    const EditorPages pages;
    auto* category = new ZRXML_Category();
    category->setTitle(QStringLiteral("Wortschatz"));
    auto* lesson = new ZRXML_Lesson();
    lesson->setTitle(QStringLiteral("Tausend Wörter"));
    category->lessons().append(lesson);
    QList<ZRXML_Media*> media;
    for (int i = 0; i < kCards; ++i) {
        auto* card = new ZRXML_FileCard();
        card->setOrderID(i);
        const QStringList parts = entry(i);
        QString question =
            pages.page(QStringLiteral("Was heißt „%1“ auf Englisch?").arg(parts.at(0)));
        if (i % (kCards / kMedia) == 0) {
            QString reference;
            ZRXML_Media* medium = ZRBenchExchange::newMedium(media.size(), card, reference);
            question = editorPage(QStringLiteral("<p>Was zeigt das? %1</p>").arg(reference));
            cardOfMedium.insert(medium->mediaName(), i);
            media << medium;
        }
        card->setQuestionHtml(question);
        if (i % 2 == 0) {
            card->setCribHtml(pages.page(QStringLiteral("Beispiel: %1").arg(parts.at(2))));
        }
        if (i % 4 == 3) {
            card->setTypeValue(FILECARD_MULTIPLECHOICE);
            for (int o = 0; o < 3; ++o) {
                auto* option = new ZRXML_MCAnswer();
                option->setParent(card);
                option->setAnswerHtml(pages.page(entry(i + o * 7).at(1)));
                if (o == 0) {
                    option->setExplanationHtml(pages.page(parts.at(2)));
                    option->setHasExplanation(true);
                }
                option->setState(o == 0);
                card->addMultipleChoiceOption(option);
            }
        } else {
            card->setAnswerHtml(pages.page(parts.at(1)));
        }
        lesson->filecards().append(card);
    }
    if (!ZRBenchExchange::copyIntoMediaFolder(media, g_folder)) {
        return false;
    }
    QList<ZRBusinessLogicObject*> list;
    for (ZRXML_Media* medium : qAsConst(media)) {
        list << medium;
    }
    list << category;
    const bool stored = getDatabase()->storeBusinessLogicListRecursive(list, kUserKey, 0);
    g_categoryId = category->id();
    qDeleteAll(list);
    return stored;
}

bool loadCategory(ZRCategory& category, QList<ZRMedia*>& media)
{
    ZRUser user;
    user.setId(kUserKey);
    if (!getDatabase()->loadCategoryRecursive(user, g_categoryId, category) ||
        !getDatabase()->loadAllMediaForCategory(g_categoryId, media)) {
        return false;
    }
    category.setParent(nullptr);
    return true;
}

QString freshFolder(const QString& name)
{
    const QString folder = QDir(g_folder).filePath(name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

void writeTextElement(QXmlStreamWriter& writer, const QString& name, const QString& text)
{
    writer.writeStartElement(name);
    writer.writeCDATA(text);
    writer.writeEndElement();
}

// The floor of the export: the same load, the texts as held by a plain writer in the same
// elements, the same media files.
bool writeFloorDocument(const QString& folder)
{
    ZRCategory category;
    QList<ZRMedia*> media;
    if (!loadCategory(category, media)) {
        return false;
    }
    bool written = true;
    const QString mediaFolder = ZRSettingsService::getMediaDirectory();
    for (ZRMedia* medium : qAsConst(media)) {
        QFile target(QDir(folder).filePath(medium->originalName()));
        if (!target.open(QIODevice::WriteOnly)) {
            written = false;
            continue;
        }
        if (medium->typeValue() == IMAGE) {
            written = target.write(medium->data()) == medium->data().size() && written;
            continue;
        }
        ZRIODevice source(mediaFolder + QLatin1Char('/') + medium->mediaName(), nullptr,
                          ZRIODevice::Enciphered);
        const QByteArray bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
        written = !bytes.isEmpty() && target.write(bytes) == bytes.size() && written;
    }
    qDeleteAll(media);

    QFile file(QDir(folder).filePath(QStringLiteral("floor.xml")));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeDTD(QLatin1Char('<') + ZRTextTable::systemText(kDocumentTypeText) +
                    QLatin1Char('>'));
    writer.writeStartElement(QStringLiteral("ZRXML"));
    writer.writeStartElement(QStringLiteral("Category"));
    writer.writeAttribute(QStringLiteral("title"), category.title());
    for (const ZRLesson* lesson : category.lessons()) {
        writer.writeStartElement(QStringLiteral("Lesson"));
        writer.writeAttribute(QStringLiteral("title"), lesson->title());
        writer.writeAttribute(QStringLiteral("orderID"), QString::number(lesson->orderID()));
        writer.writeAttribute(QStringLiteral("mediaType"), QStringLiteral("false"));
        for (const ZRFileCard* card : lesson->filecards()) {
            const bool choice = card->typeValue() == FILECARD_MULTIPLECHOICE;
            writer.writeStartElement(choice ? QStringLiteral("Multiplechoicefilecard")
                                            : QStringLiteral("Textfilecard"));
            writer.writeAttribute(QStringLiteral("orderID"), QString::number(card->orderID()));
            writeTextElement(writer, QStringLiteral("Question"), card->questionHtml());
            if (choice) {
                writer.writeStartElement(QStringLiteral("MCAnswers"));
                for (const ZRMultipleChoiceOption* option : card->multipleChoiceOptions()) {
                    writer.writeStartElement(QStringLiteral("MCAnswer"));
                    writer.writeAttribute(QStringLiteral("correct"), option->state()
                                                                         ? QStringLiteral("true")
                                                                         : QStringLiteral("false"));
                    writeTextElement(writer, QStringLiteral("Answer"), option->answerHtml());
                    writeTextElement(writer, QStringLiteral("Explanation"),
                                     option->explanationHtml());
                    writer.writeEndElement();
                }
                writer.writeEndElement();
            } else {
                writeTextElement(writer, QStringLiteral("Answer"), card->answerHtml());
            }
            writeTextElement(writer, QStringLiteral("Crib"), card->cribHtml());
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return file.flush() && written && !writer.hasError();
}

void BM_XmlExport10k_DAO(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = freshFolder(QStringLiteral("ours"));
        state.ResumeTiming();
        QString path;
        if (!ZRBenchExchange::exportCategory(kUserKey, g_categoryId, folder, path)) {
            state.SkipWithError("the export failed");
        }
    }
}

void BM_XmlExport10k_BareSQL(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = freshFolder(QStringLiteral("floor"));
        state.ResumeTiming();
        if (!writeFloorDocument(folder)) {
            state.SkipWithError("the plain writing failed");
        }
    }
}

void BM_XmlImport10k_DAO(benchmark::State& state)
{
    runAndRemove(state, "the import failed", [] {
        QFile file(g_documentPath);
        ZRXMLImporter importer(&file);
        const bool imported = importer.importInto(kUserKey, 0) && importer.storedMedia() == kMedia;
        if (!imported) {
            std::fprintf(stderr, "%s\n", qPrintable(importer.failure()));
        }
        return imported;
    });
}

// The card of an element name, or null for another element.
ZRXML_FileCard* newCard(const QStringRef& name)
{
    if (name == QLatin1String("Textfilecard")) {
        return new ZRXML_FileCard();
    }
    if (name == QLatin1String("Multiplechoicefilecard")) {
        auto* card = new ZRXML_FileCard();
        card->setTypeValue(FILECARD_MULTIPLECHOICE);
        return card;
    }
    return nullptr;
}

// The floor of the import: the document read by a plain reader into the same cards and
// media, stored by the same store.
bool importFloorDocument()
{
    QFile file(g_documentPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QXmlStreamReader reader(&file);
    auto category = std::make_unique<ZRXML_Category>();
    ZRXML_Lesson* lesson = nullptr;
    ZRXML_FileCard* card = nullptr;
    ZRXML_MCAnswer* option = nullptr;
    QList<ZRFileCard*> cards;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QStringRef name = reader.name();
        if (name == QLatin1String("Category")) {
            category->setTitle(reader.attributes().value(QStringLiteral("title")).toString());
        } else if (name == QLatin1String("Lesson")) {
            lesson = new ZRXML_Lesson();
            lesson->setTitle(reader.attributes().value(QStringLiteral("title")).toString());
            category->lessons().append(lesson);
        } else if (ZRXML_FileCard* made = newCard(name)) {
            card = made;
            card->setOrderID(reader.attributes().value(QStringLiteral("orderID")).toInt());
            lesson->filecards().append(card);
            cards << card;
        } else if (name == QLatin1String("MCAnswer")) {
            option = new ZRXML_MCAnswer();
            option->setParent(card);
            option->setState(reader.attributes().value(QStringLiteral("correct")) ==
                             QLatin1String("true"));
            card->addMultipleChoiceOption(option);
        } else if (name == QLatin1String("Question")) {
            card->setQuestionHtml(reader.readElementText());
            option = nullptr;
        } else if (name == QLatin1String("Answer")) {
            const QString text = reader.readElementText();
            if (option) {
                option->setAnswerHtml(text);
            } else {
                card->setAnswerHtml(text);
            }
        } else if (name == QLatin1String("Explanation")) {
            const QString text = reader.readElementText();
            option->setExplanationHtml(text);
            option->setHasExplanation(!text.isEmpty());
        } else if (name == QLatin1String("Crib")) {
            card->setCribHtml(reader.readElementText());
            option = nullptr;
        }
    }
    if (reader.hasError() || cards.size() != kCards) {
        std::fprintf(stderr, "the plain reading failed: %s\n", qPrintable(reader.errorString()));
        return false;
    }
    QList<ZRBusinessLogicObject*> list;
    const QString mediaFolder = ZRSettingsService::getMediaDirectory();
    const QDir documentFolder = QFileInfo(g_documentPath).absoluteDir();
    bool copied = true;
    for (const DocumentMedium& given : qAsConst(g_documentMedia)) {
        auto* medium = new ZRXML_Media();
        medium->setTypeValue(given.type);
        medium->setOriginalName(given.file);
        medium->setOwner(cards.at(given.card));
        QFile source(documentFolder.filePath(given.file));
        const QByteArray bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
        if (given.type == IMAGE) {
            medium->appendImageFormatExtension(ZRMedia::PNG);
            medium->setData(bytes);
        } else {
            ZRIODevice target(mediaFolder + QLatin1Char('/') + medium->mediaName(), nullptr,
                              ZRIODevice::Enciphered);
            copied =
                target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size() && copied;
            target.close();
        }
        list << medium;
    }
    list << category.release();
    const bool stored = getDatabase()->storeBusinessLogicListRecursive(list, kUserKey, 0);
    qDeleteAll(list);
    return stored && copied;
}

void BM_XmlImport10k_BareSQL(benchmark::State& state)
{
    runAndRemove(state, "the plain reading and store failed", importFloorDocument);
}

// ---- CSV --------------------------------------------------------------------------------

QString g_csvPath;
const int kCsvCategory = 900;

// The rows of one table that the import writes: its columns and the values of each row.
struct TableRows
{
    QString insert;
    QList<QVariantList> rows;
};
QList<TableRows> g_csvRows;

bool writeCsvFile()
{
    QByteArray bytes;
    for (int i = 0; i < kLines; ++i) {
        const QStringList parts = entry(i);
        bytes += (parts.at(0) + QLatin1Char(';') + parts.at(1) + QLatin1Char(';') +
                  (i % 3 == 2 ? QString() : parts.at(2)) + QStringLiteral("\r\n"))
                     .toUtf8();
    }
    QFile file(g_csvPath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool importCsv()
{
    ZRCategory category;
    category.setId(kCsvCategory);
    QFile file(g_csvPath);
    ZRCsvFileImporter importer(&file);
    importer.setEncoding(QStringLiteral("UTF-8"));
    importer.setFont(QFont(QStringLiteral("Sans Serif"), 11));
    return importer.importLesson(&category, QStringLiteral("Wörterbuch"));
}

// Imports the file once and keeps every row that import wrote, table by table.
bool captureCsvRows()
{
    if (!importCsv()) {
        return false;
    }
    for (auto it = g_lastRows.constBegin(); it != g_lastRows.constEnd(); ++it) {
        QSqlQuery query(ZRBenchDatabase::connection());
        if (!query.exec(QStringLiteral("SELECT * FROM \"%1\" WHERE rowid > %2 ORDER BY rowid")
                            .arg(it.key())
                            .arg(it.value()))) {
            return false;
        }
        TableRows table;
        const QSqlRecord record = query.record();
        QStringList columns;
        QStringList marks;
        for (int c = 0; c < record.count(); ++c) {
            columns << QLatin1Char('"') + record.fieldName(c) + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        table.insert =
            QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                .arg(it.key(), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        while (query.next()) {
            QVariantList values;
            for (int c = 0; c < record.count(); ++c) {
                values << query.value(c);
            }
            table.rows << values;
        }
        if (!table.rows.isEmpty()) {
            g_csvRows << table;
        }
    }
    removeWhatRunsAdded();
    int cards = 0;
    for (const TableRows& table : qAsConst(g_csvRows)) {
        if (table.insert.startsWith(QLatin1String("INSERT INTO \"ZRFileCard\" "))) {
            cards = table.rows.size();
        }
    }
    return cards == kLines;
}

void BM_CsvImport20k_DAO(benchmark::State& state)
{
    runAndRemove(state, "the import did not complete", importCsv);
}

// The floor of the CSV import: the rows it writes, by bare SQL in one transaction.
bool writeCsvRows()
{
    QSqlDatabase connection = ZRBenchDatabase::connection();
    bool written = connection.transaction();
    for (const TableRows& table : qAsConst(g_csvRows)) {
        QSqlQuery insert(connection);
        written = written && insert.prepare(table.insert);
        for (const QVariantList& row : table.rows) {
            for (int c = 0; written && c < row.size(); ++c) {
                insert.bindValue(c, row.at(c));
            }
            written = written && exec(insert);
        }
    }
    if (!written || !connection.commit()) {
        connection.rollback();
        return false;
    }
    return true;
}

void BM_CsvImport20k_BareSQL(benchmark::State& state)
{
    runAndRemove(state, "bare SQL did not write the rows", writeCsvRows);
}

} // namespace

BENCHMARK(BM_XmlExport10k_DAO)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_XmlExport10k_BareSQL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_XmlImport10k_DAO)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_XmlImport10k_BareSQL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CsvImport20k_DAO)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CsvImport20k_BareSQL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (!openSignedIn() || !addCollection()) {
        return 1;
    }
    ZRHtmlProcessor processor;
    g_folder = dir.filePath(QStringLiteral("exchange"));
    QDir().mkpath(g_folder);
    g_csvPath = dir.filePath(QStringLiteral("woerterbuch.csv"));
    QMap<QString, int> cardOfMedium;
    QMap<QString, QString> fileNames;
    if (!storeCategory(cardOfMedium) ||
        !ZRBenchExchange::exportCategory(kUserKey, g_categoryId,
                                         QDir(g_folder).filePath(QStringLiteral("document")),
                                         g_documentPath, &fileNames) ||
        !writeCsvFile() ||
        !exec(QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (%1, 'Sprachen')")
                  .arg(kCsvCategory))) {
        std::fprintf(stderr, "the set-up failed\n");
        return 1;
    }
    for (auto it = cardOfMedium.constBegin(); it != cardOfMedium.constEnd(); ++it) {
        const QString file = fileNames.value(it.key());
        const int type = file.endsWith(QLatin1String(".png"))   ? int(IMAGE)
                         : file.endsWith(QLatin1String(".mp3")) ? int(AUDIO)
                                                                : int(VIDEO);
        g_documentMedia.append(DocumentMedium{it.value(), type, file});
    }
    g_lastRows = lastRows();
    g_mediaFiles = mediaFiles();
    if (!captureCsvRows()) {
        std::fprintf(stderr, "the rows of the import could not be captured\n");
        return 1;
    }
    return ZRBenchDatabase::runCompared(
        argc, argv,
        "the signed-in learner's database holding 20,000 cards; XML: a category of 10,000 cards "
        "(7,500 text cards, 2,500 multiple-choice cards with three options) as the editor "
        "writes them, 100 showing a medium (70 images, 20 sounds, 10 videos of 64 KiB); CSV: "
        "20,000 dictionary lines",
        "XmlExport10k_BareSQL: the same load, the texts as held by a plain QXmlStreamWriter, "
        "the same media files; XmlImport10k_BareSQL: a plain QXmlStreamReader, the same cards "
        "and media built, the same store; CsvImport20k_BareSQL: the rows the import writes, "
        "by bare SQL on the same connection in one transaction",
        QStringLiteral("Scale: %1 cards with %2 media exported and imported, %3 lines imported, "
                       "beside %4 cards of the learner.\n"
                       "Each way (_DAO: ours) stands beside its floor (_BareSQL: plain Qt XML "
                       "with the storage's load or store, or bare SQL), in the same run.")
            .arg(kCards)
            .arg(kMedia)
            .arg(kLines)
            .arg(kCollection));
}
