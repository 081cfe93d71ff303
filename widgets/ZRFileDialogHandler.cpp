#include "ZRFileDialogHandler.h"

#include <QDir>
#include <QFileInfo>

namespace {
QStringList& nextFileNames()
{
    static QStringList names;
    return names;
}

ZRFileDialogRequest& latestRequest()
{
    static ZRFileDialogRequest request;
    return request;
}
} // namespace

QMap<int, QString>& ZRFileDialogHandler::lastDirectories()
{
    static QMap<int, QString> directories;
    return directories;
}

QString ZRFileDialogHandler::getOpenFileName(int key, QString caption, QString dir, QString filter,
                                             QWidget* parent, QString selectedFilter,
                                             QFileDialog::Options options)
{
    return run({ZRFileDialogRequest::Open, key, caption, dir, filter, selectedFilter}, parent,
               options);
}

QString ZRFileDialogHandler::getSaveFileName(int key, QString caption, QString dir, QString filter,
                                             QWidget* parent, QString selectedFilter,
                                             QFileDialog::Options options)
{
    return run({ZRFileDialogRequest::Save, key, caption, dir, filter, selectedFilter}, parent,
               options);
}

QString ZRFileDialogHandler::run(ZRFileDialogRequest request, QWidget* parent,
                                 QFileDialog::Options options)
{
    if (request.dir.isEmpty()) {
        const QString remembered = lastDirectories()[request.key];
        request.dir = remembered.isEmpty() ? QDir::homePath() : remembered;
    }
    latestRequest() = request;

    QString chosen;
    if (!nextFileNames().isEmpty()) {
        chosen = nextFileNames().takeFirst();
    } else {
        // Qt reports the filter the user ended with; our callers do not take it.
        QString selectedFilter = request.selectedFilter;
        chosen = request.kind == ZRFileDialogRequest::Open
                     ? QFileDialog::getOpenFileName(parent, request.caption, request.dir,
                                                    request.filter, &selectedFilter, options)
                     : QFileDialog::getSaveFileName(parent, request.caption, request.dir,
                                                    request.filter, &selectedFilter, options);
    }

    const QString folder = chosen.isEmpty() ? QString() : QFileInfo(chosen).path();
    if (!folder.isEmpty()) {
        lastDirectories()[request.key] = folder;
    }
    return chosen;
}

void ZRFileDialogHandler::setNextFileName(const QString& path)
{
    nextFileNames().append(path);
}

void ZRFileDialogHandler::clearNextFileNames()
{
    nextFileNames().clear();
}

int ZRFileDialogHandler::pendingFileNames()
{
    return nextFileNames().size();
}

ZRFileDialogRequest ZRFileDialogHandler::lastRequest()
{
    return latestRequest();
}
