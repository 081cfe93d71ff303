#pragma once

#include "ZRClozeLineEdit.h"
#include "ZRInputTextObject.h"
#include "ZRTextEdit.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QString>

#include <memory>

// The gaps of a cloze card on the learning page, for the tests and the screenshot
// program that fill them.
namespace ZRClozeGaps {

// The gaps of the edit, in document order.
inline QList<ZRInputTextObject*> gaps(ZRTextEdit* edit)
{
    QList<ZRInputTextObject*> found;
    for (ZRTextObject* object : edit->documentObjects()) {
        if (auto* gap = qobject_cast<ZRInputTextObject*>(object)) {
            found << gap;
        }
    }
    return found;
}

// Drops an answer chip's word onto the target, the way a finished drag delivers it.
inline void drop(QWidget* target, const QString& word)
{
    std::unique_ptr<QMimeData> data(ZRClozeLineEdit::createClozeMimeData(word));
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropEvent(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                         Qt::NoModifier);
    QApplication::sendEvent(target, &dropEvent);
}

} // namespace ZRClozeGaps
