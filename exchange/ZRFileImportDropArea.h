#pragma once

#include <QLabel>
#include <QString>

class QMimeData;

// A label that takes one dropped local file: dropping files emits signalFileDropped with
// the path of the first one when it is a readable regular file, and nothing otherwise (a
// folder, an unreadable or missing file, data without addresses). Every proposed drop
// action is accepted. changed tells what is dragged over the area, and nothing once the
// drag has left it or the area was cleared; the label's text stays as it is.
class ZRFileImportDropArea : public QLabel
{
    Q_OBJECT
public:
    explicit ZRFileImportDropArea(QWidget* parent = nullptr);

public slots:
    // Emits changed without data; the text is not touched.
    void clear();

signals:
    void changed(const QMimeData* mimeData = nullptr);
    void signalFileDropped(QString filename);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
