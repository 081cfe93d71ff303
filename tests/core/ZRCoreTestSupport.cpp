#include "ZRCoreTestSupport.h"

#include "ZRInstallationValues.h"
#include "ZRLogger.h"

#include <QFile>

#include <memory>

namespace ZRCoreTestSupport {

const QString kStandardId = QStringLiteral("53540D3550F79E8495B4AD48A7B8431A1468874F");

void installStandardValues()
{
    auto values = std::make_shared<ZRInjectedInstallationValues>();
    const QString key = QString::fromLatin1(ZRInstallationValues::kCurrentVersionKey);
    QByteArray keyField;
    for (int i = 1; i <= 15; ++i) {
        keyField.append(char(i));
    }
    values->setValue(
        key, QStringLiteral("DigitalProductId"),
        ZRInjectedInstallationValues::digitalProductId("00330-80000-00000-AA123", keyField));
    values->setValue(key, QStringLiteral("InstallDate"),
                     ZRInjectedInstallationValues::installDate(1577836800u));
    ZRInstallationValues::setCurrent(values);
}

QString logText()
{
    QFile file(ZRLogger::getLogDirectory() + QStringLiteral(ZR_LOG_FILE_NAME));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace ZRCoreTestSupport
