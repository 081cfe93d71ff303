#include "ZRUser.h"

#include "ZRCategory.h"
#include "ZRUniqueTitle.h"

#include <QCryptographicHash>

ZRUser::ZRUser(QObject* parent)
    : ZRBusinessLogicObject(parent)
    , m_categories(this)
    , m_lastSyncReminder(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC))
{
    setChanged(false);
}

ZRUser::~ZRUser()
{
    clear();
}

void ZRUser::getFirstAndLastName(QString& firstName, QString& lastName) const
{
    firstName = m_firstName;
    lastName = m_lastName;
}

void ZRUser::setFirstAndLastName(const QString& firstName, const QString& lastName)
{
    m_firstName = firstName;
    m_lastName = lastName;
}

ZRCategory* ZRUser::createCategory(const QString& title, int categoryKind)
{
    auto* category = new ZRCategory(this);
    category->setCategoryKind(categoryKind);
    category->setTitle(zrUniqueTitle<ZRCategory>(category, title, m_categories));
    category->setUser_ref(m_cloudUserId);
    m_categories.append(category);
    return category;
}

void ZRUser::removeCategory(ZRCategory* category)
{
    m_categories.removeAll(category);
    category->clear();
}

ZRCategory* ZRUser::categoryById(int id) const
{
    for (ZRCategory* category : m_categories) {
        if (category->id() == id) {
            return category;
        }
    }
    return nullptr;
}

ZRCategory* ZRUser::categoryByTitle(const QString& title) const
{
    for (ZRCategory* category : m_categories) {
        if (category->title() == title) {
            return category;
        }
    }
    return m_categories.isEmpty() ? nullptr : m_categories.first();
}

QString ZRUser::passwordDigest(const QString& password)
{
    const QByteArray digest =
        QCryptographicHash::hash(password.toLatin1(), QCryptographicHash::Md5);
    return QString::fromLatin1(digest);
}

bool ZRUser::checkPassword(const QString& password) const
{
    return passwordDigest(password) == m_password;
}

void ZRUser::clear()
{
    m_categories.clear();
    setChanged(false);
}
