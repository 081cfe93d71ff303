#include "ZRAnswerInputItem.h"
#include "ZRCardHtmlConverter.h"
#include "ZRDatabase.h"
#include "ZREntityStore.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRMedia.h"
#include "ZRModelFolders.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRTestDatabase.h"
#include "ZRTestSql.h"
#include "ZRTestSupport.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using ZRTestSql::count;

namespace {
// Renders "\(...\)" formulas as the rich-text layer would: one stored formula media
// of the card per text, embedded by name.
class FormulaConverter : public ZRCardHtmlConverter
{
public:
    void convertFormulasForLocalUse(QString& html, ZRFileCard* card) override
    {
        if (!html.contains(QStringLiteral("\\("))) {
            return;
        }
        ZRMedia media(nullptr);
        media.setTypeValue(IMAGE);
        media.setLatexFormula(QStringLiteral("x^2"));
        media.setIsWebFormula(true);
        media.makeFormulaMediaName();
        media.setFilecardKey(card->id());
        media.setLessonKey(card->lessonKey());
        ZREntityStore::instance()->storeMedia(&media);
        html.replace(QRegularExpression(QStringLiteral("\\\\\\(.*\\\\\\)")),
                     QStringLiteral("<img src=\"zrformula_%1\"/>").arg(media.mediaName()));
    }
    void replaceInputId(QString& html, const QString& oldId, const QString& newId) override
    {
        html.replace(oldId, newId);
    }
    void removeVideoPlaceholders(QString& html) override
    {
        html.remove(QRegularExpression(QStringLiteral("<img src=\"zrvideo_[^\"]*\"/>")));
    }
};
} // namespace

// The card operations of the business objects that store through the facade.
class TestCardBusinessObjects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void facadeIsTheEntityStore();
    void copyFromPastesCardOptionsItemsAndMedia();
    void copyFromFailsAndDeletesWhenAudioFileIsMissing();
    void copyFromStopsWhenTheCardCannotBeStored();
    void processDownloadedTextsReplacesFormulaMedia();
    void processDownloadedTextsLeavesVocabularyCards();

private:
    ZRDatabase* db() const { return m_db.database(); }
    int storeMedia(int card, int type, const QString& name);

    ZRTestDatabase m_db;
    FormulaConverter m_converter;
};

int TestCardBusinessObjects::storeMedia(int card, int type, const QString& name)
{
    ZRMedia media(nullptr);
    media.setFilecardKey(card);
    media.setLessonKey(1);
    media.setTypeValue(type);
    media.setMediaName(name);
    media.setData(QByteArray("bytes of ") + name.toUtf8());
    return db()->storeMedia(media) ? media.id() : 0;
}

void TestCardBusinessObjects::initTestCase()
{
    QVERIFY(m_db.open());
    ZRCardHtmlConverter::install(&m_converter);
}

void TestCardBusinessObjects::init()
{
    QVERIFY(m_db.clearContent());
    QVERIFY(m_db.addLesson(1, 1, 0, 501));
    QVERIFY(m_db.addLesson(2, 1, 0, 502));
}

void TestCardBusinessObjects::cleanupTestCase()
{
    ZRCardHtmlConverter::install(nullptr);
    m_db.close();
}

void TestCardBusinessObjects::facadeIsTheEntityStore()
{
    QCOMPARE(ZREntityStore::instance(), static_cast<ZREntityStore*>(db()));
}

void TestCardBusinessObjects::copyFromPastesCardOptionsItemsAndMedia()
{
    // A multiple-choice source with a picture in its question and an option, and a video.
    ZRFileCard source(nullptr);
    source.setTypeValue(1);
    source.setTitleHtml(QStringLiteral("source"));
    source.setQuestionHtml(QStringLiteral("<p><img src=\"zrimage_pic.png\"/> and "
                                          "<img src=\"zrvideo_clip.mp4\"/></p>"));
    auto* option = new ZRMultipleChoiceOption(&source);
    option->setAnswerHtml(QStringLiteral("<p>see zrimage_pic.png</p>"));
    option->setState(true);
    source.addMultipleChoiceOption(option);
    source.userdata().setIs_favourite(true);
    QVERIFY(db()->storeFilecard(&source, 1));
    QVERIFY(storeMedia(source.id(), IMAGE, QStringLiteral("pic.png")) > 0);
    QVERIFY(storeMedia(source.id(), VIDEO, QStringLiteral("clip.mp4")) > 0);

    ZRFileCard copy(nullptr);
    QVERIFY(copy.copyFrom(&source, 2));
    QVERIFY(copy.id() > 0);
    QVERIFY(copy.id() != source.id());

    ZRFileCard stored(nullptr);
    QVERIFY(db()->loadFilecard(copy.id(), stored));
    QCOMPARE(stored.lessonKey(), 2);
    QCOMPARE(stored.typeValue(), 1);
    QCOMPARE(stored.multipleChoiceOptions().size(), 1);
    QVERIFY(stored.multipleChoiceOptions().at(0)->state());
    QVERIFY(stored.userdata().is_favourite());
    QCOMPARE(stored.learningMethods().size(), 3);
    QVERIFY(!stored.questionHtml().contains(QStringLiteral("zrvideo_")));
    QVERIFY(!stored.questionHtml().contains(QStringLiteral("pic.png")));

    QMap<QString, ZRMedia*> media;
    QVERIFY(db()->loadAllMediaForFilecard(media, stored));
    QCOMPARE(media.size(), 1);
    const QString newName = media.firstKey();
    QVERIFY(newName.endsWith(QStringLiteral(".png")));
    QVERIFY(stored.questionHtml().contains(newName));
    QVERIFY(stored.multipleChoiceOptions().at(0)->answerHtml().contains(newName));
    QCOMPARE(media.first()->data(), QByteArray("bytes of pic.png"));
    QCOMPARE(media.first()->lessonKey(), 2);
    qDeleteAll(media);
    // The source keeps its own media.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRMedia WHERE fk_filecard=%1 AND "
                                  "deleted=0")
                       .arg(source.id())),
             2);

    // A cloze card's gaps get new ids, and the answer follows them.
    ZRFileCard cloze(nullptr);
    cloze.setTypeValue(2);
    auto* item = new ZRAnswerInputItem(&cloze);
    item->newUuid();
    item->setAnswer(QStringLiteral("Berlin"));
    cloze.addAnswerInputItem(item);
    cloze.setAnswerHtml(QStringLiteral("<p><img src=\"input_%1_Berlin\"/></p>").arg(item->uuid()));
    QVERIFY(db()->storeFilecard(&cloze, 1));
    ZRFileCard clozeCopy(nullptr);
    QVERIFY(clozeCopy.copyFrom(&cloze, 1));
    ZRFileCard clozeStored(nullptr);
    QVERIFY(db()->loadFilecard(clozeCopy.id(), clozeStored));
    QCOMPARE(clozeStored.answerInputItems().size(), 1);
    const QString newUuid = clozeStored.answerInputItems().at(0)->uuid();
    QVERIFY(newUuid != item->uuid());
    QVERIFY(clozeStored.answerHtml().contains(newUuid));
    QVERIFY(!clozeStored.answerHtml().contains(item->uuid()));
}

void TestCardBusinessObjects::copyFromFailsAndDeletesWhenAudioFileIsMissing()
{
    const QString folder = ZRModelFolders::mediaDirectory();
    QVERIFY(!folder.isEmpty());
    ZRFileCard source(nullptr);
    source.setQuestionHtml(QStringLiteral("<p>listen</p>"));
    QVERIFY(db()->storeFilecard(&source, 1));
    QVERIFY(storeMedia(source.id(), AUDIO, QStringLiteral("present.mp3")) > 0);
    QVERIFY(ZRTestSupport::writeFile(folder + QStringLiteral("/present.mp3"), "ID3 sound"));

    ZRFileCard copy(nullptr);
    QVERIFY(copy.copyFrom(&source, 1));
    QMap<QString, ZRMedia*> media;
    QVERIFY(db()->loadAllMediaForFilecard(media, copy));
    QCOMPARE(media.size(), 1);
    QVERIFY(QFile::exists(folder + QStringLiteral("/") + media.firstKey()));
    qDeleteAll(media);

    QVERIFY(QFile::remove(folder + QStringLiteral("/present.mp3")));
    ZRFileCard failing(nullptr);
    QVERIFY(!failing.copyFrom(&source, 1));
    QVERIFY(failing.id() > 0);
    QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRFileCard WHERE id=%1").arg(failing.id())),
             1);
    QCOMPARE(count(QStringLiteral("SELECT deleted FROM ZRFileCard WHERE id=%1").arg(copy.id())), 0);
}

void TestCardBusinessObjects::copyFromStopsWhenTheCardCannotBeStored()
{
    ZRFileCard source(nullptr);
    source.setQuestionHtml(QStringLiteral("<p><img src=\"zrimage_pic.png\"/></p>"));
    QVERIFY(db()->storeFilecard(&source, 1));
    QVERIFY(storeMedia(source.id(), IMAGE, QStringLiteral("pic.png")) > 0);
    QSqlQuery trigger(m_db.connection());
    QVERIFY(trigger.exec(
        QStringLiteral("CREATE TEMP TRIGGER refuse_copy BEFORE INSERT ON ZRFileCard WHEN "
                       "NEW.fk_lesson_filecard = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END")));

    ZRFileCard copy(nullptr);
    QVERIFY(!copy.copyFrom(&source, 2));
    QVERIFY(trigger.exec(QStringLiteral("DROP TRIGGER refuse_copy")));
    QCOMPARE(copy.id(), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFileCard")), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRMedia")), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRMedia WHERE fk_filecard = 0")), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRFilecardUserdata WHERE fk_filecard = 0")),
             0);
}

void TestCardBusinessObjects::processDownloadedTextsReplacesFormulaMedia()
{
    ZRFileCard card(nullptr);
    card.setTypeValue(1);
    card.setQuestionHtml(QStringLiteral("<p>\\(x^2\\)</p>"));
    card.setAnswerHtml(QStringLiteral("<p>\\(y\\)</p>"));
    auto* option = new ZRMultipleChoiceOption(&card);
    option->setAnswerHtml(QStringLiteral("<p>\\(z\\)</p>"));
    option->setHasExplanation(true);
    option->setExplanationHtml(QStringLiteral("<p>plain</p>"));
    card.addMultipleChoiceOption(option);
    QVERIFY(db()->storeFilecard(&card, 1));
    ZRMedia oldFormula(nullptr);
    oldFormula.setFilecardKey(card.id());
    oldFormula.setLatexFormula(QStringLiteral("old"));
    QVERIFY(db()->storeMedia(oldFormula));
    const int picture = storeMedia(card.id(), IMAGE, QStringLiteral("keep.png"));

    card.processDownloadedTexts();
    QVERIFY(card.questionHtml().contains(QStringLiteral("zrformula_")));
    QVERIFY(option->answerHtml().contains(QStringLiteral("zrformula_")));
    QCOMPARE(option->explanationHtml(), QStringLiteral("<p>plain</p>"));
    // A multiple-choice card's own answer is not converted.
    QCOMPARE(card.answerHtml(), QStringLiteral("<p>\\(y\\)</p>"));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRMedia WHERE id=%1").arg(oldFormula.id())),
             0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRMedia WHERE id=%1").arg(picture)), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRMedia WHERE fk_filecard=%1 AND "
                                  "latexFormula='x^2' AND isWebFormula=1")
                       .arg(card.id())),
             2);

    ZRFileCard text(nullptr);
    text.setAnswerHtml(QStringLiteral("<p>\\(a\\)</p>"));
    QVERIFY(db()->storeFilecard(&text, 1));
    text.processDownloadedTexts();
    QVERIFY(text.answerHtml().contains(QStringLiteral("zrformula_")));
}

void TestCardBusinessObjects::processDownloadedTextsLeavesVocabularyCards()
{
    ZRFileCard card(nullptr);
    card.setTypeValue(3);
    card.setQuestionHtml(QStringLiteral("<p>\\(x\\)</p>"));
    QVERIFY(db()->storeFilecard(&card, 1));
    ZRMedia formula(nullptr);
    formula.setFilecardKey(card.id());
    formula.setLatexFormula(QStringLiteral("x"));
    QVERIFY(db()->storeMedia(formula));
    card.processDownloadedTexts();
    QCOMPARE(card.questionHtml(), QStringLiteral("<p>\\(x\\)</p>"));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZRMedia WHERE id=%1").arg(formula.id())),
             1);
}

QTEST_GUILESS_MAIN(TestCardBusinessObjects)
#include "tst_cardbusinessobjects.moc"
