#pragma once

#include <QList>
#include <QObject>

// The list through which an entity owns its children (a user its categories, a
// category its lessons, a lesson its cards and sub-lessons): clearing or destroying
// the list deletes its elements. Loop over the list itself or over a plain pointer
// list, never over a second owning list.
template <typename T>
class ZRBusinessLogicObjectList : public QList<T*>
{
public:
    explicit ZRBusinessLogicObjectList(QObject* owner = nullptr) : m_pOwner(owner) {}
    ZRBusinessLogicObjectList(const ZRBusinessLogicObjectList&) = delete;
    ZRBusinessLogicObjectList& operator=(const ZRBusinessLogicObjectList&) = delete;

    virtual void clear()
    {
        // Deleting an incomplete type frees the memory without running the destructor:
        // the element would stay among its QObject parent's children and be deleted
        // again with it. Include the element's header where the list is cleared.
        static_assert(sizeof(T) > 0, "the element type must be complete where it is deleted");
        const QList<T*> elements = *this;
        QList<T*>::clear();
        qDeleteAll(elements);
    }

    virtual ~ZRBusinessLogicObjectList() { clear(); }

    QObject* owner() const { return m_pOwner; }

private:
    QObject* m_pOwner;
};
