#include "ZRTextObjectUndoItem.h"

#include "ZRMedia.h"
#include "ZRTextEdit.h"
#include "ZRTextObject.h"

namespace {
constexpr int StatusRemoved = 1;
constexpr int StatusActive = 2;
} // namespace

ZRTextObjectUndoItem::ZRTextObjectUndoItem(ZRTextEdit* edit, int kind)
    : m_pTextEdit(edit), m_kind(kind)
{}

ZRTextObjectUndoItem::ZRTextObjectUndoItem(ZRTextObject* object, ZRTextEdit* edit, int kind)
    : m_objects{object}, m_pTextEdit(edit), m_kind(kind)
{}

ZRTextObjectUndoItem::~ZRTextObjectUndoItem()
{
    if (m_kind != Inserted || !m_pTextEdit)
        return;
    // Objects still in the document stay alive: their characters point at them.
    for (ZRTextObject* object : qAsConst(m_objects)) {
        if (m_pTextEdit->documentObjects().contains(object))
            continue;
        if (m_pTextEdit->textObjects().contains(object)) {
            m_pTextEdit->forgetTextObject(object);
            object->deleteLater();
        }
    }
}

void ZRTextObjectUndoItem::addObject(ZRTextObject* object)
{
    m_objects.append(object);
}

void ZRTextObjectUndoItem::undo()
{
    if (m_kind == Inserted)
        removeObjects();
    else
        restoreObjects();
}

void ZRTextObjectUndoItem::redo()
{
    if (m_kind == Inserted)
        restoreObjects();
    else
        removeObjects();
}

void ZRTextObjectUndoItem::removeObjects()
{
    for (ZRTextObject* object : qAsConst(m_objects)) {
        // The editor may already have retired the object while following the change.
        if (!m_pTextEdit->documentObjects().contains(object))
            continue;
        if (QWidget* widget = object->widget())
            widget->hide();
        if (ZRMedia* media = object->media()) {
            media->decrementUsageCount();
            media->setChanged(true);
            // Another place of the card text that still shows the media keeps it active.
            if (media->usageCount() <= 0)
                media->setStatusValue(StatusRemoved);
        }
        m_pTextEdit->takeDocumentObject(object);
    }
}

void ZRTextObjectUndoItem::restoreObjects()
{
    for (ZRTextObject* object : qAsConst(m_objects)) {
        if (m_pTextEdit->documentObjects().contains(object))
            continue;
        if (ZRMedia* media = object->media()) {
            media->incrementUsageCount();
            media->setChanged(true);
            media->setStatusValue(StatusActive);
        }
        m_pTextEdit->returnDocumentObject(object);
    }
}
