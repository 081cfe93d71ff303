#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QFuture>
#include <QFutureWatcher>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QFile;
class ZRIODevice;

// Moves media files between the outside world and the media folder
// (ZRSettingsService::getMediaDirectory). An import transfer (mode 1) copies a plain file
// into the media folder, enciphering it on the way into an enciphered media file
// (storage/ZRIODevice); an export transfer (any other mode; the program uses 0) copies an
// enciphered media file out into a plain file. Beside the copies it knows which file
// suffixes make which kind of media. It needs no window: the importers and the exporter
// of the exchange use it as it stands, the media service of the pages (media/) adds the
// imports the learner chooses files for.
//
// A copy, in its calling order:
//   1. construct the transfer in the mode wanted (the wiring of its files follows that
//      mode for the transfer's life; setMode changes only the recorded mode);
//   2. openSourceAndTarget, catching its std::runtime_error: an import names the target
//      by the media's unique name (targetIsFullPath false), an export passes the full
//      path of the enciphered file as source and a full plain target path;
//   3. startCopyInBackground, which returns at once;
//   4. wait for signalFilesaved, or call waitForCopyToEnd, which waits in a local event
//      loop with a time limit.
// The copy runs on a worker of the global thread pool. It emits signalBytesTotal (import
// only) with the size of the source, signalBytesProcessed with the running count after
// every piece of 16384 bytes, and at its end, successful or not, signalFilesaved. A copy
// that fails emits signalCopyFailed with a message for the user just before
// signalFilesaved; lastCopySucceeded() and lastError() tell the same afterwards. The
// signals come from the worker and reach receivers on the GUI thread queued, in order.
// An import copy dims the main window while it runs (ZRMediaImportIndicator).
//
// What a copy guarantees:
// - the target appears whole or not at all: the copy writes a hidden file beside the
//   target, makes it durable and renames it over the target only when every byte is in;
//   a failure (the source cannot be read, the disk is full, no key, a damaged enciphered
//   file, a cancel) removes that file and leaves an earlier target untouched;
// - an import target is one plain file name inside the media folder
//   (ZRMediaCopyRules::isPlainFileName); a transfer without a media folder, or a name that
//   would leave the folder, makes openSourceAndTarget throw and nothing is written;
// - without usable key material for the signed-in user the enciphered side does not
//   open, so nothing is written under a key anyone could derive.
// - a change of the registration id (ZRDatabase::changeRegistrationID) while an import is
//   open or copying moves no media file and keeps the previous id stored, since the file
//   being written may have its key; the device reads such files with it and the next
//   opening of the database moves them all (ZRMediaKeyChange);
// - a transfer is never destroyed under its running copy: the destructor cancels the copy
//   and waits until the worker has left; opening the transfer again waits for the running
//   copy to end first.
//
// openTargetForData and writeDataInBlocks store bytes held in memory the same way, on the
// calling thread (import transfers only).
//
// Media types are the values of ZRMediaType. GUI thread for everything but the copy.
class ZRMediaTransfer : public QObject
{
    Q_OBJECT
public:
    enum Mode
    {
        ExportMode = 0,
        ImportMode = 1
    };
    // The plain bytes a copy moves at a time: one piece of an enciphered media file.
    static constexpr qint64 PieceSize = 16384;

    explicit ZRMediaTransfer(int mode, QObject* parent = nullptr);
    ~ZRMediaTransfer() override;

    // Opens the source read-only, names the target and opens the enciphered side (which
    // for an import empties nothing yet: it writes beside the target). Throws
    // std::runtime_error with a message for the user when the source cannot be opened
    // (text 11778 with the error in parentheses), when there is no media folder for a
    // target inside it, or when the target name is no plain file name; the message is
    // logged at ERROR and nothing is left open.
    void openSourceAndTarget(const QString& sourcePath, const QString& target,
                             bool targetIsFullPath);
    // Starts the copy of the transfer's mode on the global thread pool and returns at once.
    // Without an open made for it the copy fails (and reports so by its signals).
    void startCopyInBackground();
    // Waits in a local event loop until the running copy ends or the time runs out; true
    // when the copy ended and succeeded. A copy that outlives the wait is cancelled.
    bool waitForCopyToEnd(int timeoutMilliseconds);
    bool isCopyRunning() const;
    bool lastCopySucceeded() const;
    QString lastError() const;
    // The final path of the current target (the hidden file of a running copy aside).
    QString targetPath() const;

    // Keeps data and names the target mediaName in the media folder, then opens the
    // enciphered side; false, logged, for an export transfer, without a media folder or
    // for a name that is no plain file name.
    bool openTargetForData(const QByteArray& data, const QString& mediaName);
    // Stores the kept data through the enciphered device in pieces of 16384 bytes on the
    // calling thread, emitting the progress, signalCopyFailed on failure and
    // signalFilesaved; true when the file is in place.
    bool writeDataInBlocks();

    // A plain copy of the file to "<media folder>/<mediaName>" (an existing file is
    // replaced); false, with nothing left behind, when it cannot be made or mediaName
    // is no plain file name.
    bool copyIntoMediaFolder(const QString& sourcePath, const QString& mediaName) const;

    // Replaces the recorded mode; the wiring of files and device made at construction
    // stays. A copy whose mode does not fit the wiring fails.
    void setMode(int mode);
    int mode() const { return m_mode; }

    // The type of media a file suffix makes, compared without regard to case: the audio
    // list (3), "epub" (7), the video list (2), the document list (8), the first match
    // winning; no match: found false and mediaType unchanged.
    void getMediaTypeOfSuffix(bool& found, int& mediaType, const QString& suffix) const;
    // The suffix lists in the order of the file choosers' patterns (video, audio) and of
    // the attachment error message (documents).
    const QStringList& videoSuffixes() const { return m_videoSuffixes; }
    const QStringList& audioSuffixes() const { return m_audioSuffixes; }
    const QStringList& epubSuffixes() const { return m_epubSuffixes; }
    const QStringList& documentSuffixes() const { return m_documentSuffixes; }
    // The media folder, empty when there is none.
    const QString& mediaFolder() const { return m_mediaFolder; }

signals:
    void signalBytesProcessed(qint64 bytecount);
    void signalBytesTotal(qint64 bytesTotal);
    void signalCopyFailed(const QString& message);
    void signalFilesaved();

public slots:
    // Connected to the transfer's own signalFilesaved by the open operations; no effect.
    void slotFilesaved();
    // Asks the running copy to stop after its current piece; it then fails as cancelled.
    void cancelCopy();

private:
    // The two copies, on the worker thread.
    void processFileSourcePlain();
    void processFileSourceEncrypted();
    // Everything an open does before it names a new target: waits for the running copy,
    // drops a target left uncommitted and closes the files.
    void prepareOpen();
    // The final path for a target, or an empty path with the user message in failure.
    QString resolveTarget(const QString& target, bool targetIsFullPath, QString& failure) const;
    // Names the target file with a hidden file beside the final path.
    void nameTarget(const QString& finalPath);
    // Makes the written target durable, closes the files and renames it into place; false
    // with the user message in failure.
    bool commitTarget(QString& failure);
    // Closes the files and removes an uncommitted target file.
    void discardTarget();
    void closeFiles();
    // Ends a copy: commits the target when failure is empty (a failing commit becomes the
    // failure), discards it otherwise, then records the outcome and emits the failure (when
    // any) and signalFilesaved.
    void finishCopy(QString failure);
    // The user message of a failing enciphered side, by the device's reason.
    QString deviceFailure(const QString& name, bool writing) const;
    // Whether the copy on its worker may open the enciphered side again (it is closed and
    // its cipher exists).
    bool mayRetryDeviceOpen() const;
    // An import counts itself as a writer of an enciphered media file from its open until
    // its copy ends (ZRMediaKeyChange::beginWrite), so a change of the registration id
    // meanwhile leaves the previous key stored for the file it writes.
    void beginKeyedWrite();
    void endKeyedWrite();
    // Reads up to one piece from the plain stream; -1 on a read error.
    qint64 readPiece(char* buffer);

    // Source and target files; the enciphered device owns one of them (the target of an
    // import, the source of an export), m_pPlainFile the other.
    QFile* m_pSourceFile = nullptr;
    QFile* m_pTargetFile = nullptr;
    std::unique_ptr<QFile> m_pPlainFile;
    std::unique_ptr<ZRIODevice> m_pDevice;
    QDataStream m_plainStream;
    QByteArray m_dataToStore;
    QFuture<void> m_future;
    std::unique_ptr<QFutureWatcher<void>> m_pWatcher;
    int m_mode;
    bool m_importWiring;
    QString m_mediaFolder;
    QStringList m_videoSuffixes;
    QStringList m_audioSuffixes;
    QStringList m_epubSuffixes;
    QStringList m_documentSuffixes;

    // The target's final path and the name shown in messages (the source's file name for
    // an import, the target's for an export).
    QString m_finalTargetPath;
    QString m_displayName;
    // Whether an open prepared the files for the next copy, and whether the target file
    // was written but not yet renamed into place.
    bool m_opened = false;
    bool m_targetPending = false;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_keyedWrite{false};
    std::atomic<bool> m_succeeded{false};
    mutable QMutex m_outcomeMutex;
    QString m_lastError;
};
