#include "ZRNewsDao.h"

#include "ZRDatabaseTexts.h"
#include "ZRModelClock.h"
#include "ZRNews.h"
#include "ZRTextTable.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

namespace Texts = ZRDatabaseTexts;

namespace {

QString newsTable()
{
    return ZRTextTable::systemText(Texts::NewsTable);
}

} // namespace

ZRNewsDao::ZRNewsDao(const QString& connectionName, QObject* parent)
    : ZRGenericDao(connectionName, parent)
{}

bool ZRNewsDao::updateAllNewsItems(QList<ZRNews>& newsItems)
{
    if (!isValid()) {
        return false;
    }
    if (!execStatement(ZRTextTable::systemText(Texts::News::DeleteAllNews).arg(newsTable()), {})) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare(ZRTextTable::systemText(Texts::News::InsertNews)
                      .arg(newsTable(), ZRTextTable::systemText(Texts::News::NewsColumns)));
    const QList<ZRNews> items = newsItems;
    for (const ZRNews& item : items) {
        query.bindValue(1, item.newsID());
        query.bindValue(2, item.body());
        // In UTC, so that the stored texts of all news order by time.
        query.bindValue(3, item.createdDate().toUTC());
        query.bindValue(4, item.language());
        query.bindValue(5, item.title());
        if (!query.exec()) {
            return false;
        }
    }
    return true;
}

bool ZRNewsDao::loadAllNewsItems(QList<ZRNews>& newsItems, const QString& languageShort)
{
    if (!isValid()) {
        return false;
    }
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(ZRTextTable::systemText(Texts::News::NewsOfLanguage).arg(newsTable()));
    query.bindValue(0, languageShort);
    if (!query.exec() || !query.next()) {
        return false;
    }
    const QDateTime now = ZRModelClock::currentUtc().toLocalTime();
    const QDate today = now.date();
    const QTime timeNow = now.time();
    int appended = 0;
    do {
        const QDateTime created = query.value(3).toDateTime().toLocalTime();
        if (created.date() > today || (created.date() == today && created.time() > timeNow)) {
            continue;
        }
        ZRNews item;
        item.setNewsID(query.value(1).toLongLong());
        item.setBody(query.value(2).toString());
        item.setCreatedDate(created);
        item.setLanguage(query.value(4).toString());
        item.setTitle(query.value(5).toString());
        newsItems.append(item);
        ++appended;
    } while (appended < kMaximumItems && query.next());
    return true;
}
