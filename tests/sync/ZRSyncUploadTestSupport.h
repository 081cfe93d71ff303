#pragma once

#include "ZRSyncDownloadTestSupport.h"
#include "ZRSynchronizerUpload.h"

#include <QJsonArray>

// The upload tests' share: a local tree of new objects written past the DAOs, one run of
// the upload phase, and the server's store as the upload left it.
class ZRSyncUploadTestBase : public ZRSyncDownloadTestBase
{
public:
    struct UploadOutcome
    {
        bool succeeded = false;
        bool failed = false;
        bool quota = false;
        int quotaType = -1;
        QString message;
        QList<QPair<int, qlonglong>> counts;
        qlonglong firstRequest = 0;
        // Whether the run had ended before startUploadSync() returned.
        bool endedInsideStart = false;
    };
    // One run; ends exactly once. during runs in the event loop while the run waits;
    // partSize 0 keeps the phase's own.
    UploadOutcome upload(const std::function<void()>& during = {}, int partSize = 0);

    // The local tree, every row new and changed (cloud id 0): a category, a lesson with
    // a sub-lesson, a card of the sub-lesson with user data and a note, an image of the
    // card, an attachment file of the lesson, a learn selection of the category, a
    // learning-method record, a statistic of the card and an option.
    struct LocalTree
    {
        int category = 1, lesson = 2, subLesson = 3, card = 4, userdata = 5, note = 6, image = 7,
            attachment = 8;
        QByteArray imageContent;
        QByteArray attachmentContent;
    };
    LocalTree writeLocalTree();
    static bool addCards(int firstId, int count, int lessonId);
    // The objects of a kind in the server's store.
    QJsonArray storedObjects(const QString& kind);
    QByteArray storedContent(qlonglong mediaId);
    static QList<int> functionsOf(const QJsonArray& requests);

protected:
    // A second device of the same account on a database just opened: the server keeps
    // its store, the new database gets the local user.
    bool setUpEachKeepingServer()
    {
        ZRRestfulCommunicationService::instance()->clearAllLists();
        if (!ZRTestDatabase::clearContent() ||
            !ZRTestSql::exec(QStringLiteral("DELETE FROM ZRUser")) ||
            !ZRTestSql::exec(QStringLiteral("DELETE FROM ZROption"))) {
            return false;
        }
        ZRUser* user = ZRUserController::instance()->getCurrentUser();
        user->setId(0);
        return ZRTestDatabase::database()->storeUser(user) && user->id() > 0;
    }
};

using namespace ZRSyncTestFixture;
using namespace ZRSyncDownloadTestSupport;

inline ZRSyncUploadTestBase::UploadOutcome
ZRSyncUploadTestBase::upload(const std::function<void()>& during, int partSize)
{
    UploadOutcome outcome;
    outcome.firstRequest = m_pServer->nextRequestSeq();
    ZRSynchronizerUpload phase;
    phase.setDatabase(ZRTestDatabase::database());
    if (partSize > 0) {
        phase.setPartSize(partSize);
    }
    QSignalSpy succeeded(&phase, &ZRSynchronizerUpload::signalUploadSynchronizationSuccessful);
    QSignalSpy failed(&phase, &ZRSynchronizerUpload::signalUploadSynchronizationFailed);
    QSignalSpy quota(&phase, &ZRSynchronizerUpload::signalQuotaExceeded);
    connect(&phase, &ZRSynchronizerUpload::signalCurrentObjectCount, this,
            [&outcome](ZRObjectType kind, qlonglong count) {
                outcome.counts.append({kind, count});
            });
    phase.startUploadSync();
    outcome.endedInsideStart = !phase.isRunning();
    if (during) {
        during();
    }
    const bool ended = QTest::qWaitFor([&]() { return !phase.isRunning(); }, kWait);
    Q_UNUSED(ended)
    QTest::qWait(20);
    outcome.succeeded = succeeded.count() == 1;
    outcome.failed = failed.count() == 1;
    outcome.quota = quota.count() == 1;
    if (outcome.failed) {
        outcome.message = failed.first().first().toString();
    }
    if (outcome.quota) {
        outcome.message = quota.first().first().toString();
        outcome.quotaType = quota.first().at(1).toInt();
    }
    if (succeeded.count() + failed.count() + quota.count() != 1 || phase.isRunning()) {
        qWarning() << "the upload did not end exactly once" << succeeded.count() << failed.count()
                   << quota.count();
        outcome.succeeded = outcome.failed = outcome.quota = false;
    }
    return outcome;
}

inline ZRSyncUploadTestBase::LocalTree ZRSyncUploadTestBase::writeLocalTree()
{
    LocalTree tree;
    const int user = ZRUserController::instance()->getCurrentUser()->id();
    const qlonglong t = kLocalEdit;
    auto run = [](const QString& statement) {
        if (!ZRTestSql::exec(statement)) {
            qWarning() << "fixture statement failed:" << statement;
        }
    };
    run(QStringLiteral("INSERT INTO ZRCategory (id, title, fk_user, cloudID, "
                       "object_changed_timestamp, changed) VALUES (1, 'Chemie', %1, 0, %2, 1)")
            .arg(user)
            .arg(t));
    run(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category, cloudID, "
                       "object_changed_timestamp, changed) VALUES (2, 'Atome', 1, 0, %1, 1)")
            .arg(t));
    run(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category, fk_parent_lesson, cloudID, "
                       "object_changed_timestamp, changed) VALUES (3, 'Elektronen', 1, 2, 0, %1, "
                       "1)")
            .arg(t));
    run(QStringLiteral("INSERT INTO ZRFileCard (id, fk_lesson_filecard, question, answer, cloudID, "
                       "object_changed_timestamp, changed) VALUES (4, 3, '<p>Ladung?</p>', "
                       "'<p>negativ</p>', 0, %1, 1)")
            .arg(t));
    run(QStringLiteral("INSERT INTO ZRFilecardUserdata (id, fk_filecard, is_favourite, cloudID, "
                       "object_changed_timestamp, changed) VALUES (5, 4, 1, 0, %1, 1)")
            .arg(t));
    run(QStringLiteral("INSERT INTO ZRFilecardUserdataNote (id, fk_filecardUserdata_note, text, "
                       "cloudID, object_changed_timestamp, changed) VALUES (6, 5, 'Merken', 0, "
                       "%1, 1)")
            .arg(t));
    tree.imageContent = randomBytes(2500, 7);
    {
        QSqlQuery query(ZRTestDatabase::connection());
        query.prepare(QStringLiteral(
            "INSERT INTO ZRMedia (id, data, type, cloudID, object_changed_timestamp, changed, "
            "mediaName, fk_filecard, originalName, contentState) VALUES (7, ?, 1, 0, ?, 1, "
            "'atom.png', 4, 'atom.png', -1)"));
        query.addBindValue(tree.imageContent);
        query.addBindValue(t);
        if (!query.exec()) {
            qWarning() << "image fixture failed";
        }
    }
    run(QStringLiteral("INSERT INTO ZRFilecard_Media (id_file, id_media) VALUES (4, 7)"));
    tree.attachmentContent = randomBytes(40000, 8);
    QDir().mkpath(ZRSettingsService::getMediaDirectory());
    {
        QFile file(mediaPath("skript.pdf"));
        file.open(QIODevice::WriteOnly);
        file.write(tree.attachmentContent);
    }
    run(QStringLiteral("INSERT INTO ZRMedia (id, type, cloudID, object_changed_timestamp, "
                       "changed, mediaName, fk_lesson, originalName, contentState) VALUES (8, 8, "
                       "0, %1, 1, 'skript.pdf', 2, 'Skript.pdf', -1)")
            .arg(t));
    run(QStringLiteral("INSERT INTO ZRLearnSelection (id, fk_learning_method, fk_category, "
                       "object_changed_timestamp, changed, cloudID) VALUES (9, 1, 1, %1, 1, 0)")
            .arg(t));
    run(QStringLiteral("INSERT INTO ZRLearnSelection_Lesson (fk_learn_selection, fk_lesson) "
                       "VALUES (9, 3)"));
    run(QStringLiteral("INSERT INTO ZRFilecardLearningMethod (id, fk_filecard, currentBox, "
                       "fk_learning_method_id, activated, object_changed_timestamp, changed) "
                       "VALUES (10, 4, 3, 1, 1, %1, 1)")
            .arg(t));
    run(QStringLiteral("INSERT INTO ZRFilecardStatistics (id, fk_filecard, rightAnswerCount, "
                       "wrongAnswerCount, hardwareID, object_changed_timestamp, changed) VALUES "
                       "(11, 4, 5, 2, '%1', %2, 1)")
            .arg(hardwareId())
            .arg(t));
    run(QStringLiteral("INSERT INTO ZROption (option_key, option_value, "
                       "object_changed_timestamp, changed) VALUES ('box_2_days', '3', %1, 1)")
            .arg(t));
    return tree;
}

inline bool ZRSyncUploadTestBase::addCards(int firstId, int count, int lessonId)
{
    QSqlQuery query(ZRTestDatabase::connection());
    query.prepare(QStringLiteral("INSERT INTO ZRFileCard (id, fk_lesson_filecard, question, "
                                 "answer, cloudID, object_changed_timestamp, changed) VALUES "
                                 "(?, ?, ?, '<p>a</p>', 0, ?, 1)"));
    for (int i = 0; i < count; ++i) {
        query.addBindValue(firstId + i);
        query.addBindValue(lessonId);
        query.addBindValue(QStringLiteral("<p>Frage %1</p>").arg(i));
        query.addBindValue(kLocalEdit);
        if (!query.exec()) {
            return false;
        }
    }
    return true;
}

inline QJsonArray ZRSyncUploadTestBase::storedObjects(const QString& kind)
{
    // Reserved ids without an object (a creation whose update never came) have no data.
    const QJsonObject store = m_pServer->control("GET", QStringLiteral("/_control/store")).object();
    QJsonArray result;
    for (const QJsonValue& entry : store.value("objects").toArray()) {
        const QJsonObject object = entry.toObject();
        if (object.value("kind").toString() == kind && object.value("data").isObject()) {
            result.append(object.value("data"));
        }
    }
    return result;
}

inline QByteArray ZRSyncUploadTestBase::storedContent(qlonglong mediaId)
{
    int status = 0;
    const QByteArray bytes =
        m_pServer->controlRaw("GET", QStringLiteral("/_control/contents/%1").arg(mediaId),
                              QByteArray(), QByteArray(), &status);
    return status == 200 ? bytes : QByteArray("<none>");
}

inline QList<int> ZRSyncUploadTestBase::functionsOf(const QJsonArray& requests)
{
    QList<int> functions;
    for (const QJsonValue& request : requests) {
        functions.append(request.toObject().value("function").toInt());
    }
    return functions;
}
