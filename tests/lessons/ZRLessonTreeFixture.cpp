#include "ZRLessonTreeFixture.h"
#include "ZRCategory.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRLearnSelection.h"
#include "ZRLesson.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRTestSql.h"
#include "ZRUser.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {
constexpr int kUserKey = 1;
const QString kLearnSelectionTable = QStringLiteral("ZRLearnSelection");

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) +
           QLatin1Char('\'');
}
} // namespace

ZRLessonTreeFixture::ZRLessonTreeFixture()
    : m_pUser(std::make_unique<ZRUser>()), m_learnSelectionTable(kLearnSelectionTable)
{}

ZRLessonTreeFixture::~ZRLessonTreeFixture() = default;

bool ZRLessonTreeFixture::open()
{
    m_learnSelectionTable = kLearnSelectionTable;
    m_schemaChanged = false;
    return m_database.open();
}

bool ZRLessonTreeFixture::reset()
{
    ZRCurrentSelection::deleteInstance();
    m_pUser = std::make_unique<ZRUser>();
    if (m_schemaChanged) {
        return open();
    }
    for (const char* statement : {"DROP TRIGGER IF EXISTS fixture_fail_lesson_insert",
                                  "DROP TRIGGER IF EXISTS fixture_fail_lesson_update"}) {
        if (!exec(QString::fromLatin1(statement))) {
            return false;
        }
    }
    return ZRTestDatabase::clearContent() &&
           exec(QStringLiteral("DELETE FROM ZRLocalUserInformation"));
}

ZRCategory* ZRLessonTreeFixture::addCategory(const QString& title, bool bought, bool exam)
{
    ZRCategory* category = m_pUser->createCategory(title, 1);
    category->setCommercialCategory(bought);
    category->setExamCategory(exam);
    if (!getDatabase()->storeCategory(category, kUserKey)) {
        qWarning() << "the category" << title << "was not stored";
    }
    return category;
}

ZRLesson* ZRLessonTreeFixture::addLesson(ZRCategory* category, ZRLesson* parent,
                                         const QString& title, int cards, int mediaLessonType)
{
    ZRLesson* lesson = parent ? parent->createSublesson(title) : category->createLesson(title);
    lesson->setCategoryKey(category->id());
    lesson->setFilecardCount(cards);
    lesson->setLessonType(mediaLessonType);
    lesson->setMediaType(mediaLessonType != 0);
    if (!getDatabase()->storeLesson(lesson, lesson->categoryKey(), lesson->parentKey())) {
        qWarning() << "the lesson" << title << "was not stored";
    }
    return lesson;
}

ZRFileCard* ZRLessonTreeFixture::addCard(ZRLesson* lesson, int orderId, const QString& questionHtml,
                                         const QString& answerHtml, int type,
                                         const QStringList& options, int rightOption)
{
    auto* card = new ZRFileCard(lesson);
    card->setQuestionHtml(questionHtml);
    card->setAnswerHtml(answerHtml);
    card->setTypeValue(type);
    for (int i = 0; i < options.size(); ++i) {
        auto* option = new ZRMultipleChoiceOption(card);
        option->setAnswer(options.at(i));
        option->setState(i == rightOption);
        card->multipleChoiceOptions() << option;
    }
    card->setOrderID(orderId);
    card->setLessonKey(lesson->id());
    card->setChanged(true);
    lesson->appendFileCard(card);
    if (!getDatabase()->storeFilecard(card, lesson->id(), false)) {
        qWarning() << "card not stored";
        return nullptr;
    }
    return card;
}

QStringList ZRLessonTreeFixture::storedLessons(int categoryId) const
{
    QSqlQuery query(ZRTestDatabase::connection());
    QStringList lessons;
    const QString statement =
        QStringLiteral("SELECT l.title, l.orderID, IFNULL(p.title, '-') FROM ZRLesson l "
                       "LEFT JOIN ZRLesson p ON p.id = l.fk_parent_lesson "
                       "WHERE l.fk_category = %1 AND l.deleted = 0 "
                       "ORDER BY IFNULL(l.fk_parent_lesson, 0), l.orderID, l.title")
            .arg(categoryId);
    if (!query.exec(statement)) {
        qWarning() << query.lastError().text();
        return lessons;
    }
    while (query.next()) {
        lessons << QStringLiteral("%1:%2:%3")
                       .arg(query.value(0).toString(), query.value(1).toString(),
                            query.value(2).toString());
    }
    return lessons;
}

QString ZRLessonTreeFixture::storedTitle(int lessonId) const
{
    QSqlQuery query(ZRTestDatabase::connection());
    if (!query.exec(QStringLiteral("SELECT title FROM ZRLesson WHERE id = %1").arg(lessonId)) ||
        !query.next()) {
        return QStringLiteral("(none)");
    }
    return query.value(0).toString();
}

int ZRLessonTreeFixture::storedOrderId(int lessonId) const
{
    return scalar(QStringLiteral("SELECT orderID FROM ZRLesson WHERE id = %1").arg(lessonId));
}

int ZRLessonTreeFixture::storedParent(int lessonId) const
{
    return scalar(QStringLiteral("SELECT IFNULL(fk_parent_lesson, 0) FROM ZRLesson WHERE id = %1")
                      .arg(lessonId));
}

QList<int> ZRLessonTreeFixture::storedSelection(int categoryId, int method) const
{
    QList<int> ids;
    const QString selection =
        QStringLiteral("SELECT id FROM %1 WHERE fk_category = %2 AND fk_learning_method = %3")
            .arg(m_learnSelectionTable)
            .arg(categoryId)
            .arg(method);
    QSqlQuery query(ZRTestDatabase::connection());
    // In stored order; a link table without row ids (a forced failure) in id order.
    if (!query.exec(QStringLiteral("SELECT fk_lesson FROM ZRLearnSelection_Lesson WHERE "
                                   "fk_learn_selection IN (%1) ORDER BY rowid")
                        .arg(selection)) &&
        !query.exec(QStringLiteral("SELECT fk_lesson FROM ZRLearnSelection_Lesson WHERE "
                                   "fk_learn_selection IN (%1) ORDER BY fk_lesson")
                        .arg(selection))) {
        qWarning() << query.lastError().text();
        return ids;
    }
    while (query.next()) {
        ids << query.value(0).toInt();
    }
    return ids;
}

int ZRLessonTreeFixture::learnSelectionCount() const
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(m_learnSelectionTable));
}

int ZRLessonTreeFixture::storeSelection(int categoryId, int method,
                                        const QList<int>& lessonIds) const
{
    ZRLearnSelection selection;
    selection.setCategoryKey(categoryId);
    selection.setMethod_ref(method);
    selection.setLessonIds(lessonIds);
    selection.setChanged(true);
    if (!getDatabase()->storeLearnSelection(selection)) {
        qWarning() << "the learn selection was not stored";
    }
    return selection.id();
}

bool ZRLessonTreeFixture::failLessonWritesTitled(const QString& title)
{
    const QString when = QStringLiteral("WHEN NEW.title = %1").arg(quoted(title));
    return exec(QStringLiteral("CREATE TRIGGER fixture_fail_lesson_insert BEFORE INSERT ON "
                               "ZRLesson %1 BEGIN SELECT RAISE(ABORT, 'forced failure'); END")
                    .arg(when)) &&
           exec(QStringLiteral("CREATE TRIGGER fixture_fail_lesson_update BEFORE UPDATE ON "
                               "ZRLesson %1 BEGIN SELECT RAISE(ABORT, 'forced failure'); END")
                    .arg(when));
}

bool ZRLessonTreeFixture::failLearnSelectionLookUp()
{
    // The rows move to another table; a view in their place fails on every row it
    // answers (abs of the smallest integer overflows).
    m_schemaChanged = true;
    m_learnSelectionTable = QStringLiteral("fixture_learnselection");
    return exec(QStringLiteral("ALTER TABLE ZRLearnSelection RENAME TO fixture_learnselection")) &&
           exec(QStringLiteral(
               "CREATE VIEW ZRLearnSelection AS SELECT abs(-9223372036854775807 - 1) AS id, "
               "fk_learning_method, fk_category, object_changed_timestamp, changed, deleted, "
               "cloudID FROM fixture_learnselection"));
}

bool ZRLessonTreeFixture::failLearnSelectionLessonLoad()
{
    // The links move into a table without row ids: the load, which keeps the stored
    // order by row id, fails; replacing the links still works.
    m_schemaChanged = true;
    return exec(QStringLiteral("CREATE TABLE fixture_links AS SELECT * FROM "
                               "ZRLearnSelection_Lesson")) &&
           exec(QStringLiteral("DROP TABLE ZRLearnSelection_Lesson")) &&
           exec(QStringLiteral("CREATE TABLE ZRLearnSelection_Lesson (fk_learn_selection "
                               "INTEGER NOT NULL, fk_lesson INTEGER NOT NULL, PRIMARY KEY "
                               "(fk_learn_selection, fk_lesson)) WITHOUT ROWID")) &&
           exec(
               QStringLiteral("INSERT INTO ZRLearnSelection_Lesson SELECT * FROM fixture_links")) &&
           exec(QStringLiteral("DROP TABLE fixture_links"));
}

bool ZRLessonTreeFixture::exec(const QString& statement)
{
    return ZRTestSql::exec(statement);
}

int ZRLessonTreeFixture::scalar(const QString& statement)
{
    return ZRTestSql::count(statement);
}
