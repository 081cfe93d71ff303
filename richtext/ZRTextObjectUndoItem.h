#pragma once

#include <QAbstractUndoItem>
#include <QList>

class ZRTextEdit;
class ZRTextObject;

// One step of the document's undo stack that brings text objects into the editor's
// list of objects in the document, or takes them out, and keeps their media's
// usage count and status in step: a media no object of the editor shows any more
// is REMOVED (and changed, for the next synchronisation), one that is shown again
// is ACTIVE. Objects taken out are retired by the editor (players stop, gaps are
// detached) and brought back to life when they return.
//
// An insertion record (Inserted) deletes, when the document drops it, those of its
// objects that are not in the document at that moment; a removal record never
// deletes anything, the editor keeps its objects until clear().
class ZRTextObjectUndoItem : public QAbstractUndoItem
{
public:
    enum TextObjectUndoKind
    {
        Inserted = 0,
        Removed = 1
    };

    ZRTextObjectUndoItem(ZRTextEdit* edit, int kind);
    ZRTextObjectUndoItem(ZRTextObject* object, ZRTextEdit* edit, int kind);
    ~ZRTextObjectUndoItem() override;

    void addObject(ZRTextObject* object);
    QList<ZRTextObject*> objects() const { return m_objects; }
    int kind() const { return m_kind; }

    void undo() override;
    void redo() override;

private:
    void removeObjects();
    void restoreObjects();

    QList<ZRTextObject*> m_objects;
    ZRTextEdit* m_pTextEdit = nullptr;
    int m_kind = Inserted;
};
