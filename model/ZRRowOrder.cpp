#include "ZRRowOrder.h"

#include <algorithm>

namespace ZRRowOrder {

QVector<int> renumbered(const QVector<int>& current)
{
    const int n = current.size();
    // Two kept objects i < j leave room for the j-i-1 objects between them only when
    // p(j) - p(i) >= j - i, that is when their slack p - index does not fall: the kept
    // objects are a longest subsequence of non-falling slack among the placed ones.
    QVector<qint64> slack(n);
    for (int i = 0; i < n; ++i) {
        slack[i] = qint64(current.at(i)) - i;
    }
    // Patience sorting from the end: heads[k] is the index starting the best chain of
    // length k + 1 found so far (the one of largest slack, so that more objects before it
    // can join); next links each chain. Going from the end, the chain kept among the
    // longest is the one that starts earliest: the objects before a change keep their
    // places, those after it make room.
    QVector<int> heads;
    QVector<int> next(n, -1);
    for (int i = n - 1; i >= 0; --i) {
        if (current.at(i) == kNoPlace) {
            continue;
        }
        const auto at = std::partition_point(heads.begin(), heads.end(), [&slack, i](int head) {
            return slack.at(head) >= slack.at(i);
        });
        const int length = int(at - heads.begin());
        next[i] = length > 0 ? heads.at(length - 1) : -1;
        if (at == heads.end()) {
            heads.append(i);
        } else {
            *at = i;
        }
    }
    QVector<bool> kept(n, false);
    for (int i = heads.isEmpty() ? -1 : heads.last(); i >= 0; i = next.at(i)) {
        kept[i] = true;
    }

    QVector<int> result(n);
    // The objects before the first kept one take the places just below it.
    int first = 0;
    while (first < n && !kept.at(first)) {
        ++first;
    }
    int free = first < n ? current.at(first) - first : 0;
    for (int i = 0; i < n; ++i) {
        result[i] = kept.at(i) ? current.at(i) : free;
        free = result.at(i) + 1;
    }
    return result;
}

} // namespace ZRRowOrder
