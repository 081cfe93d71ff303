#include "ZRCardStoreTestDatabase.h"

#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFilecardLearningMethodDao.h"
#include "ZRGenericDao.h"
#include "ZRLesson.h"
#include "ZRLogger.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtDebug>

namespace {
// Key material of the test file: 40 upper-case hexadecimal characters.
const QString kKeyMaterial = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");
} // namespace

ZRCardStoreTestDatabase::ZRCardStoreTestDatabase() = default;

ZRCardStoreTestDatabase::~ZRCardStoreTestDatabase()
{
    ZRCurrentSelection::instance()->setCurrentLesson(nullptr);
}

bool ZRCardStoreTestDatabase::open()
{
    if (!m_dir.isValid()) {
        return false;
    }
    m_filePath = m_dir.filePath(QStringLiteral("cards.zdb"));
    ZRDatabase* db = database();
    try {
        db->initDatabaseConnectionPrivate(m_filePath, kKeyMaterial);
        if (!db->createTables()) {
            qWarning() << "creating the tables failed";
            return false;
        }
        db->updateDatabase();
    } catch (const std::exception& e) {
        qWarning() << "opening the test database failed:" << e.what();
        return false;
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly) || file.read(16).startsWith("SQLite format 3")) {
        qWarning() << "the test database is not enciphered";
        return false;
    }
    return connection().isValid();
}

void ZRCardStoreTestDatabase::close()
{
    database()->closeDatabaseConnection();
}

ZRDatabase* ZRCardStoreTestDatabase::database() const
{
    return getDatabase();
}

QSqlDatabase ZRCardStoreTestDatabase::connection() const
{
    return QSqlDatabase::database(ZRGenericDao::defaultConnectionName());
}

bool ZRCardStoreTestDatabase::exec(const QString& statement)
{
    QSqlQuery query(connection());
    if (!query.exec(statement)) {
        qWarning() << statement << query.lastError().text();
        return false;
    }
    return true;
}

bool ZRCardStoreTestDatabase::clearContent()
{
    for (const char* table : {"ZRLesson", "ZRFileCard", "ZRFileCardMC", "ZRAnswerInputItem",
                              "ZRMedia", "ZRFilecardUserdata", "ZRFilecardUserdataNote",
                              "ZRFilecardLearningMethod", "ZRFilecardStatistics"}) {
        if (!exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)))) {
            return false;
        }
    }
    selectLesson(-1);
    return true;
}

bool ZRCardStoreTestDatabase::addLesson(int id, int categoryId, qlonglong exam, qlonglong cloudId)
{
    return exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category, learngroupexam, "
                               "cloudID) VALUES (%1, 'lesson %1', %2, %3, %4)")
                    .arg(id)
                    .arg(categoryId)
                    .arg(exam)
                    .arg(cloudId));
}

bool ZRCardStoreTestDatabase::addCard(int id, int lessonId, qlonglong cloudId)
{
    return exec(QStringLiteral("INSERT INTO ZRFileCard (id, fk_lesson_filecard, cloudID, "
                               "plain_question) VALUES (%1, %2, %3, 'card %1')")
                    .arg(id)
                    .arg(lessonId)
                    .arg(cloudId));
}

void ZRCardStoreTestDatabase::setLastLearned(int cardId, int method, const QDateTime& time)
{
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("UPDATE ZRFilecardLearningMethod SET lastLearned = ? WHERE "
                                 "fk_filecard = ? AND fk_learning_method_id = ?"));
    query.bindValue(0, ZRFilecardLearningMethodDao::lastLearnedForBinding(time));
    query.bindValue(1, cardId);
    query.bindValue(2, method);
    if (!query.exec()) {
        qWarning() << "setting lastLearned failed:" << query.lastError().text();
    }
}

void ZRCardStoreTestDatabase::selectLesson(int id)
{
    if (id < 0) {
        ZRCurrentSelection::instance()->setCurrentLesson(nullptr);
        return;
    }
    m_pSelectedLesson = std::make_unique<ZRLesson>(nullptr);
    m_pSelectedLesson->setId(id);
    ZRCurrentSelection::instance()->setCurrentLesson(m_pSelectedLesson.get());
}

QString ZRCardStoreTestDatabase::logText() const
{
    QFile file(ZRLogger::getLogDirectory() + QStringLiteral(ZR_LOG_FILE_NAME));
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}
