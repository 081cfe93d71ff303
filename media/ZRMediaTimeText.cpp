#include "ZRMediaTimeText.h"

namespace {

QString clock(qint64 seconds, bool withHours)
{
    const QChar zero(QLatin1Char('0'));
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg((seconds / 60) % 60, 2, 10, zero)
                                          .arg(seconds % 60, 2, 10, zero);
    if (!withHours) {
        return minutesAndSeconds;
    }
    return QStringLiteral("%1:").arg(seconds / 3600, 2, 10, zero) + minutesAndSeconds;
}

} // namespace

QString ZRMediaTimeText::format(qint64 positionSeconds, qint64 durationSeconds)
{
    positionSeconds = qMax<qint64>(0, positionSeconds);
    durationSeconds = qMax<qint64>(0, durationSeconds);
    const bool withHours = durationSeconds > 3600;
    return clock(positionSeconds, withHours) + QStringLiteral(" / ") +
           clock(durationSeconds, withHours);
}
