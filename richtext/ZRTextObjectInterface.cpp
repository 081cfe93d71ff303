#include "ZRTextObjectInterface.h"

#include "ZRTextObject.h"

#include <QTextDocument>

QSizeF ZRTextObjectInterface::intrinsicSize(QTextDocument* document, int, const QTextFormat& format)
{
    if (ZRTextObject* object = ZRTextObject::fromFormat(format)) {
        QSizeF size(object->size());
        // No wider than a line: a wider object would push the text sideways.
        // The cursor keeps a pixel beside the object.
        const qreal line =
            document ? document->textWidth() - 2 * document->documentMargin() - 2 : 0;
        if (object->followsLineWidth() && line > 0 && size.width() > line)
            size.setWidth(line);
        return size;
    }
    return QSizeF(format.doubleProperty(QTextFormat::ImageWidth),
                  format.doubleProperty(QTextFormat::ImageHeight));
}

void ZRTextObjectInterface::drawObject(QPainter*, const QRectF& rect, QTextDocument*,
                                       int posInDocument, const QTextFormat& format)
{
    if (ZRTextObject* object = ZRTextObject::fromFormat(format))
        object->place(rect, posInDocument);
}
