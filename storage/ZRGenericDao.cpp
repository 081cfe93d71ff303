#include "ZRGenericDao.h"

#include "ZRBusinessLogicObject.h"
#include "ZRDatabaseTexts.h"
#include "ZRLogger.h"
#include "ZRModelClock.h"
#include "ZRTextTable.h"
#include "ZRTransactionGuard.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

ZRGenericDao::ZRGenericDao(const QString& connectionName, QObject* parent)
    : QObject(parent), m_connectionName(connectionName)
{}

ZRGenericDao::~ZRGenericDao() = default;

QSqlDatabase ZRGenericDao::database() const
{
    return QSqlDatabase::database(m_connectionName);
}

bool ZRGenericDao::isValid() const
{
    if (!QSqlDatabase::contains(m_connectionName)) {
        return false;
    }
    return QSqlDatabase::database(m_connectionName).isValid();
}

bool ZRGenericDao::transaction()
{
    return database().transaction();
}

bool ZRGenericDao::commit()
{
    QSqlDatabase db = database();
    if (db.commit()) {
        return true;
    }
    ZRLogger::instance()->error(
        QStringLiteral("ZRGenericDao::commit: the commit failed and is rolled back: %1")
            .arg(db.lastError().text()));
    db.rollback();
    return false;
}

void ZRGenericDao::rollback()
{
    database().rollback();
}

void ZRGenericDao::rememberStored(ZRBusinessLogicObject& object) const
{
    ZRTransactionGuard::remember(m_connectionName, object);
}

bool ZRGenericDao::execInTransaction(QSqlQuery& query)
{
    ZRTransactionGuard guard(*this);
    if (!guard.isActive()) {
        ZRLogger::instance()->error(guard.lastError().text());
        return false;
    }
    return execStatement(query) && guard.commit();
}

bool ZRGenericDao::execStatement(QSqlQuery& query)
{
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    return true;
}

bool ZRGenericDao::execFirstValue(QSqlQuery& query, QVariant& value)
{
    if (!query.exec()) {
        logSqlError(query);
        return false;
    }
    if (!query.next()) {
        return false;
    }
    value = query.value(0);
    return true;
}

bool ZRGenericDao::runBound(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    query.prepare(statement);
    for (int i = 0; i < values.size(); ++i) {
        query.bindValue(i, values.at(i));
    }
    return execStatement(query);
}

bool ZRGenericDao::selectRows(const QString& statement, const QVariantList& values,
                              const std::function<void(QSqlQuery&)>& read)
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!runBound(query, statement, values)) {
        return false;
    }
    while (query.next()) {
        read(query);
    }
    return true;
}

bool ZRGenericDao::selectFirstRow(const QString& statement, const QVariantList& values,
                                  const std::function<void(QSqlQuery&)>& read)
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!runBound(query, statement, values) || !query.next()) {
        return false;
    }
    read(query);
    return true;
}

bool ZRGenericDao::execStatement(const QString& statement, const QVariantList& values,
                                 int* rowsAffected)
{
    QSqlQuery query(database());
    if (!runBound(query, statement, values)) {
        return false;
    }
    if (rowsAffected != nullptr) {
        *rowsAffected = query.numRowsAffected();
    }
    return true;
}

bool ZRGenericDao::storeRecordRow(const QString& statement, ZRBusinessLogicObject& record,
                                  const QVariantList& columns)
{
    const bool isNew = record.id() == 0;
    QVariantList values;
    values.reserve(columns.size() + 1);
    values.append(isNew ? QVariant() : QVariant(record.id()));
    values.append(columns);
    QSqlQuery query(database());
    if (!runBound(query, statement, values)) {
        return false;
    }
    int newId = 0;
    if (isNew && newRowId(query, newId)) {
        record.setId(newId);
    }
    return true;
}

bool ZRGenericDao::execForEachRow(const QString& statement,
                                  const std::function<bool(QSqlQuery&)>& runs)
{
    ZRTransactionGuard guard(*this);
    if (!guard.isActive()) {
        ZRLogger::instance()->error(guard.lastError().text());
        return false;
    }
    QSqlQuery query(database());
    if (!query.prepare(statement)) {
        logSqlError(query);
        return false;
    }
    return runs(query) && guard.commit();
}

bool ZRGenericDao::makeUniqueTitle(QString& title, int counter, const QString& countStatement,
                                   const QVariantList& otherValues)
{
    for (int n = counter;; ++n) {
        const QString candidate =
            n == 0 ? title : QStringLiteral("%1 %2").arg(title, QString::number(n));
        QSqlQuery query(database());
        query.prepare(countStatement);
        query.bindValue(0, candidate);
        for (int i = 0; i < otherValues.size(); ++i) {
            query.bindValue(i + 1, otherValues.at(i));
        }
        QVariant count;
        if (!execFirstValue(query, count) && query.lastError().isValid()) {
            return false;
        }
        if (count.toInt() > 0) {
            continue;
        }
        if (n > 0) {
            title = candidate;
        }
        return true;
    }
}

QString ZRGenericDao::getUserCloudIDForLocalID(qlonglong localUserId)
{
    if (!isValid()) {
        return QString();
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(ZRDatabaseTexts::UserCloudIdByLocalId)
                      .arg(ZRTextTable::systemText(ZRDatabaseTexts::UserTable)));
    query.bindValue(0, localUserId);
    QVariant cloudId;
    return execFirstValue(query, cloudId) ? cloudId.toString() : QString();
}

qlonglong ZRGenericDao::getCloudIDForLocalID(int localId, const QString& tableName)
{
    if (!isValid()) {
        return 0;
    }
    if (!isKnownTableName(tableName)) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRGenericDao::getCloudIDForLocalID: unknown table %1").arg(tableName));
        return -1;
    }
    int id = localId;
    QString table = tableName;
    QSqlQuery query(database());
    QVariant value;
    if (table == ZRTextTable::systemText(ZRDatabaseTexts::CardMediaLinkTable)) {
        // The id is a media id: the answer is the cloud id of the card using it.
        query.prepare(ZRTextTable::systemText(ZRDatabaseTexts::CardOfMediaLink).arg(table));
        query.bindValue(0, id);
        if (!execFirstValue(query, value)) {
            return -1;
        }
        id = value.toInt();
        table = ZRTextTable::systemText(ZRDatabaseTexts::CardTable);
    }
    query.prepare(ZRTextTable::systemText(ZRDatabaseTexts::CloudIdByLocalId).arg(table));
    query.bindValue(0, id);
    return execFirstValue(query, value) ? value.toLongLong() : -1;
}

int ZRGenericDao::getLocalIDForCloudID(qlonglong cloudId, const QString& tableName)
{
    if (!isValid()) {
        return 0;
    }
    if (!isKnownTableName(tableName)) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRGenericDao::getLocalIDForCloudID: unknown table %1").arg(tableName));
        return -1;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(ZRDatabaseTexts::LocalIdByCloudId).arg(tableName));
    query.bindValue(0, cloudId);
    QVariant value;
    return execFirstValue(query, value) ? value.toInt() : -1;
}

bool ZRGenericDao::markAsDeleted(const QString& tableName, int id)
{
    if (!isValid()) {
        return false;
    }
    if (!isKnownTableName(tableName)) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRGenericDao::markAsDeleted: unknown table %1").arg(tableName));
        return false;
    }
    const qlonglong now = ZRModelClock::currentMSecsSinceEpoch();
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(ZRDatabaseTexts::MarkRowDeleted).arg(tableName));
    query.bindValue(0, now);
    query.bindValue(1, id);
    return execInTransaction(query);
}

void ZRGenericDao::businessLogicObjectSecurityCheck(ZRBusinessLogicObject* object,
                                                    qlonglong cloudId, const QString& typeName)
{
    if (object->isChanged() || cloudId != 0 || object->statusValue() == 1) {
        return;
    }
    ZRLogger::instance()->error(
        QStringLiteral("ZRDatabase::businessLogicObjectSecurityCheck: A businessobject of type ") +
        typeName +
        QStringLiteral(" with cloudID=0, changed=0 and deleted=0 will be stored. That's an illegal "
                       "state!"));
    object->setChanged(true);
}

namespace {

// Bound values that must never reach the log: key material (40 hexadecimal
// characters) and anything bound to a statement that names a password or a key.
bool isSecretStatement(const QString& statement)
{
    static const QRegularExpression secret(QStringLiteral("password|\\bkey\\b|rekey"),
                                           QRegularExpression::CaseInsensitiveOption);
    return secret.match(statement).hasMatch();
}

bool looksLikeKeyMaterial(const QString& text)
{
    static const QRegularExpression keyMaterial(QStringLiteral("^[0-9A-Fa-f]{40}$"));
    return keyMaterial.match(text).hasMatch();
}

QString loggableValue(const QVariant& value, bool secretStatement)
{
    if (value.isNull()) {
        return QStringLiteral("NULL");
    }
    switch (static_cast<int>(value.type())) {
    case QMetaType::QByteArray:
        return QStringLiteral("<%1 bytes>").arg(value.toByteArray().size());
    case QMetaType::QString: {
        const QString text = value.toString();
        if (secretStatement || looksLikeKeyMaterial(text)) {
            return QStringLiteral("<%1 characters, not shown>").arg(text.size());
        }
        return text;
    }
    default:
        return value.toString();
    }
}

} // namespace

void ZRGenericDao::logSqlError(QSqlQuery& query)
{
    ZRLogger* logger = ZRLogger::instance();
    logger->error(QStringLiteral("last error: %1").arg(query.lastError().text()));
    logger->notice(QStringLiteral("last query: %1").arg(query.lastQuery()));
    logger->notice(QStringLiteral("bound values: "));
    const bool secret = isSecretStatement(query.lastQuery());
    const QVariantList values = query.boundValues().values();
    for (const QVariant& value : values) {
        logger->notice(QStringLiteral("Typ: %1").arg(static_cast<int>(value.type())));
        logger->notice(QStringLiteral("Value: %1").arg(loggableValue(value, secret)));
    }
}

QString ZRGenericDao::joinIds(const QList<int>& ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (int id : ids) {
        parts.append(QString::number(id));
    }
    return parts.join(QStringLiteral(", "));
}

bool ZRGenericDao::newRowId(QSqlQuery& query, int& id)
{
    if (!query.exec(ZRTextTable::systemText(ZRDatabaseTexts::LastInsertedRowId)) || !query.next()) {
        return false;
    }
    id = query.value(0).toInt();
    return true;
}

const QStringList& ZRGenericDao::knownTableNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (qint64 id : ZRDatabaseTexts::tableNameIds()) {
            const QString name = ZRTextTable::systemText(id);
            if (!name.isEmpty()) {
                list.append(name);
            }
        }
        return list;
    }();
    return names;
}

bool ZRGenericDao::isKnownTableName(const QString& name)
{
    return knownTableNames().contains(name);
}

QString ZRGenericDao::defaultConnectionName()
{
    return ZRTextTable::systemText(ZRDatabaseTexts::ConnectionName);
}
