#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

class ZROpenSslAes;

// Moves a user's enciphered media files (storage/ZRMediaFileFormat.h) from the key of the
// previous registration id to the key of the current one: the step of a change of the id
// (ZRDatabase::changeRegistrationID) that keeps every media file readable, and that lets
// pass-through uploads hand the server files under the key it expects.
//
// Which files: those the media rows of the user's database name (every kind but
// attachments, which lie plain in the media folder) and that exist in the media folder. Each of
// them:
// - deciphers whole under the previous key (every block checked): written anew under the
//   new key into a hidden file beside it, made durable and renamed over it, so whatever
//   point the process stops at the file lies whole under one key or the other;
// - reads under the new key: left alone (moved by an earlier run);
// - anything else (plain, damaged, another key): left alone and logged.
// The order of the first two tests matters only for a file whose content is a single
// short piece (under 16384 bytes), which carries no more than its padding as a check and
// so, about once in 255 files, looks right under a wrong key as well. A change that runs
// from its start finds every file under the previous key and tests that key first; a run
// that completes an interrupted change tests the new key first, since enciphering a moved
// file a second time could not be undone.
class ZRMediaKeyChange
{
public:
    enum class FileOutcome
    {
        Moved,
        AlreadyNew,
        NotUnderPreviousKey,
        Failed // it deciphers under the previous key but could not be written anew
    };

    enum class Order
    {
        PreviousKeyFirst, // a change from its start
        NewKeyFirst       // completing an interrupted change
    };

    // Moves every file named by the database's media rows. True when no file is left
    // under the previous key; false when one could not be written or the names could not
    // be read (logged), so the caller keeps the previous id for the next try. Key material
    // that cannot key a file as the previous one means there is nothing to move.
    static bool moveToNewKey(const QSqlDatabase& database, const QByteArray& previousKeyMaterial,
                             const QByteArray& newKeyMaterial, Order order);
    // One file, as above.
    static FileOutcome moveFile(const QString& path, ZROpenSslAes& previous, ZROpenSslAes& next,
                                Order order);

    // Writers of enciphered media files that work beside the GUI thread (the media
    // service's imports) count themselves from before their device takes its key until
    // the file lies in place or is dropped. While one is under way moveToNewKey moves
    // nothing and answers false (logged): the file being written may have the previous
    // key, so that key stays stored, the media file device reads with it, and the next
    // opening of the database moves every file, that one included. Any thread.
    static void beginWrite();
    static void endWrite();
    static int writesUnderWay();
};
