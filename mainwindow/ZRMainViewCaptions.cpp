#include "ZRMainViewCaptions.h"

#include "ZRRegistryDAOAccessor.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTextTable.h"

namespace {

enum TextId : qint64
{
    CategoryLabelText = 12230,
    LessonLabelText = 9100,
    MethodLabelText = 2892,
    ShopAddressText = 24801
};

// The web shop's address (scheme and host) in place of the built-in one, in the plain
// store.
const QString kShopUrlSetting = QStringLiteral("ShopURL");
const QString kSeparator = QStringLiteral("  |  ");
const QString kShopQuery =
    QStringLiteral("utm_source=Desktop&utm_medium=%1&utm_campaign=OpenShopInExternalBrowser");
// The platform name the shop counts visits by.
const QString kShopPlatform = QStringLiteral("Windows");

} // namespace

QString ZRMainViewCaptions::learningTime(const QTime& time)
{
    if (!time.isValid()) {
        return QStringLiteral("0s");
    }
    QString text = QStringLiteral("%1s").arg(time.second());
    if (time.minute() > 0 || time.hour() > 0) {
        text.prepend(QStringLiteral("%1m ").arg(time.minute()));
    }
    if (time.hour() > 0) {
        text.prepend(QStringLiteral("%1h ").arg(time.hour()));
    }
    return text;
}

QString ZRMainViewCaptions::learningPath(const QString& category, const QString& lesson,
                                         const QString& learningMethod)
{
    const QString space = QStringLiteral(" ");
    return ZRTextTable::text(CategoryLabelText) + space + category + kSeparator +
           ZRTextTable::text(LessonLabelText) + space + lesson + kSeparator +
           ZRTextTable::text(MethodLabelText) + space + learningMethod;
}

QString ZRMainViewCaptions::shopAddress()
{
    const QString setting = ZRRegistryDAOAccessor::instance()
                                ->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO)
                                ->readFromSystemRegistry(kShopUrlSetting, QString())
                                .toString()
                                .trimmed();
    return setting.isEmpty() ? ZRTextTable::text(ShopAddressText) : setting;
}

QUrl ZRMainViewCaptions::shopPageUrl()
{
    QString address = shopAddress();
    while (address.endsWith(QLatin1Char('/'))) {
        address.chop(1);
    }
    const QString query = QString(kShopQuery).replace(QLatin1String("%1"), kShopPlatform);
    return QUrl(address + QStringLiteral("/shop?") + query, QUrl::TolerantMode);
}
