#include "ZRPrivateFiles.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Qt reports the owner's rights twice (ReadUser, ReadOwner, ...); only the owner's, the
// group's and the others' count here.
constexpr QFileDevice::Permissions kModeBits =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

bool ZRPrivateFiles::makeFolder(const QString& path)
{
    if (!QDir().mkpath(path)) {
        return false;
    }
    const QFileInfo folder(path);
    return (folder.permissions() & kModeBits) == kOwnerOnlyFolder ||
           QFile::setPermissions(path, kOwnerOnlyFolder);
}

bool ZRPrivateFiles::restrict(const QString& filePath)
{
    const QFileInfo file(filePath);
    if (!file.exists()) {
        return false;
    }
    return (file.permissions() & kModeBits) == kOwnerOnlyFile ||
           QFile::setPermissions(filePath, kOwnerOnlyFile);
}

bool ZRPrivateFiles::restrict(QFileDevice& file)
{
    return (file.permissions() & kModeBits) == kOwnerOnlyFile ||
           file.setPermissions(kOwnerOnlyFile);
}
