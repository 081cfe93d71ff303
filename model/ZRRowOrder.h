#pragma once

#include <QVector>

#include <limits>

// The positions of a list of ordered objects (cards in their lesson, lessons in their
// category or lesson) once the list has a new order, changing as few of them as can be:
// an object is stamped changed, and wins over another computer's edit of it at the next
// synchronisation, only when its own position really had to change.
//
// Contract of renumbered(current):
// - current holds, in the new order of the list, each object's stored place, or kNoPlace
//   for an object that has none yet (a new or pasted one).
// - The result holds the place of each, in the same order: whole numbers strictly
//   increasing along the list (below 0 when an object goes before one at place 0).
// - Places that already increase along the list are kept, gaps included: removing an
//   object, or adding one at either end, changes no other object. Otherwise the largest
//   set of objects that can keep theirs keeps them (two kept objects must leave enough
//   places between them for the objects between them); the others take the places next
//   to the object kept before them (before the first kept one: just below it).
namespace ZRRowOrder {

// The place of an object that has none yet.
constexpr int kNoPlace = std::numeric_limits<int>::min();

QVector<int> renumbered(const QVector<int>& current);

// The place for an object added at the end of the list: one after the last object's
// (the places increase along the list and may leave gaps), 0 for an empty list.
template <typename List>
int after(const List& objects)
{
    return objects.isEmpty() || !objects.last() ? 0 : objects.last()->orderID() + 1;
}

// Gives the objects of the list, in its order, the places of renumbered(); the objects
// whose place changed, in list order. Objects that were never stored (id 0) have no
// place yet.
template <typename List>
List renumber(const List& objects)
{
    QVector<int> stored;
    stored.reserve(objects.size());
    for (const auto* object : objects) {
        stored << (object->id() > 0 ? object->orderID() : kNoPlace);
    }
    const QVector<int> places = renumbered(stored);
    List changed;
    for (int i = 0; i < objects.size(); ++i) {
        if (places.at(i) != stored.at(i)) {
            objects.at(i)->setOrderID(places.at(i));
            changed.append(objects.at(i));
        }
    }
    return changed;
}

} // namespace ZRRowOrder
