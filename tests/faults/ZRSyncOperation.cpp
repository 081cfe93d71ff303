#include "ZRSyncOperation.h"

#include "ZRCloudTestServer.h"
#include "ZRCommunicationUserService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFaultEnvironment.h"
#include "ZRNetworkManager.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRSyncService.h"
#include "ZRSystemInformation.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMultiHash>
#include <QNetworkCookieJar>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

const QString kSynced = QStringLiteral("synced");
const QString kPassword = QStringLiteral("geheim42");
const QString kUserId = QStringLiteral("1000042");
const qlonglong kSeeded = 1600000000000LL;
// The client gives up on a silent server after kWatchdogMs (far beyond the longest
// silence of an undisturbed run on a busy machine); a stalled request is answered after
// kStallMs, when the client no longer waits for it.
const int kWatchdogMs = 15000;
const int kStallMs = 17000;
// The longest a run waits for the end of its synchronisation.
const int kSyncLimitMs = 600000;
const QString kStoreConnection = QStringLiteral("fault-cloud-store");

// The kinds compared: the local table and text column, the server's kind and member.
// Every text carries the object's number between '#' signs, which identifies it in both
// places, whatever local form the program gives a downloaded text.
struct Kind
{
    QString table;
    QString column;
    QString serverKind;
    QString member;
    QString word;
};

const QList<Kind>& kinds()
{
    static const QList<Kind> list{
        {QStringLiteral("ZRCategory"), QStringLiteral("title"), QStringLiteral("category"),
         QStringLiteral("title"), QStringLiteral("Kategorie")},
        {QStringLiteral("ZRLesson"), QStringLiteral("title"), QStringLiteral("lesson"),
         QStringLiteral("title"), QStringLiteral("Lektion")},
        {QStringLiteral("ZRFileCard"), QStringLiteral("question"), QStringLiteral("filecard"),
         QStringLiteral("question"), QStringLiteral("Karte")}};
    return list;
}

QString numbered(const QString& word, int number)
{
    return QStringLiteral("%1 #%2#").arg(word).arg(number);
}

int numberOf(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("#(\\d+)#"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString cloudFolder()
{
    return QDir(qEnvironmentVariable("ZR_FAULT_SANDBOX")).filePath(QStringLiteral("cloud"));
}

QString pidFile()
{
    return QDir(cloudFolder()).filePath(QStringLiteral("server.pid"));
}

// Whether the process runs (a zombie has ended).
bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = stat.readAll();
    const int end = line.lastIndexOf(')');
    return end < 0 || line.mid(end + 2, 1) != "Z";
}

// The server of an earlier process of the point may still be shutting down after that
// process was killed; the store is the server's own until it has ended.
void waitForEarlierServer()
{
    QFile file(pidFile());
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const qint64 pid = file.readAll().trimmed().toLongLong();
    for (int i = 0; i < 600 && processRuns(pid); ++i) {
        QThread::msleep(50);
    }
}

struct LocalObject
{
    int id = 0;
    qlonglong cloudId = 0;
    bool changed = false;
};

// A kind's objects in one place, by their number.
struct Objects
{
    QMultiHash<int, LocalObject> local;
    QMultiHash<int, qlonglong> server;
};

bool readLocal(const QSqlDatabase& db, const Kind& kind, QMultiHash<int, LocalObject>& objects)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT id, cloudID, changed, %1 FROM %2 WHERE deleted = 0")
                        .arg(kind.column, kind.table))) {
        qWarning() << kind.table << query.lastError().text();
        return false;
    }
    while (query.next()) {
        LocalObject object;
        object.id = query.value(0).toInt();
        object.cloudId = query.value(1).toLongLong();
        object.changed = query.value(2).toBool();
        objects.insert(numberOf(query.value(3).toString()), object);
    }
    return true;
}

// The server's store as its last process left it: the objects of the account that a
// download would deliver (not reserved, not removed).
bool readServer(const Kind& kind, QMultiHash<int, qlonglong>& objects)
{
    bool read = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kStoreConnection);
        db.setDatabaseName(QDir(cloudFolder()).filePath(QStringLiteral("store.sqlite")));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT cloud_id, data FROM objects WHERE user_id = ? "
                                         "AND kind = ? AND reserved = 0 AND status != 'REMOVED'"));
            query.addBindValue(kUserId);
            query.addBindValue(kind.serverKind);
            read = query.exec();
            while (read && query.next()) {
                const QJsonObject data =
                    QJsonDocument::fromJson(query.value(1).toByteArray()).object();
                objects.insert(numberOf(data.value(kind.member).toString()),
                               query.value(0).toLongLong());
            }
            if (!read) {
                qWarning() << "the server's store does not read:" << query.lastError().text();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kStoreConnection);
    return read;
}

QDateTime storedSyncTime()
{
    QDateTime time;
    // False before the first sync: the time then stays invalid.
    static_cast<void>(getDatabase()->loadLastSyncTimestamp(time));
    return time;
}

QString fewOf(QList<int> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    QStringList shown;
    for (int i = 0; i < qMin(5, numbers.size()); ++i) {
        shown.append(QString::number(numbers.at(i)));
    }
    return shown.join(QStringLiteral(", ")) +
           (numbers.size() > 5 ? QStringLiteral(", ...") : QString());
}

bool exec(QSqlQuery& query)
{
    if (!query.exec()) {
        qWarning() << query.lastQuery() << query.lastError().text();
        return false;
    }
    return true;
}

} // namespace

ZRSyncOperation::ZRSyncOperation(Direction direction) : m_direction(direction) {}

ZRSyncOperation::~ZRSyncOperation() = default;

QString ZRSyncOperation::name() const
{
    return m_direction == Direction::Upload ? QStringLiteral("sync-upload")
                                            : QStringLiteral("sync-download");
}

QStringList ZRSyncOperation::steps() const
{
    return {kSynced};
}

QStringList ZRSyncOperation::faults() const
{
    return ZRFaultOperation::faults() +
           QStringList{QStringLiteral("drop-connection"), QStringLiteral("stall-connection")};
}

std::unique_ptr<ZRCloudTestServer> ZRSyncOperation::startServer()
{
    waitForEarlierServer();
    std::unique_ptr<ZRCloudTestServer> server = ZRCloudTestServer::startIn(cloudFolder());
    if (!server->isRunning()) {
        qWarning() << "the local test server does not start:" << server->errorString();
        return nullptr;
    }
    QFile file(pidFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QByteArray::number(server->processId())) <= 0) {
        return nullptr;
    }
    return server;
}

bool ZRSyncOperation::addAccount(ZRCloudTestServer& server)
{
    const QJsonObject account = server.addAccount({{"username", ZRFaultEnvironment::userName()},
                                                   {"password", kPassword},
                                                   {"userID", kUserId},
                                                   {"state", "active"},
                                                   {"confirmed", true},
                                                   {"quota", 1073741824.0},
                                                   {"filecards", 100000}});
    int status = 0;
    server.control(
        "POST", QStringLiteral("/_control/devices"),
        {{"username", ZRFaultEnvironment::userName()},
         {"hardwareID", ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString()},
         {"registrationID", ZRFaultEnvironment::registrationId(0)}},
        &status);
    return account.value(QStringLiteral("userID")).toString() == kUserId && status == 200;
}

bool ZRSyncOperation::seedServer(ZRCloudTestServer& server)
{
    const auto put = [&server](const QString& kind, const QJsonArray& objects) {
        int status = 0;
        const QJsonArray ids = server
                                   .control("POST", QStringLiteral("/_control/objects"),
                                            {{"username", ZRFaultEnvironment::userName()},
                                             {"kind", kind},
                                             {"objects", objects},
                                             {"serverTime", kSeeded}},
                                            &status)
                                   .object()
                                   .value(QStringLiteral("ids"))
                                   .toArray();
        return status == 200 && ids.size() == objects.size() ? ids : QJsonArray();
    };
    const QJsonArray category =
        put(QStringLiteral("category"), {QJsonObject{{"title", numbered(kinds().at(0).word, 1)},
                                                     {"status", "ACTIVE"},
                                                     {"lastModified", kSeeded}}});
    if (category.isEmpty()) {
        return false;
    }
    QJsonArray lessons;
    for (int i = 0; i < kLessons; ++i) {
        lessons.append(QJsonObject{{"title", numbered(kinds().at(1).word, i + 1)},
                                   {"status", "ACTIVE"},
                                   {"category_ref", category.at(0)},
                                   {"lastModified", kSeeded}});
    }
    lessons = put(QStringLiteral("lesson"), lessons);
    if (lessons.isEmpty()) {
        return false;
    }
    QJsonArray cards;
    for (int i = 0; i < kCards; ++i) {
        cards.append(
            QJsonObject{{"type", "TEXT"},
                        {"status", "ACTIVE"},
                        {"question", QStringLiteral("<p>%1: Was ist das Kraftwerk der Zelle?</p>")
                                         .arg(numbered(kinds().at(2).word, i + 1))},
                        {"answer", QStringLiteral("<p>Antwort %1: Mitochondrium</p>").arg(i + 1)},
                        {"lesson_ref", lessons.at(i % kLessons)},
                        {"lastModified", kSeeded}});
    }
    return !put(QStringLiteral("filecard"), cards).isEmpty();
}

bool ZRSyncOperation::writeLocalObjects()
{
    QSqlDatabase db = ZRFaultEnvironment::connection();
    if (!db.transaction()) {
        return false;
    }
    QSqlQuery category(db);
    category.prepare(QStringLiteral("INSERT INTO ZRCategory (id, title, fk_user, "
                                    "object_changed_timestamp, changed) VALUES (1, ?, 1, ?, 1)"));
    category.addBindValue(numbered(kinds().at(0).word, 1));
    category.addBindValue(kSeeded);
    bool written = exec(category);
    QSqlQuery lesson(db);
    lesson.prepare(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category, "
                                  "object_changed_timestamp, changed) VALUES (?, ?, 1, ?, 1)"));
    for (int i = 0; written && i < kLessons; ++i) {
        lesson.addBindValue(i + 1);
        lesson.addBindValue(numbered(kinds().at(1).word, i + 1));
        lesson.addBindValue(kSeeded);
        written = exec(lesson);
    }
    QSqlQuery card(db);
    card.prepare(QStringLiteral("INSERT INTO ZRFileCard (id, orderID, question, answer, "
                                "fk_lesson_filecard, object_changed_timestamp, changed) VALUES "
                                "(?, ?, ?, ?, ?, ?, 1)"));
    for (int i = 0; written && i < kCards; ++i) {
        card.addBindValue(i + 1);
        card.addBindValue(i / kLessons);
        card.addBindValue(QStringLiteral("<p>%1: Was ist das Kraftwerk der Zelle?</p>")
                              .arg(numbered(kinds().at(2).word, i + 1)));
        card.addBindValue(QStringLiteral("<p>Antwort %1: Mitochondrium</p>").arg(i + 1));
        card.addBindValue(1 + i % kLessons);
        card.addBindValue(kSeeded);
        written = exec(card);
    }
    return db.commit() && written;
}

bool ZRSyncOperation::prepare(ZRFaultEnvironment& env)
{
    if (!createLearnerDatabase(env)) {
        return false;
    }
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    user->setId(0);
    user->setUsername(env.userName());
    user->setUserid(kUserId);
    bool prepared = getDatabase()->storeUser(user) && user->id() > 0;
    if (m_direction == Direction::Upload) {
        prepared = prepared && writeLocalObjects();
    }
    env.close();
    if (!prepared) {
        return false;
    }
    std::unique_ptr<ZRCloudTestServer> server = startServer();
    return server && addAccount(*server) &&
           (m_direction == Direction::Upload || seedServer(*server));
}

bool ZRSyncOperation::setUpRun(ZRFaultEnvironment& env, int round)
{
    Q_UNUSED(env)
    Q_UNUSED(round)
    // Before any fault is armed: the server lives beside the run, its files are not the
    // program's, and it writes the trust and address settings of the client.
    m_pServer = startServer();
    if (!m_pServer) {
        return false;
    }
    m_pServer->useForClient();
    ZRCommunicationUserService::instance()->setAccountData(env.userName(), kPassword);
    ZRCommunicationUserService::instance()->setUserID(kUserId);
    ZRNetworkManager::instance()->getNetworkAccessManager()->setCookieJar(new QNetworkCookieJar);
    ZRRestfulCommunicationService::instance()->setSecurityEnabled(true);
    return true;
}

bool ZRSyncOperation::run(ZRFaultEnvironment& env, int round)
{
    Q_UNUSED(round)
    if (!m_pServer || !openLearnerDatabase(env)) {
        return false;
    }
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    const QVariant userKey = ZRFaultEnvironment::value(
        env.connection(), QStringLiteral("SELECT id FROM ZRUser ORDER BY id LIMIT 1"));
    user->setId(userKey.toInt());
    user->setUsername(env.userName());
    user->setUserid(kUserId);

    const qlonglong firstRequest = m_pServer->nextRequestSeq();
    const QJsonObject fault = env.serverFault(kStallMs);
    if (!fault.isEmpty() && m_pServer->addFault(fault) <= 0) {
        env.close();
        return false;
    }

    ZRSyncService service;
    service.setDatabase(getDatabase());
    service.setWatchdogInterval(kWatchdogMs);
    QEventLoop loop;
    bool succeeded = false;
    QObject::connect(&service, &ZRSyncService::signalSyncSuccessful, &loop, [&]() {
        succeeded = true;
        loop.quit();
    });
    QObject::connect(&service, &ZRSyncService::signalSyncFailed, &loop, &QEventLoop::quit);
    QObject::connect(&service, &ZRSyncService::signalQuotaExceeded, &loop, &QEventLoop::quit);
    QObject::connect(&service, &ZRSyncService::signalDatabaseVersionInvalid, &loop,
                     &QEventLoop::quit);
    QObject::connect(&service, &ZRSyncService::signalSyncRequiresReauthentication, &loop,
                     &QEventLoop::quit);
    QTimer::singleShot(0, &service, &ZRSyncService::startSync);
    QTimer::singleShot(kSyncLimitMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (succeeded) {
        env.acknowledge(kSynced);
    }
    if (env.connectionFault().kind == ZRFaultEnvironment::ConnectionFault::Kind::Stall) {
        // The program stays open while the server answers the stalled request late: the
        // synchronisation gave up kWatchdogMs after the request at the earliest.
        QEventLoop late;
        QTimer::singleShot(kStallMs - kWatchdogMs + 3000, &late, &QEventLoop::quit);
        late.exec();
    }
    if (fault.isEmpty()) {
        env.report(QStringLiteral("requests"), m_pServer->nextRequestSeq() - firstRequest);
    } else {
        // The requests of a disturbed run in its log, for a look at a replay.
        for (const QJsonValue& entry : m_pServer->requests(firstRequest)) {
            const QJsonObject request = entry.toObject();
            std::fprintf(stderr, "request %d: function %d %s %s, status %d%s\n",
                         request.value(QStringLiteral("seq")).toInt(),
                         request.value(QStringLiteral("function")).toInt(),
                         qPrintable(request.value(QStringLiteral("method")).toString()),
                         qPrintable(request.value(QStringLiteral("path")).toString()),
                         request.value(QStringLiteral("status")).toInt(),
                         request.value(QStringLiteral("fault")).isString()
                             ? qPrintable(QStringLiteral(", fault ") +
                                          request.value(QStringLiteral("fault")).toString())
                             : "");
        }
    }
    env.close();
    m_pServer.reset();
    return succeeded;
}

void ZRSyncOperation::check(ZRFaultEnvironment& env, int round, const QStringList& acknowledged)
{
    Q_UNUSED(round)
    using Finding = ZRFaultEnvironment::Finding;
    // The round's start, from a copy of the learner's database as it found it.
    if (!env.openReferenceCopy()) {
        return;
    }
    QList<QMultiHash<int, LocalObject>> before;
    for (const Kind& kind : kinds()) {
        before.append(QMultiHash<int, LocalObject>());
        if (!readLocal(env.connection(), kind, before.last())) {
            env.fail(Finding::Other, QStringLiteral("the database as the round found it does "
                                                    "not read"));
        }
    }
    const QDateTime syncTimeBefore = storedSyncTime();
    env.close();

    if (!env.openAsProgram()) {
        return;
    }
    env.checkIntegrity(env.connection(), QStringLiteral("the learner's database"));
    QList<Objects> now;
    for (const Kind& kind : kinds()) {
        now.append(Objects());
        if (!readLocal(env.connection(), kind, now.last().local)) {
            env.fail(Finding::Damaged, kind.table + QStringLiteral(" does not read"));
        }
    }
    const QDateTime syncTime = storedSyncTime();
    env.close();
    waitForEarlierServer();
    for (int k = 0; k < kinds().size(); ++k) {
        if (!readServer(kinds().at(k), now[k].server)) {
            env.fail(Finding::Other, QStringLiteral("the server's store does not read"));
            return;
        }
    }
    if (env.hasFailed()) {
        return;
    }
    const bool syncTimeStored = syncTime != syncTimeBefore;

    for (int k = 0; k < kinds().size(); ++k) {
        const Kind& kind = kinds().at(k);
        const QMultiHash<int, LocalObject>& local = now.at(k).local;
        const QMultiHash<int, qlonglong>& server = now.at(k).server;
        QList<int> gone, unknown, twiceHere, twiceThere, unlinked, unconfirmed, notFetched,
            notUploaded;
        for (const int number : before.at(k).uniqueKeys()) {
            if (!local.contains(number)) {
                gone.append(number);
            }
        }
        for (const int number : local.uniqueKeys()) {
            if (!before.at(k).contains(number) && !server.contains(number)) {
                unknown.append(number);
            }
            if (local.count(number) > 1) {
                twiceHere.append(number);
            }
            const LocalObject object = local.value(number);
            if (!object.changed && (object.cloudId <= 0 || !server.contains(number) ||
                                    !server.values(number).contains(object.cloudId))) {
                unconfirmed.append(number);
            }
            if (!server.contains(number)) {
                notUploaded.append(number);
            }
        }
        for (const int number : server.uniqueKeys()) {
            if (server.count(number) > 1) {
                twiceThere.append(number);
            }
            if (!local.contains(number)) {
                notFetched.append(number);
            } else if (!server.values(number).contains(local.value(number).cloudId)) {
                unlinked.append(number);
            }
        }
        const QString what = kind.serverKind;
        if (!gone.isEmpty()) {
            env.fail(Finding::Lost, QStringLiteral("%1 %2 of the learner is gone (%3)")
                                        .arg(gone.size())
                                        .arg(what, fewOf(gone)));
        }
        if (!unknown.isEmpty()) {
            env.fail(Finding::Half, QStringLiteral("%1 %2 came from nowhere (%3)")
                                        .arg(unknown.size())
                                        .arg(what, fewOf(unknown)));
        }
        if (!twiceHere.isEmpty()) {
            env.fail(Finding::Half, QStringLiteral("%1 %2 are twice in the learner's database (%3)")
                                        .arg(twiceHere.size())
                                        .arg(what, fewOf(twiceHere)));
        }
        if (!twiceThere.isEmpty()) {
            env.fail(Finding::Half, QStringLiteral("%1 %2 are twice on the server (%3)")
                                        .arg(twiceThere.size())
                                        .arg(what, fewOf(twiceThere)));
        }
        if (!unlinked.isEmpty()) {
            env.fail(Finding::Half,
                     QStringLiteral("the server holds %1 %2 under a cloud id their copy in "
                                    "the learner's database does not know, so the next sync "
                                    "makes them twice (%3)")
                         .arg(unlinked.size())
                         .arg(what, fewOf(unlinked)));
        }
        if (!unconfirmed.isEmpty()) {
            env.fail(Finding::Lost,
                     QStringLiteral("%1 %2 are marked unchanged, but the server does not hold "
                                    "them: the next sync does not send them (%3)")
                         .arg(unconfirmed.size())
                         .arg(what, fewOf(unconfirmed)));
        }
        if (syncTimeStored && !notFetched.isEmpty()) {
            env.fail(Finding::Lost,
                     QStringLiteral("the sync time moved on, but %1 %2 of the server are not in "
                                    "the learner's database: the next sync does not fetch them "
                                    "(%3)")
                         .arg(notFetched.size())
                         .arg(what, fewOf(notFetched)));
        }
        // A flag the synchronisation could not clear sends the object once more: that
        // loses nothing.
        if (acknowledged.contains(kSynced) && (!notFetched.isEmpty() || !notUploaded.isEmpty())) {
            env.fail(Finding::Lost,
                     QStringLiteral("the sync was acknowledged, but %1 %2 are not fetched and "
                                    "%3 not uploaded (%4)")
                         .arg(notFetched.size())
                         .arg(what)
                         .arg(notUploaded.size())
                         .arg(fewOf(notFetched + notUploaded)));
        }
    }
}
