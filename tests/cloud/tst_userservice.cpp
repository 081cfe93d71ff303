#include "ZRCategory.h"
#include "ZRCloudTestServer.h"
#include "ZRCommunicationUserService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRException.h"
#include "ZRLegalDocumentService.h"
#include "ZRLesson.h"
#include "ZRRegistrationIdSource.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRSettingsService.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTestLog.h"
#include "ZRTestUsers.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRUserService.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

const QString kPassword = QStringLiteral("geheim42");
const QString kServerRegistration = QStringLiteral("3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77");

ZRSystemRegistryDAO* store(int kind)
{
    return ZRRegistryDAOAccessor::instance()->getDAO(kind);
}

QString loginMask()
{
    return QString::fromUtf8(store(ZRRegistryDAOAccessor::PRIVATE_DAO)
                                 ->readFromSystemRegistry(ZRRegistryKeys::kLoginMask)
                                 .toByteArray());
}

// The code of the ZRException the call throws; -1 when it throws none.
template <typename Call>
int codeOf(Call call)
{
    try {
        call();
    } catch (const ZRException& exception) {
        return exception.errorCode();
    }
    return -1;
}

} // namespace

// The local user profiles, the signed-in learner and the legal documents, on real
// enciphered profile databases in the test's home: creating a profile, the local
// sign-in and its failure codes, the salted password records and the upgrade of
// earlier digests, automatic login, the registration checks, the registration id of a
// profile and what the requests send of it, the per-user values and the legal texts.
class TestUserService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void newProfileWaitsForItsRegistrationId();
    void registrationOpensTheProfileAsASignInDoes();
    void localSignInCodes_data();
    void localSignInCodes();
    void earlierDigestIsReplacedAtSignIn();
    void signInRemembersOnlyWhatItShould();
    void automaticLoginIgnoresThePublicPasswordValue();
    void changedPasswordReplacesTheLocalRecord();
    void emailAndPasswordChecks_data();
    void emailAndPasswordChecks();
    void deletingProfiles();
    void perUserValues();
    void lessonTreeFromAFlatList();
    void legalTexts();

private:
    // A new confirmed profile with the password (unconfirmed when asked), signed out.
    void makeProfile(const QString& name, bool confirmed = true,
                     const QString& password = kPassword);

    int m_profile = 0;
};

void TestUserService::initTestCase()
{
    ZRTestUsers::installValues();
    ZRUser::setPasswordIterations(1000);
    ZRUserService::installRegistrationIdSource();
}

void TestUserService::cleanupTestCase()
{
    ZRRegistrationIdSource::install(nullptr);
    ZRUser::setPasswordIterations(ZRUser::kDefaultPasswordIterations);
}

void TestUserService::init()
{
    getDatabase()->closeDatabaseConnection();
    ZRSettingsService::clearLoginData();
    store(ZRRegistryDAOAccessor::PRIVATE_DAO)->remove(ZRRegistryKeys::kLoginMask);
}

void TestUserService::makeProfile(const QString& name, bool confirmed, const QString& password)
{
    ZRUserService::createUser(name, password, QStringLiteral("1000001"));
    QVERIFY(getDatabase()->setUserConfirmed(confirmed));
    getDatabase()->closeDatabaseConnection();
}

void TestUserService::newProfileWaitsForItsRegistrationId()
{
    const QString name = QStringLiteral("ann@example.org");
    ZRUserService::createUser(name, kPassword);
    ZRDatabase* database = getDatabase();
    QVERIFY(QFile::exists(ZRSettingsService::getUserProfilePath(name)));
    QCOMPARE(ZRSettingsService::getLastUser(), name);
    QCOMPARE(ZRUserService::getRegistrationID(name),
             ZRRegistrationIdSource::placeholderRegistrationID());
    // The storage layer reads the same value.
    QCOMPARE(ZRRegistrationIdSource::instance()->getRegistrationID(name),
             ZRRegistrationIdSource::placeholderRegistrationID());
    QVERIFY(ZRUserService::isFirstTime(name));
    ZRUser stored;
    QVERIFY(database->loadUser(1, stored));
    QCOMPARE(stored.username(), name);
    QVERIFY(!stored.isConfirmed());
    QCOMPARE(stored.statusValue(), int(ACTIVE));
    QVERIFY(stored.userid().isEmpty());
    // The record is salted and lives only in the enciphered file.
    QVERIFY(stored.password().startsWith(QStringLiteral("pbkdf2-sha256$")));
    QVERIFY(stored.checkPassword(kPassword));
    QVERIFY(!ZRTestLog::text().contains(stored.password()));

    // The requests send the placeholder as an empty registration id.
    ZRCloudTestServer* server = ZRCloudTestServer::instance();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
    server->reset();
    server->useForClient();
    ZRCommunicationUserService::instance()->clearUserData();
    ZRCommunicationUserService::instance()->setAccountData(name, kPassword);
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    QSignalSpy answered(rest, &ZRRestfulCommunicationService::signalUserIDDownloaded);
    qlonglong before = server->nextRequestSeq();
    ZRCloudReply::serialOf(rest->loadUserIDByName(name));
    QVERIFY(answered.wait(15000));
    QJsonObject request = server->requests(before).first().toObject();
    QCOMPARE(ZRCloudTestServer::header(request, "registrationID"), QString());

    // The id the server assigns is stored with the file's key changed along, so the
    // profile still opens and the headers carry the id.
    QVERIFY(ZRUserService::setRegistrationID(name, kServerRegistration));
    QCOMPARE(ZRUserService::getRegistrationID(name), kServerRegistration);
    QVERIFY(database->setUserConfirmed(true));
    database->closeDatabaseConnection();
    ZRUser user;
    ZRUserService::loginWithPassword(user, name, kPassword);
    QCOMPARE(user.username(), name);
    before = server->nextRequestSeq();
    ZRCloudReply::serialOf(rest->loadUserIDByName(name));
    QVERIFY(answered.wait(15000));
    request = server->requests(before).first().toObject();
    QCOMPARE(ZRCloudTestServer::header(request, "registrationID"), kServerRegistration);
}

namespace {
// The connection settings of the open profile: page cache and temporary store.
QPair<int, int> connectionSettings()
{
    QSqlQuery query(QSqlDatabase::database(getDatabase()->connectionName()));
    const auto pragma = [&query](const char* name) {
        return query.exec(QStringLiteral("PRAGMA %1").arg(QLatin1String(name))) && query.next()
                   ? query.value(0).toInt()
                   : -1;
    };
    return {pragma("cache_size"), pragma("temp_store")};
}
} // namespace

void TestUserService::registrationOpensTheProfileAsASignInDoes()
{
    const QString name = QStringLiteral("first-day@example.org");
    ZRUserService::createUser(name, kPassword, QStringLiteral("1000001"));
    const QPair<int, int> registered = connectionSettings();
    QVERIFY(getDatabase()->setUserConfirmed(true));
    getDatabase()->closeDatabaseConnection();
    ZRUser user;
    ZRUserService::loginWithPassword(user, name, kPassword);
    QCOMPARE(user.username(), name);
    const QPair<int, int> signedIn = connectionSettings();
    QCOMPARE(registered, signedIn);
    // Not SQLite's defaults (a 2 MB cache, temporary tables in files).
    QVERIFY2(signedIn.first != -2000 && signedIn.second != 0,
             qPrintable(QStringLiteral("%1 %2").arg(signedIn.first).arg(signedIn.second)));
}

void TestUserService::localSignInCodes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("textId");

    QTest::newRow("unknown user") << "nobody@example.org" << kPassword << "" << 15 << qint64(12158);
    QTest::newRow("profile file deleted")
        << "deleted@example.org" << kPassword << "delete file" << 2 << qint64(25327);
    QTest::newRow("wrong password") << "wrong@example.org"
                                    << "Geheim42"
                                    << "" << 30 << qint64(24924);
    QTest::newRow("wrong password of an unconfirmed account comes first")
        << "both@example.org"
        << "falsch"
        << "unconfirm" << 30 << qint64(24924);
    QTest::newRow("unconfirmed account")
        << "unconfirmed@example.org" << kPassword << "unconfirm" << 17 << qint64(1526);
    QTest::newRow("profile of another name")
        << "other@example.org" << kPassword << "rename" << 0 << qint64(21835);
    QTest::newRow("signed in") << "fine@example.org" << kPassword << "" << -1 << qint64(0);
}

void TestUserService::localSignInCodes()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, damage);
    QFETCH(int, code);
    QFETCH(qint64, textId);

    if (code != 15) {
        makeProfile(name, damage != "unconfirm");
    }
    if (damage == "delete file") {
        QVERIFY(QFile::remove(ZRSettingsService::getUserProfilePath(name)));
    } else if (damage == "rename") {
        ZRDatabase* database = getDatabase();
        database->initDatabaseConnection(name);
        ZRUser stored;
        QVERIFY(database->loadUser(1, stored));
        stored.setUsername(QStringLiteral("Other@example.org"));
        QVERIFY(database->storeUser(&stored));
        database->closeDatabaseConnection();
    }
    ZRUser user;
    QString text;
    int thrown = -1;
    try {
        ZRUserService::loginWithPassword(user, name, password);
    } catch (const ZRException& exception) {
        thrown = exception.errorCode();
        text = QString::fromUtf8(exception.what());
    }
    QCOMPARE(thrown, code);
    if (textId == 24924) {
        QVERIFY2(text.contains(ZRTextTable::text(textId).arg(
                     ZRException::messageForCode(ZRException::WrongPassword), name)),
                 qPrintable(text));
    } else if (textId == 12158) {
        QVERIFY2(text.contains(ZRTextTable::text(textId).arg(name)), qPrintable(text));
    } else if (textId != 0) {
        QVERIFY2(text.contains(ZRTextTable::text(textId)), qPrintable(text));
    }
    if (code == -1) {
        QCOMPARE(user.username(), name);
        QVERIFY(user.isConfirmed());
        QCOMPARE(user.userid(), QStringLiteral("1000001"));
    }
    // A wrong password is never logged.
    QVERIFY(!ZRTestLog::text().contains(QStringLiteral("Geheim42")));
}

void TestUserService::earlierDigestIsReplacedAtSignIn()
{
    const QString name = QStringLiteral("legacy@example.org");
    makeProfile(name);
    ZRDatabase* database = getDatabase();
    database->initDatabaseConnection(name);
    ZRUser stored;
    QVERIFY(database->loadUser(1, stored));
    stored.setPassword(ZRUser::legacyPasswordDigest(kPassword));
    QVERIFY(database->storeUser(&stored));
    database->closeDatabaseConnection();

    // The earlier digest still signs in, once; the record is salted afterwards.
    ZRUser user;
    QCOMPARE(codeOf([&]() { ZRUserService::loginWithPassword(user, name, QStringLiteral("x")); }),
             30);
    QVERIFY(database->loadUser(1, stored));
    QVERIFY(stored.hasLegacyPassword());
    QCOMPARE(codeOf([&]() { ZRUserService::loginWithPassword(user, name, kPassword); }), -1);
    QVERIFY(database->loadUser(1, stored));
    QVERIFY(!stored.hasLegacyPassword());
    QVERIFY(stored.checkPassword(kPassword));
    QCOMPARE(codeOf([&]() { ZRUserService::loginWithPassword(user, name, kPassword); }), -1);
}

void TestUserService::signInRemembersOnlyWhatItShould()
{
    const QString name = QStringLiteral("remember@example.org");
    const QString last = QStringLiteral("last@example.org");
    makeProfile(name);
    makeProfile(last);
    QCOMPARE(ZRSettingsService::getLastUser(), last);
    ZRUserController* controller = ZRUserController::instance();

    // A failed sign-in writes neither "Lastuser" nor "Autologin", but a password asked to
    // be remembered is kept, in the enciphered value only.
    bool autoLogin = true;
    ZRSettingsService::setPassword(ZRUser::legacyPasswordDigest(kPassword));
    QCOMPARE(codeOf([&]() { controller->login(name, QStringLiteral("falsch€"), autoLogin); }), 30);
    QCOMPARE(ZRSettingsService::getLastUser(), last);
    QVERIFY(!ZRSettingsService::getAutologin());
    QCOMPARE(loginMask(), QStringLiteral("falsch€"));
    QVERIFY(ZRSettingsService::getPassword().isEmpty());

    ZRUser* user = controller->login(name, kPassword, autoLogin);
    QCOMPARE(user, controller->getCurrentUser());
    QCOMPARE(user->username(), name);
    QCOMPARE(ZRSettingsService::getLastUser(), name);
    QVERIFY(ZRSettingsService::getAutologin());
    QCOMPARE(loginMask(), kPassword);
    QVERIFY(ZRSettingsService::getPassword().isEmpty());
}

void TestUserService::automaticLoginIgnoresThePublicPasswordValue()
{
    const QString name = QStringLiteral("auto@example.org");
    makeProfile(name);
    ZRUserController* controller = ZRUserController::instance();
    ZRSettingsService::setAutologin(true);
    // What an earlier version kept in "Password" is no key to the profile any more...
    ZRSettingsService::setPassword(ZRUser::legacyPasswordDigest(kPassword));
    bool autoLogin = true;
    QCOMPARE(codeOf([&]() { controller->login(name, QStringLiteral("anything"), autoLogin); }), 30);
    QCOMPARE(codeOf([&]() { controller->login(name, QString(), autoLogin); }), 30);
    // ...the password given signs in, on this road as on the other.
    QCOMPARE(codeOf([&]() { controller->login(name, kPassword, autoLogin); }), -1);
    QCOMPARE(controller->getCurrentUser()->username(), name);
    // The automatic road remembers nothing new.
    QVERIFY(loginMask().isEmpty());
}

void TestUserService::changedPasswordReplacesTheLocalRecord()
{
    const QString name = QStringLiteral("change@example.org");
    makeProfile(name);
    ZRUserController* controller = ZRUserController::instance();
    bool autoLogin = false;
    controller->login(name, kPassword, autoLogin);
    const QString before = controller->getCurrentUser()->password();

    QVERIFY(controller->changeLocalPassword(QStringLiteral("neu-geheim")));
    QVERIFY(controller->getCurrentUser()->password() != before);
    QVERIFY(controller->getCurrentUser()->checkPassword(QStringLiteral("neu-geheim")));
    // Without automatic login nothing is remembered.
    QVERIFY(loginMask().isEmpty());
    QCOMPARE(codeOf([&]() { controller->login(name, kPassword, autoLogin); }), 30);
    QCOMPARE(codeOf([&]() { controller->login(name, QStringLiteral("neu-geheim"), autoLogin); }),
             -1);

    ZRSettingsService::setAutologin(true);
    QVERIFY(controller->changeLocalPassword(QStringLiteral("dritte")));
    QCOMPARE(loginMask(), QStringLiteral("dritte"));

    // A profile database without its user row changes nothing.
    ZRDatabase* database = getDatabase();
    QSqlQuery(QSqlDatabase::database(database->connectionName())).exec("DELETE FROM ZRUser");
    const QString current = controller->getCurrentUser()->password();
    QVERIFY(!controller->changeLocalPassword(QStringLiteral("vierte")));
    QCOMPARE(controller->getCurrentUser()->password(), current);
    QCOMPARE(loginMask(), QStringLiteral("dritte"));
}

void TestUserService::emailAndPasswordChecks_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<int>("code");

    QTest::newRow("an address") << "bea@example.de"
                                << "bea@example.de" << -1;
    QTest::newRow("four letters of top-level part") << "bea@mail.info"
                                                    << "bea@mail.info" << -1;
    QTest::newRow("repetition differs") << "bea@example.de"
                                        << "Bea@example.de" << 31;
    QTest::newRow("top-level part of six letters") << "a@b.museum"
                                                   << "a@b.museum" << 31;
    QTest::newRow("top-level part of five letters") << "a@b.email"
                                                    << "a@b.email" << 31;
    QTest::newRow("two at signs") << "a@b@example.de"
                                  << "a@b@example.de" << 31;
    QTest::newRow("no top-level part") << "bea@example"
                                       << "bea@example" << 31;
    QTest::newRow("case variant of a profile") << "KNOWN@Example.org"
                                               << "KNOWN@Example.org" << 28;
}

void TestUserService::emailAndPasswordChecks()
{
    QFETCH(QString, email);
    QFETCH(QString, repeated);
    QFETCH(int, code);
    if (!ZRSettingsService::getUsers().contains(QStringLiteral("known@example.org"))) {
        ZRTestUsers::addUser(QStringLiteral("known@example.org"), QString());
    }
    QString text;
    int thrown = -1;
    try {
        ZRUserService::checkEmail(email, repeated);
    } catch (const ZRException& exception) {
        thrown = exception.errorCode();
        text = QString::fromUtf8(exception.what());
    }
    QCOMPARE(thrown, code);
    if (code == 28) {
        QVERIFY(text.contains(ZRTextTable::text(10583).arg(email)));
    }
    QCOMPARE(codeOf([]() { ZRUserService::checkPassword("abc", "abc"); }), -1);
    QCOMPARE(codeOf([]() { ZRUserService::checkPassword("abc", "Abc"); }), 32);
}

void TestUserService::deletingProfiles()
{
    QVERIFY(!ZRUserService::deleteUser(QStringLiteral("nobody@example.org")));
    const QString name = QStringLiteral("gone@example.org");
    makeProfile(name);
    const QString path = ZRSettingsService::getUserProfilePath(name);
    QVERIFY(ZRUserService::deleteUser(name, false, true));
    QVERIFY(!QFile::exists(path));
    QVERIFY(ZRSettingsService::getUsers().contains(name));
    QVERIFY(ZRUserService::deleteUser(name));
    QVERIFY(!ZRSettingsService::getUsers().contains(name));
}

void TestUserService::perUserValues()
{
    const QString name = QStringLiteral("values@example.org");
    makeProfile(name);
    ZRUserService::storeWindowGeometry(name, "geometry", "state");
    QCOMPARE(ZRUserService::loadWindowGeometry(name), QByteArray("geometry"));
    QCOMPARE(ZRUserService::loadWindowState(name), QByteArray("state"));
    QVERIFY(ZRUserService::isFirstTime(name));
    ZRUserService::setFirstTime(name, false);
    QVERIFY(!ZRUserService::isFirstTime(name));

    bool autoLogin = false;
    ZRUserController::instance()->login(name, kPassword, autoLogin);
    ZRUserService::storeFormulaDialogGeometry(name, "formula");
    ZRUserService::storeLearnViewStates(name, "question", "answer");
    QCOMPARE(ZRUserService::loadFormulaDialogGeometry(), QByteArray("formula"));
    QCOMPARE(ZRUserService::loadLearnQuestionState(), QByteArray("question"));
    QCOMPARE(ZRUserService::loadLearnAnswerState(), QByteArray("answer"));
    // The values are enciphered in the settings file.
    QFile settings(QSettings().fileName());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray written = settings.readAll();
    QVERIFY(written.contains("WndgLa"));
    QVERIFY(!written.contains("formula"));

    QCOMPARE(codeOf([]() { ZRUserService::loadWindowGeometry("nobody@example.org"); }), 15);
    QCOMPARE(codeOf([]() { ZRUserService::setFirstTime("nobody@example.org", true); }), 15);
}

void TestUserService::lessonTreeFromAFlatList()
{
    ZRCategory category;
    auto lesson = [](int id, int parentKey) {
        auto* made = new ZRLesson;
        made->setId(id);
        made->setParentKey(parentKey);
        return made;
    };
    ZRLesson* top = lesson(1, 0);
    ZRLesson* child = lesson(2, 1);
    ZRLesson* secondChild = lesson(3, 1);
    ZRLesson* grandChild = lesson(4, 2);
    ZRLesson* orphan = lesson(5, 99);
    ZRLesson* loopA = lesson(6, 7);
    ZRLesson* loopB = lesson(7, 6);
    QList<ZRLesson*> flat{grandChild, child, top, secondChild, orphan, loopA, loopB};
    ZRUserService::buildLessonTree(&category, flat, &category);
    QCOMPARE(flat.count(nullptr), 7);
    QCOMPARE(QList<ZRLesson*>(category.lessons()), (QList<ZRLesson*>{top, orphan, loopB}));
    QCOMPARE(QList<ZRLesson*>(top->sublessons()), (QList<ZRLesson*>{child, secondChild}));
    QCOMPARE(secondChild->orderID(), 1);
    QCOMPARE(QList<ZRLesson*>(child->sublessons()), QList<ZRLesson*>{grandChild});
    QCOMPARE(QList<ZRLesson*>(loopB->sublessons()), QList<ZRLesson*>{loopA});
    QCOMPARE(top->parent(), &category);
    QCOMPARE(grandChild->parent(), child);
}

void TestUserService::legalTexts()
{
    ZRLegalDocumentService* service = ZRLegalDocumentService::instance();
    QCOMPARE(ZRLegalDocumentService::currentLanguageId(), 1);
    QString text;
    service->loadLegalText(0, text);
    QVERIFY(text.contains(QStringLiteral("Lizenzvereinbarung")));

    const QString name = QStringLiteral("legal@example.org");
    makeProfile(name);
    getDatabase()->initDatabaseConnection(name);
    QVERIFY(getDatabase()->storeLegalDocument(1, 3, QStringLiteral("<p>Datenschutz</p>")));
    QVERIFY(getDatabase()->storeLegalDocument(2, 1, QStringLiteral("<p>Terms</p>")));
    text.clear();
    service->loadLegalText(3, text);
    QCOMPARE(text, QStringLiteral("<p>Datenschutz</p>"));
    // No fallback to another language: the text stays as it came in.
    text = QStringLiteral("before");
    service->loadLegalText(1, text);
    QCOMPARE(text, QStringLiteral("before"));

    service->setLegalDocuments({{1, 3, QStringLiteral("alt")},
                                {1, 0, QStringLiteral("no licence from the server")},
                                {1, 3, QStringLiteral("neu")},
                                {2, 1, QStringLiteral("Terms")}});
    QCOMPARE(service->getLegalDocument(3), QStringLiteral("neu"));
    QCOMPARE(service->getLegalDocument(0), QString());
    QCOMPARE(service->getLegalDocument(1), QString());
    service->setLegalDocuments({});
    QCOMPARE(service->getLegalDocument(3), QString());
}

QTEST_GUILESS_MAIN(TestUserService)
#include "tst_userservice.moc"
