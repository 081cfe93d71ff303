#include "ZRTestDatabase.h"

#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFilecardLearningMethodDao.h"
#include "ZRGenericDao.h"
#include "ZRLesson.h"
#include "ZRTestSql.h"
#include "ZRTestSupport.h"

#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <exception>

const QString ZRTestDatabase::kKeyMaterial =
    QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");

ZRTestDatabase::ZRTestDatabase() = default;

ZRTestDatabase::~ZRTestDatabase()
{
    ZRCurrentSelection::instance()->setCurrentLesson(nullptr);
}

bool ZRTestDatabase::open(const QString& keyMaterial)
{
    if (!m_dir.isValid()) {
        qWarning() << "no temporary folder for the test database";
        return false;
    }
    m_filePath = m_dir.filePath(QStringLiteral("user%1.zdb").arg(++m_fileNumber));
    ZRDatabase* db = database();
    try {
        db->initDatabaseConnectionPrivate(m_filePath, keyMaterial);
        if (!db->createTables()) {
            qWarning() << "creating the tables of the test database failed";
            return false;
        }
        db->updateDatabase();
    } catch (const std::exception& e) {
        qWarning() << "opening the test database failed:" << e.what();
        return false;
    }
    if (fileHeader(m_filePath).startsWith("SQLite format 3")) {
        qWarning() << "the test database is not enciphered";
        return false;
    }
    return connection().isValid();
}

void ZRTestDatabase::close()
{
    database()->closeDatabaseConnection();
}

ZRDatabase* ZRTestDatabase::database()
{
    return getDatabase();
}

QString ZRTestDatabase::connectionName()
{
    return ZRGenericDao::defaultConnectionName();
}

QSqlDatabase ZRTestDatabase::connection()
{
    return QSqlDatabase::database(connectionName());
}

bool ZRTestDatabase::clearContent()
{
    ZRCurrentSelection::instance()->setCurrentLesson(nullptr);
    for (const char* table :
         {"ZRCategory", "ZRLesson", "ZRFileCard", "ZRFileCardMC", "ZRAnswerInputItem", "ZRMedia",
          "ZRFilecard_Media", "ZRFilecardUserdata", "ZRFilecardUserdataNote", "ZRLearnSelection",
          "ZRLearnSelection_Lesson", "ZRFilecardLearningMethod", "ZRFilecardStatistics",
          "ZRLearningHistory", "ZRAnswerStatistics"}) {
        if (!ZRTestSql::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)))) {
            return false;
        }
    }
    return true;
}

bool ZRTestDatabase::addLesson(int id, int categoryId, qlonglong exam, qlonglong cloudId)
{
    return ZRTestSql::exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category, "
                                          "learngroupexam, cloudID) VALUES (%1, 'lesson %1', %2, "
                                          "%3, %4)")
                               .arg(id)
                               .arg(categoryId)
                               .arg(exam)
                               .arg(cloudId));
}

bool ZRTestDatabase::addCard(int id, int lessonId, qlonglong cloudId)
{
    return ZRTestSql::exec(QStringLiteral("INSERT INTO ZRFileCard (id, fk_lesson_filecard, "
                                          "cloudID, plain_question) VALUES (%1, %2, %3, 'card %1')")
                               .arg(id)
                               .arg(lessonId)
                               .arg(cloudId));
}

bool ZRTestDatabase::storeBoxDays(const std::array<int, 6>& days)
{
    for (std::size_t box = 1; box <= days.size(); ++box) {
        if (!database()->storeOption(QStringLiteral("box_%1_days").arg(box),
                                     QString::number(days[box - 1]),
                                     QDateTime::currentDateTimeUtc(), false)) {
            return false;
        }
    }
    return true;
}

bool ZRTestDatabase::setLastLearned(int cardId, int method, const QDateTime& time)
{
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("UPDATE ZRFilecardLearningMethod SET lastLearned = ? WHERE "
                                 "fk_filecard = ? AND fk_learning_method_id = ?"));
    query.bindValue(0, ZRFilecardLearningMethodDao::lastLearnedForBinding(time));
    query.bindValue(1, cardId);
    query.bindValue(2, method);
    if (!query.exec()) {
        qWarning() << "setting lastLearned failed:" << query.lastError().text();
        return false;
    }
    return true;
}

void ZRTestDatabase::selectLesson(int id)
{
    if (id < 0) {
        ZRCurrentSelection::instance()->setCurrentLesson(nullptr);
        return;
    }
    m_pSelectedLesson = std::make_unique<ZRLesson>(nullptr);
    m_pSelectedLesson->setId(id);
    ZRCurrentSelection::instance()->setCurrentLesson(m_pSelectedLesson.get());
}

QByteArray ZRTestDatabase::fileHeader(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(16) : QByteArray();
}

QString ZRTestDatabase::shell(const QString& path, const QString& script)
{
    const QString missing = ZRTestSupport::missingProgram(QStringLiteral("sqlcipher"));
    if (!missing.isEmpty()) {
        return QStringLiteral("ERROR: ") + missing;
    }
    QProcess process;
    process.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), path});
    if (!process.waitForStarted(10000)) {
        return QStringLiteral("ERROR: sqlcipher did not start");
    }
    process.write(script.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(30000);
    const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    const QString err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    if (!err.isEmpty()) {
        return QStringLiteral("ERROR: ") + err;
    }
    return out;
}
