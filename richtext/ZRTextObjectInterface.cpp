#include "ZRTextObjectInterface.h"

#include "ZRTextObject.h"

QSizeF ZRTextObjectInterface::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    if (ZRTextObject* object = ZRTextObject::fromFormat(format))
        return QSizeF(object->size());
    return QSizeF(format.doubleProperty(QTextFormat::ImageWidth),
                  format.doubleProperty(QTextFormat::ImageHeight));
}

void ZRTextObjectInterface::drawObject(QPainter*, const QRectF& rect, QTextDocument*,
                                       int posInDocument, const QTextFormat& format)
{
    if (ZRTextObject* object = ZRTextObject::fromFormat(format))
        object->place(rect, posInDocument);
}
