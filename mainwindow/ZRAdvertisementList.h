#pragma once

#include "ZRAdvertisement.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>
#include <vector>

// The ordered advertisements of the banner: read from the service's JSON list (or
// the cache's copy of it), written back as JSON for the cache, and the body of the
// usage report.
//
// Reading (parse): the text must be a JSON array; anything else reads as an empty
// array. An empty array leaves the list as it was; any other array replaces it.
// Each element that is an object is read, from its member "advertisement" when
// that is an object, else from the element itself; other elements are skipped.
// Missing members read as 0, empty text or false; "&quot;" in the three texts
// becomes a double quote. An ad is kept only when it is 120 to 179 pixels wide
// and 501 to 605 high, and carries no advertisementScript: script ads are dropped
// for good, so that no markup of the service ever reaches a web view. The list is
// then ordered: the non-default ads by ascending priority (equal priorities keep
// the service's order), then the default ads in the service's order.
//
// Writing (toJson): "[", one object per ad in list order, joined by ",", "]"; the
// members in the order id, pictureUrl, linkUrl, advertisementScript, width,
// height, priority, defaultAdvertisement, viewCount, without blanks; every double
// quote inside a text becomes "&quot;", and the text is then escaped as JSON
// requires. parse(toJson()) gives the same list back.
class ZRAdvertisementList
{
public:
    ZRAdvertisementList();
    ~ZRAdvertisementList();
    ZRAdvertisementList(const ZRAdvertisementList&) = delete;
    ZRAdvertisementList& operator=(const ZRAdvertisementList&) = delete;

    // Answers whether the list was replaced (the text held a non-empty array).
    bool parse(const QString& json);
    QString toJson() const;

    // The usage report: [{"clientType":"DESKTOP_WIN","advertisement_ref":id,
    // "viewCount":n},...] for each ad with a count, in list order; an empty array
    // when no ad has one. The counts sent go into reported, by id.
    QByteArray usageBody(QMap<int, int>* reported = nullptr) const;
    // After a successful report: takes the reported counts off the ads (views
    // counted while the report travelled stay).
    void subtractReported(const QMap<int, int>& reported);
    bool hasViewCounts() const;

    static bool isValidSize(const ZRAdvertisement& ad);

    int size() const { return static_cast<int>(m_ads.size()); }
    bool isEmpty() const { return m_ads.empty(); }
    // The ad at a position, or nullptr outside the list.
    ZRAdvertisement* at(int index);
    const ZRAdvertisement* at(int index) const;
    // The position of the first ad with the id, or -1.
    int indexOfId(int id) const;
    // The position of the first default ad, or -1.
    int firstDefaultIndex() const;
    void clear();

    // The value of clientType in usage reports.
    static const char* const kClientType;

private:
    std::vector<std::unique_ptr<ZRAdvertisement>> m_ads;
};
