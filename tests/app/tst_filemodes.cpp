// The learner's folders and files are the learner's alone, whatever the umask: this test
// runs under the widest one (000), where every folder Qt makes is 0777 and every file 0666,
// on a home whose folders an earlier version made 0755. The log, a profile database, an
// imported medium, the media folder's advertisement cache and a deciphered copy for a
// player are made the way the program makes them; then every folder below ~/.Mindorra is
// 0700 and every file 0600, and so is the copy in the temporary folder.
#include "ZRAdvertisementCache.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRLogger.h"
#include "ZRMediaService.h"
#include "ZRPlainMediaCopy.h"
#include "ZRSettingsService.h"
#include "ZRTestUsers.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRUserService.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>

namespace {

const QString kLearner = QStringLiteral("mara@example.org");
const QString kPassword = QStringLiteral("Mara-Passwort-3");

// The mode bits of a path, as ls shows them in octal (0700, 0644, ...).
int modeOf(const QString& path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return -1;
    }
    return int(status.st_mode & 07777);
}

QString octal(int mode)
{
    return QStringLiteral("0%1").arg(mode, 3, 8, QLatin1Char('0'));
}

// What a recorded page of the editor writes for a sound: some bytes of a wave file.
QByteArray waveBytes()
{
    QByteArray samples(16000, '\0');
    for (int i = 0; i < samples.size(); ++i) {
        samples[i] = char((i * 7) & 0x7F);
    }
    return QByteArray("RIFF") + samples;
}

} // namespace

class tst_FileModes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyFileIsTheLearnersAlone_data();
    void everyFileIsTheLearnersAlone();
    void nothingBelowTheProgramFolderIsWider();

private:
    QString m_home;
    QString m_copyPath;
    ZRPlainMediaCopy m_copy;
};

void tst_FileModes::initTestCase()
{
    QVERIFY2(QDir::homePath().startsWith(QDir::tempPath()),
             "run through tests/sandbox-run (ctest does), not in the real home");
    QCOMPARE(::umask(0), mode_t(0));
    m_home = QDir::homePath() + QStringLiteral("/.Mindorra");
    // The folders of an earlier version, made under the usual umask.
    QVERIFY(QDir().mkpath(m_home + QStringLiteral("/Media")));
    QVERIFY(QDir().mkpath(m_home + QStringLiteral("/Profiles")));
    for (const QString& folder :
         {m_home, m_home + QStringLiteral("/Media"), m_home + QStringLiteral("/Profiles")}) {
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    }

    ZRTestUsers::installValues();
    ZRUser::setPasswordIterations(1000);
    // The log: its first line opens the file.
    ZRLogger::instance()->notice(QStringLiteral("File modes: the first line."));
    // A profile, as the local registration makes it.
    ZRUserService::createUser(kLearner, kPassword);
    ZRUserController::instance()->getCurrentUser()->setUsername(kLearner);
    // A medium imported into the media folder, enciphered under the learner's key.
    const QString source = QDir::tempPath() + QStringLiteral("/filemodes-klang.wav");
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(waveBytes());
    }
    ZRMediaService import(ZRMediaService::ImportMode);
    import.openSourceAndTarget(source, QStringLiteral("klang.wav"), false);
    import.startCopyInBackground();
    QVERIFY(import.waitForCopyToEnd(30000));
    QVERIFY2(import.lastCopySucceeded(), qPrintable(import.lastError()));
    QFile::remove(source);
    // The advertisement banner's cache among the media files.
    QVERIFY(ZRAdvertisementCache(ZRAdvertisementCache::defaultPath())
                .write(5000, QStringLiteral("[]")));
    // The deciphered copy a player plays.
    QVERIFY2(m_copy.make(ZRSettingsService::getMediaDirectory() + QStringLiteral("/klang.wav"),
                         QStringLiteral("Klang.wav")),
             qPrintable(m_copy.failure()));
    m_copyPath = m_copy.path();
    getDatabase()->closeDatabaseConnection();
}

void tst_FileModes::everyFileIsTheLearnersAlone_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("mode");
    const QString home = QDir::homePath() + QStringLiteral("/.Mindorra");
    QTest::newRow("program folder") << home << 0700;
    QTest::newRow("log") << home + QStringLiteral("/Mindorra.log") << 0600;
    QTest::newRow("profiles folder") << home + QStringLiteral("/Profiles") << 0700;
    QTest::newRow("media folder") << home + QStringLiteral("/Media") << 0700;
    QTest::newRow("imported medium") << home + QStringLiteral("/Media/klang.wav") << 0600;
}

void tst_FileModes::everyFileIsTheLearnersAlone()
{
    QFETCH(QString, path);
    QFETCH(int, mode);
    QCOMPARE(octal(modeOf(path)), octal(mode));
}

void tst_FileModes::nothingBelowTheProgramFolderIsWider()
{
    QStringList found;
    QDirIterator it(m_home, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    int profiles = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const int expected = info.isDir() ? 0700 : 0600;
        if (modeOf(path) != expected) {
            found << QDir(m_home).relativeFilePath(path) + QLatin1Char(' ') + octal(modeOf(path));
        }
        profiles += path.endsWith(QLatin1String(".zdb")) ? 1 : 0;
    }
    QCOMPARE(profiles, 1);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(", "))));
    QVERIFY(!m_copyPath.isEmpty());
    QCOMPARE(octal(modeOf(m_copyPath)), octal(0600));
}

int main(int argc, char** argv)
{
    // Before anything makes a folder or a file.
    ::umask(0);
    QApplication application(argc, argv);
    tst_FileModes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filemodes.moc"
