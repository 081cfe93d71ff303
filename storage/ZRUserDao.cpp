#include "ZRUserDao.h"

#include "ZRDatabaseTexts.h"
#include "ZREnumMapping.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"
#include "ZRUser.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace Texts = ZRDatabaseTexts;

ZRUserDao::ZRUserDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

QString ZRUserDao::userStatement(qint64 textId) const
{
    return ZRTextTable::systemText(textId).arg(ZRTextTable::systemText(Texts::UserTable),
                                               ZRTextTable::systemText(Texts::Users::UserColumns));
}

bool ZRUserDao::storeUser(ZRUser* user)
{
    if (user == nullptr || !isValid()) {
        return false;
    }
    QString firstName;
    QString lastName;
    user->getFirstAndLastName(firstName, lastName);
    ZRTransactionGuard guard(*this);
    if (!guard.isActive()) {
        return false;
    }
    rememberStored(*user);
    if (!storeRecordRow(userStatement(Texts::Users::StoreUser), *user,
                        {user->getUserid().toString(), user->username(), user->password(),
                         user->userid(), user->lastModified(),
                         user->statusValue() == REMOVED ? 1 : 0, user->isChanged() ? 1 : 0,
                         user->isConfirmed() ? 1 : 0, firstName, lastName,
                         user->lastSyncReminder().toMSecsSinceEpoch()})) {
        return false;
    }
    // A failed commit rolls the share back and gives a new record its id 0 again.
    return guard.commit();
}

bool ZRUserDao::loadUser(int id, ZRUser& user)
{
    if (!isValid()) {
        return false;
    }
    return selectFirstRow(ZRTextTable::systemText(Texts::Users::UserById)
                              .arg(ZRTextTable::systemText(Texts::UserTable)),
                          {id}, [&](const QSqlQuery& query) { fillUser(user, query); });
}

void ZRUserDao::fillUser(ZRUser& user, const QSqlQuery& query)
{
    user.setId(query.value(0).toInt());
    user.setUserUuid(QUuid(query.value(1).toString()));
    user.setUsername(query.value(2).toString());
    user.setPassword(query.value(3).toString());
    user.setUserid(query.value(4).toString());
    user.setStatusValue(query.value(6).toInt() != 0 ? REMOVED : ACTIVE);
    // The flag before the time: setting the flag stamps the time, the row's time wins.
    user.setChanged(query.value(7).toInt() == 1);
    user.setLastModifiedDateTime(
        QDateTime::fromMSecsSinceEpoch(query.value(5).toLongLong(), Qt::UTC));
    user.setConfirmed(query.value(8).toInt() != 0);
    user.setFirstAndLastName(query.value(9).toString(), query.value(10).toString());
    user.setLastSyncReminder(QDateTime::fromMSecsSinceEpoch(query.value(11).toLongLong()));
}

bool ZRUserDao::setUserConfirmed(bool confirmed)
{
    if (!isValid()) {
        return false;
    }
    return execStatement(ZRTextTable::systemText(Texts::Users::SetConfirmed), {confirmed ? 1 : 0});
}

bool ZRUserDao::updateCloudIDForUser(const QString& cloudID)
{
    if (!isValid()) {
        return false;
    }
    return execStatement(ZRTextTable::systemText(Texts::Users::SetCloudUserId), {cloudID});
}

bool ZRUserDao::checkUserCloudIDExistence(const QString& cloudID)
{
    if (!isValid()) {
        return false;
    }
    return selectFirstRow(ZRTextTable::systemText(Texts::Users::IsStoredCloudUserId), {cloudID},
                          [](const QSqlQuery&) {});
}

bool ZRUserDao::storeLegalConfirmation(int legalVersion, const QString& userUuid, bool confirmed)
{
    if (!isValid()) {
        return false;
    }
    QString uuid = userUuid;
    if (QUuid(uuid).isNull()) {
        QSqlQuery lookup(database());
        if (!lookup.exec(ZRTextTable::systemText(Texts::Users::StoredLocalUserId)) ||
            !lookup.next()) {
            return false;
        }
        uuid = lookup.value(0).toString();
    }
    // Position 0 is the row id, left NULL so that the database gives it.
    return execStatement(ZRTextTable::systemText(Texts::Users::StoreLegalConfirmation)
                             .arg(ZRTextTable::systemText(Texts::LegalConfirmationTable),
                                  ZRTextTable::systemText(Texts::Users::LegalConfirmationColumns)),
                         {QVariant(), uuid, legalVersion, 1, confirmed ? 1 : 0});
}

bool ZRUserDao::storeLegalDocument(int language, int kind, const QString& text)
{
    if (!isValid()) {
        return false;
    }
    return execStatement(ZRTextTable::systemText(Texts::Users::StoreLegalDocument),
                         {language, kind, text});
}

bool ZRUserDao::loadLegalVersion(int& version)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    if (!query.exec(ZRTextTable::systemText(Texts::Users::StoredLegalVersion)) || !query.next()) {
        return false;
    }
    version = query.value(0).toInt();
    return true;
}

bool ZRUserDao::loadLegalDocumentText(int language, int kind, QString& text)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(Texts::Users::LegalDocumentText));
    query.bindValue(0, language);
    query.bindValue(1, kind);
    QVariant value;
    if (!execFirstValue(query, value)) {
        return false;
    }
    text = value.toString();
    return true;
}

bool ZRUserDao::deleteAllLegalDocuments()
{
    if (!isValid()) {
        return false;
    }
    return execStatement(ZRTextTable::systemText(Texts::Users::DeleteLegalDocuments), {});
}
