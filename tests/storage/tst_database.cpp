#include "ZRCryptoService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDatabaseTexts.h"
#include "ZRException.h"
#include "ZRInstallationValues.h"
#include "ZRInternalDatabaseController.h"
#include "ZRLearningOptions.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRPrivateSystemRegistryDAO.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSystemInformation.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"
#include "ZRTestUsers.h"
#include "ZRTextTable.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using ZRTestSql::count;

using namespace ZRTestUsers;

// Opening, keying, migrating, recovering and re-keying the enciphered user
// database through the facade, on real files.
class tst_Database : public QObject
{
    Q_OBJECT
private:
    ZRRecordingUpgradeNotice m_notice;
    ZRLearningDefaultOptionsWriter m_defaultOptions;
    int m_userNumber = 0;

    ZRDatabase* db() { return getDatabase(); }

    QString newUserName() { return QStringLiteral("user%1@example.org").arg(++m_userNumber); }

    QSqlQuery query() { return QSqlQuery(QSqlDatabase::database(db()->connectionName())); }

    // Creates a user's database as the login does for a new user.
    QString createUser(const QString& name, const QString& registrationId)
    {
        const QString path = addUser(name, registrationId);
        db()->setOptimizationsEnabled(false);
        db()->initDatabaseConnection(name);
        if (!db()->createTables()) {
            qWarning() << "the tables of" << name << "could not all be created";
        }
        db()->updateDatabase();
        db()->closeDatabaseConnection();
        return path;
    }

    void expectCode(const std::function<void()>& call, ZRException::ErrorCode code)
    {
        try {
            call();
            QFAIL("no exception");
        } catch (const ZRException& e) {
            QCOMPARE(int(e.errorCode()), int(code));
        }
    }

    // No database opened with the current key scheme yet, under either name of the marker.
    void removeKeySchemeMarker()
    {
        store(0)->remove(ZRRegistryKeys::kKeySchemeCurrent);
        store(0)->remove(ZRRegistryKeys::kKeySchemeCurrentEarlier);
    }

private slots:
    void initTestCase()
    {
        ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
        installValues();
        ZRUpgradeNotice::install(&m_notice);
        ZRDefaultOptionsWriter::install(&m_defaultOptions);
        ZRInternalDatabaseController::setMigrationWaitMilliseconds(20);
        QVERIFY(!currentIdentifier().isEmpty());
    }

    void cleanupTestCase()
    {
        ZRUpgradeNotice::install(nullptr);
        ZRDefaultOptionsWriter::install(nullptr);
    }

    void init()
    {
        m_notice = ZRRecordingUpgradeNotice();
        db()->closeDatabaseConnection();
    }

    void cleanup()
    {
        db()->closeDatabaseConnection();
        if (ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString() !=
            ZRSystemInformation::identifierOfKey(*ZRInstallationValues::current(),
                                                 currentVersionKey())) {
            ZRSystemInformation::instance()->overrideUniqueSystemIdentifier(QString());
            ZRRegistryDAOAccessor::instance()->reinitPrivateSystemRegistry();
        }
    }

    void keyMaterial_data()
    {
        QTest::addColumn<QString>("registration");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("expected");
        QTest::newRow("AB and xy") << "AB"
                                   << "xy"
                                   << "726B813D028409BC2D63509D353C23A662DE80DE";
        QTest::newRow("swapped") << "xy"
                                 << "AB"
                                 << "43AB477557CA789DA7C1A948E6DC1BBBA11B9E12";
        QTest::newRow("no registration value") << ""
                                               << "xy"
                                               << "";
    }

    void keyMaterial()
    {
        QFETCH(QString, registration);
        QFETCH(QString, identifier);
        QFETCH(QString, expected);
        const QByteArray key = ZRCryptoService::buildKeyMaterial(registration, identifier);
        QCOMPARE(QString::fromLatin1(key), expected);
        QCOMPARE(ZRCryptoService::getSalt(key).size(), expected.isEmpty() ? 0 : 8);
        QCOMPARE(ZRCryptoService::getPassphrase(key).size(), expected.isEmpty() ? 0 : 32);
        QVERIFY(ZRCryptoService::getSalt(key.left(39)).isEmpty());
    }

    void userKeyMaterialComesFromTheRegistry()
    {
        const QString name = newUserName();
        addUser(name, QStringLiteral("REG-4711"));
        QCOMPARE(QString::fromLatin1(ZRCryptoService::instance()->getUserKeyMaterial(name)),
                 keyFor(QStringLiteral("REG-4711"), currentIdentifier()));
        const QByteArray body("{\"a\":1}");
        const QByteArray sealed = ZRCryptoService::instance()->encryptMessageBody(body, name);
        QVERIFY(!sealed.isEmpty() && sealed != body);
        QCOMPARE(ZRCryptoService::instance()->decryptMessageBody(sealed, name), body);
        const QString array = QStringLiteral("[%1,%2]").arg(
            QString::fromLatin1(
                ZRCryptoService::instance()->encryptMessageBody("one", name).toBase64()),
            QString::fromLatin1(
                ZRCryptoService::instance()->encryptMessageBody("two", name).toBase64()));
        QCOMPARE(ZRCryptoService::instance()->decryptJsonArray(array, name),
                 QStringLiteral("[one,two]"));
    }

    void cipherRefusesWithoutKeyMaterial()
    {
        // A user without a registration id has no key material; an empty
        // passphrase would be a key anyone can derive.
        const QString name = newUserName();
        addUser(name, QString());
        QVERIFY(ZRCryptoService::instance()->getUserKeyMaterial(name).isEmpty());
        QVERIFY(ZRCryptoService::instance()->encryptMessageBody("{\"a\":1}", name).isEmpty());
        const QString other = newUserName();
        addUser(other, QStringLiteral("REG-1"));
        const QByteArray sealed = ZRCryptoService::instance()->encryptMessageBody("body", other);
        QVERIFY(!sealed.isEmpty());
        QVERIFY(ZRCryptoService::instance()->decryptMessageBody(sealed, name).isEmpty());
        QVERIFY(ZRCryptoService::instance()
                    ->decryptJsonArray(QStringLiteral("[%1]").arg(QLatin1String(sealed.toBase64())),
                                       name)
                    .isEmpty());
        QVERIFY(ZRTestLog::text().contains(
            QStringLiteral("ZRCryptoService::encryptMessageBody: the user has no key material")));
    }

    void factoryMakesOneFacade()
    {
        ZRDatabase* first = getDatabase();
        QCOMPARE(getDatabase(), first);
        QCOMPARE(first->parent(), ZRDatabaseFactory::instance());
        QCOMPARE(ZRDatabaseFactory::instance()->parent(), QCoreApplication::instance());
        QCOMPARE(ZREntityStore::instance(), static_cast<ZREntityStore*>(first));
    }

    void facadeOffersTheSlotsOfItsDaos()
    {
        // Every operation the other subsystems reach through the facade's slots,
        // for the DAOs the facade holds, with the shorter forms of defaulted ones.
        static const char* const facadeSlots[] = {
            "refreshUserCategories(ZRUser*,QList<ZRCategory*>&)",
            "storeCategory(ZRCategory*,int)",
            "storeCategory(QList<ZRCategory*>,int)",
            "deleteCategory(ZRCategory*)",
            "loadCategory(ZRUser*,int,ZRCategory&)",
            "loadAllCategories(ZRUser*,ZRBusinessLogicObjectList<ZRCategory>&)",
            "loadAllCategories(ZRUser*,QList<ZRCategory*>&)",
            "loadCategoryRecursive(ZRUser&,int,ZRCategory&)",
            "storeLesson(ZRLesson*,int,int)",
            "storeLesson(ZRLesson*,int)",
            "storeLesson(QList<ZRLesson*>,int)",
            "storeLesson(QList<ZRLesson*>)",
            "storeLessonSync(QList<ZRLesson*>,ZRHashMapID&,ZRHashMapTimestamp&)",
            "updateExamIds()",
            "deleteLesson(ZRLesson*)",
            "deleteLessonWithAllSubobjects(ZRLesson*)",
            "loadSublessons(QList<ZRLesson*>&,int,int,bool)",
            "loadSublessons(QList<ZRLesson*>&,int,int)",
            "loadSublessons(QList<ZRLesson*>&,int)",
            "loadLesson(ZRCategory*,int,ZRLesson&,bool)",
            "loadLesson(ZRCategory*,int,ZRLesson&)",
            "loadAllLessonsForCategory(ZRCategory*,ZRBusinessLogicObjectList<ZRLesson>&)",
            "orderLessonIds(int,QList<int>&)",
            "getPathOfFilecard(int,QString&)",
            "loadLessonRecursive(ZRCategory&,int,ZRLesson&)",
            "loadAllMediaForLessonAndSublesson(int,int,QList<ZRMedia*>&)",
            "lessonCanBeRenamed(int,QString,int,bool,int)",
            "lessonCanBeRenamed(int,QString,int,bool)",
            "lessonCanBeRenamed(int,QString,int)",
            "getFilecardCountForLesson(int)",
            "getLessonCountForCategory(int)",
            "disableExpiredLessons(bool&)",
            "storeFilecard(ZRFileCard*,int,bool)",
            "storeFilecard(ZRFileCard*,int)",
            "storeFilecard(QList<ZRFileCard*>,int,bool)",
            "storeFilecard(QList<ZRFileCard*>,int)",
            "storeFilecardSync(QList<ZRFileCard*>&,ZRHashMapID&,ZRHashMapTimestamp&)",
            "storeFilecardList(QList<ZRFileCard*>,int,bool,bool)",
            "storeFilecardList(QList<ZRFileCard*>,int,bool)",
            "storeFilecardList(QList<ZRFileCard*>,int)",
            "retrieveNumberOfFilecardsInBoxes(QMap<int,int>&,int,QDateTime,qlonglong)",
            "deleteFilecard(ZRFileCard*)",
            "deleteFilecard(QList<ZRFileCard*>)",
            "loadFilecard(int,ZRFileCard&)",
            "loadFilecard(ZRLesson*,int,ZRFileCard&)",
            "loadAllFilecardsForLesson(ZRLesson*,bool,bool)",
            "loadAllFilecardsForLesson(ZRLesson*,bool)",
            "loadAllFilecardsForLesson(ZRLesson*)",
            "loadFilecardsBySearch(QString,QList<ZRFileCard*>*,SearchFilters)",
            "loadFilecardRepresentationsBySelection(QList<int>,QVector<ZRFilecardRepresentation>&,"
            "ZRLearningMethod,ZRSpecialFilecardFilter)",
            "loadFilecardRepresentationsByLesson(int,QVector<ZRFilecardRepresentation>&,"
            "ZRLearningMethod,ZRSpecialFilecardFilter)",
            "moveFilecardsToBox(QList<int>,int,int)",
            "getFilecardPrivateKeysForLesson(int,QList<int>&)",
            "changedFilecardsGreaterThan(int)",
            "deactivateFilecardsFirstBox(QList<int>,int,int)",
            "disableExpiredFilecards(bool&)",
            "loadAllFontMedia(QList<ZRMedia*>&)",
            "storeMedia(ZRMedia*)",
            "storeMedia(ZRMedia&)",
            "storeMedia(QList<ZRMedia*>&)",
            "deleteMedia(int)",
            "deleteMediaFromFilecard(int)",
            "deleteFormulasFromFilecard(int)",
            "loadMediaByMediaNameAndFilecard(ZRMedia&,QString,int)",
            "loadMediaByPrefixAndFilecard(QList<ZRMedia*>&,QString,int)",
            "loadMediaByID(ZRMedia&,qlonglong,qlonglong)",
            "loadMediaByMediaName(ZRMedia&,QString,bool)",
            "loadMediaByMediaName(ZRMedia&,QString)",
            "isLessonEpub(qlonglong)",
            "loadAllMediaForFilecard(QMap<int,ZRMedia*>&,ZRFileCard&)",
            "loadAllMediaForFilecard(QMap<QString,ZRMedia*>&,ZRFileCard&)",
            "loadAllMediaForCategory(int,QList<ZRMedia*>&)",
            "storeFilecardLearningMethod(ZRFilecardLearningMethod*,int)",
            "storeFilecardLearningMethod(ZRFilecardLearningMethod&,int)",
            "storeFilecardLearningMethod(QList<ZRFilecardLearningMethod>&,int)",
            "storeFilecardLearningMethod(QList<ZRFilecardLearningMethod*>&)",
            "storeFilecardStatistics(ZRFilecardStatistics*,int)",
            "storeFilecardStatistics(ZRFilecardStatistics&,int)",
            "storeFilecardStatistics(QList<ZRFilecardStatistics>&,int)",
            "storeFilecardStatistics(ZRFilecardStatisticsMap&)",
            "storeOption(ZRConfig*)",
            "storeOption(QList<ZRConfig*>)",
            "storeOption(QString,QString,QDateTime,bool)",
            "loadOption(QString,QString&)",
            "loadOption(ZRConfig*,QString)",
            "getUserCloudIDForLocalID(int)",
            "getCloudIDForLocalID(int,QString)",
            "getLocalIDForCloudID(qlonglong,QString)",
            "deleteFilecardUserdataNote(qlonglong)",
            "storeFilecardUserdataNote(ZRFilecardUserdataNote*)",
            "storeFilecardUserdataNote(QList<ZRFilecardUserdataNote*>&)",
            "loadFilecardUserdataNotesByFilecardUserdataIDs(QMap<qlonglong,qlonglong>&,QMap<"
            "qlonglong,qlonglong>&)",
            "loadFilecardUserdataNote(qlonglong,ZRFilecardUserdataNote&)",
            "createEmptyLearnSelection(int&,int,int)",
            "storeLearnSelection(QList<ZRLearnSelection*>)",
            "storeLearnSelection(ZRLearnSelection*)",
            "storeLearnSelection(ZRLearnSelection&)",
            "getLearnSelectionId(int&,int,int)",
            "loadAllLessonsOfALearnSelection(QList<int>&,int)",
            "addLessonToLearnSelection(int,int)",
            "isLessonInLearnSelection(bool&,int,int)",
            "removeLessonFromLearnSelection(int,int)",
            "removeLessonFromAllLearnSelections(int)",
            "loadLearnSelectionByCategory(int,int)",
            "reactivateDeletedLearnselectionOfActiveCategory(int)",
            "setOptimizationsEnabled(bool)",
            "initDatabaseConnection(QString)",
            "initDatabaseConnectionPrivate(QString,QString)",
            "updateDatabase()",
            "createTables()",
            "closeDatabaseConnection()",
            "loadAllNonProcessedUserInformationEvents(QList<ZRLocalUserInformation>&)",
            "setUserInformationEventsProcessed(ZRLocalUserInformation&)",
            "storeFilecardUserdata(ZRFilecardUserdata&,qlonglong)",
            "storeFilecardUserdata(QList<ZRFilecardUserdata*>&)",
            "loadFilecardUserdata(qlonglong,ZRFilecardUserdata&)",
            "loadFilecardUserdataByFilecardIDs(QMap<qlonglong,qlonglong>&,QMap<qlonglong,qlonglong>"
            "&)",
            "repairDatabase()",
            "storeAnswerStatistics(ZRAnswerStatistics&,int)",
            "storeAnswerStatistics(QList<ZRAnswerStatistics>&,int)",
            "storeAnswerStatistics(ZRAnswerStatistics*,int)",
            "loadAnswerStatisticsListForFileCard(int,QList<ZRAnswerStatistics>&)",
            "loadAnswerStatisticsListForAllFileCards(QList<ZRAnswerStatistics*>&)",
            "deleteAllAnswerStatisticsWithCloudId()",
            "updateAnswerStatisticsFilecardCloudIDs()",
            "storeLearningHistory(ZRLearningHistory*,int,QString)",
            "storeLearningHistory(QList<ZRLearningHistory*>&,int,QString)",
            "storeLearningHistory(QList<ZRLearningHistory*>&,int)",
            "loadLearningHistoryForToday(ZRLearningHistory*,int,QString&,qlonglong)",
            "loadLearningHistoryForToday(ZRLearningHistory*,int,QString&)",
            "loadLearningHistoryForParticularDay(ZRLearningHistory*,int,QDate,QString,qlonglong)",
            "loadLearningHistoryForParticularDay(ZRLearningHistory*,int,QDate,QString)",
            "countCardsInBoxes(QMap<int,int>&,int,QList<int>)",
            "countCardsNeverSeen(int&,int,QList<int>)",
            "getFactorOfSuccessBasedOnRightWrong(double&,int,qlonglong,qlonglong)",
            "getFactorOfSuccessBasedOnRightWrong(double&,int,qlonglong)",
            "getFactorOfSuccessBasedOnRightWrong(double&,int)",
            "getRightWrongAnswerCountSince(qlonglong,ZRStatistic&,int)",
            "getRightWrongAnswerCountSince(qlonglong,ZRStatistic&)",
            "getLearndurationPerDaySince(qlonglong,QMap<qlonglong,qlonglong>&)",
            "storeUser(ZRUser*)",
            "loadUser(int,ZRUser&)",
            "setUserConfirmed(bool)",
            "updateCloudIDForUser(QString)",
            "checkUserCloudIDExistence(QString)",
            "updateAllNewsItems(QList<ZRNews>&)",
            "loadAllNewsItems(QList<ZRNews>&,QString)",
            "loadChangedObjectsOfType(QString,QList<ZRBusinessLogicObject*>&)",
            "storeBusinessLogicListRecursive(QList<ZRBusinessLogicObject*>&,int,int,int)",
            "storeBusinessLogicListRecursive(QList<ZRBusinessLogicObject*>&,int,int)",
            "changedObjectsCount(int&)",
            "updateCloudIDFor(QString,int,qlonglong)",
            "updateCloudIDsFor(QString,QMap<qlonglong,qlonglong>)",
            "loadObjectByCloudID(qlonglong,QString)",
            "isObjectActive(int,QString&,bool&)",
            "disableChangedFlag(ParameterizedMultiMap)",
            "incrementModifiedDateOfChangedObjects()",
            "loadChangedAndDeletedObjects(ZRDeletedSyncObjectsMap&,ParameterizedMultiMap&,bool&)",
            "revokeDeletion(QString,qlonglong)",
            "setActiveChildsOfDeletedParentAlsoDeleted(QString&,QString&,QString&)",
            "storeSync(ZRSyncTimestampObject&)",
            "loadLastSyncTimestamp(QDateTime&)",
            "storeHardwareID(QString)",
        };
        QStringList missing;
        for (const char* slot : facadeSlots) {
            const QByteArray normalized = QMetaObject::normalizedSignature(slot);
            if (ZRDatabase::staticMetaObject.indexOfSlot(normalized.constData()) < 0) {
                missing.append(QString::fromLatin1(normalized));
            }
        }
        QCOMPARE(missing, QStringList());
    }

    void nothingWorksBeforeOpening()
    {
        QVERIFY(!db()->closeDatabaseConnection());
        QString value = QStringLiteral("kept");
        QVERIFY(!db()->loadOption(QStringLiteral("box_1_days"), value));
        QCOMPARE(value, QStringLiteral("kept"));
        QVERIFY(!db()->storeOption(QStringLiteral("k"), QStringLiteral("v"),
                                   QDateTime::currentDateTimeUtc(), true));
        QCOMPARE(db()->getCloudIDForLocalID(1, QStringLiteral("ZRCategory")), 0LL);
        QCOMPARE(db()->getLocalIDForCloudID(1, QStringLiteral("ZRCategory")), 0);
        QCOMPARE(db()->getUserCloudIDForLocalID(1), QString());
        QVERIFY(!db()->storeRegistrationID(QString(40, QLatin1Char('A'))));
    }

    void newUserDatabase()
    {
        removeKeySchemeMarker();
        const QString name = newUserName();
        const QString path = createUser(name, QStringLiteral("REG-NEW"));
        QCOMPARE(m_notice.shown, 0);
        QCOMPARE(store(0)->readFromSystemRegistry(ZRRegistryKeys::kKeySchemeCurrent).toInt(), 1);

        QVERIFY(!ZRTestDatabase::fileHeader(path).startsWith("SQLite format 3"));
        const QString key = keyFor(QStringLiteral("REG-NEW"), currentIdentifier());
        QCOMPARE(ZRTestDatabase::shell(
                     path, QStringLiteral("PRAGMA key='%1';\nPRAGMA user_version;\nSELECT "
                                          "count(*) FROM ZROption WHERE changed = 0 AND "
                                          "object_changed_timestamp = 1;\n")
                               .arg(key)),
                 QStringLiteral("28\n21"));
        QVERIFY(ZRTestDatabase::shell(
                    path, QStringLiteral("PRAGMA key='%1';\nSELECT count(*) FROM sqlite_master;\n")
                              .arg(keyFor(QStringLiteral("OTHER"), currentIdentifier())))
                    .startsWith(QLatin1String("ERROR")));

        db()->setOptimizationsEnabled(true);
        db()->initDatabaseConnection(name);
        db()->updateDatabase();
        QSqlQuery q = query();
        QVERIFY(q.exec(ZRTextTable::systemText(ZRDatabaseTexts::CipherVersionStatement)));
        QVERIFY(q.next());
        QVERIFY(q.value(0).toString().startsWith(QLatin1String("3.")));
        QCOMPARE(count(QStringLiteral("PRAGMA user_version;")), 28);
        QString value;
        QVERIFY(db()->loadOption(QStringLiteral("default_font_name"), value));
        QCOMPARE(value, QStringLiteral("Arial"));
    }

    void wrongKeyGivesCode18()
    {
        const QString name = newUserName();
        createUser(name, QStringLiteral("REG-RIGHT"));
        store(1)->writeToSystemRegistry(regIdKey(name), QByteArray("REG-WRONG"));
        db()->initDatabaseConnection(name);
        QCOMPARE(m_notice.shown, 0);
        expectCode([this] { db()->updateDatabase(); }, ZRException::DatabaseSchemaFailed);
    }

    void newerVersionGivesCode19AndRunsNothing()
    {
        const QString name = newUserName();
        const QString path = createUser(name, QStringLiteral("REG-NEWER"));
        const QString key = keyFor(QStringLiteral("REG-NEWER"), currentIdentifier());
        QCOMPARE(ZRTestDatabase::shell(
                     path, QStringLiteral("PRAGMA key='%1';\nPRAGMA user_version = 29;\n"
                                          "DROP INDEX idx_ZRNews_language;\n")
                               .arg(key)),
                 QString());
        db()->initDatabaseConnection(name);
        expectCode([this] { db()->updateDatabase(); }, ZRException::LocalDBGreaterThanAllowed);
        QCOMPARE(count(QStringLiteral("PRAGMA user_version;")), 29);
        QCOMPARE(count(QStringLiteral(
                     "SELECT count(*) FROM sqlite_master WHERE name = 'idx_ZRNews_language'")),
                 0);
    }

    void earlierFormatIsMigrated_data()
    {
        QTest::addColumn<QString>("markerKey");
        QTest::addColumn<QVariant>("marker");
        QTest::addColumn<int>("notices");
        const QString current = ZRRegistryKeys::kKeySchemeCurrent;
        const QString earlier = ZRRegistryKeys::kKeySchemeCurrentEarlier;
        QTest::newRow("marker absent") << current << QVariant() << 1;
        QTest::newRow("marker not a number") << current << QVariant(QStringLiteral("x")) << 1;
        QTest::newRow("marker 1") << current << QVariant(1) << 0;
        // The settings of an earlier version.
        QTest::newRow("marker 1 under its earlier name") << earlier << QVariant(1) << 0;
        QTest::newRow("earlier name not a number") << earlier << QVariant(QStringLiteral("x")) << 1;
    }

    void earlierFormatIsMigrated()
    {
        QFETCH(QString, markerKey);
        QFETCH(QVariant, marker);
        QFETCH(int, notices);
        removeKeySchemeMarker();
        if (marker.isValid()) {
            store(0)->writeToSystemRegistry(markerKey, marker);
        }
        const QString name = newUserName();
        const QString path = addUser(name, QStringLiteral("REG-OLD"));
        const QString key = keyFor(QStringLiteral("REG-OLD"), currentIdentifier());
        // The earlier format: the same cipher with 4,000 key derivation rounds.
        QCOMPARE(
            ZRTestDatabase::shell(path, QStringLiteral("PRAGMA key='%1';\nPRAGMA kdf_iter=4000;\n"
                                                       "CREATE TABLE kept (a INTEGER);\n"
                                                       "INSERT INTO kept VALUES (42);\n")
                                            .arg(key)),
            QString());
        QVERIFY(ZRTestDatabase::shell(
                    path, QStringLiteral("PRAGMA key='%1';\nSELECT a FROM kept;\n").arg(key))
                    .startsWith(QLatin1String("ERROR")));

        db()->initDatabaseConnection(name);
        QCOMPARE(m_notice.shown, notices);
        QCOMPARE(m_notice.closed, notices);
        QVERIFY(!m_notice.open);
        if (notices > 0) {
            QCOMPARE(m_notice.lastText, ZRTextTable::text(ZRDatabaseTexts::UpgradeNotice));
        }
        QCOMPARE(store(0)->readFromSystemRegistry(ZRRegistryKeys::kKeySchemeCurrent).toInt(), 1);
        QVERIFY(
            !store(0)->readFromSystemRegistry(ZRRegistryKeys::kKeySchemeCurrentEarlier).isValid());
        QCOMPARE(count(QStringLiteral("SELECT a FROM kept;")), 42);
        db()->closeDatabaseConnection();
        // The file is now in the current format.
        QCOMPARE(ZRTestDatabase::shell(
                     path, QStringLiteral("PRAGMA key='%1';\nSELECT a FROM kept;\n").arg(key)),
                 QStringLiteral("42"));
    }

    // A migration from the earlier format works on a copy beside the file ("-migrating"),
    // into which SQLCipher's migration exports the rows ("-migrating-migrated"; an earlier
    // version of the program migrated in place, through "-migrated"). An unfinished one
    // leaves some of them behind.
    void migrationAfterAnUnfinishedOne_data()
    {
        QTest::addColumn<bool>("earlierFormat");
        QTest::addColumn<QStringList>("leftOvers");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("part of an export of an earlier version: migrated now")
            << true << QStringList{QStringLiteral("-migrated")} << false;
        QTest::newRow("a copy, its journal and its export: migrated now")
            << true
            << QStringList{QStringLiteral("-migrating"), QStringLiteral("-migrating-journal"),
                           QStringLiteral("-migrating-migrated")}
            << false;
        QTest::newRow("copies of a migration that had finished: removed")
            << false << QStringList{QStringLiteral("-migrated"), QStringLiteral("-migrating")}
            << false;
        QTest::newRow("a leftover that cannot be removed: the file stays as it was")
            << true << QStringList{QStringLiteral("-migrating-migrated")} << true;
    }

    void migrationAfterAnUnfinishedOne()
    {
        QFETCH(bool, earlierFormat);
        QFETCH(QStringList, leftOvers);
        QFETCH(bool, blocked);
        store(0)->writeToSystemRegistry(ZRRegistryKeys::kKeySchemeCurrent, 1);
        const QString name = newUserName();
        const QString path = addUser(name, QStringLiteral("REG-OLD"));
        const QString key = keyFor(QStringLiteral("REG-OLD"), currentIdentifier());
        const auto rows = [&](bool earlier) {
            return ZRTestDatabase::shell(
                path,
                QStringLiteral("PRAGMA key='%1';\n%2SELECT a FROM kept;\n")
                    .arg(key, earlier ? QStringLiteral("PRAGMA kdf_iter=4000;\n") : QString()));
        };
        QCOMPARE(ZRTestDatabase::shell(
                     path, QStringLiteral("PRAGMA key='%1';\n%2CREATE TABLE kept (a INTEGER);\n"
                                          "INSERT INTO kept VALUES (42);\n")
                               .arg(key, earlierFormat ? QStringLiteral("PRAGMA kdf_iter=4000;\n")
                                                       : QString())),
                 QString());
        for (const QString& suffix : leftOvers) {
            const QString leftOver = path + suffix;
            if (blocked) {
                QVERIFY(QDir().mkpath(leftOver + QStringLiteral("/inside")));
            } else {
                // The export had written the first table when it stopped.
                QCOMPARE(ZRTestDatabase::shell(leftOver, QStringLiteral("PRAGMA key='%1';\n"
                                                                        "CREATE TABLE kept (a "
                                                                        "INTEGER);\n")
                                                             .arg(key)),
                         QString());
            }
        }
        const qint64 logStart = ZRTestLog::size();

        db()->initDatabaseConnection(name);
        const int read = count(QStringLiteral("SELECT a FROM kept;"));
        db()->closeDatabaseConnection();
        const QString log = ZRTestLog::since(logStart);
        if (!blocked) {
            QCOMPARE(read, 42);
            QCOMPARE(rows(false), QStringLiteral("42"));
            for (const QString& suffix : leftOvers) {
                QVERIFY2(!QFileInfo::exists(path + suffix), qPrintable(suffix));
            }
            return;
        }
        // Nothing claims a migration that did not happen, and the file is as it was.
        QVERIFY(!log.contains(ZRTextTable::systemText(ZRDatabaseTexts::LogMigrated)));
        QCOMPARE(rows(true), QStringLiteral("42"));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-migrating")));
        // Once the leftover can go, the next opening migrates.
        QVERIFY(QDir(path + leftOvers.first()).removeRecursively());
        db()->initDatabaseConnection(name);
        QCOMPARE(count(QStringLiteral("SELECT a FROM kept;")), 42);
        db()->closeDatabaseConnection();
        QCOMPARE(rows(false), QStringLiteral("42"));
    }

    void earlierInstallationRecoversTheKey()
    {
        const QStringList alternatives =
            ZRSystemInformation::instance()->getUniqueSystemIdentifierAlternativesAsString();
        QCOMPARE(alternatives.size(), 2);
        const QString name = newUserName();
        const QString path = addUser(name, QString());
        // The registration id was stored while the second earlier installation was
        // current: it is enciphered under that identifier, so the current store and
        // the first earlier one cannot read it. It is chosen so that the key
        // material that fits sorts after the other one.
        const QString key = regIdKey(name);
        QString fitting;
        for (int n = 0; n < 100 && fitting.isEmpty(); ++n) {
            const QString candidate = QStringLiteral("REG-B%1").arg(n);
            ZRPrivateSystemRegistryDAO(alternatives.at(1))
                .writeToSystemRegistry(key, candidate.toLatin1());
            const QMap<QString, QString> tried =
                ZRCryptoService::instance()->getAlternativeUserKeyMaterials(name);
            if (tried.size() == 2 && tried.lastKey() == keyFor(candidate, alternatives.at(1))) {
                fitting = candidate;
            }
        }
        QVERIFY(!fitting.isEmpty());
        QVERIFY(ZRCryptoService::instance()->getUserKeyMaterial(name).isEmpty());

        // The file was written while the second earlier installation was current.
        db()->initDatabaseConnectionPrivate(path, keyFor(fitting, alternatives.at(1)));
        QVERIFY(db()->createTables());
        db()->updateDatabase();
        db()->closeDatabaseConnection();

        auto privateStores = [] {
            return ZRRegistryDAOAccessor::instance()
                ->findChildren<ZRPrivateSystemRegistryDAO*>(QString(), Qt::FindDirectChildrenOnly)
                .size();
        };
        const int storesBefore = privateStores();
        const int logStart = ZRTestLog::text().size();
        db()->initDatabaseConnection(name);
        const QString log = ZRTestLog::text().mid(logStart);
        QCOMPARE(log.count(ZRTextTable::systemText(ZRDatabaseTexts::LogTryingAlternative)), 2);
        QVERIFY(log.contains(ZRTextTable::systemText(ZRDatabaseTexts::LogAlternativeFits)));
        QCOMPARE(currentIdentifier(), alternatives.at(1));
        QCOMPARE(privateStores(), storesBefore + 1);
        QVERIFY(!log.contains(keyFor(fitting, alternatives.at(1))));
        db()->updateDatabase();
        QCOMPARE(count(QStringLiteral("PRAGMA user_version;")), 28);
    }

    void noFittingKeyShowsAtTheUpdate()
    {
        const QString name = newUserName();
        const QString path = addUser(name, QStringLiteral("REG-LOST"));
        db()->initDatabaseConnectionPrivate(path,
                                            keyFor(QStringLiteral("GONE"), currentIdentifier()));
        QVERIFY(db()->createTables());
        db()->closeDatabaseConnection();
        db()->initDatabaseConnection(name);
        QCOMPARE(currentIdentifier(), ZRSystemInformation::identifierOfKey(
                                          *ZRInstallationValues::current(), currentVersionKey()));
        expectCode([this] { db()->updateDatabase(); }, ZRException::DatabaseSchemaFailed);
    }

    void rekeyReplacesTheKey()
    {
        const QString name = newUserName();
        const QString path = createUser(name, QStringLiteral("REG-FIRST"));
        const QString oldKey = keyFor(QStringLiteral("REG-FIRST"), currentIdentifier());
        const QString newKey = keyFor(QStringLiteral("REG-SECOND"), currentIdentifier());
        db()->initDatabaseConnection(name);
        QVERIFY(db()->storeRegistrationID(QString()));
        QVERIFY(!db()->storeRegistrationID(QStringLiteral("abc'; DROP TABLE ZROption; --")));
        QVERIFY(!db()->storeRegistrationID(newKey.toLower()));
        QVERIFY(db()->storeRegistrationID(newKey));
        db()->closeDatabaseConnection();
        QCOMPARE(
            ZRTestDatabase::shell(
                path,
                QStringLiteral("PRAGMA key='%1';\nSELECT count(*) FROM ZROption;\n").arg(newKey)),
            QStringLiteral("21"));
        QVERIFY(
            ZRTestDatabase::shell(
                path,
                QStringLiteral("PRAGMA key='%1';\nSELECT count(*) FROM ZROption;\n").arg(oldKey))
                .startsWith(QLatin1String("ERROR")));
        // The login stores the new registration id; the next opening fits.
        store(1)->writeToSystemRegistry(regIdKey(name), QByteArray("REG-SECOND"));
        db()->initDatabaseConnection(name);
        db()->updateDatabase();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ZROption;")), 21);
    }

    void emptyKeyMaterialNeverWritesInTheClear()
    {
        const QString name = newUserName();
        const QString path = addUser(name, QString());
        QVERIFY(ZRCryptoService::instance()->getUserKeyMaterial(name).isEmpty());
        db()->initDatabaseConnection(name);
        QVERIFY(!db()->createTables());
        expectCode([this] { db()->updateDatabase(); }, ZRException::DatabaseSchemaFailed);
        db()->closeDatabaseConnection();
        QFile file(path);
        QVERIFY(!file.exists() || file.size() == 0);
    }

    void malformedKeyMaterialNeverReachesSql()
    {
        const QString name = newUserName();
        const QString path = addUser(name, QStringLiteral("REG-X"));
        // Without a user name the recovery cannot look up earlier registration ids:
        // the settings service's error passes out, the connection stays unusable.
        expectCode(
            [&] {
                db()->initDatabaseConnectionPrivate(path,
                                                    QStringLiteral("x'; ATTACH 'evil' AS e; --"));
            },
            ZRException::UserNotFound);
        QVERIFY(!db()->createTables());
        QVERIFY(!QFile::exists(QFileInfo(path).absolutePath() + QStringLiteral("/evil")));
    }

    void noticeIsClosedWhenTheRecoveryThrows()
    {
        // A file that does not decipher, opened without a user name while the notice
        // is due: the recovery's look-up of the user throws, and the notice it
        // showed must not stay open over the login.
        const QString path = addUser(newUserName(), QStringLiteral("REG-Y"));
        db()->initDatabaseConnectionPrivate(path,
                                            keyFor(QStringLiteral("ONE"), QStringLiteral("I")));
        QVERIFY(db()->createTables());
        db()->closeDatabaseConnection();
        removeKeySchemeMarker();
        expectCode(
            [&] {
                db()->initDatabaseConnectionPrivate(
                    path, keyFor(QStringLiteral("OTHER"), QStringLiteral("I")));
            },
            ZRException::UserNotFound);
        QCOMPARE(m_notice.shown, 1);
        QCOMPARE(m_notice.closed, 1);
        QVERIFY(!m_notice.open);
    }

    void missingFileFolderGivesCode4()
    {
        expectCode(
            [this] {
                db()->initDatabaseConnectionPrivate(QStringLiteral("/nonexistent/folder/x.zdb"),
                                                    QString(40, QLatin1Char('A')));
            },
            ZRException::DatabaseOpenFailed);
    }

    void unknownUserPassesTheSettingsError()
    {
        expectCode([this] { db()->initDatabaseConnection(QStringLiteral("nobody@example.org")); },
                   ZRException::UserNotFound);
    }

    void destroyingTheFacadeClosesTheConnection()
    {
        const QString name = newUserName();
        createUser(name, QStringLiteral("REG-CLOSE"));
        db()->initDatabaseConnection(name);
        const QString connection = db()->connectionName();
        QVERIFY(QSqlDatabase::contains(connection));
        const ZREntityStore* const destroyed = db();
        delete ZRDatabaseFactory::instance();
        QVERIFY(!QSqlDatabase::contains(connection));
        // The entities no longer reach the destroyed facade: they are refused.
        QVERIFY(ZREntityStore::instance() != destroyed);
        ZRLesson lesson;
        QVERIFY(!ZREntityStore::instance()->storeLesson(&lesson, 1, 0));
        QVERIFY(getDatabase() != nullptr);
        QCOMPARE(ZREntityStore::instance(), static_cast<ZREntityStore*>(getDatabase()));
    }
};

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_database.moc"
