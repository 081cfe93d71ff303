#include "ZRAnswerInputItem.h"
#include "ZRCardHtmlReferences.h"
#include "ZRCategory.h"
#include "ZRCsvCardHtml.h"
#include "ZRDatabase.h"
#include "ZREnumMapping.h"
#include "ZRExchangeHtmlPage.h"
#include "ZRFileCard.h"
#include "ZRHtmlProcessor.h"
#include "ZRIODevice.h"
#include "ZRImportedMediaFiles.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaCopyRules.h"
#include "ZRMediaService.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRSettingsService.h"
#include "ZRTestDatabase.h"
#include "ZRTestPlainTexts.h"
#include "ZRTestSql.h"
#include "ZRTestSupport.h"
#include "ZRTestUsers.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRWebEngineTestMain.h"
#include "ZRXMLFile.h"
#include "ZRXMLImporter.h"
#include "ZRXMLReader.h"
#include "ZRXMLTypes.h"
#include "ZRXMLWriter.h"
#include "ZRXML_AnswerInputItem.h"
#include "ZRXML_Category.h"
#include "ZRXML_FileCard.h"
#include "ZRXML_Lesson.h"
#include "ZRXML_MCAnswer.h"
#include "ZRXML_Media.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

const QString kUser = QStringLiteral("xml@example.org");
const QString kId = QStringLiteral("0b6f2c4e-7a19-4d3b-8e5a-1c9d2f7b6a40");
constexpr int kUserKey = 1;

QString page(const QString& body)
{
    return QStringLiteral("<html><head></head><body>%1</body></html>").arg(body);
}

using ZRTestSupport::editorPage;

QByteArray pngBytes(const QColor& colour)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray plainOf(const QString& mediaFile)
{
    ZRIODevice device(mediaFile, nullptr, ZRIODevice::Enciphered);
    return device.open(QIODevice::ReadOnly) ? device.readAll() : QByteArray();
}

// What a reader returned; deletes it.
struct ReadResult
{
    QList<ZRBusinessLogicObject*> objects;
    QStringList copied;
    bool failed = false;
    ~ReadResult() { qDeleteAll(objects); }

    QList<ZRXML_Media*> media() const
    {
        QList<ZRXML_Media*> list;
        for (ZRBusinessLogicObject* object : objects) {
            if (auto* m = qobject_cast<ZRXML_Media*>(object)) {
                list << m;
            }
        }
        return list;
    }
    template <typename T>
    T* first() const
    {
        for (ZRBusinessLogicObject* object : objects) {
            if (auto* found = qobject_cast<T*>(object)) {
                return found;
            }
        }
        return nullptr;
    }
};

std::unique_ptr<ReadResult> readFile(const QString& path, int batchSize = 200)
{
    QFile file(path);
    ZRXMLReader reader(&file);
    reader.setBatchSize(batchSize);
    auto result = std::make_unique<ReadResult>();
    result->objects = reader.readAll();
    result->copied = reader.copiedFiles();
    result->failed = reader.failed();
    return result;
}

QString document(const QString& content)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZRXML>%1</ZRXML>\n")
        .arg(content);
}

// The element structure of an XML text: one line per element, indented by depth, with
// its attributes in order ("name=value"), and "#cdata" lines for CDATA sections.
QStringList structure(const QByteArray& xml)
{
    QStringList lines;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            QStringList attributes;
            for (const QXmlStreamAttribute& a : reader.attributes()) {
                attributes << a.name().toString() + QLatin1Char('=') + a.value().toString();
            }
            lines << QString(depth * 2, QLatin1Char(' ')) + reader.name().toString() +
                         (attributes.isEmpty()
                              ? QString()
                              : QLatin1Char(' ') + attributes.join(QLatin1Char(' ')));
            ++depth;
        } else if (reader.isEndElement()) {
            --depth;
        } else if (reader.isCDATA()) {
            lines << QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("#cdata");
        }
    }
    return lines;
}

// The texts of the CDATA sections of an XML text, in order.
QStringList cdataTexts(const QByteArray& xml)
{
    QStringList texts;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isCDATA()) {
            texts << reader.text().toString();
        }
    }
    return texts;
}

// Counts the connections made to it: a page that loads nothing makes none.
class ConnectionCounter : public QTcpServer
{
public:
    ConnectionCounter()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                ++connections;
                socket->close();
                socket->deleteLater();
            }
        });
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(serverPort()).arg(path);
    }
    int connections = 0;
};

} // namespace

class tst_XmlExchange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void exchangeListsAppendAndOwn();
    void exchangeCopiesTakeHeldTexts();

    void writerOrdersElementsAndNamesMedia_data();
    void writerOrdersElementsAndNamesMedia();
    void writerKeepsTextsWithOddFileNames();

    void readerFollowsTheFormat();
    void readerImportsMediaFromCardHtml();
    void batchesGiveTheSameResult();

    void hostileDocuments_data();
    void hostileDocuments();
    void pageRunsOnlyOurScripts();
    void fileReferenceTestAgreesWithThePage_data();
    void fileReferenceTestAgreesWithThePage();

    void roundTripThroughTheDatabase();
    void textsWithoutReferencesComeBackByteIdentical();
    void failingStoreLeavesNothing();
    void escapedTextsTakeTheWayOfSections();
    void storedTextsRunNothing();
    void mediaLessonWithoutItsMediumFailsTheImport_data();
    void mediaLessonWithoutItsMediumFailsTheImport();
    void endedImportLeavesNoMediaBehind_data();
    void endedImportLeavesNoMediaBehind();
    void encodingMismatchIsNamed();

private:
    QString makeDir(const QString& name);
    QString writeDocument(const QString& folder, const QString& xml,
                          const QString& name = QStringLiteral("doc.xml"));
    QString importToMediaFolder(const QString& mediaName, const QByteArray& bytes);
    int categoryIdByTitle(const QString& title);
    void loadTree(int categoryId, ZRCategory& category);

    ZRTestDatabase m_database;
    QTemporaryDir m_dir;
    std::unique_ptr<ZRHtmlProcessor> m_processor;
    std::unique_ptr<ZRExchangeHtmlPage> m_page;
    QString m_mediaFolder;
    int m_dirCount = 0;
};

void tst_XmlExchange::initTestCase()
{
    QVERIFY2(QDir::homePath().startsWith(QDir::tempPath()),
             "run through tests/sandbox-run (ctest does), not in the real home");
    ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
    QVERIFY(m_dir.isValid());
    QVERIFY(m_database.open());
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kUser, kId);
    ZRUserController::instance()->getCurrentUser()->setUsername(kUser);
    m_mediaFolder = ZRSettingsService::getMediaDirectory();
    m_processor = std::make_unique<ZRHtmlProcessor>();
}

void tst_XmlExchange::init()
{
    QVERIFY(m_database.clearContent());
    QDir folder(m_mediaFolder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        QVERIFY(folder.remove(name));
    }
}

void tst_XmlExchange::cleanupTestCase()
{
    m_page.reset();
    m_processor.reset();
    m_database.close();
}

QString tst_XmlExchange::makeDir(const QString& name)
{
    const QString path = m_dir.filePath(QStringLiteral("%1-%2").arg(++m_dirCount).arg(name));
    QDir().mkpath(path);
    return path;
}

QString tst_XmlExchange::writeDocument(const QString& folder, const QString& xml,
                                       const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name;
    ZRTestSupport::writeFile(path, xml.toUtf8());
    return path;
}

QString tst_XmlExchange::importToMediaFolder(const QString& mediaName, const QByteArray& bytes)
{
    const QString source = m_dir.filePath(QStringLiteral("source-") + mediaName);
    ZRTestSupport::writeFile(source, bytes);
    ZRMediaService service(ZRMediaService::ImportMode);
    service.openSourceAndTarget(source, mediaName, false);
    service.startCopyInBackground();
    return service.waitForCopyToEnd(60000) ? service.targetPath() : QString();
}

int tst_XmlExchange::categoryIdByTitle(const QString& title)
{
    QSqlQuery query(ZRTestDatabase::connection());
    query.prepare(QStringLiteral("SELECT id FROM ZRCategory WHERE title = ?"));
    query.addBindValue(title);
    return query.exec() && query.next() ? query.value(0).toInt() : 0;
}

void tst_XmlExchange::loadTree(int categoryId, ZRCategory& category)
{
    ZRUser user;
    user.setId(kUserKey);
    QVERIFY(ZRTestDatabase::database()->loadCategoryRecursive(user, categoryId, category));
    // The load brings the lesson trees with their cards and makes the user the
    // category's parent; the test keeps both.
    category.setParent(nullptr);
}

// The list properties: a write appends, skips other types and entries already there,
// and the lists free what they own; a read of plain entries makes exchange copies.
void tst_XmlExchange::exchangeListsAppendAndOwn()
{
    ZRXMLTypes::registerTypeNames();
    QVERIFY(QMetaType::type("ZRXML_MULTIPLECHOICEFILECARD_STAR") == qMetaTypeId<ZRXML_FileCard*>());

    QPointer<ZRXML_Lesson> lesson = new ZRXML_Lesson();
    QPointer<ZRXML_FileCard> card = new ZRXML_FileCard();
    QPointer<ZRXML_MCAnswer> option = new ZRXML_MCAnswer();
    QVERIFY(option->hasExplanation());
    {
        ZRXML_Category category;
        ZRXML_Category stray;
        const QVariantList lessons{QVariant::fromValue(lesson.data())};
        QVERIFY(category.setProperty("lesson", lessons));
        QVERIFY(category.setProperty("lesson", lessons));
        QCOMPARE(category.lessons().size(), 1);

        QVERIFY(lesson->setProperty("cards", QVariantList{QVariant::fromValue(&stray), QVariant(),
                                                          QVariant::fromValue(card.data())}));
        QCOMPARE(lesson->filecards().size(), 1);
        QVERIFY(card->setProperty("mcanswer", QVariantList{QVariant::fromValue(option.data())}));
        QCOMPARE(card->property("mcanswer").toList().size(), 1);
        QCOMPARE(card->property("mcanswer").toList().first().value<QObject*>(),
                 static_cast<QObject*>(option.data()));
        QCOMPARE(lesson->property("cards").toList().first().value<ZRXML_FileCard*>(), card.data());
        QVERIFY(option->setProperty("correct", true));
        QVERIFY(option->state());
    }
    // The category freed its lesson, the lesson its card, the card its option.
    QVERIFY(lesson.isNull());
    QVERIFY(card.isNull());
    QVERIFY(option.isNull());

    // Reading the cards of plain stored cards gives new copies, freed with the lesson.
    ZRXML_Lesson holder;
    auto* plain = new ZRFileCard();
    plain->setOrderID(7);
    holder.filecards().append(plain);
    const QVariantList first = holder.property("cards").toList();
    const QVariantList second = holder.property("cards").toList();
    auto* copy = first.first().value<ZRXML_FileCard*>();
    QVERIFY(copy != nullptr);
    QCOMPARE(copy->orderID(), 7);
    QVERIFY(copy != second.first().value<ZRXML_FileCard*>());
    QCOMPARE(copy->parent(), &holder);

    ZRXML_AnswerInputItem item;
    QVERIFY(item.setProperty("clozetext", QStringLiteral("a &lt; b")));
    QCOMPARE(item.answer(), QStringLiteral("a < b"));
    QVERIFY(ZRXML_Media().owner() == nullptr);
    QVERIFY(ZRXML_Media(ZRMedia(), nullptr).owner() == nullptr);
}

// Copies of stored objects take the held texts (an image-only option keeps its image),
// the exact card type and their options and input items.
void tst_XmlExchange::exchangeCopiesTakeHeldTexts()
{
    const QString imageOnly = page(QStringLiteral("<img src=\"zrimage_pic.png\">"));
    ZRFileCard source;
    source.setTypeValue(FILECARD_VOCABULARY);
    source.setQuestionHtml(page(QStringLiteral("<p>Frage</p>")));
    source.setCribHtml(imageOnly);
    auto* option = new ZRMultipleChoiceOption(&source);
    option->setAnswerHtml(imageOnly);
    option->setExplanationHtml(page(QStringLiteral("<p>weil</p>")));
    option->setState(true);
    source.addMultipleChoiceOption(option);
    auto* item = new ZRAnswerInputItem(&source);
    item->setAnswer(QStringLiteral("Haus"));
    item->setUuid(QStringLiteral("u-1"));
    source.addAnswerInputItem(item);

    const int conversionsBefore = m_processor->pageStepCount();
    ZRXML_FileCard copy(source);
    QCOMPARE(m_processor->pageStepCount(), conversionsBefore);
    QCOMPARE(copy.typeValue(), int(FILECARD_VOCABULARY));
    QCOMPARE(copy.questionHtml(), source.questionHtml());
    QCOMPARE(copy.cribHtml(), imageOnly);
    QCOMPARE(copy.multipleChoiceOptions().size(), 1);
    auto* copiedOption = qobject_cast<ZRXML_MCAnswer*>(copy.multipleChoiceOptions().first());
    QVERIFY(copiedOption != nullptr);
    QCOMPARE(copiedOption->answerHtml(), imageOnly);
    QCOMPARE(copiedOption->explanationHtml(), option->explanationHtml());
    QVERIFY(copiedOption->state());
    QCOMPARE(copiedOption->parent(), &copy);
    QCOMPARE(copy.answerInputItems().size(), 1);
    QCOMPARE(copy.answerInputItems().first()->uuid(), QStringLiteral("u-1"));

    ZRMedia media;
    media.setTypeValue(IMAGE);
    media.setData(QByteArray("bytes"));
    media.setOriginalName(QStringLiteral("pic.png"));
    ZRXML_Media mediaCopy(media, nullptr);
    QCOMPARE(mediaCopy.mediaName(), media.mediaName());
    QCOMPARE(mediaCopy.data(), QByteArray("bytes"));
    QCOMPARE(mediaCopy.typeValue(), int(IMAGE));
}

void tst_XmlExchange::writerOrdersElementsAndNamesMedia_data()
{
    QTest::addColumn<bool>("userIds");
    QTest::newRow("without user ids") << false;
    QTest::newRow("with user ids") << true;
}

// The element order and attributes of the format, CDATA sections, the media file names
// (photo_0.png, photo_1.png, a_0.tar.gz beside existing files), no vocabulary card and
// no media lesson.
void tst_XmlExchange::writerOrdersElementsAndNamesMedia()
{
    QFETCH(bool, userIds);
    const QString folder = makeDir(QStringLiteral("export"));
    ZRTestSupport::writeFile(folder + QStringLiteral("/photo.png"), "old");
    ZRTestSupport::writeFile(folder + QStringLiteral("/a.tar.gz"), "old");

    ZRMedia first;
    first.setMediaName(QStringLiteral("m1.png"));
    first.setOriginalName(QStringLiteral("photo.png"));
    first.setTypeValue(IMAGE);
    first.setData(pngBytes(Qt::red));
    ZRMedia second;
    second.setMediaName(QStringLiteral("m2.png"));
    second.setOriginalName(QStringLiteral("C:\\Bilder\\photo.png"));
    second.setTypeValue(IMAGE);
    second.setData(pngBytes(Qt::blue));
    ZRMedia archive;
    archive.setMediaName(QStringLiteral("m3"));
    archive.setOriginalName(QStringLiteral("a.tar.gz"));
    archive.setTypeValue(ATTACHMENT);

    ZRCategory category;
    category.setTitle(QStringLiteral("Kategorie"));
    category.setUserCategoryID(QStringLiteral("uc"));
    ZRLesson* lesson = category.createLesson(QStringLiteral("Lektion & <mehr>"));
    lesson->setUserLessonID(QStringLiteral("ul"));
    auto* text = new ZRFileCard();
    text->setOrderID(0);
    text->setUserCardID(QStringLiteral("c0"));
    text->setQuestionHtml(page(QStringLiteral("<p>Q <img src=\"zrimage_m1.png\"></p>")));
    text->setAnswerHtml(page(QStringLiteral("<p>A</p>")));
    lesson->filecards().append(text);
    auto* choice = new ZRFileCard();
    choice->setTypeValue(FILECARD_MULTIPLECHOICE);
    choice->setOrderID(1);
    choice->setQuestionHtml(page(QStringLiteral("<p>Welche?</p>")));
    choice->setAnswerHtml(page(QStringLiteral("<p>never written</p>")));
    for (bool right : {true, false}) {
        auto* option = new ZRMultipleChoiceOption(choice);
        option->setState(right);
        option->setAnswerHtml(right ? page(QStringLiteral("<img src=\"zrimage_m2.png\">"))
                                    : page(QStringLiteral("<p>nein</p>")));
        choice->addMultipleChoiceOption(option);
    }
    lesson->filecards().append(choice);
    auto* cloze = new ZRFileCard();
    cloze->setTypeValue(FILECARD_CLOZE);
    cloze->setOrderID(2);
    cloze->setDisplayType(DISPLAY_ORDER);
    cloze->setCasesensitive(true);
    cloze->setQuestionHtml(page(QStringLiteral("<p>never written</p>")));
    cloze->setAnswerHtml(page(QStringLiteral("<p>Das <img src=\"input_1_Haus\"></p>")));
    auto* item = new ZRAnswerInputItem(cloze);
    item->setAnswer(QStringLiteral("Haus"));
    item->setUuid(QStringLiteral("u1"));
    item->setOrderID(0);
    cloze->addAnswerInputItem(item);
    lesson->filecards().append(cloze);
    auto* vocabulary = new ZRFileCard();
    vocabulary->setTypeValue(FILECARD_VOCABULARY);
    vocabulary->setQuestionHtml(page(QStringLiteral("<p>vocab</p>")));
    lesson->filecards().append(vocabulary);
    auto* mediaLesson = new ZRLesson();
    mediaLesson->setTitle(QStringLiteral("Film"));
    mediaLesson->setMediaType(true);
    lesson->sublessons().append(mediaLesson);

    QBuffer output;
    output.open(QIODevice::WriteOnly);
    {
        ZRXMLWriter writer(&output);
        writer.setWriteUserIds(userIds);
        writer.setMediaFolder(folder);
        writer.setMediaList({&first, &second, &archive});
        writer.writeStart();
        writer.writeObject(&category);
        QCOMPARE(writer.fileNames().value(QStringLiteral("m3")), QStringLiteral("a_0.tar.gz"));
        writer.writeEnd();
        QVERIFY2(writer.failures().isEmpty(), qPrintable(writer.failures().join('\n')));
    }
    const QByteArray xml = output.data();
    QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE ZRXML>\n<ZRXML>\n    <Category"));
    // What the writer writes is valid against the strict DTD the import tries first.
    {
        QTemporaryDir validationFolder;
        const QString path = validationFolder.filePath(QStringLiteral("cards.xml"));
        QVERIFY(ZRTestSupport::writeFile(path, xml));
        ZRXMLFile document(path);
        QVERIFY2(document.validateAgainstDtd(QString(), ZRXMLFile::dtdPaths().value(0)),
                 qPrintable(document.takeLastError()));
    }

    const QString uc = userIds ? QStringLiteral(" userCategoryID=uc") : QString();
    const QString ul = userIds ? QStringLiteral(" userLessonID=ul") : QString();
    const QString c0 = userIds ? QStringLiteral(" userCardID=c0") : QString();
    const QString cn = userIds ? QStringLiteral(" userCardID=") : QString();
    const QStringList expected{
        QStringLiteral("ZRXML"),
        QStringLiteral("  Category title=Kategorie") + uc,
        QStringLiteral("    Lesson title=Lektion & <mehr> orderID=0 mediaType=false "
                       "xmlUniqueMediaName= originalMediaName=") +
            ul,
        QStringLiteral("      Textfilecard orderID=0") + c0,
        QStringLiteral("        Question"),
        QStringLiteral("          #cdata"),
        QStringLiteral("        Answer"),
        QStringLiteral("          #cdata"),
        QStringLiteral("        Crib"),
        QStringLiteral("          #cdata"),
        QStringLiteral("      Multiplechoicefilecard orderID=1") + cn,
        QStringLiteral("        Question"),
        QStringLiteral("          #cdata"),
        QStringLiteral("        MCAnswers"),
        QStringLiteral("          MCAnswer correct=true"),
        QStringLiteral("            Answer"),
        QStringLiteral("              #cdata"),
        QStringLiteral("            Explanation"),
        QStringLiteral("              #cdata"),
        QStringLiteral("          MCAnswer correct=false"),
        QStringLiteral("            Answer"),
        QStringLiteral("              #cdata"),
        QStringLiteral("            Explanation"),
        QStringLiteral("              #cdata"),
        QStringLiteral("        Crib"),
        QStringLiteral("          #cdata"),
        QStringLiteral("      Clozefilecard orderID=2") + cn +
            QStringLiteral(" displayType=ORDER pretendPossibleAnswers=false casesensitive=true"),
        QStringLiteral("        Answer"),
        QStringLiteral("          #cdata"),
        QStringLiteral("        Crib"),
        QStringLiteral("          #cdata"),
        QStringLiteral("        InputAnswers"),
        QStringLiteral("          InputAnswer answer=Haus uuid=u1 orderID=0"),
    };
    QCOMPARE(structure(xml), expected);
    QVERIFY(xml.contains("<InputAnswer answer=\"Haus\" uuid=\"u1\" orderID=\"0\"/>"));
    QVERIFY(xml.contains("<Crib><![CDATA[]]></Crib>"));

    const QStringList texts = cdataTexts(xml);
    QCOMPARE(texts.at(0), page(QStringLiteral("<p>Q <img src=\"photo_0.png\"></p>")));
    // The image-only option exports with its image.
    QCOMPARE(texts.at(4), page(QStringLiteral("<img src=\"photo_1.png\">")));
    QCOMPARE(ZRTestSupport::readFile(folder + QStringLiteral("/photo_0.png")), pngBytes(Qt::red));
    QCOMPARE(ZRTestSupport::readFile(folder + QStringLiteral("/photo_1.png")), pngBytes(Qt::blue));
    QCOMPARE(ZRTestSupport::readFile(folder + QStringLiteral("/photo.png")), QByteArray("old"));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/a_0.tar.gz")));
    QVERIFY(!xml.contains("vocab"));
    QVERIFY(!xml.contains("Film"));
}

// File names with quotes and backslashes reach the page as data: the text keeps its
// content and refers to the file; audio becomes an object, a missing media the bare name.
void tst_XmlExchange::writerKeepsTextsWithOddFileNames()
{
    const QString folder = makeDir(QStringLiteral("odd"));
    ZRMedia image;
    image.setMediaName(QStringLiteral("i1.png"));
    image.setOriginalName(QStringLiteral("it's \"big\"\\"));
    image.setTypeValue(IMAGE);
    image.setData(pngBytes(Qt::green));
    ZRMedia quoted;
    quoted.setMediaName(QStringLiteral("i2.png"));
    quoted.setOriginalName(QStringLiteral("say \"hi\"');alert(1);.png"));
    quoted.setTypeValue(IMAGE);
    quoted.setData(pngBytes(Qt::yellow));
    ZRMedia sound;
    sound.setMediaName(QStringLiteral("s1"));
    sound.setOriginalName(QStringLiteral("ton.mp3"));
    sound.setTypeValue(AUDIO);
    QVERIFY(!importToMediaFolder(QStringLiteral("s1"), "sound bytes").isEmpty());

    ZRLesson lesson;
    lesson.setTitle(QStringLiteral("L"));
    auto* card = new ZRFileCard();
    card->setQuestionHtml(page(QStringLiteral(
        "<p><img src=\"zrimage_i2.png\"><img src=\"zraudio_s1\" width=\"20\" height=\"30\">"
        "<img src=\"zrvideo_gone\"></p>")));
    lesson.filecards().append(card);

    QBuffer output;
    output.open(QIODevice::WriteOnly);
    ZRXMLWriter writer(&output);
    writer.setMediaFolder(folder);
    writer.setMediaList({&image, &quoted, &sound});
    writer.writeStart();
    writer.writeObject(&lesson);
    // The first name ends in a backslash: its last part is empty, so its media name is used.
    QCOMPARE(writer.fileNames().value(QStringLiteral("i1.png")), QStringLiteral("i1.png"));
    writer.writeEnd();
    QCOMPARE(cdataTexts(output.data()).first(),
             page(QStringLiteral("<p><img src=\"say &quot;hi&quot;');alert(1);.png\">"
                                 "<object data=\"ton.mp3\" width=\"20\" height=\"30\" "
                                 "type=\"audio\"></object>"
                                 "<object data=\"gone\" type=\"video\"></object></p>")));
    QCOMPARE(ZRTestSupport::readFile(folder + QStringLiteral("/ton.mp3")),
             QByteArray("sound bytes"));
    QCOMPARE(ZRTestSupport::filesBelow(folder),
             QStringList({QStringLiteral("i1.png"), QStringLiteral("say \"hi\"');alert(1);.png"),
                          QStringLiteral("ton.mp3")}));
}

// The reader's mapping: objects by exact tag, wrappers passed through, joined CDATA,
// the casesensitive rules, attributes of other names refused, media of each subtree
// before its object.
void tst_XmlExchange::readerFollowsTheFormat()
{
    const QString folder = makeDir(QStringLiteral("format"));
    ZRTestSupport::writeFile(folder + QStringLiteral("/p.png"), pngBytes(Qt::red));
    const QString xml = document(QStringLiteral(
        "<MCAnswer><Answer><![CDATA[<p><img src=\"p.png\"></p>]]></Answer></MCAnswer>"
        "<Lesson title=\"Eins\" orderID=\"4\" foo=\"bar\">"
        "  <Multiplechoicefilecard orderID=\"3\">"
        "    <Question><![CDATA[<p>a]]]]><![CDATA[>b</p>]]></Question>"
        "    <MCAnswer correct=\"true\"><Answer><![CDATA[<img src=\"p.png\">]]></Answer></MCAnswer>"
        "  </Multiplechoicefilecard>"
        "  <Clozefilecard casesensitive=\"false\">"
        "    <casesensitive><![CDATA[false]]></casesensitive>"
        "    <InputAnswers><InputAnswer uuid=\"x\"><![CDATA[a<b]]></InputAnswer></InputAnswers>"
        "  </Clozefilecard>"
        "  <Clozefilecard "
        "casesensitive=\"true\"><casesensitive>false</casesensitive></Clozefilecard>"
        "  <textfilecard orderID=\"9\"/>"
        "</Lesson>"
        "<Category title=\"Zwei\"><Lesson title=\"Innen\" mediaType=\"True\"/></Category>"
        "<Unknown/>"));
    auto result = readFile(writeDocument(folder, xml));
    QVERIFY(!result->failed);
    QCOMPARE(result->objects.size(), 4);
    // An image in an option read before any card has no card to belong to: dropped.
    auto* loose = qobject_cast<ZRXML_MCAnswer*>(result->objects.at(0));
    auto* media = qobject_cast<ZRXML_Media*>(result->objects.at(1));
    auto* lesson = qobject_cast<ZRXML_Lesson*>(result->objects.at(2));
    auto* category = qobject_cast<ZRXML_Category*>(result->objects.at(3));
    QVERIFY(loose && media && lesson && category);
    QCOMPARE(loose->answerHtml(), page(QStringLiteral("<p></p>")));

    // The lower-case card is a plain element of the lesson: its orderID becomes the lesson's.
    QCOMPARE(lesson->title(), QStringLiteral("Eins"));
    QCOMPARE(lesson->orderID(), 9);
    QCOMPARE(lesson->filecards().size(), 3);
    ZRFileCard* choice = lesson->filecards().at(0);
    QCOMPARE(choice->typeValue(), int(FILECARD_MULTIPLECHOICE));
    // A text that names no file is kept as the joined sections hold it.
    QCOMPARE(choice->questionHtml(), QStringLiteral("<p>a]]>b</p>"));
    QCOMPARE(choice->multipleChoiceOptions().size(), 1);
    QVERIFY(choice->multipleChoiceOptions().first()->state());
    QCOMPARE(choice->multipleChoiceOptions().first()->answerHtml(),
             page(QStringLiteral("<img src=\"zrimage_%1\">").arg(media->mediaName())));
    QCOMPARE(media->owner(), choice);
    QCOMPARE(media->data(), pngBytes(Qt::red));
    QCOMPARE(media->originalName(), QStringLiteral("p.png"));
    QVERIFY(media->mediaName().endsWith(QLatin1String(".png")));

    ZRFileCard* cloze = lesson->filecards().at(1);
    QVERIFY(cloze->casesensitive());
    QCOMPARE(cloze->answerInputItems().size(), 1);
    QCOMPARE(cloze->answerInputItems().first()->answer(), QStringLiteral("a<b"));
    QVERIFY(!lesson->filecards().at(2)->casesensitive());

    QCOMPARE(category->lessons().size(), 1);
    QVERIFY(category->lessons().first()->mediaType());
    QVERIFY(result->copied.isEmpty());
}

// Images, sounds and videos that card texts name are imported and the references become
// placeholders; missing files, unknown types, input gaps and placeholders are handled
// as the format says.
void tst_XmlExchange::readerImportsMediaFromCardHtml()
{
    const QString folder = makeDir(QStringLiteral("media"));
    QDir().mkpath(folder + QStringLiteral("/sub"));
    QImage(2, 2, QImage::Format_RGB32).save(folder + QStringLiteral("/sub/bild.gif"), "PNG");
    ZRTestSupport::writeFile(folder + QStringLiteral("/ton.mp3"), "sound");
    ZRTestSupport::writeFile(folder + QStringLiteral("/film.mp4"), "film");
    ZRTestSupport::writeFile(folder + QStringLiteral("/doc.pdf"), "pdf");
    const QString absoluteFilm = folder + QStringLiteral("/film.mp4");
    const QString text =
        QStringLiteral(
            "<p><IMG SRC=\"sub/bild.gif\"><img src=\"fehlt.png\"><img src=\"input_2_1\">"
            "<img src=\"zrimage_x.png\"><embed src=\"ton.mp3\" type=\"audio/mpeg\" width=\"9\">"
            "<object data=\"%1\" type=\"Video/MP4\" width=\"5\" height=\"6\"></object>"
            "<object data=\"doc.pdf\" type=\"application/pdf\"></object></p>")
            .arg(absoluteFilm.toHtmlEscaped());
    const QString xml = document(
        QStringLiteral("<Lesson title=\"M\"><Textfilecard><Question><![CDATA[%1]]></Question>"
                       "<Answer><![CDATA[<p>plain</p>]]></Answer>"
                       "<Crib><![CDATA[<p><img src=\"sub/bild.gif\"></p>]]></Crib>"
                       "</Textfilecard></Lesson>")
            .arg(text));
    auto result = readFile(writeDocument(folder, xml));
    QVERIFY(!result->failed);
    const QList<ZRXML_Media*> media = result->media();
    // Image, embed (audio), object (video), and the crib's image once more.
    QCOMPARE(media.size(), 4);
    QCOMPARE(media.at(0)->typeValue(), int(IMAGE));
    QCOMPARE(media.at(1)->typeValue(), int(VIDEO));
    QCOMPARE(media.at(2)->typeValue(), int(AUDIO));
    QCOMPARE(media.at(3)->typeValue(), int(IMAGE));
    QVERIFY(media.at(0)->mediaName() != media.at(3)->mediaName());
    QCOMPARE(media.at(1)->originalName(), QStringLiteral("film.mp4"));
    QCOMPARE(media.at(2)->originalName(), QStringLiteral("ton.mp3"));
    auto* lesson = result->first<ZRXML_Lesson>();
    ZRFileCard* card = lesson->filecards().first();
    QCOMPARE(card->questionHtml(),
             page(QStringLiteral("<p><img src=\"zrimage_%1\"><img src=\"input_2_1\">"
                                 "<img src=\"zrimage_x.png\"><img src=\"zraudio_%3\" width=\"9\">"
                                 "<img src=\"zrvideo_%2\" width=\"5\" height=\"6\"></p>")
                      .arg(media.at(0)->mediaName(), media.at(1)->mediaName(),
                           media.at(2)->mediaName())));
    QCOMPARE(card->answerHtml(), QStringLiteral("<p>plain</p>"));
    for (ZRXML_Media* m : media) {
        QCOMPARE(m->owner(), card);
    }
    // Sound and video lie enciphered in the media folder under names no row holds until
    // the import has committed.
    QCOMPARE(result->copied.size(), 2);
    const QSqlDatabase connection = ZRTestDatabase::connection();
    QCOMPARE(plainOf(m_mediaFolder + QLatin1Char('/') +
                     ZRImportedMediaFiles::stagedName(connection, media.at(1)->mediaName())),
             QByteArray("film"));
    QCOMPARE(plainOf(m_mediaFolder + QLatin1Char('/') +
                     ZRImportedMediaFiles::stagedName(connection, media.at(2)->mediaName())),
             QByteArray("sound"));
    QVERIFY(!QFile::exists(m_mediaFolder + QLatin1Char('/') + media.at(1)->mediaName()));
}

// Texts through the page in batches give exactly what one text at a time gives.
void tst_XmlExchange::batchesGiveTheSameResult()
{
    const QString folder = makeDir(QStringLiteral("batches"));
    ZRTestSupport::writeFile(folder + QStringLiteral("/a.png"), pngBytes(Qt::red));
    QString cards;
    for (int i = 0; i < 12; ++i) {
        cards += QStringLiteral("<Textfilecard orderID=\"%1\"><Question><![CDATA[<p>F%1 %2</p>]]>"
                                "</Question><Answer><![CDATA[<p>A%1</p>]]></Answer>"
                                "<Crib><![CDATA[]]></Crib></Textfilecard>")
                     .arg(i)
                     .arg(i % 3 == 0   ? QStringLiteral("<img src=\"a.png\">")
                          : i % 3 == 1 ? QStringLiteral("<img src=\"none.png\">")
                                       : QString());
    }
    const QString path = writeDocument(
        folder, document(QStringLiteral("<Lesson title=\"B\">%1</Lesson>").arg(cards)));
    auto describe = [](const ReadResult& result) {
        QStringList lines;
        QHash<QString, QString> names;
        for (ZRXML_Media* m : result.media()) {
            names.insert(m->mediaName(), QStringLiteral("media%1").arg(names.size()));
            lines << QStringLiteral("media %1 owner %2")
                         .arg(m->typeValue())
                         .arg(m->owner()->orderID());
        }
        for (ZRFileCard* card : result.first<ZRXML_Lesson>()->filecards()) {
            QString line = card->questionHtml() + QLatin1Char('|') + card->answerHtml() +
                           QLatin1Char('|') + card->cribHtml();
            for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
                line.replace(it.key(), it.value());
            }
            lines << line;
        }
        return lines;
    };
    auto single = readFile(path, 1);
    auto batched = readFile(path, 5);
    QCOMPARE(describe(*batched), describe(*single));
    QCOMPARE(single->media().size(), 4);
    QVERIFY(describe(*single).contains(page(QStringLiteral("<p>F1 </p>")) + QLatin1Char('|') +
                                       QStringLiteral("<p>A1</p>") + QLatin1Char('|')));
}

void tst_XmlExchange::hostileDocuments_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("failed");

    auto card = [](const QString& question) {
        return QStringLiteral("<Lesson title=\"H\"><Textfilecard><Question><![CDATA[%1]]>"
                              "</Question></Textfilecard></Lesson>")
            .arg(question);
    };
    QTest::newRow("img src ../") << card(QStringLiteral("<img src=\"../secret/s.png\">")) << false;
    QTest::newRow("img src absolute")
        << card(QStringLiteral("<img src=\"SECRET/s.png\">")) << false;
    QTest::newRow("embed src ../")
        << card(QStringLiteral("<embed src=\"sub/../../secret/s.mp3\" type=\"audio/mpeg\">"))
        << false;
    QTest::newRow("object data absolute")
        << card(QStringLiteral("<object data=\"SECRET/s.mp3\" type=\"audio\"></object>")) << false;
    QTest::newRow("img through a link")
        << card(QStringLiteral("<img src=\"link/s.png\">")) << false;
    // A media lesson without its medium fails the whole reading.
    QTest::newRow("media lesson ../")
        << QStringLiteral("<Lesson title=\"M\" mediaType=\"true\" xmlUniqueMediaName=\"../x\" "
                          "originalMediaName=\"../secret/s.mp3\"/>")
        << true;
    QTest::newRow("media lesson absolute, unique name ../x")
        << QStringLiteral("<Lesson title=\"M\" mediaType=\"true\" xmlUniqueMediaName=\"../x\" "
                          "originalMediaName=\"SECRET/s.mp3\"/>")
        << true;
    QTest::newRow("protected attributes")
        << QStringLiteral("<Category title=\"C\" id=\"77\" cloudID=\"5\" status=\"REMOVED\" "
                          "changed=\"true\"><Lesson title=\"L\" id=\"78\" cloudID=\"6\" "
                          "status=\"REMOVED\" lastModified=\"1\"><Textfilecard id=\"79\" "
                          "cloudID=\"7\" status=\"REMOVED\" type=\"VOCABULARY\" "
                          "lesson_ref=\"3\"/></Lesson></Category>")
        << false;
    QTest::newRow("script and remote image")
        << card(QStringLiteral("<script>new Image().src='REMOTE/s';</script>"
                               "<img src=\"REMOTE/i.png\" onerror=\"fetch('REMOTE/e')\">"
                               "<iframe src=\"REMOTE/f\"></iframe>"
                               "<link rel=\"stylesheet\" href=\"REMOTE/c.css\">"))
        << false;
    QTest::newRow("lower-case card tag")
        << QStringLiteral(
               "<textfilecard orderID=\"1\"><Question><![CDATA[<img src=\"../secret/s.png\">]]>"
               "</Question></textfilecard>")
        << false;
    QTest::newRow("external entity in an attribute")
        << QStringLiteral("<Lesson title=\"&ext;\"/>") << true;
    QTest::newRow("external entity in a text")
        << QStringLiteral("<Lesson title=\"x\"><Textfilecard><Question>&ext;</Question>"
                          "<Answer><![CDATA[<p>A</p>]]></Answer></Textfilecard></Lesson>")
        << false;
    QTest::newRow("malformed") << QStringLiteral("<Lesson title=\"x\"><Textfilecard>") << true;
}

// Hostile documents read or write nothing outside the document's folder and the media
// folder, set no protected property, run nothing and reach no address.
void tst_XmlExchange::hostileDocuments()
{
    QFETCH(QString, content);
    QFETCH(bool, failed);
    ConnectionCounter server;
    QVERIFY(server.isListening());
    const QString base = makeDir(QStringLiteral("hostile"));
    const QString folder = base + QStringLiteral("/doc");
    const QString secret = base + QStringLiteral("/secret");
    QDir().mkpath(folder + QStringLiteral("/sub"));
    QDir().mkpath(secret);
    ZRTestSupport::writeFile(secret + QStringLiteral("/s.png"), pngBytes(Qt::black));
    ZRTestSupport::writeFile(secret + QStringLiteral("/s.mp3"), "secret sound");
    QVERIFY(QFile::link(secret, folder + QStringLiteral("/link")));
    content.replace(QStringLiteral("SECRET"), secret);
    content.replace(QStringLiteral("REMOTE"), server.url(QString()).chopped(1));
    QString xml = document(content);
    if (content.contains(QLatin1String("&ext;"))) {
        xml.replace(QStringLiteral("<ZRXML>"),
                    QStringLiteral("<!DOCTYPE ZRXML [<!ENTITY ext SYSTEM \"file://%1/s.mp3\">]>"
                                   "<ZRXML>")
                        .arg(secret));
    }
    const QString path = writeDocument(folder, xml);
    const QStringList outsideBefore = ZRTestSupport::filesBelow(base);

    auto result = readFile(path);
    QCOMPARE(result->failed, failed);
    QCOMPARE(ZRTestSupport::filesBelow(base), outsideBefore);
    for (ZRXML_Media* media : result->media()) {
        QVERIFY(media->data().isEmpty());
        QVERIFY(ZRMediaCopyRules::isPlainFileName(media->mediaName()));
        QVERIFY(media->mediaName() != QLatin1String("x"));
        QVERIFY(!media->originalName().contains(QLatin1Char('/')));
    }
    for (const QString& name : QDir(m_mediaFolder).entryList(QDir::Files | QDir::Hidden)) {
        QVERIFY2(plainOf(m_mediaFolder + QLatin1Char('/') + name).isEmpty(), qPrintable(name));
    }
    QVERIFY(result->copied.isEmpty());
    QVERIFY(QDir(m_dir.path()).entryList({QStringLiteral("x")}).isEmpty());

    for (ZRBusinessLogicObject* object : result->objects) {
        QCOMPARE(object->id(), 0);
        if (auto* category = qobject_cast<ZRCategory*>(object)) {
            QCOMPARE(category->cloudID(), 0);
            QVERIFY(category->status() != QLatin1String("REMOVED"));
            for (ZRLesson* lesson : category->lessons()) {
                QCOMPARE(lesson->id(), 0);
                QCOMPARE(lesson->cloudID(), 0);
                QVERIFY(lesson->status() != QLatin1String("REMOVED"));
                for (ZRFileCard* card : lesson->filecards()) {
                    QCOMPARE(card->id(), 0);
                    QCOMPARE(card->cloudID(), 0);
                    QCOMPARE(card->typeValue(), int(FILECARD_TEXT));
                    QCOMPARE(card->lesson_ref(), 0);
                }
            }
        }
        if (auto* lesson = qobject_cast<ZRLesson*>(object)) {
            QVERIFY(!lesson->title().contains(QLatin1String("secret")));
            QVERIFY(!lesson->mediaName().contains(QLatin1Char('/')));
            for (ZRFileCard* card : lesson->filecards()) {
                QVERIFY(!card->questionHtml().contains(QLatin1String("<img")));
                QVERIFY(!card->questionHtml().contains(secret));
            }
        }
    }
    // Nothing of the lower-case card became an object.
    if (content.startsWith(QLatin1String("<textfilecard"))) {
        QVERIFY(result->objects.isEmpty());
    }
    if (content.contains(server.url(QString()))) {
        // A request would have arrived by now: the page answers in far less.
        QTest::qWait(200);
    }
    QCOMPARE(server.connections, 0);
    // The server does count what reaches it.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QTRY_COMPARE(server.connections, 1);
}

// The page's own JavaScript is off and ours still runs.
void tst_XmlExchange::pageRunsOnlyOurScripts()
{
    ZRExchangeHtmlPage page;
    QJsonValue answer;
    QVERIFY(page.run(19900,
                     QJsonArray{QStringLiteral("<p onclick=\"x()\">a<script>document.body."
                                               "innerHTML='changed'</script></p>")},
                     answer));
    QVERIFY(!page.page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
    const QString html =
        answer.toArray().first().toObject().value(QStringLiteral("html")).toString();
    QVERIFY2(html.contains(QLatin1String("<p onclick=\"x()\">a<script>")), qPrintable(html));
    QVERIFY(!html.contains(QLatin1String("<body>changed")));
    QCOMPARE(page.scriptRuns(), 1);
}

void tst_XmlExchange::fileReferenceTestAgreesWithThePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("mayNameFile");
    // The img, embed and object elements the page's parse finds.
    QTest::addColumn<int>("found");
    const ZRCsvCardHtml csv(QFont(QStringLiteral("Arial"), 12));
    QTest::newRow("editor page") << editorPage(QStringLiteral("<p>Der <b>Apfel</b></p>")) << false
                                 << 0;
    QTest::newRow("editor page with an image")
        << editorPage(QStringLiteral("<p>Bild <img src=\"zrimage_a.png\" width=\"9\"></p>")) << true
        << 1;
    QTest::newRow("import page of a tag as text")
        << csv.toHtml(QStringLiteral("<img src=\"a.png\">")) << false << 0;
    QTest::newRow("upper case") << QStringLiteral("<IMG SRC=\"a.png\">") << true << 1;
    QTest::newRow("image is read as img")
        << QStringLiteral("<p><image src=\"a.png\"></p>") << true << 1;
    QTest::newRow("embed") << QStringLiteral("<EmBeD src=\"a.mp3\" type=\"audio\">") << true << 1;
    QTest::newRow("object") << QStringLiteral("<object data=\"a.mp4\"></object>") << true << 1;
    QTest::newRow("in noscript") << QStringLiteral("<noscript><img src=\"a.png\"></noscript>")
                                 << true << 1;
    QTest::newRow("escaped tag") << QStringLiteral("<p>&lt;img src=\"a.png\"&gt;</p>") << false
                                 << 0;
    QTest::newRow("references spell no tag")
        << QStringLiteral("<p>&#60;img src=\"a.png\"&#x3e; &#60;embed src=a.mp3></p>") << false
        << 0;
    QTest::newRow("blank after the bracket")
        << QStringLiteral("< img src=\"a.png\">") << false << 0;
    QTest::newRow("NUL in the name")
        << QStringLiteral("<i") + QChar(0) + QStringLiteral("mg src=a>") << false << 0;
    QTest::newRow("end tag only") << QStringLiteral("<p>a</img></embed></object></p>") << false
                                  << 0;
    QTest::newRow("other elements naming files")
        << QStringLiteral("<body background=\"b.png\"><a href=\"a.png\">a</a>"
                          "<iframe src=\"f.html\"></iframe><video src=\"v.mp4\"></video>"
                          "<p style=\"background:url(c.png)\">c</p></body>")
        << false << 0;
    // The quick test may say yes where the page finds none.
    QTest::newRow("tag in a comment")
        << QStringLiteral("<!-- <img src=\"a.png\"> -->") << true << 0;
    QTest::newRow("tag in an attribute") << QStringLiteral("<p title=\"<img>\">t</p>") << true << 0;
    QTest::newRow("svg image") << QStringLiteral("<svg><image href=\"a.png\"/></svg>") << true << 0;
    QTest::newRow("template") << QStringLiteral("<template><img src=\"a.png\"></template>") << true
                              << 0;
}

// The quick test says "may name a file" for every text in which the page's parse finds an
// element that names one, whatever the way it is written.
void tst_XmlExchange::fileReferenceTestAgreesWithThePage()
{
    QFETCH(QString, text);
    QFETCH(bool, mayNameFile);
    QFETCH(int, found);
    QCOMPARE(ZRCardHtmlReferences::mayNameFile(text), mayNameFile);
    if (!m_page) {
        m_page = std::make_unique<ZRExchangeHtmlPage>();
    }
    QJsonValue answer;
    QVERIFY(m_page->run(19900, QJsonArray{text}, answer));
    const QJsonArray elements =
        answer.toArray().first().toObject().value(QStringLiteral("elements")).toArray();
    QCOMPARE(elements.size(), found);
}

// A category with lessons, a sub-lesson, cards of every exported type and image, audio
// and video media goes out and comes back equal card by card, media bytes included.
void tst_XmlExchange::roundTripThroughTheDatabase()
{
    ZRDatabase* database = ZRTestDatabase::database();
    const QByteArray imageBytes = pngBytes(Qt::magenta);
    const QByteArray soundBytes = QByteArray("ID3-less sound ").repeated(3000);
    const QByteArray videoBytes = QByteArray("video frames ").repeated(5000);

    // The original tree, stored as an import stores it.
    auto* category = new ZRXML_Category();
    category->setTitle(QStringLiteral("Runde"));
    auto* lesson = new ZRXML_Lesson();
    lesson->setTitle(QStringLiteral("Erste"));
    category->lessons().append(lesson);
    auto* sublesson = new ZRXML_Lesson();
    sublesson->setTitle(QStringLiteral("Unter"));
    lesson->sublessons().append(sublesson);
    auto* second = new ZRXML_Lesson();
    second->setTitle(QStringLiteral("Zweite"));
    second->setOrderID(1);
    category->lessons().append(second);

    auto* image = new ZRXML_Media();
    image->appendImageFormatExtension(ZRMedia::PNG);
    image->setTypeValue(IMAGE);
    image->setData(imageBytes);
    image->setOriginalName(QStringLiteral("bild.png"));
    auto* sound = new ZRXML_Media();
    sound->setTypeValue(AUDIO);
    sound->setOriginalName(QStringLiteral("ton.mp3"));
    auto* video = new ZRXML_Media();
    video->setTypeValue(VIDEO);
    video->setOriginalName(QStringLiteral("film.mp4"));
    QVERIFY(!importToMediaFolder(sound->mediaName(), soundBytes).isEmpty());
    QVERIFY(!importToMediaFolder(video->mediaName(), videoBytes).isEmpty());

    auto* text = new ZRXML_FileCard();
    text->setQuestionHtml(
        page(QStringLiteral(
                 "<p title=\"a]]>b\">1 &lt; 2 &amp;amp; Привет 日本語 <img src=\"zrimage_%1\"></p>")
                 .arg(image->mediaName())));
    text->setAnswerHtml(page(QStringLiteral("<p><img src=\"zraudio_%1\" width=\"24\" "
                                            "height=\"24\"><img src=\"zrvideo_%2\" width=\"320\" "
                                            "height=\"200\"></p>")
                                 .arg(sound->mediaName(), video->mediaName())));
    text->setCribHtml(QString());
    lesson->filecards().append(text);
    image->setOwner(text);
    sound->setOwner(text);
    video->setOwner(text);

    auto* choice = new ZRXML_FileCard();
    choice->setTypeValue(FILECARD_MULTIPLECHOICE);
    choice->setOrderID(1);
    choice->setQuestionHtml(page(QStringLiteral("<p>Welche ist richtig?</p>")));
    choice->setCribHtml(page(QStringLiteral("<p>Tipp</p>")));
    auto* pictured = new ZRXML_MCAnswer();
    pictured->setState(true);
    pictured->setAnswerHtml(
        page(QStringLiteral("<img src=\"zrimage_%1\">").arg(image->mediaName())));
    pictured->setExplanationHtml(page(QStringLiteral("<p>weil</p>")));
    auto* wrong = new ZRXML_MCAnswer();
    wrong->setAnswerHtml(page(QStringLiteral("<p>nein</p>")));
    choice->appendOptions({QVariant::fromValue(pictured), QVariant::fromValue(wrong)});
    lesson->filecards().append(choice);

    auto* cloze = new ZRXML_FileCard();
    cloze->setTypeValue(FILECARD_CLOZE);
    cloze->setDisplayType(DISPLAY_MATCH);
    cloze->setPretendPossibleAnswers(true);
    cloze->setAnswerHtml(page(QStringLiteral("<p>Das <img src=\"input_1_Haus\"> ist</p>")));
    auto* item = new ZRXML_AnswerInputItem();
    item->setAnswer(QStringLiteral("a<b ]]> c"));
    item->setUuid(QStringLiteral("1"));
    cloze->appendInputItems({QVariant::fromValue(item)});
    sublesson->filecards().append(cloze);

    QList<ZRBusinessLogicObject*> original{image, sound, video, category};
    QVERIFY(database->storeBusinessLogicListRecursive(original, kUserKey, 0));
    const QString imageName = image->mediaName();
    const QString soundName = sound->mediaName();
    const QString videoName = video->mediaName();
    qDeleteAll(original);

    // Export as the export dialog does: load the tree and its media, write, free.
    const int originalId = categoryIdByTitle(QStringLiteral("Runde"));
    QVERIFY(originalId > 0);
    ZRCategory stored;
    loadTree(originalId, stored);
    QList<ZRMedia*> storedMedia;
    QVERIFY(database->loadAllMediaForCategory(originalId, storedMedia));
    QCOMPARE(storedMedia.size(), 3);
    const QString folder = makeDir(QStringLiteral("roundtrip"));
    QFile xmlFile(folder + QStringLiteral("/runde.xml"));
    QVERIFY(xmlFile.open(QIODevice::WriteOnly));
    {
        ZRXMLWriter writer(&xmlFile);
        writer.setMediaFolder(folder);
        writer.setMediaList(storedMedia);
        writer.writeStart();
        writer.writeObject(&stored);
        writer.writeEnd();
        QVERIFY2(writer.failures().isEmpty(), qPrintable(writer.failures().join('\n')));
    }
    qDeleteAll(storedMedia);
    xmlFile.close();
    QCOMPARE(ZRTestSupport::readFile(folder + QStringLiteral("/film.mp4")), videoBytes);

    // Import it back.
    QFile readBack(xmlFile.fileName());
    ZRXMLImporter importer(&readBack);
    QVERIFY2(importer.importInto(kUserKey, 0), qPrintable(importer.failure()));
    QCOMPARE(importer.storedMedia(), 4);
    const int importedId = categoryIdByTitle(QStringLiteral("Runde 1"));
    QVERIFY(importedId > 0);
    ZRCategory imported;
    loadTree(importedId, imported);
    QList<ZRMedia*> importedMedia;
    QVERIFY(database->loadAllMediaForCategory(importedId, importedMedia));

    // New media names map back to the old ones by their bytes' kind and original name.
    QHash<QString, QString> oldNameOf;
    for (ZRMedia* media : importedMedia) {
        if (media->typeValue() == IMAGE) {
            QCOMPARE(media->data(), imageBytes);
            QCOMPARE(media->originalName(), QStringLiteral("bild.png"));
            oldNameOf.insert(media->mediaName(), imageName);
        } else {
            const QString file = m_mediaFolder + QLatin1Char('/') + media->mediaName();
            QCOMPARE(plainOf(file), media->typeValue() == AUDIO ? soundBytes : videoBytes);
            oldNameOf.insert(media->mediaName(),
                             media->typeValue() == AUDIO ? soundName : videoName);
        }
        QVERIFY(!QList<QString>({imageName, soundName, videoName}).contains(media->mediaName()));
    }
    qDeleteAll(importedMedia);
    QCOMPARE(oldNameOf.size(), 4);
    auto renamed = [&](QString html) {
        for (auto it = oldNameOf.constBegin(); it != oldNameOf.constEnd(); ++it) {
            html.replace(it.key(), it.value());
        }
        return html;
    };
    auto describe = [&](ZRCategory& tree, bool mapNames) {
        QStringList lines;
        std::function<void(ZRLesson*, int)> walk = [&](ZRLesson* l, int depth) {
            lines << QStringLiteral("%1lesson %2 %3")
                         .arg(QString(depth, QLatin1Char(' ')), l->title())
                         .arg(l->orderID());
            for (ZRFileCard* c : l->filecards()) {
                QStringList parts{QString::number(c->typeValue()),
                                  QString::number(c->orderID()),
                                  c->questionHtml(),
                                  c->answerHtml(),
                                  c->cribHtml(),
                                  c->displayType(),
                                  QString::number(c->pretendPossibleAnswers())};
                for (ZRMultipleChoiceOption* o : c->multipleChoiceOptions()) {
                    parts << QString::number(o->state()) + o->answerHtml() + o->explanationHtml();
                }
                for (ZRAnswerInputItem* i : c->answerInputItems()) {
                    parts << i->answer() + QLatin1Char('/') + i->uuid();
                }
                const QString line = parts.join(QLatin1Char('|'));
                lines << (mapNames ? renamed(line) : line);
            }
            for (ZRLesson* s : l->sublessons()) {
                walk(s, depth + 1);
            }
        };
        for (ZRLesson* l : tree.lessons()) {
            walk(l, 0);
        }
        return lines;
    };
    const QStringList before = describe(stored, false);
    QCOMPARE(before.size(), 6);
    QCOMPARE(describe(imported, true), before);
}

// Card texts as the editor and the delimited-text import write them (pages with their
// style header) that name no file go out through an export and come back through an import
// byte for byte; only the texts that name a file go through the hidden page, one batch on
// each way. The plain texts stored beside every text are those of its HTML.
void tst_XmlExchange::textsWithoutReferencesComeBackByteIdentical()
{
    auto* image = new ZRXML_Media();
    image->appendImageFormatExtension(ZRMedia::PNG);
    image->setTypeValue(IMAGE);
    image->setData(pngBytes(Qt::cyan));
    image->setOriginalName(QStringLiteral("apfel.png"));
    const ZRCsvCardHtml csv(QFont(QStringLiteral("Arial"), 12));
    const QStringList texts{
        editorPage(QStringLiteral("<p>Der <b>Apfel</b> &amp; die Birne</p><p>zweite Zeile</p>")),
        editorPage(QStringLiteral("<ul><li>eins</li><li>zwei &lt;img&gt;</li></ul>")),
        editorPage(QStringLiteral("<table><tr><td>Kopf</td><td>Zeile</td></tr></table>")),
        editorPage(QString()),
        QStringLiteral("<p title=\"a]]>b\">Zitat ]]> und Привет</p>"),
        csv.toHtml(QStringLiteral("Wort; \"Zitat\"\nzweite Zeile")),
    };
    const QString pictured = editorPage(
        QStringLiteral("<p>Was ist das? <img src=\"zrimage_%1\"></p>").arg(image->mediaName()));

    auto* category = new ZRXML_Category();
    category->setTitle(QStringLiteral("Bytes"));
    auto* lesson = new ZRXML_Lesson();
    lesson->setTitle(QStringLiteral("Wörter"));
    category->lessons().append(lesson);
    auto* first = new ZRXML_FileCard();
    first->setQuestionHtml(pictured);
    first->setAnswerHtml(texts.at(0));
    first->setCribHtml(texts.at(1));
    lesson->filecards().append(first);
    image->setOwner(first);
    auto* second = new ZRXML_FileCard();
    second->setOrderID(1);
    second->setQuestionHtml(texts.at(2));
    second->setAnswerHtml(texts.at(3));
    second->setCribHtml(texts.at(4));
    lesson->filecards().append(second);
    auto* choice = new ZRXML_FileCard();
    choice->setTypeValue(FILECARD_MULTIPLECHOICE);
    choice->setOrderID(2);
    choice->setQuestionHtml(texts.at(5));
    auto* right = new ZRXML_MCAnswer();
    right->setState(true);
    right->setAnswerHtml(texts.at(0));
    right->setExplanationHtml(texts.at(4));
    auto* wrong = new ZRXML_MCAnswer();
    wrong->setAnswerHtml(texts.at(5));
    choice->appendOptions({QVariant::fromValue(right), QVariant::fromValue(wrong)});
    lesson->filecards().append(choice);
    const QString imageName = image->mediaName();
    QList<ZRBusinessLogicObject*> original{image, category};
    QVERIFY(ZRTestDatabase::database()->storeBusinessLogicListRecursive(original, kUserKey, 0));
    qDeleteAll(original);

    ZRCategory stored;
    loadTree(categoryIdByTitle(QStringLiteral("Bytes")), stored);
    QList<ZRMedia*> media;
    QVERIFY(ZRTestDatabase::database()->loadAllMediaForCategory(stored.id(), media));
    const QString folder = makeDir(QStringLiteral("bytes"));
    QFile xmlFile(folder + QStringLiteral("/bytes.xml"));
    QVERIFY(xmlFile.open(QIODevice::WriteOnly));
    {
        const int runsBefore = m_processor->exchangePage()->scriptRuns();
        ZRXMLWriter writer(&xmlFile);
        writer.setMediaFolder(folder);
        writer.setMediaList(media);
        writer.writeStart();
        writer.writeObject(&stored);
        writer.writeEnd();
        QVERIFY2(writer.failures().isEmpty(), qPrintable(writer.failures().join('\n')));
        QCOMPARE(m_processor->exchangePage()->scriptRuns() - runsBefore, 1);
    }
    qDeleteAll(media);
    xmlFile.close();
    {
        // The image text once to find its media, once to rewrite it.
        QFile file(xmlFile.fileName());
        const int readRunsBefore = m_processor->exchangePage()->scriptRuns();
        ZRXMLReader reader(&file);
        const QList<ZRBusinessLogicObject*> objects = reader.readAll();
        QVERIFY(!reader.failed());
        QCOMPARE(m_processor->exchangePage()->scriptRuns() - readRunsBefore, 2);
        qDeleteAll(objects);
    }

    QFile readBack(xmlFile.fileName());
    ZRXMLImporter importer(&readBack);
    QVERIFY2(importer.importInto(kUserKey, 0), qPrintable(importer.failure()));
    ZRCategory imported;
    loadTree(categoryIdByTitle(QStringLiteral("Bytes 1")), imported);
    QCOMPARE(imported.lessons().size(), 1);
    const QList<ZRFileCard*> cards = imported.lessons().first()->filecards();
    QCOMPARE(cards.size(), 3);
    QCOMPARE(cards.at(0)->answerHtml(), texts.at(0));
    QCOMPARE(cards.at(0)->cribHtml(), texts.at(1));
    QCOMPARE(cards.at(1)->questionHtml(), texts.at(2));
    QCOMPARE(cards.at(1)->answerHtml(), texts.at(3));
    QCOMPARE(cards.at(1)->cribHtml(), texts.at(4));
    QCOMPARE(cards.at(2)->questionHtml(), texts.at(5));
    const QList<ZRMultipleChoiceOption*> options = cards.at(2)->multipleChoiceOptions();
    QCOMPARE(options.size(), 2);
    QCOMPARE(options.at(0)->answerHtml(), texts.at(0));
    QCOMPARE(options.at(0)->explanationHtml(), texts.at(4));
    QCOMPARE(options.at(1)->answerHtml(), texts.at(5));
    // The image came along under a new name.
    const QString question = cards.at(0)->questionHtml();
    QVERIFY2(question.contains(QLatin1String("<img src=\"zrimage_")) &&
                 !question.contains(imageName) && question.contains(QLatin1String("Was ist das?")),
             qPrintable(question));

    int cardRows = 0;
    int optionRows = 0;
    QCOMPARE(ZRTestPlainTexts::mismatches(cardRows, optionRows), QStringList());
    QCOMPARE(cardRows, 6);
    QCOMPARE(optionRows, 4);
}

// A store that fails leaves no row and removes the media files the reading copied.
void tst_XmlExchange::failingStoreLeavesNothing()
{
    const QString folder = makeDir(QStringLiteral("failing"));
    ZRTestSupport::writeFile(folder + QStringLiteral("/ton.mp3"), "sound");
    const QString xml = document(QStringLiteral(
        "<Lesson title=\"Ton\" mediaType=\"true\" originalMediaName=\"ton.mp3\"/>"
        "<Lesson title=\"Karten\"><Textfilecard><Question><![CDATA[<embed src=\"ton.mp3\" "
        "type=\"audio/mpeg\">]]></Question></Textfilecard></Lesson>"));
    QSqlQuery query(ZRTestDatabase::connection());
    QVERIFY(query.exec(QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (1, 'K')")));
    QVERIFY(query.exec(QStringLiteral("CREATE TRIGGER fail_media BEFORE INSERT ON ZRMedia "
                                      "BEGIN SELECT RAISE(ABORT, 'no media'); END")));
    QFile file(writeDocument(folder, xml));
    ZRXMLImporter importer(&file);
    const bool imported = importer.importInto(kUserKey, 1);
    QVERIFY(query.exec(QStringLiteral("DROP TRIGGER fail_media")));
    QVERIFY(!imported);
    QVERIFY(!importer.failure().isEmpty());
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson")), 0);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT COUNT(*) FROM ZRFileCard")), 0);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT COUNT(*) FROM ZRMedia")), 0);
    QVERIFY(QDir(m_mediaFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // The same document lands whole once the store works.
    QFile again(file.fileName());
    ZRXMLImporter second(&again);
    QVERIFY2(second.importInto(kUserKey, 1), qPrintable(second.failure()));
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson")), 2);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT COUNT(*) FROM ZRMedia")), 2);
    QCOMPARE(QDir(m_mediaFolder).entryList(QDir::Files | QDir::Hidden).size(), 2);
    QSqlQuery lessons(ZRTestDatabase::connection());
    QVERIFY(lessons.exec(QStringLiteral("SELECT mediaName FROM ZRLesson WHERE title = 'Ton'")));
    QVERIFY(lessons.next());
    QVERIFY(QFile::exists(m_mediaFolder + QLatin1Char('/') + lessons.value(0).toString()));
}

// A document whose card texts a stylesheet wrote back as escaped text imports as the
// same document with CDATA sections does: its media come along and references that
// leave its folder are dropped.
void tst_XmlExchange::escapedTextsTakeTheWayOfSections()
{
    const QString folder = makeDir(QStringLiteral("escaped"));
    QImage(2, 2, QImage::Format_RGB32).save(folder + QStringLiteral("/bild.png"), "PNG");
    ZRTestSupport::writeFile(folder + QStringLiteral("/ton.mp3"), "sound");
    const QString outside = makeDir(QStringLiteral("outside"));
    QImage(2, 2, QImage::Format_RGB32).save(outside + QStringLiteral("/secret.png"), "PNG");
    const QString question =
        QStringLiteral(
            "<p>Zelle <img src=\"bild.png\"> <img src=\"../%1/secret.png\"> "
            "<img src=\"/etc/hostname\"> <embed src=\"ton.mp3\" type=\"audio/mpeg\"></p>")
            .arg(QFileInfo(outside).fileName());
    const QString withSections = writeDocument(
        folder,
        document(QStringLiteral("<Lesson title=\"L\"><Textfilecard><Question><![CDATA[%1]]>"
                                "</Question><Answer><![CDATA[<p>Mitochondrium</p>]]></Answer>"
                                "</Textfilecard></Lesson>")
                     .arg(question)),
        QStringLiteral("sections.xml"));
    // The identity stylesheet, as libxslt runs it: it writes the sections back as text.
    const QString identity = writeDocument(
        folder,
        QStringLiteral("<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" "
                       "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:template "
                       "match=\"@*|node()\"><xsl:copy><xsl:apply-templates select=\"@*|node()\"/>"
                       "</xsl:copy></xsl:template></xsl:stylesheet>"),
        QStringLiteral("identity.xsl"));
    ZRXMLFile transformed(withSections);
    transformed.applyStylesheet(identity);
    QCOMPARE(transformed.takeLastError(), QString());
    QFile written(transformed.fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray escapedXml = written.readAll();
    written.close();
    QVERIFY2(!escapedXml.contains("CDATA") && escapedXml.contains("&lt;embed"), escapedXml);

    QStringList questions;
    for (const QString& path : {withSections, transformed.fileName()}) {
        auto result = readFile(path);
        QVERIFY(!result->failed);
        const QList<ZRXML_Media*> media = result->media();
        QCOMPARE(media.size(), 2);
        QCOMPARE(media.at(0)->typeValue(), int(IMAGE));
        QCOMPARE(media.at(1)->typeValue(), int(AUDIO));
        const QString html = result->first<ZRXML_Lesson>()->filecards().first()->questionHtml();
        QVERIFY2(!html.contains(QLatin1String("secret")) && !html.contains(QLatin1String("/etc")),
                 qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral("zrimage_") + media.at(0)->mediaName()),
                 qPrintable(html));
        questions << QString(html)
                         .replace(media.at(0)->mediaName(), QStringLiteral("IMAGE"))
                         .replace(media.at(1)->mediaName(), QStringLiteral("SOUND"));
        ZRImportedMediaFiles::discard(result->copied);
    }
    QCOMPARE(questions.at(1), questions.at(0));
}

// Card texts reach the database without scripts, handlers or script addresses, written as
// sections or as escaped text.
void tst_XmlExchange::storedTextsRunNothing()
{
    const QString folder = makeDir(QStringLiteral("active"));
    const QString hostile = QStringLiteral(
        "<p onmouseover=\"alert(1)\">Frage <a href=\"javascript:alert(2)\">Link</a></p>"
        "<script>alert(3)</script><svg><script>alert(4)</script></svg>");
    const QString xml = document(
        QStringLiteral("<Lesson title=\"Aktiv\"><Textfilecard><Question><![CDATA[%1]]>"
                       "</Question><Answer>%2</Answer></Textfilecard>"
                       "<Multiplechoicefilecard><Question><![CDATA[<p>MC</p>]]></Question>"
                       "<MCAnswers><MCAnswer correct=\"true\"><Answer><![CDATA[%1]]></Answer>"
                       "<Explanation>%2</Explanation></MCAnswer></MCAnswers>"
                       "</Multiplechoicefilecard></Lesson>")
            .arg(hostile, hostile.toHtmlEscaped()));
    QSqlQuery query(ZRTestDatabase::connection());
    QVERIFY(query.exec(QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (1, 'K')")));
    QFile file(writeDocument(folder, xml));
    ZRXMLImporter importer(&file);
    QVERIFY2(importer.importInto(kUserKey, 1), qPrintable(importer.failure()));
    const QString cards =
        ZRTestSql::value(QStringLiteral("SELECT group_concat(ifnull(question, '') || "
                                        "ifnull(answer, '')) FROM ZRFileCard"))
            .toString();
    const QString options =
        ZRTestSql::value(QStringLiteral("SELECT group_concat(ifnull(answer, '') || "
                                        "ifnull(explanation, '')) FROM ZRFileCardMC"))
            .toString();
    for (const QString& stored : {cards, options}) {
        QVERIFY2(stored.contains(QLatin1String("Link")), qPrintable(cards + " | " + options));
        for (const char* active : {"onmouseover", "javascript:", "<script", "alert(3)"}) {
            QVERIFY2(!stored.contains(QLatin1String(active)), qPrintable(stored));
        }
    }
}

void tst_XmlExchange::mediaLessonWithoutItsMediumFailsTheImport_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("outsideFile");
    QTest::newRow("missing file") << QStringLiteral("fehlt.mp4") << false;
    QTest::newRow("file outside the folder") << QStringLiteral("../draussen.mp4") << true;
    QTest::newRow("a folder, not a file") << QStringLiteral("ordner.mp4") << false;
}

void tst_XmlExchange::mediaLessonWithoutItsMediumFailsTheImport()
{
    QFETCH(QString, written);
    QFETCH(bool, outsideFile);
    const QString folder = makeDir(QStringLiteral("medium"));
    QDir().mkpath(folder + QStringLiteral("/ordner.mp4"));
    if (outsideFile) {
        ZRTestSupport::writeFile(QFileInfo(folder).absolutePath() + QStringLiteral("/draussen.mp4"),
                                 "film");
    }
    ZRTestSupport::writeFile(folder + QStringLiteral("/ton.mp3"), "sound");
    const QString xml = document(
        QStringLiteral("<Lesson title=\"Ton\" mediaType=\"true\" originalMediaName=\"ton.mp3\"/>"
                       "<Lesson title=\"Film\" mediaType=\"true\" originalMediaName=\"%1\"/>"
                       "<Lesson title=\"Karten\"><Textfilecard><Question><![CDATA[<p>F</p>]]>"
                       "</Question></Textfilecard></Lesson>")
            .arg(written));
    QSqlQuery query(ZRTestDatabase::connection());
    QVERIFY(query.exec(QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (1, 'K')")));
    QFile file(writeDocument(folder, xml));
    ZRXMLImporter importer(&file);
    QVERIFY(!importer.importInto(kUserKey, 1));
    QCOMPARE(importer.failedMedium(), QFileInfo(written).fileName());
    QVERIFY2(importer.failure().contains(QLatin1String("Film")), qPrintable(importer.failure()));
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT COUNT(*) FROM ZRLesson")), 0);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT COUNT(*) FROM ZRMedia")), 0);
    QCOMPARE(QDir(m_mediaFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void tst_XmlExchange::endedImportLeavesNoMediaBehind_data()
{
    QTest::addColumn<bool>("committed");
    // Ended while reading or storing: no row names the copies.
    QTest::newRow("before the commit") << false;
    // Ended between the commit and the renames: the rows name them.
    QTest::newRow("after the commit") << true;
}

void tst_XmlExchange::endedImportLeavesNoMediaBehind()
{
    QFETCH(bool, committed);
    const QString folder = makeDir(QStringLiteral("ended"));
    ZRTestSupport::writeFile(folder + QStringLiteral("/ton.mp3"), "sound");
    ZRTestSupport::writeFile(folder + QStringLiteral("/film.mp4"), "film");
    const QString xml = document(QStringLiteral(
        "<Lesson title=\"Ton\" mediaType=\"true\" originalMediaName=\"ton.mp3\"/>"
        "<Lesson title=\"Karten\"><Textfilecard><Question><![CDATA[<embed src=\"film.mp4\" "
        "type=\"video/mp4\">]]></Question></Textfilecard></Lesson>"));
    QSqlQuery query(ZRTestDatabase::connection());
    QVERIFY(query.exec(QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (1, 'K')")));
    // Another learner's import, ended too, into another database of the same media folder.
    const QString foreign = QStringLiteral(".import-0123456789ab-{foreign}.mp3");
    ZRTestSupport::writeFile(m_mediaFolder + QLatin1Char('/') + foreign, "theirs");

    QFile file(writeDocument(folder, xml));
    QStringList names;
    {
        ZRXMLReader reader(&file);
        QList<ZRBusinessLogicObject*> objects = reader.readAll();
        QVERIFY(!reader.failed());
        QCOMPARE(reader.copiedFiles().size(), 2);
        for (ZRBusinessLogicObject* object : qAsConst(objects)) {
            if (auto* medium = qobject_cast<ZRXML_Media*>(object)) {
                names << medium->mediaName();
            }
        }
        if (committed) {
            QVERIFY(ZRTestDatabase::database()->storeBusinessLogicListRecursive(objects, kUserKey,
                                                                                1, 0));
        }
        // The process ends here: no rename, no removal.
        qDeleteAll(objects);
    }
    QCOMPARE(names.size(), 2);
    for (const QString& name : qAsConst(names)) {
        QVERIFY(!QFile::exists(m_mediaFolder + QLatin1Char('/') + name));
    }

    // The next start opens the database again.
    ZRTestDatabase::database()->initDatabaseConnectionPrivate(m_database.filePath(),
                                                              ZRTestDatabase::kKeyMaterial);
    QStringList expected{foreign};
    if (committed) {
        expected << names;
    }
    expected.sort();
    QStringList left = QDir(m_mediaFolder).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, expected);
    if (committed) {
        QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT COUNT(*) FROM ZRMedia")), 2);
        QCOMPARE(plainOf(m_mediaFolder + QLatin1Char('/') + names.first()).isEmpty(), false);
    }
    QFile::remove(m_mediaFolder + QLatin1Char('/') + foreign);
}

// A document saved in one encoding that declares another is refused with both named: the
// check would read it by its mark, the reader by its declaration.
void tst_XmlExchange::encodingMismatchIsNamed()
{
    const QString folder = makeDir(QStringLiteral("encoding"));
    const QString xml = document(QStringLiteral(
        "<Lesson title=\"Wörter\"><Textfilecard><Question><![CDATA[<p>F</p>]]></Question>"
        "</Textfilecard></Lesson>"));
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
    const QString path = folder + QStringLiteral("/utf16.xml");
    QVERIFY(ZRTestSupport::writeFile(path, utf16));

    ZRXMLFile file(path);
    ZRXMLFile::setAllowedDtds(ZRXMLFile::dtdPaths());
    QVERIFY(!file.validateAgainstDtd(QString(), ZRXMLFile::dtdPaths().constLast()));
    const QString error = file.takeLastError();
    QVERIFY2(error.contains(QLatin1String("UTF-16LE")) && error.contains(QLatin1String("UTF-8")),
             qPrintable(error));
    QString marked;
    QString declared;
    QVERIFY(ZRXMLFile::encodingMismatch(path, &marked, &declared));
    QCOMPARE(marked, QStringLiteral("UTF-16LE"));
    QCOMPARE(declared, QStringLiteral("UTF-8"));
    // The same document with a declaration that fits its mark is no mismatch.
    QString fitting = xml;
    fitting.replace(QStringLiteral("UTF-8"), QStringLiteral("UTF-16"));
    QByteArray fits("\xFF\xFE", 2);
    fits.append(reinterpret_cast<const char*>(fitting.utf16()), fitting.size() * 2);
    QVERIFY(ZRTestSupport::writeFile(path, fits));
    QVERIFY(!ZRXMLFile::encodingMismatch(path, &marked, &declared));
}

ZR_WEBENGINE_TEST_MAIN(tst_XmlExchange)
#include "tst_xmlexchange.moc"
