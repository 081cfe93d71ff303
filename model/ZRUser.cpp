#include "ZRUser.h"

#include "ZRCategory.h"
#include "ZRUniqueTitle.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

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

namespace {

const QString kRecordScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// Records name their count; one above this limit is refused rather than run.
constexpr int kMaximumIterations = 10000000;
int g_passwordIterations = ZRUser::kDefaultPasswordIterations;

QByteArray deriveKey(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(secret.constData(), secret.size(),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     salt.size(), iterations, EVP_sha256(), key.size(),
                                     reinterpret_cast<unsigned char*>(key.data()));
    return ok == 1 ? key : QByteArray();
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() &&
           CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

} // namespace

QString ZRUser::passwordDigest(const QString& password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          kSaltBytes / int(sizeof(quint32)));
    const int iterations = g_passwordIterations;
    const QByteArray key = deriveKey(password, salt, iterations);
    return QStringList{kRecordScheme, QString::number(iterations),
                       QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64())}
        .join(QLatin1Char('$'));
}

QString ZRUser::legacyPasswordDigest(const QString& password)
{
    const QByteArray digest =
        QCryptographicHash::hash(password.toLatin1(), QCryptographicHash::Md5);
    return QString::fromLatin1(digest);
}

bool ZRUser::hasLegacyPassword() const
{
    return !m_password.startsWith(kRecordScheme + QLatin1Char('$'));
}

bool ZRUser::checkPassword(const QString& password) const
{
    if (hasLegacyPassword()) {
        return !m_password.isEmpty() &&
               equalInConstantTime(legacyPasswordDigest(password).toLatin1(),
                                   m_password.toLatin1());
    }
    const QStringList parts = m_password.split(QLatin1Char('$'));
    if (parts.size() != 4) {
        return false;
    }
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray stored = QByteArray::fromBase64(parts.at(3).toLatin1());
    if (!ok || iterations < 1 || iterations > kMaximumIterations || salt.isEmpty() ||
        stored.size() != kKeyBytes) {
        return false;
    }
    return equalInConstantTime(deriveKey(password, salt, iterations), stored);
}

int ZRUser::passwordIterations()
{
    return g_passwordIterations;
}

void ZRUser::setPasswordIterations(int iterations)
{
    g_passwordIterations = qBound(1, iterations, kMaximumIterations);
}

void ZRUser::clear()
{
    m_categories.clear();
    setChanged(false);
}
