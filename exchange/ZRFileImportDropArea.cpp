#include "ZRFileImportDropArea.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

ZRFileImportDropArea::ZRFileImportDropArea(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    clear();
}

void ZRFileImportDropArea::clear()
{
    emit changed();
}

void ZRFileImportDropArea::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
    emit changed(event->mimeData());
}

void ZRFileImportDropArea::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void ZRFileImportDropArea::dragLeaveEvent(QDragLeaveEvent* event)
{
    clear();
    event->accept();
}

void ZRFileImportDropArea::dropEvent(QDropEvent* event)
{
    const QMimeData* mimeData = event->mimeData();
    if (mimeData && mimeData->hasUrls() && !mimeData->urls().isEmpty()) {
        const QString path = mimeData->urls().constFirst().toLocalFile();
        const QFileInfo file(path);
        if (!path.isEmpty() && file.isReadable() && file.isFile()) {
            emit signalFileDropped(path);
        }
    }
    event->acceptProposedAction();
}
