#include "ZRLearnViewFixture.h"

#include "ZRAnswerInputItem.h"
#include "ZRCategory.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRLearnSelection.h"
#include "ZRLesson.h"
#include "ZRMedia.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRTestSql.h"
#include "ZRTestSupport.h"
#include "ZRUser.h"

#include <QBuffer>
#include <QDebug>
#include <QFont>
#include <QImage>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUuid>

namespace {
constexpr int kUserKey = 1;

// Card texts as the card editor stores them: the whole page of its text area, with the
// style header and the learner's standard font.
QString editorPage(const QString& body)
{
    return ZRTestSupport::editorPage(body, QFont(QStringLiteral("Liberation Sans"), 14));
}

QString paragraph(const QString& text)
{
    return editorPage(QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped()));
}
} // namespace

ZRLearnViewFixture::ZRLearnViewFixture() : m_pUser(std::make_unique<ZRUser>()) {}

ZRLearnViewFixture::~ZRLearnViewFixture() = default;

bool ZRLearnViewFixture::open()
{
    return m_learning.open();
}

void ZRLearnViewFixture::close()
{
    m_learning.close();
}

bool ZRLearnViewFixture::reset()
{
    m_pUser = std::make_unique<ZRUser>();
    return m_learning.reset() &&
           ZRTestSql::exec(QStringLiteral("DELETE FROM ZRLocalUserInformation"));
}

bool ZRLearnViewFixture::clearLessons()
{
    for (const char* table :
         {"ZRLesson", "ZRFileCard", "ZRFileCardMC", "ZRAnswerInputItem", "ZRMedia",
          "ZRFilecard_Media", "ZRFilecardUserdata", "ZRFilecardUserdataNote", "ZRLearnSelection",
          "ZRLearnSelection_Lesson", "ZRFilecardLearningMethod", "ZRFilecardStatistics",
          "ZRAnswerStatistics"}) {
        if (!ZRTestSql::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)))) {
            return false;
        }
    }
    return true;
}

ZRCategory* ZRLearnViewFixture::addCategory(const QString& title, bool bought)
{
    ZRCategory* category = m_pUser->createCategory(title, kUserKey);
    category->setCommercialCategory(bought);
    if (!getDatabase()->storeCategory(category, kUserKey)) {
        qWarning() << "the category" << title << "was not stored";
    }
    return category;
}

ZRLesson* ZRLearnViewFixture::addLesson(ZRCategory* category, const QString& title)
{
    ZRLesson* lesson = category->createLesson(title);
    lesson->setCategoryKey(category->id());
    if (!getDatabase()->storeLesson(lesson, category->id(), 0)) {
        qWarning() << "the lesson" << title << "was not stored";
    }
    return lesson;
}

ZRFileCard* ZRLearnViewFixture::storeCard(ZRLesson* lesson, ZRFileCard* card)
{
    card->setChanged(true);
    if (!getDatabase()->storeFilecard(card, lesson->id())) {
        qWarning() << "the card" << card->plainQuestion() << "was not stored";
    }
    return card;
}

ZRFileCard* ZRLearnViewFixture::addTextCard(ZRLesson* lesson, const QString& question,
                                            const QString& answer, const QString& crib)
{
    ZRFileCard* card = lesson->createFileCard(QString(), paragraph(question), paragraph(answer),
                                              crib.isEmpty() ? QString() : paragraph(crib), -1);
    card->setQuestionHtml(paragraph(question));
    card->setAnswerHtml(paragraph(answer));
    if (!crib.isEmpty()) {
        card->setCribHtml(paragraph(crib));
    }
    card->setTypeValue(FILECARD_TEXT);
    return storeCard(lesson, card);
}

ZRFileCard* ZRLearnViewFixture::addMultipleChoiceCard(ZRLesson* lesson, const QString& question,
                                                      const QList<QPair<QString, bool>>& options)
{
    ZRFileCard* card = lesson->createFileCard(QString(), QString(), QString(), QString(), -1);
    card->setQuestionHtml(paragraph(question));
    card->setTypeValue(FILECARD_MULTIPLECHOICE);
    for (const auto& option : options) {
        auto* choice = new ZRMultipleChoiceOption(card);
        choice->setAnswerHtml(paragraph(option.first));
        choice->setState(option.second);
        card->addMultipleChoiceOption(choice);
    }
    return storeCard(lesson, card);
}

ZRFileCard* ZRLearnViewFixture::addClozeCard(ZRLesson* lesson, const QString& text, bool chips,
                                             bool caseSensitive)
{
    ZRFileCard* card = lesson->createFileCard(QString(), QString(), QString(), QString(), -1);
    card->setTypeValue(FILECARD_CLOZE);
    card->setDisplayType(DISPLAY_CLOZE);
    card->setPretendPossibleAnswers(chips);
    card->setCasesensitive(caseSensitive);
    const QString html = addClozeGaps(card, text);
    card->setAnswerHtml(editorPage(QStringLiteral("<p>%1</p>").arg(html)));
    return storeCard(lesson, card);
}

QString ZRLearnViewFixture::addClozeGaps(ZRFileCard* card, const QString& text)
{
    static const QRegularExpression gap(QStringLiteral("\\[([^\\]]*)\\]"));
    QString html;
    int last = 0;
    int order = 0;
    auto it = gap.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        html += text.mid(last, match.capturedStart() - last).toHtmlEscaped();
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        auto* item = new ZRAnswerInputItem(card);
        item->setAnswer(match.captured(1));
        item->setUuid(id);
        item->setOrderID(order++);
        card->addAnswerInputItem(item);
        html += QStringLiteral("<img src=\"input_%1_%2\" width=\"60\" height=\"24\" />")
                    .arg(id, match.captured(1).toHtmlEscaped());
        last = match.capturedEnd();
    }
    html += text.mid(last).toHtmlEscaped();
    return html;
}

ZRFileCard* ZRLearnViewFixture::addVocabularyCard(ZRLesson* lesson, const QString& question,
                                                  const QString& answer, bool withPictures)
{
    ZRFileCard* card = lesson->createFileCard(QString(), QString(), QString(), QString(), -1);
    card->setTypeValue(FILECARD_VOCABULARY);
    card->setQuestionHtml(paragraph(question));
    card->setAnswerHtml(paragraph(answer));
    storeCard(lesson, card);
    if (withPictures) {
        const QList<QPair<QString, QColor>> pictures = {
            {QStringLiteral("question_"), Qt::darkCyan},
            {QStringLiteral("answer_"), Qt::darkYellow}};
        for (const auto& picture : pictures) {
            ZRMedia media(picture.first);
            media.appendExtension(QStringLiteral("png"));
            media.setTypeValue(IMAGE);
            media.setOriginalName(picture.first + QStringLiteral("picture.png"));
            media.setData(pictureBytes(picture.second));
            media.setFilecardKey(card->id());
            media.setLessonKey(lesson->id());
            media.setChanged(true);
            if (!getDatabase()->storeMedia(media)) {
                qWarning() << "the picture of" << question << "was not stored";
            }
        }
    }
    return card;
}

ZRLesson* ZRLearnViewFixture::addTenCards(ZRCategory* category)
{
    ZRLesson* lesson = addLesson(category, QStringLiteral("Europa"));
    addTextCard(lesson, QStringLiteral("Hauptstadt von Frankreich?"), QStringLiteral("Paris"),
                QStringLiteral("Eiffelturm"));
    addTextCard(lesson, QStringLiteral("Längster Fluss Deutschlands?"), QStringLiteral("Rhein"));
    addTextCard(lesson, QStringLiteral("Höchster Berg der Alpen?"), QStringLiteral("Mont Blanc"));
    addMultipleChoiceCard(lesson, QStringLiteral("Welche Länder grenzen an Portugal?"),
                          {{QStringLiteral("Spanien"), true},
                           {QStringLiteral("Italien"), false},
                           {QStringLiteral("Frankreich"), false}});
    addMultipleChoiceCard(lesson, QStringLiteral("Welche Städte liegen an der Donau?"),
                          {{QStringLiteral("Wien"), true},
                           {QStringLiteral("Budapest"), true},
                           {QStringLiteral("Prag"), false}});
    addMultipleChoiceCard(
        lesson, QStringLiteral("Welches Meer liegt nördlich von Deutschland?"),
        {{QStringLiteral("Nordsee"), true}, {QStringLiteral("Mittelmeer"), false}});
    addClozeCard(lesson,
                 QStringLiteral("Die Hauptstadt von Spanien ist [Madrid], die von Italien [Rom]."),
                 true);
    addClozeCard(lesson, QStringLiteral("Lissabon liegt am [Tejo]."), false);
    addVocabularyCard(lesson, QStringLiteral("das Haus"), QStringLiteral("the house"), true);
    addVocabularyCard(lesson, QStringLiteral("der Baum"), QStringLiteral("the tree"));
    return lesson;
}

bool ZRLearnViewFixture::storeLearnSelection(ZRCategory* category, int method,
                                             const QList<int>& lessonIds)
{
    ZRLearnSelection selection;
    selection.setMethod_ref(method);
    selection.setCategoryKey(category->id());
    for (int id : lessonIds) {
        selection.addLessonId(id);
    }
    selection.setChanged(true);
    return getDatabase()->storeLearnSelection(selection);
}

QList<int> ZRLearnViewFixture::learnSelection(int categoryId, int method)
{
    QList<int> ids;
    int selectionId = -1;
    if (getDatabase()->getLearnSelectionId(selectionId, categoryId, method) && selectionId > 0) {
        if (!getDatabase()->loadAllLessonsOfALearnSelection(ids, selectionId)) {
            qWarning() << "the lessons of learn selection" << selectionId << "are unreadable";
        }
    }
    return ids;
}

int ZRLearnViewFixture::answerCount()
{
    QSqlQuery query(ZRTestDatabase::connection());
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM ZRAnswerStatistics")) || !query.next()) {
        return -1;
    }
    return query.value(0).toInt();
}

QList<bool> ZRLearnViewFixture::bookedAnswers(int cardId)
{
    QList<bool> answers;
    QSqlQuery query(ZRTestDatabase::connection());
    query.prepare(QStringLiteral(
        "SELECT rightAnswer FROM ZRAnswerStatistics WHERE fk_filecard = ? ORDER BY rowid"));
    query.addBindValue(cardId);
    if (query.exec()) {
        while (query.next()) {
            answers << query.value(0).toBool();
        }
    }
    return answers;
}

QString ZRLearnViewFixture::gapAnswer(const ZRFileCard* card, const QString& gapId)
{
    const ZRAnswerInputItem* item = card->answerInputItemByUuid(gapId);
    return item ? item->answer() : QString();
}

QByteArray ZRLearnViewFixture::pictureBytes(const QColor& colour, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
