#include "ZRLearningFixture.h"

#include "ZRDefaultOptionsWriter.h"
#include "ZRFilecardLearningMethodDao.h"
#include "ZRSystemInformation.h"
#include "ZRTestSql.h"
#include "ZRTransactionGuard.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

bool ZRLearningFixture::open()
{
    ZRDefaultOptionsWriter::install(&m_writer);
    return m_database.open();
}

void ZRLearningFixture::close()
{
    m_database.close();
    ZRDefaultOptionsWriter::install(nullptr);
}

bool ZRLearningFixture::reset()
{
    // One transaction: a commit for each row would make every test case slow.
    ZRTransactionGuard guard;
    if (!ZRTestDatabase::clearContent()) {
        return false;
    }
    for (const char* table : {"ZROption", "ZRAnswerStatistics", "ZRLearningHistory"}) {
        if (!ZRTestSql::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)))) {
            return false;
        }
    }
    storeDefaultOptions();
    return guard.commit();
}

QString ZRLearningFixture::hardwareId()
{
    return ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString();
}

bool ZRLearningFixture::addLesson(int id, qlonglong exam)
{
    return ZRTestDatabase::addLesson(id, 1, exam, 5000 + id);
}

bool ZRLearningFixture::addCard(int id, int lessonId, int box, const QDateTime& lastLearned,
                                bool activated, bool withStatistics, int type, int orderId)
{
    ZRTransactionGuard guard;
    QSqlQuery card(ZRTestDatabase::connection());
    card.prepare(QStringLiteral(
        "INSERT INTO ZRFileCard (id, orderID, spec, question, answer, fk_lesson_filecard, "
        "plain_question, cloudID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    card.addBindValue(id);
    card.addBindValue(orderId);
    card.addBindValue(type);
    card.addBindValue(QStringLiteral("<p>question %1</p>").arg(id));
    card.addBindValue(QStringLiteral("<p>answer %1</p>").arg(id));
    card.addBindValue(lessonId);
    card.addBindValue(QStringLiteral("question %1").arg(id));
    card.addBindValue(9000 + id);
    if (!card.exec()) {
        qWarning() << "adding a card failed:" << card.lastError().text();
        return false;
    }
    QSqlQuery method(ZRTestDatabase::connection());
    method.prepare(
        QStringLiteral("INSERT INTO ZRFilecardLearningMethod (fk_filecard, currentBox, "
                       "lastLearned, fk_learning_method_id, activated) VALUES (?, ?, ?, ?, ?)"));
    for (int m = 0; m < 3; ++m) {
        method.addBindValue(id);
        method.addBindValue(box);
        method.addBindValue(ZRFilecardLearningMethodDao::lastLearnedForBinding(lastLearned));
        method.addBindValue(m);
        method.addBindValue(activated ? 1 : 0);
        if (!method.exec()) {
            qWarning() << "adding a learning method failed:" << method.lastError().text();
            return false;
        }
    }
    if (!withStatistics) {
        return guard.commit();
    }
    QSqlQuery statistics(ZRTestDatabase::connection());
    statistics.prepare(QStringLiteral("INSERT INTO ZRFilecardStatistics (fk_filecard, "
                                      "hardwareID, card_cloudID) VALUES (?, ?, ?)"));
    statistics.addBindValue(id);
    statistics.addBindValue(hardwareId());
    statistics.addBindValue(9000 + id);
    if (!statistics.exec()) {
        qWarning() << "adding statistics failed:" << statistics.lastError().text();
        return false;
    }
    return guard.commit();
}

bool ZRLearningFixture::addInputItem(int cardId, const QString& answer, const QString& uuid)
{
    QSqlQuery query(ZRTestDatabase::connection());
    query.prepare(QStringLiteral("INSERT INTO ZRAnswerInputItem (answer, belongsTo, uuid, "
                                 "fk_filecard) VALUES (?, '', ?, ?)"));
    query.addBindValue(answer);
    query.addBindValue(uuid);
    query.addBindValue(cardId);
    return query.exec();
}

bool ZRLearningFixture::addOption(int cardId, const QString& answer)
{
    QSqlQuery query(ZRTestDatabase::connection());
    query.prepare(QStringLiteral(
        "INSERT INTO ZRFileCardMC (file_id, answer, plain_answer) VALUES (?, ?, ?)"));
    query.addBindValue(cardId);
    query.addBindValue(QStringLiteral("<p>%1</p>").arg(answer));
    query.addBindValue(answer);
    return query.exec();
}

bool ZRLearningFixture::setOption(const QString& key, const QString& value)
{
    storeOptionValue(key, value);
    QString stored;
    loadOptionValue(key, stored);
    return stored == value;
}

bool ZRLearningFixture::removeOption(const QString& key)
{
    QSqlQuery query(ZRTestDatabase::connection());
    query.prepare(QStringLiteral("DELETE FROM ZROption WHERE option_key = ?"));
    query.addBindValue(key);
    return query.exec();
}

int ZRLearningFixture::storedBox(int cardId, int method)
{
    return ZRTestSql::count(QStringLiteral("SELECT currentBox FROM ZRFilecardLearningMethod "
                                           "WHERE fk_filecard = %1 AND fk_learning_method_id = %2")
                                .arg(cardId)
                                .arg(method));
}

bool ZRLearningFixture::storedActivated(int cardId, int method)
{
    return ZRTestSql::count(QStringLiteral("SELECT activated FROM ZRFilecardLearningMethod "
                                           "WHERE fk_filecard = %1 AND fk_learning_method_id = %2")
                                .arg(cardId)
                                .arg(method)) == 1;
}

int ZRLearningFixture::rightAnswers(int cardId)
{
    return ZRTestSql::count(
        QStringLiteral("SELECT rightAnswerCount FROM ZRFilecardStatistics WHERE fk_filecard = %1")
            .arg(cardId));
}

int ZRLearningFixture::wrongAnswers(int cardId)
{
    return ZRTestSql::count(
        QStringLiteral("SELECT wrongAnswerCount FROM ZRFilecardStatistics WHERE fk_filecard = %1")
            .arg(cardId));
}

bool ZRLearningFixture::failOn(const QString& table, const QString& operation)
{
    return ZRTestSql::exec(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %1 BEGIN "
                                          "SELECT RAISE(ABORT, 'forced failure'); END")
                               .arg(table, operation));
}

bool ZRLearningFixture::stopFailing(const QString& table, const QString& operation)
{
    return ZRTestSql::exec(
        QStringLiteral("DROP TRIGGER IF EXISTS fail_%1_%2").arg(table, operation));
}

QDateTime ZRLearningFixture::local(const QString& isoText)
{
    QDateTime time = QDateTime::fromString(isoText, Qt::ISODate);
    time.setTimeSpec(Qt::LocalTime);
    return time;
}
