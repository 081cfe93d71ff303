#pragma once

#include "ZRGenericDao.h"

#include <QList>

class QSqlQuery;
class ZRCardHtmlConverter;
class ZRFileCard;
class ZRHousekeepingProgress;
class ZRMultipleChoiceOption;

// Rewrites the HTML of every stored card (question, answer, crib) and every
// multiple-choice option (answer, explanation) through the card HTML converter:
// storage form, generic clean-up script, editor form, each without vocabulary
// handling and without size conversion. The schema update runs it once, on the
// way up from version 26.
//
// Contract:
// - Statements are plain SQL of this class (not texts of the text table); values
//   are bound. Cards and options are read in batches of 1000 ids (0-1000,
//   1001-2000, ...) up to the table's largest id, so memory holds one batch.
// - A batch without rows is skipped, not an end: the pass goes on to the largest
//   id, and the option pass follows the card pass.
// - Every card and every option is written in a transaction of its own; a failed
//   write stops its batch at that item (the items before it stay written) and the
//   pass goes on with the next batch.
// - A failing read (count, largest id, batch) is logged and ends its pass with
//   false; a failed card pass skips the option pass.
// - The progress (not owned, may be null) gets the number of cards plus options
//   as its maximum, is shown at each card batch and gets, for every item, the
//   count of items cleaned before it.
class ZRHousekeepingDAO : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRHousekeepingDAO(const QString& connectionName, QObject* parent);
    ~ZRHousekeepingDAO() override;

    // Starts a run: keeps the progress, counts from 0 again and sets the maximum
    // (countRows).
    bool setProgressDialog(ZRHousekeepingProgress* progress);
    bool countRows();
    bool cleanCards();
    bool cleanOptions();
    bool cleanCardBatch(unsigned int firstId, unsigned int lastId);
    bool cleanOptionBatch(unsigned int firstId, unsigned int lastId);
    bool cleanCardTexts(QList<ZRFileCard*>& cards);
    bool cleanOptionTexts(QList<ZRMultipleChoiceOption*>& options);
    bool updateCards(QList<ZRFileCard*>& cards);
    bool updateOptions(QList<ZRMultipleChoiceOption*>& options);
    bool updateCard(ZRFileCard* card);
    bool updateOption(ZRMultipleChoiceOption* option);
    void readCardRow(ZRFileCard* card, QSqlQuery& query);

    // Items cleaned in this run.
    int processedCount() const { return m_processed; }

    static const unsigned int kBatchSize = 1000;

private:
    bool readFirstValue(const QString& statement, QVariant& value);
    bool walkBatches(const QString& maxStatement, bool showProgress,
                     bool (ZRHousekeepingDAO::*batch)(unsigned int, unsigned int));
    static void cleanTexts(ZRCardHtmlConverter* converter, QString* texts, int count);
    void reportItem();

    ZRHousekeepingProgress* m_pProgress = nullptr;
    int m_processed = 0;
};
