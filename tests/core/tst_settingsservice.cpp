#include "ZRAutostartEntry.h"
#include "ZRCoreTestSupport.h"
#include "ZRException.h"
#include "ZRInstallationValues.h"
#include "ZRLogger.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRSettingsService.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRSystemRegistryService.h"
#include "ZRTestSupport.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>
#include <QtTest>

namespace {

using ZRCoreTestSupport::installStandardValues;
using ZRCoreTestSupport::logText;

ZRSystemRegistryDAO* store(int kind = 0)
{
    return ZRRegistryDAOAccessor::instance()->getDAO(kind);
}

int codeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ZRException& e) {
        return e.errorCode();
    }
    return -1;
}

QString messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ZRException& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// Sets an environment variable for one scope.
struct ScopedEnv
{
    QByteArray name;
    QByteArray saved;
    ScopedEnv(const char* n, const QByteArray& value) : name(n), saved(qgetenv(n))
    {
        qputenv(n, value);
    }
    ~ScopedEnv() { qputenv(name.constData(), saved); }
};

const QUuid kFirst(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
const QUuid kSecond(QStringLiteral("{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}"));
const QUuid kThird(QStringLiteral("{99999999-8888-7777-6666-555555555555}"));

// The child of voidWritersLogAFileThatCannotBeWritten: its settings folder lies below a
// regular file, so the settings file can be neither made nor written. (Tests run as root,
// who may write a file of any mode, but nobody can make a folder below a file.)
int unwritableChild()
{
    installStandardValues();
    ZRSettingsService::addUser(QStringLiteral("Anna"), kFirst);
    // The user is known to this run, so the setter writes, and fails.
    ZRSettingsService::setLastUser(QStringLiteral("Anna"));
    ZRSettingsService::setPassword(QStringLiteral("digest-of-the-child"));
    ZRSettingsService::setLanguage(QStringLiteral("PT"));
    ZRSettingsService::removeUser(QStringLiteral("Anna"));
    return 0;
}

} // namespace

class TestSettingsService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void addUserStoresIdentifierAndProfile();
    void sameNameTwiceLaterGroupWins();
    void unknownNamesRaise15();
    void removeUserClearsLoginAndGroup();
    void removeUserGroupKeepsLogin();
    void lastUserOnlyForKnownUsers();
    void loginValues();
    void language_data();
    void language();
    void folders();
    void foldersThatCannotBeMade();
    void autostartAppearsAndDisappears();
    void noSecretInLog();
    void voidWritersLogAFileThatCannotBeWritten();

private:
    QString m_digest;
};

void TestSettingsService::initTestCase()
{
    installStandardValues();
    QVERIFY(ZRRegistryDAOAccessor::instance()->hasPrivateSystemRegistry());
    // The remembered password's digest: 16 MD5 bytes as Latin-1 characters.
    m_digest = QString::fromLatin1(QCryptographicHash::hash(
        QStringLiteral("Geheimnis-ß").toLatin1(), QCryptographicHash::Md5));
}

void TestSettingsService::init()
{
    store()->remove(QStringLiteral("Users"));
    ZRSettingsService::clearLoginData();
}

void TestSettingsService::addUserStoresIdentifierAndProfile()
{
    ZRSettingsService::addUser(QStringLiteral("Anna"), kFirst);
    const QString id = QStringLiteral("11111111-2222-3333-4444-555555555555");
    QCOMPARE(ZRSettingsService::userIdentifier(kFirst), id);
    QCOMPARE(ZRSettingsService::getUsers(), QStringList{QStringLiteral("Anna")});
    QCOMPARE(ZRSettingsService::getUserGroup(QStringLiteral("Anna")), id);
    const QString path =
        QDir::homePath() + QStringLiteral("/.Mindorra/Profiles/") + id + QStringLiteral(".zdb");
    QCOMPARE(ZRSettingsService::getUserProfilePath(QStringLiteral("Anna")), path);
    QCOMPARE(store()->value(QStringLiteral("Users/") + id + QStringLiteral("/UserName")).toString(),
             QStringLiteral("Anna"));
    QCOMPARE(store()->value(QStringLiteral("Users/") + id + QStringLiteral("/Path")).toString(),
             path);
    QVERIFY(QFileInfo(ZRSettingsService::getProfilesDirectory()).isDir());
    // Names compare case-sensitively.
    QCOMPARE(codeOf([] { ZRSettingsService::getUserGroup(QStringLiteral("anna")); }), 15);
}

void TestSettingsService::sameNameTwiceLaterGroupWins()
{
    ZRSettingsService::addUser(QStringLiteral("Ben"), kSecond);
    ZRSettingsService::addUser(QStringLiteral("Ben"), kFirst);
    ZRSettingsService::storeUserEntry(QString(), QStringLiteral("nameless"), QStringLiteral("/x"));
    QCOMPARE(ZRSettingsService::getUsers(), QStringList({"Ben", "Ben"}));
    // Groups are listed in name order; the later one is the "aaaaaaaa-" group.
    QCOMPARE(ZRSettingsService::getUserGroup(QStringLiteral("Ben")),
             ZRSettingsService::userIdentifier(kSecond));
}

void TestSettingsService::unknownNamesRaise15()
{
    ZRSettingsService::addUser(QStringLiteral("Anna"), kFirst);
    QCOMPARE(codeOf([] { ZRSettingsService::getUserGroup(QStringLiteral("Nobody")); }), 15);
    QCOMPARE(codeOf([] { ZRSettingsService::removeUser(QStringLiteral("Nobody")); }), 15);
    QCOMPARE(codeOf([] { ZRSettingsService::removeUserGroup(QStringLiteral("Nobody")); }), 15);
    QCOMPARE(codeOf([] { ZRSettingsService::getUserProfilePath(QStringLiteral("Nobody")); }), 15);
    QVERIFY(messageOf([] {
                ZRSettingsService::getUserProfilePath(QStringLiteral("Nobody"));
            }).contains(QStringLiteral("Nobody")));
    QCOMPARE(ZRSettingsService::getUsers(), QStringList{QStringLiteral("Anna")});
}

void TestSettingsService::removeUserClearsLoginAndGroup()
{
    ZRSettingsService::addUser(QStringLiteral("Anna"), kFirst);
    ZRSettingsService::addUser(QStringLiteral("Carl"), kThird);
    const QString annaGroup = ZRSettingsService::getUserGroup(QStringLiteral("Anna"));
    store(1)->writeToSystemRegistry(QStringLiteral("Users/") + annaGroup + QStringLiteral("/RegId"),
                                    QByteArray("reg"));
    store()->setValue(QStringLiteral("Users/") + annaGroup + QStringLiteral("/firsttime"), true);
    const QString profile = ZRSettingsService::getUserProfilePath(QStringLiteral("Anna"));
    QVERIFY(ZRTestSupport::writeFile(profile, "database"));
    // The remembered user is another one; the login values go all the same.
    ZRSettingsService::setLastUser(QStringLiteral("Carl"));
    ZRSettingsService::setAutologin(true);
    ZRSettingsService::setPassword(m_digest);

    ZRSettingsService::removeUser(QStringLiteral("Anna"));
    QCOMPARE(ZRSettingsService::getUsers(), QStringList{QStringLiteral("Carl")});
    QVERIFY(!store()->childGroups(QStringLiteral("Users")).contains(annaGroup));
    QVERIFY(
        !store()->value(QStringLiteral("Users/") + annaGroup + QStringLiteral("/RegId")).isValid());
    QCOMPARE(ZRSettingsService::getLastUser(), QString());
    QCOMPARE(ZRSettingsService::getAutologin(), false);
    QCOMPARE(ZRSettingsService::getPassword(), QString());
    QVERIFY(QFile::exists(profile));
}

void TestSettingsService::removeUserGroupKeepsLogin()
{
    ZRSettingsService::addUser(QStringLiteral("Anna"), kFirst);
    ZRSettingsService::setLastUser(QStringLiteral("Anna"));
    ZRSettingsService::setAutologin(true);
    ZRSettingsService::setPassword(m_digest);
    ZRSettingsService::removeUserGroup(QStringLiteral("Anna"));
    QVERIFY(ZRSettingsService::getUsers().isEmpty());
    QCOMPARE(ZRSettingsService::getLastUser(), QStringLiteral("Anna"));
    QCOMPARE(ZRSettingsService::getAutologin(), true);
    QCOMPARE(ZRSettingsService::getPassword(), m_digest);
}

void TestSettingsService::lastUserOnlyForKnownUsers()
{
    ZRSettingsService::addUser(QStringLiteral("Anna"), kFirst);
    ZRSettingsService::setLastUser(QStringLiteral("Anna"));
    QCOMPARE(ZRSettingsService::getLastUser(), QStringLiteral("Anna"));
    ZRSettingsService::setLastUser(QStringLiteral("ANNA"));
    ZRSettingsService::setLastUser(QStringLiteral("Stranger"));
    QCOMPARE(ZRSettingsService::getLastUser(), QStringLiteral("Anna"));
}

void TestSettingsService::loginValues()
{
    QCOMPARE(ZRSettingsService::getAutologin(), false);
    store()->remove(QStringLiteral("Autologin"));
    QCOMPARE(ZRSettingsService::getAutologin(), false);
    ZRSettingsService::setAutologin(true);
    QCOMPARE(ZRSettingsService::getAutologin(), true);
    QCOMPARE(m_digest.size(), 16);
    ZRSettingsService::setPassword(m_digest);
    QCOMPARE(ZRSettingsService::getPassword(), m_digest);
    ZRSettingsService::clearLoginData();
    QCOMPARE(store()->value(QStringLiteral("Password")).toString(), QString());
    QCOMPARE(store()->value(QStringLiteral("Lastuser")).toString(), QString());
    QCOMPARE(store()->value(QStringLiteral("Autologin")).toBool(), false);
}

void TestSettingsService::language_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("codeLocale");
    QTest::newRow("EN") << QStringLiteral("EN") << int(QLocale::English);
    QTest::newRow("PT") << QStringLiteral("PT") << int(QLocale::Portuguese);
    QTest::newRow("DE") << QStringLiteral("DE") << int(QLocale::German);
    QTest::newRow("FR") << QStringLiteral("FR") << int(QLocale::C);
}

// Whatever language is chosen, the texts stay German, and so do the dates and weekdays of
// the default locale (the home page's days, the news dates, the chart labels).
void TestSettingsService::language()
{
    QFETCH(QString, code);
    QFETCH(int, codeLocale);
    QCOMPARE(ZRSettingsService::getAvailableLanguages(), QStringList({"DE", "EN", "PT"}));
    QCOMPARE(int(ZRSettingsService::localeOfLanguage(code).language()), codeLocale);
    QLocale::setDefault(QLocale(QLocale::Italian));
    ZRSettingsService::setLanguage(code);
    QCOMPARE(store()->value(QStringLiteral("Language")).toString(), code);
    QCOMPARE(ZRSettingsService::getLanguage(), QStringLiteral("DE"));
    QCOMPARE(int(QLocale().language()), int(QLocale::German));
    QCOMPARE(QLocale().dayName(1), QStringLiteral("Montag"));
    QCOMPARE(QLocale().toString(QDate(2024, 1, 1), QStringLiteral("dd.MMMM")),
             QStringLiteral("01.Januar"));
    QLocale::setDefault(QLocale::c());
}

void TestSettingsService::folders()
{
    const QString home = QDir::homePath() + QStringLiteral("/.Mindorra");
    QCOMPARE(ZRSettingsService::getApplicationHomePath(), home);
    QCOMPARE(ZRSettingsService::getProfilesDirectory(), home + QStringLiteral("/Profiles"));
    QCOMPARE(ZRSettingsService::getMediaDirectory(), home + QStringLiteral("/Media"));
    QVERIFY(QFileInfo(home + QStringLiteral("/Media")).isDir());
    QCOMPARE(ZRLogger::getLogDirectory(), home + QStringLiteral("/"));

    const QString shared = qEnvironmentVariable("MINDORRA_SHARED_DATA") + QStringLiteral("/deep");
    ScopedEnv env("MINDORRA_SHARED_DATA", QFile::encodeName(shared));
    QVERIFY(!QFileInfo::exists(shared));
    QCOMPARE(ZRSettingsService::getProgramDataPath(), shared);
    QVERIFY(QFileInfo(shared).isDir());
    QCOMPARE(ZRSettingsService::getProgramDataPath(), shared);
    QCOMPARE(ZRSettingsService::getProgramUpdateFilePath(), shared + QStringLiteral("/Update.pkg"));
    QVERIFY(!QFileInfo::exists(shared + QStringLiteral("/Update.pkg")));
}

void TestSettingsService::foldersThatCannotBeMade()
{
    // Folders below a plain file cannot be made.
    const QString blocker = QDir::homePath() + QStringLiteral("/blocker");
    QVERIFY(ZRTestSupport::writeFile(blocker, "file"));
    {
        ScopedEnv env("MINDORRA_SHARED_DATA", QFile::encodeName(blocker + "/shared"));
        QCOMPARE(codeOf([] { ZRSettingsService::getProgramDataPath(); }), 7);
        QVERIFY(messageOf([] {
                    ZRSettingsService::getProgramDataPath();
                }).contains(blocker + QStringLiteral("/shared")));
        QCOMPARE(ZRSettingsService::getProgramUpdateFilePath(), QStringLiteral("/Update.pkg"));
        QVERIFY(logText().contains(QStringLiteral(
            "ZRSettingsService::getProgramUpdateFilePath: Could not get the Programdata Mindorra "
            "Path!")));
    }
    {
        ScopedEnv env("HOME", QFile::encodeName(blocker + "/home"));
        QCOMPARE(codeOf([] { ZRSettingsService::getApplicationHomePath(); }), 7);
        QCOMPARE(codeOf([] { ZRSettingsService::getMediaDirectory(); }), 7);
        ZRSettingsService::addUser(QStringLiteral("Dora"), kThird);
    }
    const QString id = ZRSettingsService::userIdentifier(kThird);
    QCOMPARE(ZRSettingsService::getUserProfilePath(QStringLiteral("Dora")),
             QStringLiteral("/") + id + QStringLiteral(".zdb"));
    QVERIFY(logText().contains(
        QStringLiteral("ZRSettingsService::addUser: Could not get the default profiles directory "
                       "for user Dora with filename Dora and uuid ") +
        kThird.toString()));
}

void TestSettingsService::autostartAppearsAndDisappears()
{
    ZRSystemRegistryService* service = ZRSystemRegistryService::instance();
    const QString file =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/mindorra.desktop");
    QVERIFY(!service->isAutostartEnabled());
    QVERIFY(service->setAutostartEnabled(true));
    QVERIFY(service->isAutostartEnabled());
    QVERIFY(QFile::exists(file));
    QFile entry(file);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    QVERIFY2(text.contains(QStringLiteral("\nExec=") +
                           ZRAutostartEntry::execValue(QCoreApplication::applicationFilePath()) +
                           QStringLiteral("\n")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath()));

    const QString missing = ZRTestSupport::missingProgram(QStringLiteral("desktop-file-validate"));
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QCOMPARE(QProcess::execute(QStringLiteral("desktop-file-validate"), {file}), 0);

    QVERIFY(service->setAutostartEnabled(false));
    QVERIFY(!service->isAutostartEnabled());
    QVERIFY(!QFile::exists(file));
    QVERIFY(service->setAutostartEnabled(false));
}

void TestSettingsService::noSecretInLog()
{
    ZRSettingsService::addUser(QStringLiteral("Anna"), kFirst);
    ZRSettingsService::setPassword(m_digest);
    const QByteArray mask = QStringLiteral("Geheimnis-ß").toUtf8();
    store(1)->writeToSystemRegistry(QStringLiteral("LoginMask"), mask);
    store(1)->writeToSystemRegistry(QStringLiteral("NetworkProxyPassword"),
                                    QStringLiteral("proxy-secret"));
    ZRSettingsService::removeUser(QStringLiteral("Anna"));

    const QString log = logText();
    QVERIFY(!log.isEmpty());
    for (const QString& secret :
         {m_digest, QString::fromUtf8(mask), QStringLiteral("Geheimnis"),
          QStringLiteral("proxy-secret"), QString::fromLatin1(mask.toBase64()),
          QString::fromLatin1(m_digest.toLatin1().toHex())}) {
        QVERIFY2(!log.contains(secret), qPrintable(secret));
    }
}

void TestSettingsService::voidWritersLogAFileThatCannotBeWritten()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QVERIFY(ZRTestSupport::writeFile(blocker, "a file, not a folder"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZR_SETTINGS_CHILD"), QStringLiteral("unwritable"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), blocker + QStringLiteral("/config"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);

    const QString log = logText();
    const QString identifier = ZRSettingsService::userIdentifier(kFirst);
    for (const QString& expected :
         {QStringLiteral("[ERROR ]: ZRSystemRegistryDAO::setValues: the settings file ") + blocker +
              QStringLiteral("/config/Halvoren/Mindorra.conf did not take the change of Users/") +
              identifier + QStringLiteral("/Path, Users/") + identifier +
              QStringLiteral("/UserName: the file cannot be written."),
          QStringLiteral("[ERROR ]: ZRSettingsService::storeUserEntry: the settings file did not "
                         "take the change; the local user Anna (") +
              identifier + QStringLiteral(") is known to this run only and not at the next start."),
          QStringLiteral("[ERROR ]: ZRSettingsService::setLastUser: the settings file did not "
                         "take the change; the last user is not remembered."),
          QStringLiteral("[ERROR ]: ZRSettingsService::setPassword: the settings file did not "
                         "take the change; the remembered password keeps its value."),
          QStringLiteral("[ERROR ]: ZRSettingsService::setLanguage: the settings file did not "
                         "take the change; the language PT is used in this run only."),
          QStringLiteral("[ERROR ]: ZRSettingsService::clearLoginData: the settings file did not "
                         "take the change; the remembered login is still there at the next "
                         "start."),
          QStringLiteral("[ERROR ]: ZRSettingsService::removeUser: the settings file did not take "
                         "the change; the local user Anna comes back at the next start.")}) {
        QVERIFY2(log.contains(expected), qPrintable(expected));
    }
    QVERIFY(!log.contains(QStringLiteral("digest-of-the-child")));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariable("ZR_SETTINGS_CHILD") == QLatin1String("unwritable")) {
        return unwritableChild();
    }
    TestSettingsService test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_settingsservice.moc"
