#pragma once

#include "ZRFilecardRepresentation.h"
#include "ZRGenericDao.h"
#include "ZRSyncIdMaps.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QVector>

#include <memory>

class QSqlQuery;
class ZRAnswerInputItem;
class ZRFileCard;
class ZRFilecardLearningMethodDao;
class ZRFilecardStatisticsDao;
class ZRFilecardUserdataDao;
class ZRLesson;
class ZRMediaDao;
class ZRMultipleChoiceOption;

// Flags of the card search.
enum SearchFilter
{
    SearchAllLessons = 0x1,
    SearchQuestion = 0x2,
    SearchAnswer = 0x4,
    SearchCrib = 0x8
};
using SearchFilters = int;

// The cards of a user's database with their multiple-choice options and input items:
// storing, loading, search, the engines' representations, boxes and deletion.
class ZRFilecardDao : public ZRGenericDao
{
    Q_OBJECT
public:
    ZRFilecardDao(const QString& connectionName, QObject* parent);

    void setLearningMethodDao(ZRFilecardLearningMethodDao* dao) { m_pLearningMethodDao = dao; }
    void setStatisticsDao(ZRFilecardStatisticsDao* dao) { m_pStatisticsDao = dao; }
    void setMediaDao(ZRMediaDao* dao) { m_pMediaDao = dao; }
    void setUserdataDao(ZRFilecardUserdataDao* dao) { m_pUserdataDao = dao; }

    // Storing.
    bool storeFilecard(ZRFileCard* filecard, int lessonKey, bool fileCardEntityOnly,
                       bool isCalledFromXMLImporter);
    bool storeFilecard(QList<ZRFileCard*> fileCardList, int lessonForeignKey,
                       bool fileCardEntityOnly, bool isCalledFromXMLImporter);
    bool storeFilecardList(QList<ZRFileCard*> fileCardList, int lessonForeignKey,
                           bool fileCardEntityOnly, bool isCalledFromXMLImporter);
    bool storeFilecardSync(QList<ZRFileCard*>& fileCardList, ZRHashMapID& m_cloudIDToLocalID,
                           ZRHashMapTimestamp& m_cloudIDToChangedTS);
    bool matchFilecardsByUserCardID(QList<ZRFileCard*> fileCardList);
    bool storeMCOptionsOfFilecard(QList<ZRMultipleChoiceOption*>& options, int filecardKey);
    bool storeMCOption(ZRMultipleChoiceOption* option, int filecardKey);
    bool deleteMCOptionsOfFilecard(int filecardKey);
    bool storeInputItemsOfFilecard(QList<ZRAnswerInputItem*>& items, int filecardKey);
    bool storeInputItem(ZRAnswerInputItem* item, int filecardKey);
    bool deleteInputItemsOfFilecard(int filecardKey);
    void enableMediaReplacement() { m_mediaReplacement = true; }
    void disableMediaReplacement() { m_mediaReplacement = false; }
    bool isMediaReplacementEnabled() const { return m_mediaReplacement; }

    // What loading the cards of many lessons shares (a category's lesson tree, a search):
    // the statements, prepared on first use and used for every lesson, the cloud ids of
    // the lessons read so far and this computer's hardware ID, looked up once. Lives on
    // the stack of one load, on a valid connection.
    class LessonLoad
    {
    public:
        explicit LessonLoad(ZRFilecardDao& dao);
        ~LessonLoad();
        LessonLoad(const LessonLoad&) = delete;
        LessonLoad& operator=(const LessonLoad&) = delete;

    private:
        friend class ZRFilecardDao;
        struct Statements;
        std::unique_ptr<Statements> m_pStatements;
    };

    // Loading and search.
    bool loadFilecard(int filecardId, ZRFileCard& filecard);
    bool loadFilecard(ZRLesson* parentLesson, int id, ZRFileCard& filecard);
    bool loadAllFilecardsForLesson(ZRLesson* parentLesson, bool loadRelatedObjects,
                                   bool deletedAlso);
    // The same with the statements of a load of many lessons.
    bool loadAllFilecardsForLesson(ZRLesson* parentLesson, bool loadRelatedObjects,
                                   bool deletedAlso, LessonLoad& load);
    bool loadFilecardsBySearch(const QString& pi_searchFor, QList<ZRFileCard*>* po_fileCards,
                               SearchFilters pi_searchFilter);
    void fillFilecardFromQuery(ZRFileCard* filecard, QSqlQuery& query);
    // With lessonRefs, the lesson cloud ids read before are taken from there and new
    // ones added, so the cards of one lesson read it once.
    void fillFilecardFromQuery(ZRFileCard* filecard, QSqlQuery& query,
                               QHash<int, qlonglong>* lessonRefs);
    bool loadMCOptionsOfFilecard(int filecardKey, ZRFileCard& filecard);
    bool loadInputItemsOfFilecard(int filecardKey, ZRFileCard& filecard);
    // The options (input items) of the cards whose ids the list names ("4, 9"), appended
    // to the cards of the map in the order loadMCOptionsOfFilecard
    // (loadInputItemsOfFilecard) reads them for one card. False only when the statement
    // fails (logged); cards without any are no failure.
    bool loadMCOptionsOfFilecards(QMap<int, ZRFileCard*>& cards, const QString& ids);
    bool loadInputItemsOfFilecards(QMap<int, ZRFileCard*>& cards, const QString& ids);
    bool loadLearningDataOfFilecards(const QList<ZRFileCard*>& cards);

    // The text a search looks for, as a LIKE pattern with "!" as the escape character.
    static QString searchPattern(const QString& searchFor);

    // Representations, boxes and deletion.
    bool loadFilecardRepresentationsBySelection(QList<int> pi_lectionIds,
                                                QVector<ZRFilecardRepresentation>& po_result,
                                                int learningMethodType, int currentMode);
    bool loadFilecardRepresentationsByLesson(int lectionId,
                                             QVector<ZRFilecardRepresentation>& po_result,
                                             int learningMethodType, int currentMode);
    bool retrieveNumberOfFilecardsInBoxes(QMap<int, int>& mapWithBoxesAndFilecards, int fclmId,
                                          const QDateTime& learnedOnDayUTC, const qlonglong& exam);
    // The counts of retrieveNumberOfFilecardsInBoxes without a day (inBoxes) and with the
    // local day `day` (learnedOnDay), for exam 0 or one exam, in one pass over the method's
    // rows. Both maps get boxes 1 to 6 (0 where none) and whatever other box a row holds.
    // False, with an error in the log, when the statement fails; the maps are then left
    // as they were.
    bool countFilecardsInBoxesAndLearnedOnDay(QMap<int, int>& inBoxes, QMap<int, int>& learnedOnDay,
                                              int fclmId, const QDate& day, qlonglong exam);
    // Where a card stands in those counts: one place for each of its learning-method rows
    // of the method that they count (none for a deleted card, a card without a lesson or
    // a row without a box).
    struct BoxPlace
    {
        int box = 0;
        // The exam of the card's lesson (0: none).
        qlonglong exam = 0;
        // Last learned in the local day the places were read for.
        bool learnedOnDay = false;
    };
    // Reads the places of single cards for one method and local day with a statement
    // prepared once. Lives on the stack or in an owner that the connection outlives.
    class BoxPlaceReader
    {
    public:
        BoxPlaceReader(ZRFilecardDao& dao, int fclmId, const QDate& day);
        ~BoxPlaceReader();
        BoxPlaceReader(const BoxPlaceReader&) = delete;
        BoxPlaceReader& operator=(const BoxPlaceReader&) = delete;

        // False, with the SQL error in the log, when the statement fails.
        bool read(int filecardId, QVector<BoxPlace>& places);

    private:
        ZRFilecardDao& m_dao;
        std::unique_ptr<QSqlQuery> m_pQuery;
        bool m_prepared = false;
    };
    bool moveFilecardsToBox(QList<int> filecardKeys, int learningMethodID, int boxNumber);
    bool deactivateFilecardsFirstBox(QList<int> filecardKeys, int learningMethodID, int boxNumber);
    bool getFilecardPrivateKeysForLesson(int lessonPrivateKey, QList<int>& pio_fkKeys);
    bool changedFilecardsGreaterThan(int maximum);
    // Disables the cards whose end date passed; `disabled` says whether there were any.
    // False when the statement failed.
    bool disableExpiredFilecards(bool& disabled);
    bool deleteFilecard(ZRFileCard* filecard);
    bool deleteFilecard(QList<ZRFileCard*> filecards);
    bool prooveFCLMandStatistics(QList<int> filecardIds);

    // "(4,9)" for the keys 4 and 9.
    static QString keyListText(const QList<int>& keys);

private:
    // The box-count conditions of the local day: [day 00:00:00, next day 00:00:00) as the
    // ISO texts the last-learned column is compared with.
    static QPair<QString, QString> dayBounds(const QDate& day);

    // Cards edited in the program, cards of an import (matched by user card id before,
    // so a matched card keeps its progress) and cards of a download.
    enum class ListKind
    {
        Edited,
        Imported,
        Downloaded
    };
    struct ListStore;
    struct AnswerStatements;

    // Every card of the list under one transaction guard, all or nothing: the steps of
    // one card below, and one failure exit that logs what failed.
    bool storeList(QList<ZRFileCard*>& fileCardList, ListStore& store);
    // Empty when the card is stored, else what failed (its statement is logged).
    QString storeListedCard(ZRFileCard* card, int index, ListStore& store);
    bool storeCardRow(ZRFileCard& card, ListStore& store);
    bool storeCardAnswers(ZRFileCard& card, bool isNewRow, AnswerStatements& statements);
    bool storeCardProgress(ZRFileCard& card, bool updatesImportedCard, bool isNewRow,
                           ListStore& store);
    // The public option and item stores, with the statements of one store call.
    bool storeOptionsOfCard(QList<ZRMultipleChoiceOption*>& options, int filecardKey,
                            AnswerStatements& statements);
    bool storeOption(ZRMultipleChoiceOption* option, int filecardKey, AnswerStatements& statements);
    bool storeItemsOfCard(QList<ZRAnswerInputItem*>& items, int filecardKey,
                          AnswerStatements& statements);
    bool storeItem(ZRAnswerInputItem* item, int filecardKey, AnswerStatements& statements);
    // The id of the row the statement just inserted: the driver's last insert id, else
    // the shared new-row-id statement (a failure of which is logged when logFailure).
    bool newRowIdOf(QSqlQuery& query, int& id, bool logFailure);
    // The first step of deleting a card, under one guard: its media, learning-method
    // and statistics rows marked, its options or input items removed.
    bool deleteCardRows(const ZRFileCard& filecard);
    // Runs a statement on the rows of a card (bound at position 0); a failure to run
    // it is logged.
    bool deleteRowsOfCard(const QString& statement, int filecardKey);
    // The same on a statement prepared on its first use (prepared tells).
    bool deleteRowsOfCard(QSqlQuery& query, bool& prepared, const QString& statement,
                          int filecardKey);
    bool loadRepresentations(QSqlQuery& query, QVector<ZRFilecardRepresentation>& po_result,
                             int currentMode);
    bool loadUserdataInto(ZRFileCard* filecard);
    bool cardFromSearchRow(QSqlQuery& query, ZRFileCard*& card, LessonLoad& load);
    // fillFilecardFromQuery with the lesson cloud ids of the load: those read before are
    // taken from there and new ones added, so the cards of one lesson read it once.
    void fillFilecardOfLoad(ZRFileCard* filecard, QSqlQuery& query, LessonLoad::Statements& load);
    // Every column of a card row but the lesson reference.
    static void fillCardColumns(ZRFileCard* filecard, QSqlQuery& query);
    // The cloud id of the lesson, as getCloudIDForLocalID gives it, read once per load.
    qlonglong lessonRef(int lessonKey, LessonLoad::Statements& load);
    // The options and input items of the listed cards of a lesson, read by the lesson
    // (as loadMCOptionsOfFilecards and loadInputItemsOfFilecards give them); false only
    // when the statement fails (logged).
    bool loadOptionsOfLesson(int lessonKey, QMap<int, ZRFileCard*>& cards,
                             LessonLoad::Statements& load);
    bool loadItemsOfLesson(int lessonKey, QMap<int, ZRFileCard*>& cards,
                           LessonLoad::Statements& load);
    void fillOptionFromQuery(ZRMultipleChoiceOption* option, QSqlQuery& query);
    void fillInputItemFromQuery(ZRAnswerInputItem* item, QSqlQuery& query);

    ZRFilecardLearningMethodDao* m_pLearningMethodDao = nullptr;
    ZRFilecardStatisticsDao* m_pStatisticsDao = nullptr;
    ZRMediaDao* m_pMediaDao = nullptr;
    ZRFilecardUserdataDao* m_pUserdataDao = nullptr;
    bool m_mediaReplacement = false;
};
