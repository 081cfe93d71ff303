#include "ZRLessonDragData.h"

#include <QDataStream>

QString ZRLessonDragData::mimeType()
{
    return QStringLiteral("application/lesson");
}

QByteArray ZRLessonDragData::encode(const QList<Record>& records)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    for (const Record& record : records) {
        stream << qint32(record.lessonId) << qint32(record.row) << qint32(record.column)
               << record.text;
    }
    return data;
}

QList<ZRLessonDragData::Record> ZRLessonDragData::decode(const QByteArray& data)
{
    QList<Record> records;
    QDataStream stream(data);
    while (!stream.atEnd()) {
        qint32 lessonId = 0;
        qint32 row = 0;
        qint32 column = 0;
        QString text;
        stream >> lessonId >> row >> column >> text;
        if (stream.status() != QDataStream::Ok) {
            break;
        }
        records.append(Record{lessonId, row, column, text});
    }
    return records;
}
