#include "ZRAdvertisementList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>

namespace {

const QString kQuoteEntity = QStringLiteral("&quot;");

QString readText(const QJsonObject& object, const char* name)
{
    return object.value(QLatin1String(name)).toString().replace(kQuoteEntity, QStringLiteral("\""));
}

// A text as a JSON string literal, with its double quotes written as "&quot;".
QString jsonText(QString text)
{
    text.replace(QLatin1Char('"'), kQuoteEntity);
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // "[" + the literal + "]"
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString jsonBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool comesBefore(const std::unique_ptr<ZRAdvertisement>& a,
                 const std::unique_ptr<ZRAdvertisement>& b)
{
    if (a->defaultAdvertisement || b->defaultAdvertisement) {
        return !a->defaultAdvertisement && b->defaultAdvertisement;
    }
    return a->priority < b->priority;
}

} // namespace

const char* const ZRAdvertisementList::kClientType = "DESKTOP_WIN";

ZRAdvertisementList::ZRAdvertisementList() = default;
ZRAdvertisementList::~ZRAdvertisementList() = default;

bool ZRAdvertisementList::parse(const QString& json)
{
    const QJsonArray elements = QJsonDocument::fromJson(json.toUtf8()).array();
    if (elements.isEmpty()) {
        return false;
    }
    m_ads.clear();
    for (const QJsonValue& element : elements) {
        if (!element.isObject()) {
            continue;
        }
        QJsonObject object = element.toObject();
        const QJsonValue wrapped = object.value(QLatin1String("advertisement"));
        if (wrapped.isObject()) {
            object = wrapped.toObject();
        }
        auto ad = std::make_unique<ZRAdvertisement>();
        ad->id = object.value(QLatin1String("id")).toInt();
        ad->pictureUrl = readText(object, "pictureUrl");
        ad->linkUrl = readText(object, "linkUrl");
        ad->advertisementScript = readText(object, "advertisementScript");
        ad->width = object.value(QLatin1String("width")).toInt();
        ad->height = object.value(QLatin1String("height")).toInt();
        ad->priority = object.value(QLatin1String("priority")).toInt();
        ad->defaultAdvertisement = object.value(QLatin1String("defaultAdvertisement")).toBool();
        ad->viewCount = object.value(QLatin1String("viewCount")).toInt();
        if (isValidSize(*ad) && ad->advertisementScript.isEmpty()) {
            m_ads.push_back(std::move(ad));
        }
    }
    std::stable_sort(m_ads.begin(), m_ads.end(), comesBefore);
    return true;
}

QString ZRAdvertisementList::toJson() const
{
    QStringList objects;
    for (const auto& ad : m_ads) {
        objects.append(
            QStringLiteral("{\"id\":%1,\"pictureUrl\":%2,\"linkUrl\":%3,\"advertisementScript\":%4,"
                           "\"width\":%5,\"height\":%6,\"priority\":%7,"
                           "\"defaultAdvertisement\":%8,\"viewCount\":%9}")
                .arg(QString::number(ad->id), jsonText(ad->pictureUrl), jsonText(ad->linkUrl),
                     jsonText(ad->advertisementScript), QString::number(ad->width),
                     QString::number(ad->height), QString::number(ad->priority),
                     jsonBool(ad->defaultAdvertisement), QString::number(ad->viewCount)));
    }
    return QLatin1Char('[') + objects.join(QLatin1Char(',')) + QLatin1Char(']');
}

QByteArray ZRAdvertisementList::usageBody(QMap<int, int>* reported) const
{
    QList<QByteArray> objects;
    for (const auto& ad : m_ads) {
        if (ad->viewCount == 0) {
            continue;
        }
        objects.append("{\"clientType\":\"" + QByteArray(kClientType) +
                       "\",\"advertisement_ref\":" + QByteArray::number(ad->id) +
                       ",\"viewCount\":" + QByteArray::number(ad->viewCount) + '}');
        if (reported != nullptr) {
            (*reported)[ad->id] += ad->viewCount;
        }
    }
    QByteArray body("[");
    for (int i = 0; i < objects.size(); ++i) {
        if (i > 0) {
            body += ',';
        }
        body += objects.at(i);
    }
    return body + ']';
}

void ZRAdvertisementList::subtractReported(const QMap<int, int>& reported)
{
    QMap<int, int> left = reported;
    for (const auto& ad : m_ads) {
        auto it = left.find(ad->id);
        if (it == left.end() || it.value() <= 0) {
            continue;
        }
        const int taken = std::min(ad->viewCount, it.value());
        ad->viewCount -= taken;
        it.value() -= taken;
    }
}

bool ZRAdvertisementList::hasViewCounts() const
{
    return std::any_of(m_ads.begin(), m_ads.end(), [](const std::unique_ptr<ZRAdvertisement>& ad) {
        return ad->viewCount != 0;
    });
}

bool ZRAdvertisementList::isValidSize(const ZRAdvertisement& ad)
{
    return ad.width >= 120 && ad.width <= 179 && ad.height >= 501 && ad.height <= 605;
}

ZRAdvertisement* ZRAdvertisementList::at(int index)
{
    return index >= 0 && index < size() ? m_ads[static_cast<size_t>(index)].get() : nullptr;
}

const ZRAdvertisement* ZRAdvertisementList::at(int index) const
{
    return index >= 0 && index < size() ? m_ads[static_cast<size_t>(index)].get() : nullptr;
}

int ZRAdvertisementList::indexOfId(int id) const
{
    for (int i = 0; i < size(); ++i) {
        if (m_ads[static_cast<size_t>(i)]->id == id) {
            return i;
        }
    }
    return -1;
}

int ZRAdvertisementList::firstDefaultIndex() const
{
    for (int i = 0; i < size(); ++i) {
        if (m_ads[static_cast<size_t>(i)]->defaultAdvertisement) {
            return i;
        }
    }
    return -1;
}

void ZRAdvertisementList::clear()
{
    m_ads.clear();
}
