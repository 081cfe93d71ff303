#pragma once

#include <QString>

// The time display of the players: "position / duration" in whole seconds. Both read
// "mm:ss", or "hh:mm:ss" when the duration is longer than an hour; 0 of 0 reads
// "00:00 / 00:00". Minutes and seconds wrap at 60; hours do not wrap.
namespace ZRMediaTimeText {

QString format(qint64 positionSeconds, qint64 durationSeconds);

} // namespace ZRMediaTimeText
