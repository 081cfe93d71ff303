#pragma once

#include <QObject>
#include <QTextObjectInterface>

// The document layout's handler of image characters. For an object character it
// reports the object's size and, when drawing, places the object's overlay instead
// of painting; a plain picture character takes its ImageWidth by ImageHeight and
// shows nothing.
class ZRTextObjectInterface : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument* document, int posInDocument,
                         const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document,
                    int posInDocument, const QTextFormat& format) override;
};
