#pragma once

#include <QString>

// One advertisement of the banner, as the cloud service lists it. Each field is
// named after its JSON member.
struct ZRAdvertisement
{
    // The ad's identifier at the service, reported as "advertisement_ref".
    int id = 0;
    // The ad's picture and the address a click on it opens.
    QString pictureUrl;
    QString linkUrl;
    // Markup with scripts; an ad that carries one is never shown (see
    // ZRAdvertisementList).
    QString advertisementScript;
    // Order among the non-default ads, lower values first.
    int priority = 0;
    // Pixels: 501 to 605 high, 120 to 179 wide.
    int height = 0;
    int width = 0;
    // Default ads come after all others and are drawn at random among themselves.
    bool defaultAdvertisement = false;
    // Times the ad came into view since the last successful usage report.
    int viewCount = 0;
};
