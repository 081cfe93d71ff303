#include "ZRCoreTestSupport.h"
#include "ZRException.h"
#include "ZRInstallationValues.h"
#include "ZRLogger.h"
#include "ZROpenSslAes.h"
#include "ZRPrivateSystemRegistryDAO.h"
#include "ZRPublicSystemRegistryDAO.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRSystemInformation.h"
#include "ZRTestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>

#include <unistd.h>

namespace {

using ZRCoreTestSupport::installStandardValues;
using ZRCoreTestSupport::kStandardId;
using ZRCoreTestSupport::logText;

QString settingsPath()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Halvoren/Mindorra.conf");
}

// Runs this program again, in the same sandbox (or with another settings folder), in one
// of the child modes below.
QStringList runChild(const QString& mode, const QStringList& keys = {},
                     const QString& configHome = QString())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZR_REGISTRY_CHILD"), mode);
    if (!configHome.isEmpty()) {
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    }
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), keys);
    if (!process.waitForFinished(30000)) {
        return {QStringLiteral("(child did not finish)")};
    }
    return QString::fromUtf8(process.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

const QByteArray kSecretBytes = QByteArrayLiteral("child-secret-7f3a");

// Answers "true" or "false".
const char* truth(bool value)
{
    return value ? "true" : "false";
}

int childMain(const QString& mode, const QStringList& keys)
{
    QTextStream out(stdout);
    if (mode.startsWith(QLatin1String("exit-"))) {
        // One write, then the process ends at once: no destructor, no event loop, no later
        // write runs that could carry the value to the file.
        installStandardValues();
        auto* accessor = ZRRegistryDAOAccessor::instance();
        if (mode == QLatin1String("exit-private")) {
            accessor->getDAO(1)->writeToSystemRegistry(QStringLiteral("LoginMask"), kSecretBytes);
        } else if (mode == QLatin1String("exit-public")) {
            accessor->getDAO(0)->writeToSystemRegistry(QStringLiteral("Language"),
                                                       QStringLiteral("EN"));
        } else if (mode == QLatin1String("exit-remove")) {
            accessor->getDAO(0)->remove(QStringLiteral("Users/gone"));
        }
        ::_exit(0);
    }
    if (mode == QLatin1String("full-disk")) {
        // Every file of the process ends short of the settings file's size, as on a full
        // disk. Qt writes the file in one go; the system takes its first part up to the
        // limit, Qt takes that for the whole, puts it in place of the old file and reports
        // no error. The file is large enough that Qt's lock file (some 80 bytes) still
        // fits, so the write gets as far as the settings file itself.
        installStandardValues();
        auto* accessor = ZRRegistryDAOAccessor::instance();
        ZRSystemRegistryDAO* pub = accessor->getDAO(0);
        bool first = true;
        for (int i = 0; i < 20; ++i) {
            first = pub->setValue(QStringLiteral("Users/learner%1/UserName").arg(i),
                                  QStringLiteral("learner%1@example.org").arg(i)) &&
                    first;
        }
        first = pub->setValue(QStringLiteral("Users/one/UserName"),
                              QStringLiteral("learner@example.org")) &&
                first;
        out << "first|" << truth(first) << '\n';
        QFile file(QSettings().fileName());
        const QByteArray before = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t unlimited = limit.rlim_cur;
        // The limit lies a few bytes before or after the end of the present file: the
        // new file, a line longer, is cut in either case.
        limit.rlim_cur = rlim_t(before.size() + keys.value(0).toInt());
        ::setrlimit(RLIMIT_FSIZE, &limit);
        out << "full|"
            << truth(pub->setValue(QStringLiteral("Users/two/UserName"),
                                   QStringLiteral("another.learner@example.org")))
            << '\n';
        const QByteArray after = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();
        out << "kept|" << truth(!before.isEmpty() && after == before) << '\n';
        limit.rlim_cur = unlimited;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        out << "again|" << truth(pub->setValue(QStringLiteral("Language"), QStringLiteral("PT")))
            << '\n';
        out.flush();
        ::_exit(0);
    }
    if (mode == QLatin1String("rewrites")) {
        // Writes of values of one length, back to back, as a change of the registration id
        // makes them: the file's size stays, and on a fast disk its time too.
        installStandardValues();
        ZRSystemRegistryDAO* pub = ZRRegistryDAOAccessor::instance()->getDAO(0);
        const int writes = keys.value(0).toInt();
        int refused = 0;
        for (int i = 0; i < writes; ++i) {
            const QString value(40, QLatin1Char(i % 2 == 0 ? 'A' : 'B'));
            refused += pub->setValues({{QStringLiteral("Users/one/RegistrationID"), value},
                                       {QStringLiteral("Users/one/PreviousRegistrationID"), value}})
                           ? 0
                           : 1;
        }
        const QSettings written(QSettings().fileName(), QSettings::IniFormat);
        out << "refused|" << refused << '\n';
        out << "last|"
            << truth(written.value(QStringLiteral("Users/one/RegistrationID")).toString() ==
                     QString(40, QLatin1Char((writes - 1) % 2 == 0 ? 'A' : 'B')))
            << '\n';
        out.flush();
        ::_exit(0);
    }
    if (mode == QLatin1String("unwritable")) {
        // The settings folder's parent is a regular file, so the file can be neither made
        // nor written; root may write any file whatever its mode, but not below a file.
        installStandardValues();
        auto* accessor = ZRRegistryDAOAccessor::instance();
        ZRSystemRegistryDAO* priv = accessor->getDAO(1);
        ZRSystemRegistryDAO* pub = accessor->getDAO(0);
        out << "private|"
            << truth(priv->writeToSystemRegistry(QStringLiteral("LoginMask"), kSecretBytes))
            << '\n';
        out << "public|"
            << truth(pub->writeToSystemRegistry(QStringLiteral("Lastuser"),
                                                QStringLiteral("secret-user")))
            << '\n';
        out << "several|"
            << truth(pub->setValues({{QStringLiteral("Autologin"), true},
                                     {QStringLiteral("Password"), QStringLiteral("digest-9c1e")}}))
            << '\n';
        out << "remove|" << truth(pub->remove(QStringLiteral("Users"))) << '\n';
        // Once the folder can be made, the next write reaches the file again, together with
        // the earlier changes this process still holds.
        const QString blocker = qEnvironmentVariable("ZR_REGISTRY_BLOCKER");
        const bool unblocked = QFile::remove(blocker) && QDir().mkpath(blocker);
        out << "unblocked|" << truth(unblocked) << '\n';
        out << "again|"
            << truth(pub->writeToSystemRegistry(QStringLiteral("Language"), QStringLiteral("PT")))
            << '\n';
        out.flush();
        ::_exit(0);
    }
    if (mode == QLatin1String("read")) {
        // Reads as callers read: as text, number and truth value; the private "LoginMask"
        // as deciphered bytes in hex.
        installStandardValues();
        auto* accessor = ZRRegistryDAOAccessor::instance();
        for (const QString& key : keys) {
            const QVariant v = accessor->getDAO(0)->readFromSystemRegistry(key);
            out << key << '|' << v.toString() << '|' << v.toInt() << '|'
                << (v.toBool() ? "true" : "false") << '\n';
        }
        out << "LoginMask|"
            << accessor->getDAO(1)
                   ->readFromSystemRegistry(QStringLiteral("LoginMask"))
                   .toByteArray()
                   .toHex()
            << '\n';
    } else if (mode == QLatin1String("nokey")) {
        // No installation values: the accessor works on without a keyed private store.
        ZRInstallationValues::setCurrent(std::make_shared<ZRInjectedInstallationValues>());
        auto* accessor = ZRRegistryDAOAccessor::instance();
        auto* store = accessor->getDAO(1);
        store->writeToSystemRegistry(QStringLiteral("NoKeyValue"), QByteArray("bytes"));
        store->sync();
        out << (accessor->hasPrivateSystemRegistry() ? "keyed" : "keyless") << '\n'
            << (dynamic_cast<ZRPrivateSystemRegistryDAO*>(store) ? "private" : "other") << '\n'
            << store->value(QStringLiteral("NoKeyValue")).toString() << "|\n"
            << store->readFromSystemRegistry(QStringLiteral("NoKeyValue")).toByteArray().size()
            << '\n';
    }
    out.flush();
    return 0;
}

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void getDaoByKind_data();
    void getDaoByKind();
    void publicValuesReadBackInAnotherProcess();
    void fileIsOwnerOnly();
    void privateValuesAreBase64OfCipher();
    void privateRejectsOtherTypes();
    void identifierLength();
    void reinitFollowsIdentifier();
    void reinitFailureKeepsStore();
    void removingUserGroupRemovesBothStores();
    void noInstallationKeyLeavesKeylessStore();
    void writeReachesFileBeforeExit_data();
    void writeReachesFileBeforeExit();
    void fullDiskKeepsTheFileWhole_data();
    void fullDiskKeepsTheFileWhole();
    void unwritableFileIsReported();
    void rewritesOnAFastDiskAreTaken();
};

void TestRegistry::initTestCase()
{
    installStandardValues();
    QVERIFY(ZRRegistryDAOAccessor::instance()->hasPrivateSystemRegistry());
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Halvoren"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Mindorra"));
    QCOMPARE(QSettings().fileName(), settingsPath());
}

void TestRegistry::getDaoByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("isPrivate");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("2") << 2 << false;
    QTest::newRow("-1") << -1 << false;
    QTest::newRow("1") << 1 << true;
}

void TestRegistry::getDaoByKind()
{
    QFETCH(int, kind);
    QFETCH(bool, isPrivate);
    ZRSystemRegistryDAO* store = ZRRegistryDAOAccessor::instance()->getDAO(kind);
    QVERIFY(store);
    QCOMPARE(dynamic_cast<ZRPrivateSystemRegistryDAO*>(store) != nullptr, isPrivate);
    QCOMPARE(dynamic_cast<ZRPublicSystemRegistryDAO*>(store) != nullptr, !isPrivate);
}

void TestRegistry::publicValuesReadBackInAnotherProcess()
{
    auto* accessor = ZRRegistryDAOAccessor::instance();
    ZRSystemRegistryDAO* pub = accessor->getDAO(0);
    pub->writeToSystemRegistry(QStringLiteral("Language"), QStringLiteral("PT"));
    pub->writeToSystemRegistry(QStringLiteral("Autologin"), true);
    pub->writeToSystemRegistry(QStringLiteral("nixan"), 1);
    pub->writeToSystemRegistry(QStringLiteral("NetworkProxyPort"), 8080);
    pub->writeToSystemRegistry(QStringLiteral("Users/abc/UserName"),
                               QStringLiteral("Zoë, \"quoted\" = ; [x]"));
    pub->writeToSystemRegistry(QStringLiteral("Users/abc/firsttime"), false);
    const QByteArray mask = QStringLiteral("pässwörd ✓").toUtf8();
    accessor->getDAO(1)->writeToSystemRegistry(QStringLiteral("LoginMask"), mask);
    accessor->getDAO(1)->sync();

    const QStringList lines =
        runChild(QStringLiteral("read"),
                 {QStringLiteral("Language"), QStringLiteral("Autologin"), QStringLiteral("nixan"),
                  QStringLiteral("NetworkProxyPort"), QStringLiteral("Users/abc/UserName"),
                  QStringLiteral("Users/abc/firsttime"), QStringLiteral("Missing")});
    const QStringList expected = {
        QStringLiteral("Language|PT|0|true"),
        QStringLiteral("Autologin|true|0|true"),
        QStringLiteral("nixan|1|1|true"),
        QStringLiteral("NetworkProxyPort|8080|8080|true"),
        QStringLiteral("Users/abc/UserName|Zoë, \"quoted\" = ; [x]|0|true"),
        QStringLiteral("Users/abc/firsttime|false|0|false"),
        QStringLiteral("Missing||0|false"),
        QStringLiteral("LoginMask|") + QString::fromLatin1(mask.toHex())};
    QCOMPARE(lines, expected);
}

void TestRegistry::fileIsOwnerOnly()
{
    ZRRegistryDAOAccessor::instance()->getDAO(0)->setValue(QStringLiteral("Lastuser"),
                                                           QStringLiteral("x"));
    ZRRegistryDAOAccessor::instance()->getDAO(1)->writeToSystemRegistry(QStringLiteral("Mode"),
                                                                        QByteArray("y"));
    ZRRegistryDAOAccessor::instance()->getDAO(1)->sync();
    QVERIFY(QFile::exists(settingsPath()));
    QCOMPARE(QFile::permissions(settingsPath()),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

void TestRegistry::privateValuesAreBase64OfCipher()
{
    auto* accessor = ZRRegistryDAOAccessor::instance();
    const QByteArray bytes("registration-id-1234");
    accessor->getDAO(1)->writeToSystemRegistry(QStringLiteral("Users/abc/RegId"), bytes);

    const QString stored =
        accessor->getDAO(0)->readFromSystemRegistry(QStringLiteral("Users/abc/RegId")).toString();
    ZROpenSslAes reference(kStandardId.mid(8, 32).toLatin1(), kStandardId.left(8).toLatin1());
    QCOMPARE(stored, QString::fromLatin1(reference.encrypt(bytes).toBase64()));
    const QVariant read =
        accessor->getDAO(1)->readFromSystemRegistry(QStringLiteral("Users/abc/RegId"));
    QCOMPARE(read.userType(), int(QMetaType::QByteArray));
    QCOMPARE(read.toByteArray(), bytes);
    QVERIFY(accessor->getDAO(1)
                ->readFromSystemRegistry(QStringLiteral("Users/abc/NotThere"))
                .toByteArray()
                .isEmpty());
}

void TestRegistry::privateRejectsOtherTypes()
{
    ZRSystemRegistryDAO* priv = ZRRegistryDAOAccessor::instance()->getDAO(1);
    priv->writeToSystemRegistry(QStringLiteral("NetworkProxyPassword"), QByteArray("old"));
    const QVariant before = priv->value(QStringLiteral("NetworkProxyPassword"));
    priv->writeToSystemRegistry(QStringLiteral("NetworkProxyPassword"),
                                QStringLiteral("hunter2-secret"));
    priv->writeToSystemRegistry(QStringLiteral("Unset"), 42);
    QCOMPARE(priv->value(QStringLiteral("NetworkProxyPassword")), before);
    QVERIFY(!priv->value(QStringLiteral("Unset")).isValid());

    const QString log = logText();
    QVERIFY(log.contains(
        QStringLiteral("ZRPrivateSystemRegistryDAO::writeToSystemRegistry: Failed to write key "
                       "NetworkProxyPassword with a value of type QString. No valid QByteArray!")));
    QVERIFY(log.contains(QStringLiteral("key Unset with a value of type int")));
    QVERIFY(!log.contains(QStringLiteral("hunter2")));
}

void TestRegistry::identifierLength()
{
    try {
        ZRPrivateSystemRegistryDAO store(kStandardId.left(39));
        QFAIL("no exception");
    } catch (const ZRException& e) {
        QCOMPARE(int(e.errorCode()), 0);
    }
    ZRPrivateSystemRegistryDAO longer(kStandardId + QStringLiteral("Z"));
    ZRPrivateSystemRegistryDAO exact(kStandardId);
    longer.writeToSystemRegistry(QStringLiteral("LengthCheck"), QByteArray("same key"));
    QCOMPARE(exact.readFromSystemRegistry(QStringLiteral("LengthCheck")).toByteArray(),
             QByteArray("same key"));
}

void TestRegistry::reinitFollowsIdentifier()
{
    auto* accessor = ZRRegistryDAOAccessor::instance();
    const QString key = QStringLiteral("Users/abc/Wndg");
    accessor->getDAO(1)->writeToSystemRegistry(key, QByteArray("geometry"));

    ZRSystemInformation::instance()->overrideUniqueSystemIdentifier(
        QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567"));
    accessor->reinitPrivateSystemRegistry();
    QVERIFY(accessor->getDAO(1)->readFromSystemRegistry(key).toByteArray() !=
            QByteArray("geometry"));

    ZRSystemInformation::instance()->overrideUniqueSystemIdentifier(QString());
    accessor->reinitPrivateSystemRegistry();
    QCOMPARE(accessor->getDAO(1)->readFromSystemRegistry(key).toByteArray(),
             QByteArray("geometry"));
}

void TestRegistry::reinitFailureKeepsStore()
{
    auto* accessor = ZRRegistryDAOAccessor::instance();
    ZRSystemRegistryDAO* before = accessor->getDAO(1);
    ZRSystemInformation::instance()->overrideUniqueSystemIdentifier(QStringLiteral("too short"));
    accessor->reinitPrivateSystemRegistry();
    ZRSystemInformation::instance()->overrideUniqueSystemIdentifier(QString());
    QCOMPARE(accessor->getDAO(1), before);
    QVERIFY(logText().contains(QStringLiteral(
        "ZRRegistryDAOAccessor::ZRRegistryDAOAccessor: Initialising m_pPrivateSystemRegistry "
        "failed: ")));
}

void TestRegistry::removingUserGroupRemovesBothStores()
{
    auto* accessor = ZRRegistryDAOAccessor::instance();
    accessor->getDAO(0)->writeToSystemRegistry(QStringLiteral("Users/gone/UserName"),
                                               QStringLiteral("Gone"));
    accessor->getDAO(1)->writeToSystemRegistry(QStringLiteral("Users/gone/RegId"),
                                               QByteArray("reg"));
    accessor->getDAO(0)->writeToSystemRegistry(QStringLiteral("Users/kept/UserName"),
                                               QStringLiteral("Kept"));
    QVERIFY(accessor->getDAO(0)->childGroups(QStringLiteral("Users")).contains("gone"));

    accessor->getDAO(0)->remove(QStringLiteral("Users/gone"));
    QVERIFY(!accessor->getDAO(0)->childGroups(QStringLiteral("Users")).contains("gone"));
    QVERIFY(accessor->getDAO(0)->childGroups(QStringLiteral("Users")).contains("kept"));
    QVERIFY(!accessor->getDAO(1)->value(QStringLiteral("Users/gone/RegId")).isValid());
    QVERIFY(!accessor->getDAO(0)->value(QStringLiteral("Users/gone/UserName")).isValid());
}

void TestRegistry::noInstallationKeyLeavesKeylessStore()
{
    const QStringList lines = runChild(QStringLiteral("nokey"));
    QCOMPARE(lines, QStringList({QStringLiteral("keyless"), QStringLiteral("private"),
                                 QStringLiteral("|"), QStringLiteral("0")}));
    QVERIFY(logText().contains(QStringLiteral("Initialising m_pPrivateSystemRegistry failed: ")));
}

void TestRegistry::writeReachesFileBeforeExit_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("private write")
        << QStringLiteral("exit-private") << QStringLiteral("LoginMask")
        << QStringLiteral("LoginMask|") + QString::fromLatin1(kSecretBytes.toHex());
    QTest::newRow("public write") << QStringLiteral("exit-public") << QStringLiteral("Language")
                                  << QStringLiteral("Language|EN|0|true");
    QTest::newRow("removal") << QStringLiteral("exit-remove")
                             << QStringLiteral("Users/gone/UserName")
                             << QStringLiteral("Users/gone/UserName||0|false");
}

void TestRegistry::writeReachesFileBeforeExit()
{
    QFETCH(QString, mode);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    auto* accessor = ZRRegistryDAOAccessor::instance();
    QVERIFY(accessor->getDAO(0)->setValues(
        {{QStringLiteral("Language"), QStringLiteral("DE")},
         {QStringLiteral("Users/gone/UserName"), QStringLiteral("Gone")}}));
    QVERIFY(accessor->getDAO(1)->writeToSystemRegistry(QStringLiteral("LoginMask"),
                                                       QByteArray("before")));

    QVERIFY(runChild(mode).isEmpty());
    const QStringList lines = runChild(QStringLiteral("read"), {key});
    QVERIFY2(lines.contains(expected), qPrintable(lines.join(QLatin1Char('\n'))));
}

// A full disk that takes the settings file only in part leaves the file as it was, the
// write answers false, and the change reaches the file with the next write.
void TestRegistry::fullDiskKeepsTheFileWhole_data()
{
    QTest::addColumn<int>("limitPastFile");
    // Not even a copy of the present file would fit.
    QTest::newRow("limit within the present file") << -10;
    // A copy of the present file would fit, the new one does not.
    QTest::newRow("limit within the new file") << 10;
}

void TestRegistry::fullDiskKeepsTheFileWhole()
{
    QFETCH(int, limitPastFile);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString configHome = dir.filePath(QStringLiteral("config"));
    const QStringList lines =
        runChild(QStringLiteral("full-disk"), {QString::number(limitPastFile)}, configHome);
    QCOMPARE(lines, QStringList({"first|true", "full|false", "kept|true", "again|true"}));
    const QSettings written(configHome + QStringLiteral("/Halvoren/Mindorra.conf"),
                            QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("Users/one/UserName")).toString(),
             QStringLiteral("learner@example.org"));
    QCOMPARE(written.value(QStringLiteral("Users/two/UserName")).toString(),
             QStringLiteral("another.learner@example.org"));
    QCOMPARE(written.value(QStringLiteral("Language")).toString(), QStringLiteral("PT"));
    QVERIFY(!QFileInfo::exists(configHome + QStringLiteral("/Halvoren/Mindorra.conf.previous")));
}

void TestRegistry::unwritableFileIsReported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QVERIFY(ZRTestSupport::writeFile(blocker, "a file, not a folder"));
    const QString configHome = blocker + QStringLiteral("/config");
    qputenv("ZR_REGISTRY_BLOCKER", QFile::encodeName(blocker));
    const QStringList lines = runChild(QStringLiteral("unwritable"), {}, configHome);
    qunsetenv("ZR_REGISTRY_BLOCKER");
    QCOMPARE(lines, QStringList({"private|false", "public|false", "several|false", "remove|false",
                                 "unblocked|true", "again|true"}));

    const QString log = logText();
    const QString file = configHome + QStringLiteral("/Halvoren/Mindorra.conf");
    for (const QString& expected :
         {QStringLiteral("[ERROR ]: ZRSystemRegistryDAO::setValue: the settings file %1 did not "
                         "take the change of LoginMask: the file cannot be written.")
              .arg(file),
          QStringLiteral("ZRSystemRegistryDAO::setValue: the settings file %1 did not take the "
                         "change of Lastuser")
              .arg(file),
          QStringLiteral("ZRSystemRegistryDAO::setValues: the settings file %1 did not take the "
                         "change of Autologin, Password")
              .arg(file),
          QStringLiteral("ZRSystemRegistryDAO::remove: the settings file %1 did not take the "
                         "change of Users")
              .arg(file)}) {
        QVERIFY2(log.contains(expected), qPrintable(expected));
    }
    for (const QString& secret : {QString::fromLatin1(kSecretBytes), QStringLiteral("secret-user"),
                                  QStringLiteral("digest-9c1e")}) {
        QVERIFY2(!log.contains(secret), qPrintable(secret));
    }

    // The write after the folder could be made carried the earlier values with it.
    const QStringList read =
        runChild(QStringLiteral("read"), {QStringLiteral("Language"), QStringLiteral("Lastuser")},
                 configHome);
    QCOMPARE(read, QStringList({"Language|PT|0|true", "Lastuser|secret-user|0|true",
                                "LoginMask|" + QString::fromLatin1(kSecretBytes.toHex())}));
}

// The write check reads the file back; writes that leave its size and time as they were
// (a tmpfs keeps up with them within one clock tick) are taken all the same.
void TestRegistry::rewritesOnAFastDiskAreTaken()
{
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
        QSKIP("no tmpfs at /dev/shm");
    }
    QTemporaryDir dir(QStringLiteral("/dev/shm/mindorra-registry-XXXXXX"));
    QVERIFY(dir.isValid());
    const QStringList lines =
        runChild(QStringLiteral("rewrites"), {QStringLiteral("400")}, dir.path());
    QCOMPARE(lines, QStringList({"refused|0", "last|true"}));
    const QStringList left = QDir(dir.filePath(QStringLiteral("Halvoren")))
                                 .entryList(QDir::Files | QDir::Hidden | QDir::System);
    QCOMPARE(left, QStringList({QStringLiteral("Mindorra.conf")}));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString childMode = qEnvironmentVariable("ZR_REGISTRY_CHILD");
    if (!childMode.isEmpty()) {
        return childMain(childMode, app.arguments().mid(1));
    }
    TestRegistry test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_registry.moc"
