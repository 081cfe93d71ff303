#include "ZRHousekeepingDAO.h"

#include "ZRCardHtmlConverter.h"
#include "ZRDatabaseTexts.h"
#include "ZRFileCard.h"
#include "ZRHousekeepingProgress.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRTextTable.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

#include <memory>
#include <vector>

namespace {

// The housekeeping's statements are written here, not taken from the text table.
const QString kCountCards = QStringLiteral("select count(id) as anzahlid from ZRFileCard ");
const QString kCountOptions = QStringLiteral("select count(id) as anzahlid from ZRFileCardMC ");
const QString kMaxCardId = QStringLiteral("select max(id) as maxid from ZRFileCard ");
const QString kMaxOptionId = QStringLiteral("select max(id) as maxid from ZRFileCardMC ");
const QString kCardBatch = QStringLiteral("select * from ZRFileCard where id>=? and id<=?");
const QString kOptionBatch =
    QStringLiteral("select id, file_id, checkbox, answer, explanation, plain_answer, "
                   "plain_explanation from ZRFileCardMC where id>=? and id<=?");
const QString kUpdateCard = QStringLiteral(
    "update ZRFileCard set question=:question, answer=:answer, crib=:crib where id=:id");
const QString kUpdateOption =
    QStringLiteral("update ZRFilecardMC set answer=:answer, explanation=:explanation where id=:id");

// Column positions of a "select *" row of the card table.
enum CardColumn
{
    ColumnId = 0,
    ColumnOrderId,
    ColumnSpec,
    ColumnTitle,
    ColumnQuestion,
    ColumnAnswer,
    ColumnCrib,
    ColumnLesson,
    ColumnTimestamp,
    ColumnPlainQuestion,
    ColumnPlainAnswer,
    ColumnPlainCrib,
    ColumnCloudId,
    ColumnChangedTime,
    ColumnDeleted,
    ColumnChanged,
    ColumnShared,
    ColumnShareable,
    ColumnExpiration,
    ColumnUserCardId,
    ColumnMaxAllowedAnswers,
    ColumnDisplayType,
    ColumnPretendPossibleAnswers,
    ColumnCaseSensitive
};

const int STATUS_REMOVED = 1;
const int STATUS_ACTIVE = 2;

} // namespace

ZRHousekeepingDAO::ZRHousekeepingDAO(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

ZRHousekeepingDAO::~ZRHousekeepingDAO() = default;

bool ZRHousekeepingDAO::setProgressDialog(ZRHousekeepingProgress* progress)
{
    // Each run counts from 0, so a second run in one session still fits its maximum.
    m_pProgress = progress;
    m_processed = 0;
    return countRows();
}

bool ZRHousekeepingDAO::readFirstValue(const QString& statement, QVariant& value)
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.prepare(statement)) {
        logSqlError(query);
        return false;
    }
    return execFirstValue(query, value);
}

bool ZRHousekeepingDAO::countRows()
{
    if (!isValid()) {
        return false;
    }
    QVariant cards;
    QVariant options;
    if (!readFirstValue(kCountCards, cards) || !readFirstValue(kCountOptions, options)) {
        return false;
    }
    if (m_pProgress) {
        m_pProgress->setMaximum(cards.toInt() + options.toInt());
    }
    return true;
}

bool ZRHousekeepingDAO::walkBatches(const QString& maxStatement, bool showProgress,
                                    bool (ZRHousekeepingDAO::*batch)(unsigned int, unsigned int))
{
    if (!isValid()) {
        return false;
    }
    QVariant maximum;
    if (!readFirstValue(maxStatement, maximum)) {
        return false;
    }
    const unsigned int maxId = maximum.toUInt();
    unsigned int firstId = 0;
    unsigned int lastId = 0;
    while (lastId < maxId) {
        lastId += kBatchSize;
        if (showProgress && m_pProgress) {
            m_pProgress->show();
        }
        if (!(this->*batch)(firstId, lastId)) {
            return false;
        }
        firstId = lastId + 1;
    }
    return true;
}

bool ZRHousekeepingDAO::cleanCards()
{
    return walkBatches(kMaxCardId, true, &ZRHousekeepingDAO::cleanCardBatch);
}

bool ZRHousekeepingDAO::cleanOptions()
{
    return walkBatches(kMaxOptionId, false, &ZRHousekeepingDAO::cleanOptionBatch);
}

bool ZRHousekeepingDAO::cleanCardBatch(unsigned int firstId, unsigned int lastId)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(kCardBatch);
    query.bindValue(0, firstId);
    query.bindValue(1, lastId);
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    std::vector<std::unique_ptr<ZRFileCard>> owned;
    QList<ZRFileCard*> cards;
    while (query.next()) {
        owned.push_back(std::make_unique<ZRFileCard>(nullptr));
        readCardRow(owned.back().get(), query);
        cards.append(owned.back().get());
    }
    query.finish();
    // A batch without cards (a gap in the ids) is skipped; the pass goes on.
    if (cards.isEmpty()) {
        return true;
    }
    cleanCardTexts(cards);
    updateCards(cards);
    return true;
}

bool ZRHousekeepingDAO::cleanOptionBatch(unsigned int firstId, unsigned int lastId)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(kOptionBatch);
    query.bindValue(0, firstId);
    query.bindValue(1, lastId);
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    std::vector<std::unique_ptr<ZRMultipleChoiceOption>> owned;
    QList<ZRMultipleChoiceOption*> options;
    while (query.next()) {
        owned.push_back(std::make_unique<ZRMultipleChoiceOption>(nullptr));
        ZRMultipleChoiceOption* option = owned.back().get();
        option->setId(query.value(0).toInt());
        option->setState(query.value(2).toBool());
        option->setAnswerHtml(query.value(3).toString());
        option->setExplanationHtml(query.value(4).toString());
        options.append(option);
    }
    query.finish();
    if (options.isEmpty()) {
        return true;
    }
    cleanOptionTexts(options);
    updateOptions(options);
    return true;
}

void ZRHousekeepingDAO::cleanTexts(ZRCardHtmlConverter* converter, QString* texts, int count)
{
    // Each pass over all texts of the item in turn; an empty text stays empty and
    // costs no script run.
    for (int i = 0; i < count; ++i) {
        if (!texts[i].isEmpty()) {
            converter->prepareHtmlForStorage(texts[i], false, false);
        }
    }
    for (int i = 0; i < count; ++i) {
        if (!texts[i].isEmpty()) {
            converter->runGenericScript(texts[i]);
        }
    }
    for (int i = 0; i < count; ++i) {
        if (!texts[i].isEmpty()) {
            converter->prepareHtmlForEditor(texts[i], false, false);
        }
    }
}

void ZRHousekeepingDAO::reportItem()
{
    if (m_pProgress) {
        m_pProgress->setValue(m_processed);
    }
    ++m_processed;
}

bool ZRHousekeepingDAO::cleanCardTexts(QList<ZRFileCard*>& cards)
{
    ZRCardHtmlConverter* converter = ZRCardHtmlConverter::instance();
    for (ZRFileCard* card : qAsConst(cards)) {
        QString texts[3] = {card->questionHtml(), card->answerHtml(), card->cribHtml()};
        cleanTexts(converter, texts, 3);
        card->setQuestionHtml(texts[0]);
        card->setAnswerHtml(texts[1]);
        card->setCribHtml(texts[2]);
        reportItem();
    }
    return true;
}

bool ZRHousekeepingDAO::cleanOptionTexts(QList<ZRMultipleChoiceOption*>& options)
{
    ZRCardHtmlConverter* converter = ZRCardHtmlConverter::instance();
    for (ZRMultipleChoiceOption* option : qAsConst(options)) {
        QString texts[2] = {option->answerHtml(), option->explanationHtml()};
        cleanTexts(converter, texts, 2);
        option->setAnswerHtml(texts[0]);
        option->setExplanationHtml(texts[1]);
        reportItem();
    }
    return true;
}

bool ZRHousekeepingDAO::updateCards(QList<ZRFileCard*>& cards)
{
    for (ZRFileCard* card : qAsConst(cards)) {
        if (!updateCard(card)) {
            return false;
        }
    }
    return true;
}

bool ZRHousekeepingDAO::updateOptions(QList<ZRMultipleChoiceOption*>& options)
{
    for (ZRMultipleChoiceOption* option : qAsConst(options)) {
        if (!updateOption(option)) {
            return false;
        }
    }
    return true;
}

bool ZRHousekeepingDAO::updateCard(ZRFileCard* card)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(kUpdateCard);
    card->makeTextsInert();
    query.bindValue(QStringLiteral(":question"), card->questionHtml());
    query.bindValue(QStringLiteral(":answer"), card->answerHtml());
    query.bindValue(QStringLiteral(":crib"), card->cribHtml());
    query.bindValue(QStringLiteral(":id"), static_cast<unsigned int>(card->id()));
    return execInTransaction(query);
}

bool ZRHousekeepingDAO::updateOption(ZRMultipleChoiceOption* option)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(kUpdateOption);
    option->makeTextsInert();
    query.bindValue(QStringLiteral(":answer"), option->answerHtml());
    query.bindValue(QStringLiteral(":explanation"), option->explanationHtml());
    query.bindValue(QStringLiteral(":id"), static_cast<unsigned int>(option->id()));
    return execInTransaction(query);
}

void ZRHousekeepingDAO::readCardRow(ZRFileCard* card, QSqlQuery& query)
{
    card->setId(query.value(ColumnId).toInt());
    card->setOrderID(query.value(ColumnOrderId).toInt());
    card->setTypeValue(query.value(ColumnSpec).toInt());
    card->setTitleHtml(query.value(ColumnTitle).toString());
    card->setQuestionHtml(query.value(ColumnQuestion).toString());
    card->setAnswerHtml(query.value(ColumnAnswer).toString());
    card->setCribHtml(query.value(ColumnCrib).toString());
    card->setLessonKey(query.value(ColumnLesson).toInt());
    card->setTimestamp(query.value(ColumnTimestamp).toDateTime());
    card->setCloudID(query.value(ColumnCloudId).toLongLong());
    card->setStatusValue(query.value(ColumnDeleted).toInt() != 0 ? STATUS_REMOVED : STATUS_ACTIVE);
    card->setChanged(query.value(ColumnChanged).toInt() == 1);
    // After the changed flag, which would otherwise stamp the current time.
    card->setLastModifiedDateTime(
        QDateTime::fromMSecsSinceEpoch(query.value(ColumnChangedTime).toLongLong(), Qt::UTC));
    card->setShared(query.value(ColumnShared).toBool());
    card->setShareable(query.value(ColumnShareable).toBool());
    card->setLesson_ref(getCloudIDForLocalID(
        card->lessonKey(), ZRTextTable::systemText(ZRDatabaseTexts::LessonTable)));
    card->setExpirationDateTime(
        QDateTime::fromMSecsSinceEpoch(query.value(ColumnExpiration).toLongLong(), Qt::UTC));
    card->setUserCardID(query.value(ColumnUserCardId).toString());
    card->setMaxAllowedMCAnswer(query.value(ColumnMaxAllowedAnswers).toInt());
    card->setDisplayType(query.value(ColumnDisplayType).toInt());
    card->setPretendPossibleAnswers(query.value(ColumnPretendPossibleAnswers).toInt() != 0);
    card->setCasesensitive(query.value(ColumnCaseSensitive).toInt() != 0);
}
