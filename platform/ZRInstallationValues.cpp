#include "ZRInstallationValues.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QtEndian>

#include <cstring>

const char* const ZRInstallationValues::kCurrentVersionKey =
    "SOFTWARE\\MICROSOFT\\Windows NT\\CurrentVersion";
const char* const ZRInstallationValues::kSetupKey = "SYSTEM\\Setup";
const char* const ZRInstallationValues::kDigitalProductId = "DigitalProductId";
const char* const ZRInstallationValues::kInstallDate = "InstallDate";

namespace {

QMutex s_currentMutex;
std::shared_ptr<ZRInstallationValues> s_current;

// Size of the product blob and the places of its two fields.
constexpr int kProductBlobSize = 164;
constexpr int kProductIdOffset = 8;
constexpr int kProductIdSize = 24;
constexpr int kKeyFieldOffset = 52;
constexpr int kKeyFieldSize = 15;

} // namespace

ZRInstallationValues::~ZRInstallationValues() = default;

const ZRInstallationValues* ZRInstallationValues::current()
{
    QMutexLocker locker(&s_currentMutex);
    if (!s_current) {
        s_current = std::make_shared<ZRMachineIdInstallationValues>();
    }
    return s_current.get();
}

void ZRInstallationValues::setCurrent(std::shared_ptr<ZRInstallationValues> source)
{
    QMutexLocker locker(&s_currentMutex);
    s_current = std::move(source);
}

// --- ZRInjectedInstallationValues ---

QString ZRInjectedInstallationValues::normalised(const QString& keyPath)
{
    QString path = keyPath.toLower();
    while (path.endsWith(QLatin1Char('\\'))) {
        path.chop(1);
    }
    while (path.startsWith(QLatin1Char('\\'))) {
        path.remove(0, 1);
    }
    return path;
}

void ZRInjectedInstallationValues::addKey(const QString& keyPath)
{
    const QStringList names = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& name : names) {
        const QString parent = normalised(path);
        path = path.isEmpty() ? name : path + QLatin1Char('\\') + name;
        const QString key = normalised(path);
        if (!m_keys.contains(key)) {
            m_keys.insert(key, Key());
            if (!parent.isEmpty()) {
                m_keys[parent].subKeys.append(name);
            }
        }
    }
}

void ZRInjectedInstallationValues::setValue(const QString& keyPath, const QString& name,
                                            const QByteArray& bytes)
{
    addKey(keyPath);
    Key& key = m_keys[normalised(keyPath)];
    if (!key.values.contains(name)) {
        key.valueOrder.append(name);
    }
    key.values.insert(name, bytes);
}

void ZRInjectedInstallationValues::removeValue(const QString& keyPath, const QString& name)
{
    auto it = m_keys.find(normalised(keyPath));
    if (it != m_keys.end()) {
        it->values.remove(name);
        it->valueOrder.removeAll(name);
    }
}

void ZRInjectedInstallationValues::setAccessDenied(const QString& keyPath, bool denied)
{
    addKey(keyPath);
    m_keys[normalised(keyPath)].denied = denied;
}

bool ZRInjectedInstallationValues::openKey(const QString& keyPath) const
{
    auto it = m_keys.constFind(normalised(keyPath));
    return it != m_keys.constEnd() && !it->denied;
}

long ZRInjectedInstallationValues::queryValue(const QString& keyPath, const QString& name,
                                              char* buffer, quint32* size) const
{
    auto it = m_keys.constFind(normalised(keyPath));
    if (it == m_keys.constEnd()) {
        return FileNotFound;
    }
    if (it->denied) {
        return AccessDenied;
    }
    auto value = it->values.constFind(name);
    if (value == it->values.constEnd()) {
        return FileNotFound;
    }
    const quint32 offered = size ? *size : 0;
    const quint32 length = quint32(value->size());
    if (size) {
        *size = length;
    }
    if (length > offered || (!buffer && length > 0)) {
        return MoreData;
    }
    if (length > 0) {
        std::memcpy(buffer, value->constData(), length);
    }
    return Success;
}

QStringList ZRInjectedInstallationValues::valueNames(const QString& keyPath) const
{
    auto it = m_keys.constFind(normalised(keyPath));
    return (it == m_keys.constEnd() || it->denied) ? QStringList() : it->valueOrder;
}

QStringList ZRInjectedInstallationValues::subKeys(const QString& keyPath) const
{
    auto it = m_keys.constFind(normalised(keyPath));
    return (it == m_keys.constEnd() || it->denied) ? QStringList() : it->subKeys;
}

QByteArray ZRInjectedInstallationValues::digitalProductId(const QByteArray& productId,
                                                          const QByteArray& keyField)
{
    QByteArray blob(kProductBlobSize, '\0');
    qToLittleEndian<quint32>(kProductBlobSize, blob.data());
    blob[4] = 3; // version of the blob layout
    std::memcpy(blob.data() + kProductIdOffset, productId.constData(),
                size_t(qMin(productId.size(), kProductIdSize)));
    std::memcpy(blob.data() + kKeyFieldOffset, keyField.constData(),
                size_t(qMin(keyField.size(), kKeyFieldSize)));
    return blob;
}

QByteArray ZRInjectedInstallationValues::installDate(quint32 seconds)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(seconds, bytes.data());
    return bytes;
}

// --- ZRMachineIdInstallationValues ---

ZRMachineIdInstallationValues::ZRMachineIdInstallationValues(const QStringList& machineIdFiles)
{
    QByteArray machineId;
    for (const QString& path : machineIdFiles) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            machineId = file.read(256).trimmed().toLower();
            break;
        }
    }
    static const QRegularExpression kMachineIdPattern(QStringLiteral("^[0-9a-f]{32}$"));
    if (!kMachineIdPattern.match(QString::fromLatin1(machineId)).hasMatch()) {
        return;
    }

    // Two digests of the identifier under fixed labels, so the derived values reveal
    // nothing of the identifier itself and stay the same on every run.
    const QByteArray first = QCryptographicHash::hash("Mindorra installation product\n" + machineId,
                                                      QCryptographicHash::Sha256);
    const QByteArray second = QCryptographicHash::hash("Mindorra installation key\n" + machineId,
                                                       QCryptographicHash::Sha256);

    // Product ID in five groups of digits joined by hyphens: 5-3-3-3-5, 23 characters.
    static const int kGroups[] = {5, 3, 3, 3, 5};
    QByteArray productId;
    int next = 0;
    for (int group : kGroups) {
        if (!productId.isEmpty()) {
            productId.append('-');
        }
        for (int i = 0; i < group; ++i) {
            productId.append(char('0' + quint8(first.at(next++)) % 10));
        }
    }
    const QByteArray keyField = second.left(kKeyFieldSize);
    // An install date between 2010 and 2025.
    const quint32 installDate =
        1262304000u + qFromLittleEndian<quint32>(second.constData() + 16) % 473385600u;

    const QString key = QString::fromLatin1(kCurrentVersionKey);
    m_values.setValue(key, QString::fromLatin1(kDigitalProductId),
                      ZRInjectedInstallationValues::digitalProductId(productId, keyField));
    m_values.setValue(key, QString::fromLatin1(kInstallDate),
                      ZRInjectedInstallationValues::installDate(installDate));
    m_values.addKey(QString::fromLatin1(kSetupKey));
    m_valid = true;
}

bool ZRMachineIdInstallationValues::openKey(const QString& keyPath) const
{
    return m_valid && m_values.openKey(keyPath);
}

long ZRMachineIdInstallationValues::queryValue(const QString& keyPath, const QString& name,
                                               char* buffer, quint32* size) const
{
    return m_valid ? m_values.queryValue(keyPath, name, buffer, size) : long(FileNotFound);
}

QStringList ZRMachineIdInstallationValues::valueNames(const QString& keyPath) const
{
    return m_valid ? m_values.valueNames(keyPath) : QStringList();
}

QStringList ZRMachineIdInstallationValues::subKeys(const QString& keyPath) const
{
    return m_valid ? m_values.subKeys(keyPath) : QStringList();
}
