#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The drag format "application/lesson" of the lesson trees: a QDataStream (default
// version, big-endian, no header, no count) of one record per dragged row: the
// lesson's local id (32-bit signed), the row, the column (32-bit signed each) and
// the shown text (QString). The text is written for the reader's eyes only. A
// record names a lesson by its id, never by a memory address, so a reader looks the
// lesson up in a tree of its own and a foreign or stale drag finds nothing.
class ZRLessonDragData
{
public:
    struct Record
    {
        int lessonId = 0;
        int row = 0;
        int column = 0;
        QString text;
    };

    static QString mimeType();
    static QByteArray encode(const QList<Record>& records);
    // The complete records of the data; a broken or cut-off record and everything
    // after it are dropped.
    static QList<Record> decode(const QByteArray& data);
};
