#pragma once

#include <QList>
#include <QString>

// Titles unique among siblings: the base title, else the base title followed by a
// blank and 2, 3, ... The object itself is skipped; comparison is case-sensitive.
// Both parts fill in one pass, so a title holding "%1" keeps it as typed.
template <typename T>
QString zrUniqueTitle(const T* object, const QString& baseTitle, const QList<T*>& siblings)
{
    for (int n = 0;; ++n) {
        const QString candidate =
            n == 0 ? baseTitle : QStringLiteral("%1 %2").arg(baseTitle, QString::number(n + 1));
        bool taken = false;
        for (const T* sibling : siblings) {
            if (sibling != object && sibling->title() == candidate) {
                taken = true;
                break;
            }
        }
        if (!taken) {
            return candidate;
        }
    }
}
