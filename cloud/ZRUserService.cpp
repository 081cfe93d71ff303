#include "ZRUserService.h"

#include "ZRCategory.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRException.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRRegistrationIdSource.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRSystemInformation.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRUserRegistrationIdSource.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QUuid>

namespace {

constexpr qint64 kTextProfileFileMissing = 25327;
constexpr qint64 kTextWrongPassword = 24924;
constexpr qint64 kTextNotConfirmed = 1526;
constexpr qint64 kTextOtherUserName = 21835;
constexpr qint64 kTextUserNameExists = 10583;

ZRSystemRegistryDAO* store(int kind)
{
    return ZRRegistryDAOAccessor::instance()->getDAO(kind);
}

QString userKey(const QString& userName, const QString& name)
{
    return ZRRegistryKeys::userKey(ZRSettingsService::getUserGroup(userName), name);
}

bool writePrivate(const QString& userName, const QString& name, const QByteArray& value)
{
    return store(ZRRegistryDAOAccessor::PRIVATE_DAO)
        ->writeToSystemRegistry(userKey(userName, name), value);
}

QByteArray readPrivate(const QString& userName, const QString& name)
{
    return store(ZRRegistryDAOAccessor::PRIVATE_DAO)
        ->readFromSystemRegistry(userKey(userName, name))
        .toByteArray();
}

QString signedInUserName()
{
    return ZRUserController::instance()->getCurrentUser()->username();
}

bool profileFileExists(const QString& userName)
{
    try {
        return QFile::exists(ZRSettingsService::getUserProfilePath(userName));
    } catch (const ZRException&) {
        return false;
    }
}

// Every opening of a profile, at registration as at sign-in, uses the same connection
// settings (page cache, temporary store), so the first session of a new profile runs as
// fast as the later ones.
void openProfile(const QString& userName, const char* operation)
{
    ZRDatabase* database = getDatabase();
    database->setOptimizationsEnabled(true);
    try {
        database->initDatabaseConnection(userName);
    } catch (const ZRException& exception) {
        // Neither the registration id nor the hardware ID goes into the log: together they
        // are the key of the database and of the message bodies.
        ZRLogger::instance()->error(
            QStringLiteral("ZRUserService::%1: Could not init database connection for %2: %3")
                .arg(QLatin1String(operation), userName, QString::fromUtf8(exception.what())));
    }
}

} // namespace

void ZRUserService::createUser(const QString& userName, const QString& password)
{
    createUserPrivate(userName, password, QString());
}

void ZRUserService::createUser(const QString& userName, const QString& password,
                               const QString& userId)
{
    createUserPrivate(userName, password, userId);
}

void ZRUserService::createUserPrivate(const QString& userName, const QString& password,
                                      const QString& userId)
{
    const QString record = ZRUser::passwordDigest(password);
    const QUuid uuid = QUuid::createUuid();

    ZRUser user;
    user.setId(0);
    user.setUserUuid(uuid);
    user.setUsername(userName);
    user.setPassword(record);
    user.setUserid(userId);
    user.setStatusValue(ACTIVE);
    user.setConfirmed(false);

    ZRSettingsService::addUser(userName, uuid);
    ZRSettingsService::setLastUser(userName);
    writeRegistrationValue(userName, ZRRegistrationIdSource::placeholderRegistrationID());

    openProfile(userName, "createUserPrivate");
    ZRDatabase* database = getDatabase();
    if (!database->createTables()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRUserService::createUserPrivate: the tables of %1 could not all be "
                           "created; the update below adds what is missing")
                .arg(userName));
    }
    database->updateDatabase();
    if (!database->storeUser(&user)) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRUserService::createUserPrivate: the user record of %1 could not be "
                           "stored")
                .arg(userName));
    }
    if (!database->storeHardwareID(
            ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString())) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZRUserService::createUserPrivate: the device could not be recorded; the next sync "
            "records it"));
    }
}

void ZRUserService::loginWithPassword(ZRUser& user, const QString& userName,
                                      const QString& password)
{
    user.clear();
    const QString path = ZRSettingsService::getUserProfilePath(userName);
    if (!QFile::exists(path)) {
        throw ZRException(ZRTextTable::text(kTextProfileFileMissing),
                          ZRException::ProfileDatabaseMissing);
    }
    openProfile(userName, "loginWithPassword");
    ZRDatabase* database = getDatabase();
    try {
        database->updateDatabase();
    } catch (const ZRException&) {
        throw;
    } catch (const std::exception&) {
        throw ZRException(QStringLiteral("Unspecified error: Could not update Database."),
                          ZRException::General, true);
    }
    // A user that cannot be read has no password to match: refused below as a wrong one.
    if (!database->loadUser(1, user)) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRUserService::loginWithPassword: the user record of %1 could not be "
                           "read")
                .arg(userName));
    }
    if (!user.checkPassword(password)) {
        throw ZRException(
            ZRTextTable::text(kTextWrongPassword)
                .arg(ZRException::messageForCode(ZRException::WrongPassword), userName),
            ZRException::WrongPassword);
    }
    if (!user.isConfirmed()) {
        throw ZRException(ZRTextTable::text(kTextNotConfirmed), ZRException::AccountNotConfirmed);
    }
    if (user.username() != userName) {
        throw ZRException(ZRTextTable::text(kTextOtherUserName), ZRException::General);
    }
    if (user.hasLegacyPassword()) {
        // The unsalted digest of earlier versions goes once the password is known.
        user.setPassword(ZRUser::passwordDigest(password));
        if (!database->storeUser(&user)) {
            ZRLogger::instance()->warn(
                QStringLiteral("ZRUserService::loginWithPassword: the password record of %1 "
                               "stays in its earlier form until the next sign-in")
                    .arg(userName));
        }
    }
    if (!database->loadAllCategories(&user, user.categoryList())) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRUserService::loginWithPassword: the categories of %1 could not be "
                           "read; the lessons page loads them again when it opens")
                .arg(userName));
    }
}

bool ZRUserService::deleteUser(const QString& userName, bool removeFromRegistry, bool deleteFile)
{
    QString path;
    try {
        path = ZRSettingsService::getUserProfilePath(userName);
        if (removeFromRegistry) {
            ZRSettingsService::removeUser(userName);
        }
    } catch (const ZRException&) {
        return false;
    }
    getDatabase()->closeDatabaseConnection();
    if (deleteFile && QFile::exists(path)) {
        if (QFile::remove(path)) {
            ZRLogger::instance()->debug(QStringLiteral(".zdb file could be deleted: ") + path);
            return true;
        }
        ZRLogger::instance()->debug(QStringLiteral(".zdb file could not be deleted.") + path);
        return false;
    }
    return true;
}

bool ZRUserService::deleteUser(const QString& userName)
{
    return deleteUser(userName, true, true);
}

bool ZRUserService::deleteUser(ZRUser* user)
{
    return user != nullptr && deleteUser(user->username());
}

bool ZRUserService::storeUser(ZRUser* user)
{
    return getDatabase()->storeUser(user);
}

void ZRUserService::checkEmail(const QString& email, const QString& repeatedEmail)
{
    if (email != repeatedEmail) {
        throw ZRException(ZRException::messageForCode(ZRException::InvalidEmailAddress),
                          ZRException::InvalidEmailAddress, true);
    }
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
                                                "\\b[A-Z0-9._%-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}\\b")),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!pattern.match(email).hasMatch()) {
        throw ZRException(ZRException::messageForCode(ZRException::InvalidEmailAddress),
                          ZRException::InvalidEmailAddress, true);
    }
    for (const QString& name : ZRSettingsService::getUsers()) {
        if (name.compare(email, Qt::CaseInsensitive) == 0) {
            throw ZRException(ZRTextTable::text(kTextUserNameExists).arg(email),
                              ZRException::UserNameExists);
        }
    }
}

void ZRUserService::checkPassword(const QString& password, const QString& repeatedPassword)
{
    if (password != repeatedPassword) {
        throw ZRException(ZRException::messageForCode(ZRException::PasswordsDiffer),
                          ZRException::PasswordsDiffer, true);
    }
}

QString ZRUserService::getRegistrationID(const QString& userName)
{
    return QString::fromLatin1(readPrivate(userName, ZRRegistryKeys::kRegId));
}

bool ZRUserService::writeRegistrationValue(const QString& userName, const QString& registrationId)
{
    return writePrivate(userName, ZRRegistryKeys::kRegId, registrationId.toLatin1());
}

bool ZRUserService::setRegistrationID(const QString& userName, const QString& registrationId)
{
    if (profileFileExists(userName)) {
        // The file is keyed with the stored id: the id and the key change together.
        return getDatabase()->changeRegistrationID(userName, registrationId);
    }
    return writeRegistrationValue(userName, registrationId);
}

void ZRUserService::installRegistrationIdSource()
{
    static ZRUserRegistrationIdSource s_source;
    ZRRegistrationIdSource::install(&s_source);
}

void ZRUserService::storeWindowGeometry(const QString& userName, const QByteArray& geometry,
                                        const QByteArray& state)
{
    writePrivate(userName, ZRRegistryKeys::kWindowGeometry, geometry);
    writePrivate(userName, ZRRegistryKeys::kWindowState, state);
}

QByteArray ZRUserService::loadWindowGeometry(const QString& userName)
{
    return readPrivate(userName, ZRRegistryKeys::kWindowGeometry);
}

QByteArray ZRUserService::loadWindowState(const QString& userName)
{
    return readPrivate(userName, ZRRegistryKeys::kWindowState);
}

void ZRUserService::storeFormulaDialogGeometry(const QString& userName, const QByteArray& geometry)
{
    writePrivate(userName, ZRRegistryKeys::kFormulaDialogGeometry, geometry);
}

QByteArray ZRUserService::loadFormulaDialogGeometry()
{
    return readPrivate(signedInUserName(), ZRRegistryKeys::kFormulaDialogGeometry);
}

void ZRUserService::storeLearnViewStates(const QString& userName, const QByteArray& questionState,
                                         const QByteArray& answerState)
{
    writePrivate(userName, ZRRegistryKeys::kLearnQuestionSplitter, questionState);
    writePrivate(userName, ZRRegistryKeys::kLearnAnswerSplitter, answerState);
}

QByteArray ZRUserService::loadLearnQuestionState()
{
    return readPrivate(signedInUserName(), ZRRegistryKeys::kLearnQuestionSplitter);
}

QByteArray ZRUserService::loadLearnAnswerState()
{
    return readPrivate(signedInUserName(), ZRRegistryKeys::kLearnAnswerSplitter);
}

void ZRUserService::setFirstTime(const QString& userName, bool firstTime)
{
    store(ZRRegistryDAOAccessor::PUBLIC_DAO)
        ->writeToSystemRegistry(userKey(userName, ZRRegistryKeys::kFirstTime), firstTime);
}

bool ZRUserService::isFirstTime(const QString& userName)
{
    return store(ZRRegistryDAOAccessor::PUBLIC_DAO)
        ->readFromSystemRegistry(userKey(userName, ZRRegistryKeys::kFirstTime), true)
        .toBool();
}

void ZRUserService::buildLessonTree(ZRCategory* owner, QList<ZRLesson*>& lessons, QObject* parent)
{
    // The last lesson of an id wins, as a search from the end would find it.
    QHash<int, ZRLesson*> byId;
    for (ZRLesson* lesson : qAsConst(lessons)) {
        if (lesson != nullptr) {
            byId.insert(lesson->id(), lesson);
        }
    }
    QHash<ZRLesson*, ZRLesson*> parentOf;
    QList<ZRLesson*> topLevel;
    for (ZRLesson* lesson : qAsConst(lessons)) {
        if (lesson == nullptr) {
            continue;
        }
        ZRLesson* parentLesson =
            lesson->parentKey() != 0 ? byId.value(lesson->parentKey(), nullptr) : nullptr;
        // A parent that is the lesson itself or lies below it would make a cycle that
        // nothing owns.
        for (ZRLesson* above = parentLesson; above != nullptr; above = parentOf.value(above)) {
            if (above == lesson) {
                parentLesson = nullptr;
                break;
            }
        }
        if (parentLesson != nullptr) {
            parentLesson->appendSublesson(lesson);
            parentOf.insert(lesson, parentLesson);
        } else {
            // Lessons whose parent is not in the list stay in the tree, at its top.
            topLevel.append(lesson);
        }
    }
    for (ZRLesson* lesson : qAsConst(topLevel)) {
        lesson->setParent(parent);
        if (owner != nullptr) {
            owner->lessons().append(lesson);
        }
    }
    for (ZRLesson*& entry : lessons) {
        entry = nullptr;
    }
}
