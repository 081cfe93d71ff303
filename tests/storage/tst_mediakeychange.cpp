// A change of a user's registration id moves the user's enciphered media files to the new
// key along with the database, so that no media file becomes unreadable: the files the
// media rows name are moved (video lessons among them), plain attachments and plain videos
// of an earlier version and every file the rows do not name stay as they are, a change that a full
// disk interrupts keeps the previous id and the next opening completes it.
//
// The full-disk case runs this program again as a child on a limited file size
// (RLIMIT_FSIZE, SIGXFSZ ignored).

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileSizeLimitedProcess.h"
#include "ZRInternalDatabaseController.h"
#include "ZRMediaFileFormat.h"
#include "ZRMediaKeyChange.h"
#include "ZROpenSslAes.h"
#include "ZRRegistrationIdSource.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRSettingsService.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTestSupport.h"
#include "ZRTestUsers.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <tuple>

using namespace ZRTestUsers;

namespace {

const QString kUser = QStringLiteral("gustav@example.org");
const QString kOldId = QStringLiteral("REG-MEDIA-OLD-1");
const QString kNewId = QStringLiteral("REG-MEDIA-NEW-2");
const QString kThirdId = QStringLiteral("REG-MEDIA-THIRD-3");
const char* const kChildVariable = "ZR_MEDIAKEY_CHILD";

ZRDatabase* db()
{
    return getDatabase();
}

QByteArray keyOf(const QString& registrationId)
{
    return keyFor(registrationId, currentIdentifier()).toLatin1();
}

QByteArray content(int length, int seed)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i) {
        bytes[i] = char((i * 11 + seed + i / 331) & 0xFF);
    }
    return bytes;
}

// The stored form of plain under the key material.
QByteArray enciphered(const QByteArray& plain, const QByteArray& keyMaterial)
{
    std::unique_ptr<ZROpenSslAes> cipher = ZRMediaFileFormat::cipherFor(keyMaterial);
    QByteArray stored;
    for (int offset = 0; offset < plain.size(); offset += 16384) {
        stored += cipher->encrypt(plain.mid(offset, 16384));
    }
    return stored;
}

// The plain content of a stored file under the key material; null when a block does not
// decipher.
QByteArray deciphered(const QString& path, const QByteArray& keyMaterial)
{
    std::unique_ptr<ZROpenSslAes> cipher = ZRMediaFileFormat::cipherFor(keyMaterial);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    const QByteArray stored = file.readAll();
    QByteArray plain("");
    for (int offset = 0; offset < stored.size(); offset += 16400) {
        bool ok = false;
        plain += ZRMediaFileFormat::decipherBlock(*cipher, stored.mid(offset, 16400), &ok);
        if (!ok) {
            return QByteArray();
        }
    }
    return plain;
}

QString storedPreviousId()
{
    return ZRRegistrationIdSource::instance()->getPreviousRegistrationID(kUser);
}

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The child: opens the user's database and changes the id to kNewId, then tries a change
// to kThirdId, on the file-size limit its parent set.
int runChild()
{
    installValues();
    db()->initDatabaseConnection(kUser);
    db()->updateDatabase();
    say(db()->changeRegistrationID(kUser, kNewId) ? "changed" : "refused");
    say("previous " + storedPreviousId().toLatin1());
    say(db()->changeRegistrationID(kUser, kThirdId) ? "third changed" : "third refused");
    db()->closeDatabaseConnection();
    return 0;
}

} // namespace

class TestMediaKeyChange : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void changeMovesTheEncipheredMediaFiles();
    void openingCompletesAnInterruptedMove();
    void fullDiskKeepsThePreviousId();
    void writeUnderWayPutsTheMoveOff();

private:
    QString media(const QString& name) const { return m_mediaFolder + QLatin1Char('/') + name; }
    QStringList hiddenLeftovers() const
    {
        return QDir(m_mediaFolder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    }

    QString m_mediaFolder;
    QString m_profile;
    // The files of every case: name to content.
    QMap<QString, QByteArray> m_plain;
};

void TestMediaKeyChange::initTestCase()
{
    QVERIFY2(QDir::homePath().startsWith(QDir::tempPath()),
             "run through tests/sandbox-run (ctest does), not in the real home");
    installValues();
    m_profile = addUser(kUser, kOldId);
    m_mediaFolder = ZRSettingsService::getMediaDirectory();
    m_plain = {{QStringLiteral("audio.mp3"), content(40000, 1)},
               {QStringLiteral("short.wav"), content(100, 2)},
               {QStringLiteral("video.mp4"), content(70000, 3)},
               {QStringLiteral("removed.mp3"), content(20000, 4)},
               {QStringLiteral("notes.pdf"), content(20000, 5)},
               {QStringLiteral("stream.mp4"), content(3000, 6)},
               {QStringLiteral("lesson.ogv"), content(50000, 10)},
               {QStringLiteral("foreign.mp3"), content(20000, 7)},
               {QStringLiteral("unlisted.mp3"), content(20000, 8)}};
}

void TestMediaKeyChange::init()
{
    // A fresh profile keyed with the old id, whose media rows name the files below.
    QVERIFY(ZRRegistrationIdSource::instance()->setRegistrationID(kUser, kOldId));
    QVERIFY(ZRRegistrationIdSource::instance()->setPreviousRegistrationID(kUser, QString()));
    QFile::remove(m_profile);
    db()->initDatabaseConnectionPrivate(m_profile, QString::fromLatin1(keyOf(kOldId)));
    QVERIFY(db()->createTables());
    db()->updateDatabase();
    {
        QSqlQuery insert(QSqlDatabase::database(db()->connectionName()));
        QVERIFY(insert.prepare(
            QStringLiteral("INSERT INTO ZRMedia (type, mediaName, deleted) VALUES (?, ?, ?)")));
        const QList<std::tuple<int, QString, int>> rows = {
            {3, QStringLiteral("audio.mp3"), 0},   {3, QStringLiteral("short.wav"), 0},
            {2, QStringLiteral("video.mp4"), 0},   {3, QStringLiteral("removed.mp3"), 1},
            {8, QStringLiteral("notes.pdf"), 0},   {6, QStringLiteral("stream.mp4"), 0},
            {6, QStringLiteral("lesson.ogv"), 0},  {3, QStringLiteral("foreign.mp3"), 0},
            {3, QStringLiteral("missing.mp3"), 0}, {3, QStringLiteral("../outside.mp3"), 0}};
        for (const auto& row : rows) {
            insert.bindValue(0, std::get<0>(row));
            insert.bindValue(1, std::get<1>(row));
            insert.bindValue(2, std::get<2>(row));
            QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        }
    }
    db()->closeDatabaseConnection();

    for (auto it = m_plain.constBegin(); it != m_plain.constEnd(); ++it) {
        QByteArray bytes = enciphered(it.value(), keyOf(kOldId));
        if (it.key() == QLatin1String("notes.pdf") || it.key() == QLatin1String("stream.mp4")) {
            bytes = it.value();
        } else if (it.key() == QLatin1String("foreign.mp3")) {
            bytes = enciphered(it.value(), keyOf(QStringLiteral("SOMEONE-ELSE")));
        }
        QVERIFY(ZRTestSupport::writeFile(media(it.key()), bytes));
    }
    QVERIFY(ZRTestSupport::writeFile(m_mediaFolder + QStringLiteral("/../outside.mp3"),
                                     enciphered(content(500, 9), keyOf(kOldId))));
    db()->initDatabaseConnection(kUser);
    db()->updateDatabase();
}

void TestMediaKeyChange::cleanup()
{
    db()->closeDatabaseConnection();
    QVERIFY(QDir(m_mediaFolder).removeRecursively());
    QVERIFY(QDir().mkpath(m_mediaFolder));
}

void TestMediaKeyChange::changeMovesTheEncipheredMediaFiles()
{
    const QByteArray plainNotes = ZRTestSupport::readFile(media(QStringLiteral("notes.pdf")));
    const QByteArray foreign = ZRTestSupport::readFile(media(QStringLiteral("foreign.mp3")));
    const QByteArray unlisted = ZRTestSupport::readFile(media(QStringLiteral("unlisted.mp3")));
    const QByteArray outside =
        ZRTestSupport::readFile(m_mediaFolder + QStringLiteral("/../outside.mp3"));

    QVERIFY(db()->changeRegistrationID(kUser, kNewId));
    QVERIFY(storedPreviousId().isEmpty());
    // The enciphered video lesson moves as well; the plain video of an earlier version stays.
    for (const QString& name :
         {QStringLiteral("audio.mp3"), QStringLiteral("short.wav"), QStringLiteral("video.mp4"),
          QStringLiteral("removed.mp3"), QStringLiteral("lesson.ogv")}) {
        QCOMPARE(deciphered(media(name), keyOf(kNewId)), m_plain.value(name));
        QVERIFY(deciphered(media(name), keyOf(kOldId)).isNull());
    }
    // Plain files, files of other keys and files the rows do not name stay as they were.
    QCOMPARE(ZRTestSupport::readFile(media(QStringLiteral("notes.pdf"))), plainNotes);
    QCOMPARE(ZRTestSupport::readFile(media(QStringLiteral("stream.mp4"))),
             m_plain.value(QStringLiteral("stream.mp4")));
    QCOMPARE(ZRTestSupport::readFile(media(QStringLiteral("foreign.mp3"))), foreign);
    QCOMPARE(ZRTestSupport::readFile(media(QStringLiteral("unlisted.mp3"))), unlisted);
    QCOMPARE(ZRTestSupport::readFile(m_mediaFolder + QStringLiteral("/../outside.mp3")), outside);
    QCOMPARE(hiddenLeftovers(), QStringList());
}

void TestMediaKeyChange::openingCompletesAnInterruptedMove()
{
    QVERIFY(db()->changeRegistrationID(kUser, kNewId));
    db()->closeDatabaseConnection();
    // As a process that died while moving: the database and one file have the new key,
    // another file still has the previous one, which is still stored.
    const QByteArray movedBefore = ZRTestSupport::readFile(media(QStringLiteral("video.mp4")));
    QVERIFY(ZRTestSupport::writeFile(
        media(QStringLiteral("audio.mp3")),
        enciphered(m_plain.value(QStringLiteral("audio.mp3")), keyOf(kOldId))));
    QVERIFY(ZRRegistrationIdSource::instance()->setPreviousRegistrationID(kUser, kOldId));

    db()->initDatabaseConnection(kUser);
    QVERIFY(storedPreviousId().isEmpty());
    QCOMPARE(deciphered(media(QStringLiteral("audio.mp3")), keyOf(kNewId)),
             m_plain.value(QStringLiteral("audio.mp3")));
    // A file already moved is not enciphered a second time.
    QCOMPARE(ZRTestSupport::readFile(media(QStringLiteral("video.mp4"))), movedBefore);
    QCOMPARE(hiddenLeftovers(), QStringList());
}

void TestMediaKeyChange::fullDiskKeepsThePreviousId()
{
    // A file larger than any other the change writes: only its new copy meets the limit.
    const QByteArray large = content(2 << 20, 10);
    QVERIFY(ZRTestSupport::writeFile(media(QStringLiteral("video.mp4")),
                                     enciphered(large, keyOf(kOldId))));
    const qint64 profileSize = QFileInfo(m_profile).size();
    db()->closeDatabaseConnection();

    ZRFileSizeLimitedProcess child(qMax<qint64>(1 << 20, 4 * profileSize));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    QCOMPARE(child.exitCode(), 0);
    // What the child wrote to the settings file.
    store(ZRRegistryDAOAccessor::PUBLIC_DAO)->sync();
    store(ZRRegistryDAOAccessor::PRIVATE_DAO)->sync();
    // The id and the database changed; the previous id stays for the file left behind,
    // and a further change waits until that file has moved.
    QCOMPARE(output, QByteArray("changed\nprevious ") + kOldId.toLatin1() + "\nthird refused\n");
    QCOMPARE(ZRRegistrationIdSource::instance()->getRegistrationID(kUser), kNewId);
    QCOMPARE(deciphered(media(QStringLiteral("video.mp4")), keyOf(kOldId)), large);
    QCOMPARE(hiddenLeftovers(), QStringList());

    // The next opening, with room on the disk, completes the move.
    db()->initDatabaseConnection(kUser);
    QVERIFY(storedPreviousId().isEmpty());
    QCOMPARE(deciphered(media(QStringLiteral("video.mp4")), keyOf(kNewId)), large);
    QCOMPARE(deciphered(media(QStringLiteral("audio.mp3")), keyOf(kNewId)),
             m_plain.value(QStringLiteral("audio.mp3")));
}

// A media import that opened under the old key is still writing when the id changes: no
// file moves and the previous id stays, so the file it then leaves reads with that key;
// the next opening moves it with the others.
void TestMediaKeyChange::writeUnderWayPutsTheMoveOff()
{
    ZRMediaKeyChange::beginWrite();
    QVERIFY(db()->changeRegistrationID(kUser, kNewId));
    QCOMPARE(ZRRegistrationIdSource::instance()->getRegistrationID(kUser), kNewId);
    QCOMPARE(storedPreviousId(), kOldId);
    QCOMPARE(deciphered(media(QStringLiteral("audio.mp3")), keyOf(kOldId)),
             m_plain.value(QStringLiteral("audio.mp3")));
    // The import ends and its file, under the old key, is in place with its row.
    const QByteArray imported = content(50000, 11);
    QVERIFY(ZRTestSupport::writeFile(media(QStringLiteral("imported.mp3")),
                                     enciphered(imported, keyOf(kOldId))));
    {
        QSqlQuery insert(QSqlDatabase::database(db()->connectionName()));
        QVERIFY(insert.exec(QStringLiteral(
            "INSERT INTO ZRMedia (type, mediaName, deleted) VALUES (3, 'imported.mp3', 0)")));
    }
    // Opened meanwhile, the database still puts the move off.
    db()->closeDatabaseConnection();
    db()->initDatabaseConnection(kUser);
    QCOMPARE(storedPreviousId(), kOldId);
    ZRMediaKeyChange::endWrite();
    QCOMPARE(ZRMediaKeyChange::writesUnderWay(), 0);

    db()->closeDatabaseConnection();
    db()->initDatabaseConnection(kUser);
    QVERIFY(storedPreviousId().isEmpty());
    QCOMPARE(deciphered(media(QStringLiteral("imported.mp3")), keyOf(kNewId)), imported);
    QCOMPARE(deciphered(media(QStringLiteral("audio.mp3")), keyOf(kNewId)),
             m_plain.value(QStringLiteral("audio.mp3")));
    QCOMPARE(hiddenLeftovers(), QStringList());
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        return runChild();
    }
    TestMediaKeyChange test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mediakeychange.moc"
