#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

#include <functional>

// The objects a request sent to the cloud service, kept until its reply names them
// again. Each entry is tagged with the serial of the request that sent it
// (ZRServiceAccessor::getRequestSerial), so a reply takes exactly its own request's
// objects, in the order they were added, whatever other requests of the same kind are
// still under way. The list does not own its objects: whoever passed them keeps them.
// An object deleted while pending drops out of the list by itself (the entries are
// guarded pointers), so a reply never hands on a deleted object.
//
// All operations are linear in the entries they touch or in the whole list, never
// quadratic: matching against a reply's ids goes through hash sets.
template <typename T>
class ZRPendingObjectList
{
public:
    // Adds the objects for the request, behind everything already pending.
    void add(quint64 requestSerial, const QList<T*>& objects)
    {
        for (T* object : objects) {
            if (object != nullptr) {
                m_entries.append(Entry{requestSerial, QPointer<T>(object)});
            }
        }
    }
    void add(quint64 requestSerial, T* object) { add(requestSerial, QList<T*>{object}); }

    // Takes the request's objects out, in the order they were added.
    QList<T*> take(quint64 requestSerial) { return takeFirst(requestSerial, -1); }

    // Takes at most count (all for a negative count) of the request's objects out, from
    // the front; the others of the request stay pending.
    QList<T*> takeFirst(quint64 requestSerial, int count)
    {
        QList<T*> taken;
        QList<Entry> kept;
        kept.reserve(m_entries.size());
        for (const Entry& entry : qAsConst(m_entries)) {
            if (entry.object.isNull()) {
                continue;
            }
            if (entry.serial == requestSerial && (count < 0 || taken.size() < count)) {
                taken.append(entry.object.data());
            } else {
                kept.append(entry);
            }
        }
        m_entries = kept;
        return taken;
    }

    // Takes the request's objects out and splits them by whether the id the function
    // gives each is one of the ids: matched and unmatched keep the order they were added
    // in.
    void takeMatching(quint64 requestSerial, const QSet<qlonglong>& ids,
                      const std::function<qlonglong(const T*)>& idOf, QList<T*>& matched,
                      QList<T*>& unmatched)
    {
        for (T* object : take(requestSerial)) {
            if (ids.contains(idOf(object))) {
                matched.append(object);
            } else {
                unmatched.append(object);
            }
        }
    }

    // Every pending object, in the order added, for whatever request; the list is empty
    // afterwards.
    QList<T*> takeAll()
    {
        QList<T*> taken;
        for (const Entry& entry : qAsConst(m_entries)) {
            if (!entry.object.isNull()) {
                taken.append(entry.object.data());
            }
        }
        m_entries.clear();
        return taken;
    }

    // Forgets every entry; the objects are left alone.
    void clear() { m_entries.clear(); }

    // The objects still alive, and whether the request has any.
    int size() const
    {
        int alive = 0;
        for (const Entry& entry : m_entries) {
            alive += entry.object.isNull() ? 0 : 1;
        }
        return alive;
    }
    bool isEmpty() const { return size() == 0; }
    bool hasRequest(quint64 requestSerial) const
    {
        for (const Entry& entry : m_entries) {
            if (entry.serial == requestSerial && !entry.object.isNull()) {
                return true;
            }
        }
        return false;
    }
    // The object's position among the pending ones, -1 when it is not pending.
    int indexOf(const T* object) const
    {
        int index = 0;
        for (const Entry& entry : m_entries) {
            if (entry.object.isNull()) {
                continue;
            }
            if (entry.object.data() == object) {
                return index;
            }
            ++index;
        }
        return -1;
    }

private:
    struct Entry
    {
        quint64 serial;
        QPointer<T> object;
    };
    QList<Entry> m_entries;
};
