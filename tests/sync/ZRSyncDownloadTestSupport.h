#pragma once

#include "ZRCryptoService.h"
#include "ZRLogger.h"
#include "ZROpenSslAes.h"
#include "ZRSettingsService.h"
#include "ZRSilentErrorDialog.h"
#include "ZRSyncTestFixture.h"
#include "ZRSynchronizerDownload.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>

// The download tests' share: a tree of every object kind seeded on the server (as the
// other device left it) and one run of the download phase on this computer's database.
namespace ZRSyncDownloadTestSupport {

// The first download finds everything from here; later changes come at kLater.
constexpr qlonglong kSeeded = 1600000000000LL;
constexpr qlonglong kLater = 1700000000000LL;
// The change time the local copy of an object is given before a second download.
constexpr qlonglong kLocalEdit = 1650000000000LL;
// A learning day: 2020-09-13 14:26:40 UTC, 16:26:40 in Berlin.
constexpr qlonglong kHistoryDay = 1600007200000LL;

inline QByteArray randomBytes(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char& byte : bytes) {
        byte = static_cast<char>(random.bounded(256));
    }
    return bytes;
}

// The plain content of a file in the stored block form (units of 16400 bytes, each
// enciphered on its own under the learner's key); empty when a unit does not decipher.
inline QByteArray decipherStored(const QByteArray& stored)
{
    const QByteArray key =
        ZRCryptoService::instance()->getUserKeyMaterial(ZRSyncTestFixture::kUser);
    ZROpenSslAes aes(ZRCryptoService::getPassphrase(key), ZRCryptoService::getSalt(key));
    QByteArray plain;
    for (int offset = 0; offset < stored.size(); offset += 16400) {
        const QByteArray unit = aes.decryptChecked(stored.mid(offset, 16400));
        if (unit.isEmpty()) {
            return QByteArray();
        }
        plain += unit;
    }
    return plain;
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline QString mediaPath(const QString& name)
{
    return ZRSettingsService::getMediaDirectory() + QLatin1Char('/') + name;
}

inline QVariant cell(const QString& statement)
{
    return ZRTestSql::value(statement);
}

// The kinds of the conflict table.
enum Kind
{
    Category,
    Lesson,
    Card,
    Userdata,
    Note,
    Media,
    Selection,
    MethodInfo,
    History,
    Statistic,
    Option
};

} // namespace ZRSyncDownloadTestSupport

Q_DECLARE_METATYPE(ZRSyncDownloadTestSupport::Kind)

class ZRSyncDownloadTestBase : public QObject
{
public:
    struct Outcome
    {
        bool succeeded = false;
        bool failed = false;
        QString message;
        QList<int> announced;
        qlonglong firstRequest = 0;
    };
    // One run from the time given, with the sync kinds given; ends exactly once.
    Outcome download(const QDateTime& since = QDateTime(), const QList<int>& kinds = {});

    // The seeded tree (cloud ids): a category, a lesson with a sub-lesson listed before
    // it, a card of the sub-lesson with user data and a note, an image (and with file
    // media an audio, an attachment of the lesson and a streaming video), a learn
    // selection, a learning-method record, a learning history of another device, a
    // statistic and an option.
    struct Tree
    {
        qlonglong category = 0;
        qlonglong parentLesson = 0;
        qlonglong subLesson = 0;
        qlonglong card = 0;
        qlonglong userdata = 0;
        qlonglong note = 0;
        qlonglong image = 0;
        qlonglong audio = 0;
        qlonglong attachment = 0;
        qlonglong video = 0;
        QByteArray imageContent;
        QByteArray audioContent;
        QByteArray attachmentContent;
    };
    Tree seedTree(bool withFileMedia);
    void putContent(qlonglong mediaId, const QByteArray& content);
    QList<QJsonObject> requestsOf(qlonglong since, int function);
    static int localId(const QString& table, qlonglong cloudId);

protected:
    bool setUpOnce()
    {
        qRegisterMetaType<ZRObjectType>();
        qRegisterMetaType<ZRSyncDownloadTestSupport::Kind>();
        ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
        return ZRSyncTestFixture::setUpOnce(m_pServer, m_registrations, m_dialog, m_database);
    }
    bool setUpEach()
    {
        m_longAnswerSize = 0;
        QDir(ZRSettingsService::getMediaDirectory()).removeRecursively();
        return ZRSyncTestFixture::setUpEach(m_pServer, m_registrations);
    }
    void tearDownOnce()
    {
        ZRErrorDialog::install(nullptr);
        ZRRegistrationIdSource::install(nullptr);
    }

    ZRCloudTestServer* m_pServer = nullptr;
    // The long-answer size download() gives its phase; 0 leaves the phase's own.
    int m_longAnswerSize = 0;
    ZRSyncTestFixture::MapRegistrationIdSource m_registrations;
    ZRSilentErrorDialog m_dialog;
    ZRTestDatabase m_database;
};

using namespace ZRSyncTestFixture;
using namespace ZRSyncDownloadTestSupport;

inline ZRSyncDownloadTestBase::Outcome ZRSyncDownloadTestBase::download(const QDateTime& since,
                                                                        const QList<int>& kinds)
{
    Outcome outcome;
    outcome.firstRequest = m_pServer->nextRequestSeq();
    ZRSynchronizerDownload phase;
    phase.setDatabase(ZRTestDatabase::database());
    phase.setLastSyncTime(since);
    phase.setSyncKinds(kinds);
    if (m_longAnswerSize > 0) {
        phase.setLongAnswerSize(m_longAnswerSize);
    }
    QSignalSpy succeeded(&phase, &ZRSynchronizerDownload::signalDownloadSynchronizationSuccessful);
    QSignalSpy failed(&phase, &ZRSynchronizerDownload::signalDownloadSynchronizationFailed);
    connect(&phase, &ZRSynchronizerDownload::signalObjectTypeProcessed, this,
            [&outcome](ZRObjectType kind) { outcome.announced.append(kind); });
    phase.startDLSync();
    const bool ended =
        QTest::qWaitFor([&]() { return !succeeded.isEmpty() || !failed.isEmpty(); }, kWait);
    Q_UNUSED(ended)
    // Nothing further arrives once the phase has ended.
    QTest::qWait(20);
    outcome.succeeded = succeeded.count() == 1;
    outcome.failed = failed.count() == 1;
    if (outcome.failed) {
        outcome.message = failed.first().first().toString();
    }
    if (succeeded.count() + failed.count() != 1 || phase.isRunning() || !phase.idMap().isEmpty()) {
        qWarning() << "the phase did not end exactly once" << succeeded.count() << failed.count();
        outcome.succeeded = outcome.failed = false;
    }
    return outcome;
}

inline void ZRSyncDownloadTestBase::putContent(qlonglong mediaId, const QByteArray& content)
{
    int status = 0;
    m_pServer->control("POST", QStringLiteral("/_control/contents"),
                       {{"mediaID", mediaId}, {"content", QString::fromLatin1(content.toBase64())}},
                       &status);
    QCOMPARE(status, 200);
}

inline ZRSyncDownloadTestBase::Tree ZRSyncDownloadTestBase::seedTree(bool withFileMedia)
{
    Tree tree;
    tree.category =
        seed(m_pServer, "category",
             {QJsonObject{{"title", "Biologie"}, {"status", "ACTIVE"}, {"lastModified", kSeeded}}},
             kSeeded)
            .value(0);
    // The parent gets a cloud id above its sub-lesson's, so the server lists the
    // sub-lesson first.
    tree.parentLesson = 900000;
    tree.subLesson = seed(m_pServer, "lesson",
                          {QJsonObject{{"title", "Zellkern"},
                                       {"status", "ACTIVE"},
                                       {"category_ref", tree.category},
                                       {"parent_ref", tree.parentLesson},
                                       {"lastModified", kSeeded}}},
                          kSeeded)
                         .value(0);
    seed(m_pServer, "lesson",
         {QJsonObject{{"cloudID", tree.parentLesson},
                      {"title", "Zelle"},
                      {"status", "ACTIVE"},
                      {"category_ref", tree.category},
                      {"lastModified", kSeeded}}},
         kSeeded);
    tree.card = seed(m_pServer, "filecard",
                     {QJsonObject{{"type", "TEXT"},
                                  {"displayType", "CLOZE"},
                                  {"status", "ACTIVE"},
                                  {"question", "<p>Was ist ATP?</p>"},
                                  {"answer", "<p>Energie</p>"},
                                  {"lesson_ref", tree.subLesson},
                                  {"lastModified", kSeeded}}},
                     kSeeded)
                    .value(0);
    tree.userdata = seed(m_pServer, "filecarduserdata",
                         {QJsonObject{{"status", "ACTIVE"},
                                      {"card_ref", tree.card},
                                      {"is_favourite", true},
                                      {"lastModified", kSeeded}}},
                         kSeeded)
                        .value(0);
    tree.note = seed(m_pServer, "filecarduserdatanote",
                     {QJsonObject{{"status", "ACTIVE"},
                                  {"userdata_ref", tree.userdata},
                                  {"text", "Klausur!"},
                                  {"lastModified", kSeeded}}},
                     kSeeded)
                    .value(0);
    tree.image = seed(m_pServer, "media",
                      {QJsonObject{{"type", "IMAGE"},
                                   {"status", "ACTIVE"},
                                   {"card_ref", tree.card},
                                   {"mediaName", "bild.png"},
                                   {"originalName", "server.png"},
                                   {"lastModified", kSeeded}}},
                      kSeeded)
                     .value(0);
    tree.imageContent = randomBytes(3000, 1);
    putContent(tree.image, tree.imageContent);
    if (withFileMedia) {
        const QList<qlonglong> media = seed(m_pServer, "media",
                                            {QJsonObject{{"type", "AUDIO"},
                                                         {"status", "ACTIVE"},
                                                         {"card_ref", tree.card},
                                                         {"mediaName", "herz.mp3"},
                                                         {"lastModified", kSeeded}},
                                             QJsonObject{{"type", "ATTACHMENT"},
                                                         {"status", "ACTIVE"},
                                                         {"lesson_ref", tree.parentLesson},
                                                         {"mediaName", "skript.pdf"},
                                                         {"lastModified", kSeeded}},
                                             QJsonObject{{"type", "STREAMINGVIDEO"},
                                                         {"status", "ACTIVE"},
                                                         {"card_ref", tree.card},
                                                         {"mediaName", "film.mp4"},
                                                         {"lastModified", kSeeded}}},
                                            kSeeded);
        tree.audio = media.value(0);
        tree.attachment = media.value(1);
        tree.video = media.value(2);
        tree.audioContent = randomBytes(40000, 2);
        tree.attachmentContent = randomBytes(50001, 3);
        putContent(tree.audio, tree.audioContent);
        putContent(tree.attachment, tree.attachmentContent);
    }
    seed(m_pServer, "selection",
         {QJsonObject{{"status", "ACTIVE"},
                      {"method_ref", 1},
                      {"category_ref", tree.category},
                      {"lastModified", kSeeded}}},
         kSeeded);
    seed(m_pServer, "methodInfo",
         {QJsonObject{{"status", "ACTIVE"},
                      {"method_ref", 1},
                      {"card_ref", tree.card},
                      {"currentBox", 4},
                      {"lastModified", kSeeded}}},
         kSeeded);
    seed(m_pServer, "history",
         {QJsonObject{{"status", "ACTIVE"},
                      {"method_ref", 1},
                      {"timestamp", kHistoryDay},
                      {"device_ref", "OTHER-DEVICE"},
                      {"durationInSeconds", 75},
                      {"lastModified", kSeeded}}},
         kSeeded);
    seed(m_pServer, "statistics",
         {QJsonObject{{"status", "ACTIVE"},
                      {"card_ref", tree.card},
                      {"rightAnswerCount", 3},
                      {"wrongAnswerCount", 1},
                      {"lastModified", kSeeded}}},
         kSeeded);
    seed(m_pServer, "config",
         {QJsonObject{{"key", "box_1_days"}, {"value", "1"}, {"lastModified", kSeeded}}}, kSeeded);
    return tree;
}

inline QList<QJsonObject> ZRSyncDownloadTestBase::requestsOf(qlonglong since, int function)
{
    QList<QJsonObject> found;
    for (const QJsonValue& request : m_pServer->requests(since)) {
        if (function < 0 || request.toObject().value("function").toInt() == function) {
            found.append(request.toObject());
        }
    }
    return found;
}

inline int ZRSyncDownloadTestBase::localId(const QString& table, qlonglong cloudId)
{
    return ZRTestSql::count(
        QStringLiteral("SELECT id FROM %1 WHERE cloudID = %2").arg(table).arg(cloudId));
}
