#pragma once

#include <QFileDialog>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// What a file dialog was asked to show.
struct ZRFileDialogRequest
{
    enum Kind
    {
        Open,
        Save
    };
    Kind kind = Open;
    int key = 0;
    QString caption;
    // The folder the dialog started in, after the memory was applied.
    QString dir;
    QString filter;
    QString selectedFilter;
};

// Qt's static open and save file dialogs, each starting in the folder where the
// last dialog of the same kind of use (the key) picked a file, for the rest of the
// run; the first one of a key starts in the home folder. A dir given by the caller
// wins over the memory. A cancelled dialog (empty answer) leaves the memory as it
// was; any other answer makes its folder the key's folder, whether the file exists
// or not. The selected filter is only the filter shown first; options pass through.
//
// Test seam: setNextFileName() queues the answer of the next dialog, which then
// returns it at once without showing anything (an empty name answers as a cancel),
// and lastRequest() tells what the latest dialog, real or answered, was asked.
// GUI thread only.
class ZRFileDialogHandler : public QObject
{
    Q_OBJECT
public:
    enum FolderKey
    {
        ImportExportFiles = 0,
        MediaFiles = 1,
        LegalDocuments = 2
    };

    static QString getOpenFileName(int key, QString caption = QString(), QString dir = QString(),
                                   QString filter = QString(), QWidget* parent = nullptr,
                                   QString selectedFilter = QString(),
                                   QFileDialog::Options options = QFileDialog::Options());
    static QString getSaveFileName(int key, QString caption = QString(), QString dir = QString(),
                                   QString filter = QString(), QWidget* parent = nullptr,
                                   QString selectedFilter = QString(),
                                   QFileDialog::Options options = QFileDialog::Options());

    // Queued answers, first in first out; clearNextFileNames() drops those left.
    static void setNextFileName(const QString& path);
    static void clearNextFileNames();
    static int pendingFileNames();
    static ZRFileDialogRequest lastRequest();

private:
    ZRFileDialogHandler() = default;

    static QString run(ZRFileDialogRequest request, QWidget* parent, QFileDialog::Options options);
    // The folder last used under each key; empty at start-up.
    static QMap<int, QString>& lastDirectories();
};
