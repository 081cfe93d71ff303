#pragma once

#include "ZREntityStore.h"
// ---- Content storage I: cards, media, card user data and notes (begin) ----
#include "ZREnumMapping.h"
#include "ZRFilecardDao.h"
#include "ZRFilecardLearningMethodDao.h"
#include "ZRFilecardRepresentation.h"
#include "ZRFilecardStatisticsDao.h"
#include "ZRLearningMethod.h"
#include "ZRSyncIdMaps.h"

#include <QMap>
#include <QVector>
// ---- Content storage I (end) ----

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class ZRConfig;
class ZRGenericDao;
// ---- Content storage I: cards, media, card user data and notes (begin) ----
class ZRFilecardDao;
class ZRFilecardLearningMethodDao;
class ZRFilecardStatisticsDao;
class ZRFilecardUserdataDao;
class ZRFilecardUserdataNote;
class ZRFilecardUserdataNoteDao;
class ZRMedia;
class ZRMediaDao;
// ---- Content storage I (end) ----
class ZRInternalDatabaseController;
class ZROptionDao;
class ZRServerURLDao;
class ZRTestDao;

// The storage facade: every subsystem reaches the user database only through its
// slots, which forward to one DAO operation each and return its result
// unchanged. It owns one instance of each DAO, all on the same named connection,
// and installs itself as the model layer's entity store while it lives.
//
// The DAOs of content and progress storage are added here with their slots, each
// in a section of its own: a member created in the constructor in the order of
// the member list, the cross-wiring after all are created, and the slots.
class ZRDatabase : public QObject, public ZREntityStore
{
    Q_OBJECT
public:
    explicit ZRDatabase(QObject* parent = nullptr);
    ~ZRDatabase() override;

    const QString& connectionName() const { return m_connectionName; }

    // Re-keys the open file with the key material rebuilt from the user's new
    // registration value; false when the file keeps its old key.
    bool storeRegistrationID(const QString& keyMaterial);

    bool storeServerURL(const QString& url);
    bool loadServerURL(QString& url);
    bool executeTestStatement(const QString& statement);

    ZRInternalDatabaseController* internalDatabaseController() const
    {
        return m_pInternalDatabaseController;
    }

public slots:
    // Options.
    bool storeOption(ZRConfig* config);
    bool storeOption(QList<ZRConfig*> config);
    bool storeOption(QString option, QString value, QDateTime time, bool changed,
                     bool useTransaction);
    bool storeOption(QString option, QString value, QDateTime time, bool changed);
    bool loadOption(QString optionkey, QString& value);
    bool loadOption(ZRConfig* option, QString optionKey);

    // Cloud id look-ups.
    QString getUserCloudIDForLocalID(int id);
    qlonglong getCloudIDForLocalID(int id, QString tableName);
    int getLocalIDForCloudID(qlonglong id, QString tableName);

    // Connection and schema.
    void setOptimizationsEnabled(bool enabled);
    void initDatabaseConnection(QString userName);
    void initDatabaseConnectionPrivate(QString filePath, QString databaseEncryptionKey);
    void updateDatabase();
    bool createTables();
    bool closeDatabaseConnection();

    // ---- Content storage I: cards, media, card user data and notes, card learning
    // methods and card statistics (begin) ----
public slots:
    bool storeFilecard(ZRFileCard* filecard, int lessonKey,
                       bool fileCardEntityOnly = false) override;
    bool storeFilecard(QList<ZRFileCard*> fileCardList, int lessonForeignKey,
                       bool fileCardEntityOnly = false);
    bool storeFilecardSync(QList<ZRFileCard*>& fileCardList, ZRHashMapID& m_cloudIDToLocalID,
                           ZRHashMapTimestamp& m_cloudIDToChangedTS);
    bool storeFilecardList(QList<ZRFileCard*> fileCardList, int lessonForeignKey,
                           bool fileCardEntityOnly = false, bool isCalledFromXMLImporter = false);
    bool retrieveNumberOfFilecardsInBoxes(QMap<int, int>& mapWithBoxesAndFilecards, int fclmId,
                                          QDateTime learnedOnDayUTC, qlonglong exam);
    bool deleteFilecard(ZRFileCard* filecard) override;
    bool deleteFilecard(QList<ZRFileCard*> filecard);
    bool loadFilecard(int filecardId, ZRFileCard& filecard);
    bool loadFilecard(ZRLesson* parentLesson, int id, ZRFileCard& filecard);
    bool loadAllFilecardsForLesson(ZRLesson* parentLesson, bool loadRelatedObjects = true,
                                   bool deletedAlso = false);
    bool loadFilecardsBySearch(QString pi_searchFor, QList<ZRFileCard*>* po_fileCards,
                               SearchFilters pi_searchFilter);
    bool loadFilecardRepresentationsBySelection(QList<int> pi_lectionIds,
                                                QVector<ZRFilecardRepresentation>& po_result,
                                                ZRLearningMethod learningMethodType,
                                                ZRSpecialFilecardFilter currentMode);
    bool loadFilecardRepresentationsByLesson(int lectionId,
                                             QVector<ZRFilecardRepresentation>& po_result,
                                             ZRLearningMethod learningMethodType,
                                             ZRSpecialFilecardFilter currentMode);
    bool moveFilecardsToBox(QList<int> filecardKeys, int learningMethodID, int boxNumber);
    bool getFilecardPrivateKeysForLesson(int lessonPrivateKey, QList<int>& pio_fkKeys);
    bool changedFilecardsGreaterThan(int maximum);
    bool deactivateFilecardsFirstBox(QList<int> filecardKeys, int learningMethodID, int boxNumber);
    bool disableExpiredFilecards();

    bool loadAllFontMedia(QList<ZRMedia*>& fontMediaList);
    bool storeMedia(ZRMedia* media) override;
    bool storeMedia(ZRMedia& media, bool useTransaction = true);
    bool storeMedia(QList<ZRMedia*>& media, bool useTransaction = true);
    bool deleteMedia(int id, bool useTransaction = true);
    bool deleteMediaFromFilecard(int id, bool useTransaction = true);
    bool deleteFormulasFromFilecard(int id, bool useTransaction = true) override;
    bool loadMediaByMediaNameAndFilecard(ZRMedia& media, QString mediaName, int filecardID);
    bool loadMediaByPrefixAndFilecard(QList<ZRMedia*>& mediaList, QString prefix, int id);
    bool loadMediaByID(ZRMedia& media, qlonglong mediaID, qlonglong filecardID);
    bool loadMediaByMediaName(ZRMedia& media, QString mediaName, bool deletedAlso = false);
    bool isLessonEpub(qlonglong lessonCloudID);
    bool loadAllMediaForFilecard(QMap<int, ZRMedia*>& medialist, ZRFileCard& filecard);
    bool loadAllMediaForFilecard(QMap<QString, ZRMedia*>& medialist, ZRFileCard& filecard) override;
    bool loadAllMediaForCategory(int categoryID, QList<ZRMedia*>& list);

    bool storeFilecardLearningMethod(ZRFilecardLearningMethod* fclm, int fileCardKey,
                                     bool useTransaction = true);
    bool storeFilecardLearningMethod(ZRFilecardLearningMethod& fclm, int fileCardKey,
                                     bool useTransaction = true);
    bool storeFilecardLearningMethod(QList<ZRFilecardLearningMethod>& list, int fileCardKey,
                                     bool useTransaction = true);
    bool storeFilecardLearningMethod(QList<ZRFilecardLearningMethod*>& list);

    bool storeFilecardStatistics(ZRFilecardStatistics* fcs, int fileCardKey,
                                 bool useTransaction = true);
    bool storeFilecardStatistics(ZRFilecardStatistics& fcs, int fileCardKey,
                                 bool useTransaction = true);
    bool storeFilecardStatistics(QList<ZRFilecardStatistics>& list, int fileCardKey,
                                 bool useTransaction = true);
    bool storeFilecardStatistics(ZRFilecardStatisticsMap& map);

    bool deleteFilecardUserdataNote(qlonglong privateKey);
    bool storeFilecardUserdataNote(ZRFilecardUserdataNote* note);
    bool storeFilecardUserdataNote(QList<ZRFilecardUserdataNote*>& notes);
    bool loadFilecardUserdataNotesByFilecardUserdataIDs(
        QMap<qlonglong, qlonglong>& fkUserdataKeyToChangedTS,
        QMap<qlonglong, qlonglong>& fkUserdataKeyToLocalNoteID);
    bool loadFilecardUserdataNote(qlonglong notePrivateKey, ZRFilecardUserdataNote& instance);

    bool storeFilecardUserdata(ZRFilecardUserdata& data, qlonglong pi_filecardKey) override;
    bool storeFilecardUserdata(QList<ZRFilecardUserdata*>& data);
    bool loadFilecardUserdata(qlonglong pi_filecardKey, ZRFilecardUserdata& pio_result);
    bool loadFilecardUserdataByFilecardIDs(QMap<qlonglong, qlonglong>& fkKeyToChangedTS,
                                           QMap<qlonglong, qlonglong>& fkKeyToLocalDataID);

public:
    void loadFilecardLearningMethodIdMaps(ZRFilecardLearningMethodIdMap& byCard,
                                          ZRHashMapTimestamp& changeTimes);
    void loadFilecardStatisticsIdMaps(ZRHashMapID& byCard, ZRHashMapTimestamp& changeTimes);
    bool prooveFCLMandStatistics(QList<int> filecardIds);
    void enableMediaReplacement();
    void disableMediaReplacement();
    ZRFilecardDao* filecardDao() const { return m_pFilecardDao; }
    ZRMediaDao* mediaDao() const { return m_pMediaDao; }

private:
    ZRFilecardDao* m_pFilecardDao = nullptr;
    ZRMediaDao* m_pMediaDao = nullptr;
    ZRFilecardLearningMethodDao* m_pFilecardLearningMethodDao = nullptr;
    ZRFilecardStatisticsDao* m_pFilecardStatisticsDao = nullptr;
    ZRFilecardUserdataDao* m_pFilecardUserdataDao = nullptr;
    ZRFilecardUserdataNoteDao* m_pFilecardUserdataNoteDao = nullptr;
    // ---- Content storage I (end) ----

private:
    QString m_connectionName;
    // Runs the generic id look-ups until the business-object DAO takes them over.
    ZRGenericDao* m_pLookupDao;
    ZROptionDao* m_pOptionDao;
    ZRInternalDatabaseController* m_pInternalDatabaseController;
    ZRServerURLDao* m_pServerURLDao;
    ZRTestDao* m_pTestDao;
};
