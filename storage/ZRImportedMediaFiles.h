#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The media files an import copies into the media folder before its rows are stored
// (the XML import). Until the import has committed they lie under a staged name that no
// media row holds: "." + "import-" + a token of the user database the import stores into
// + "-" + the media name. Once the rows are in, commit() gives each file its media name;
// an import that fails removes them (discard()).
//
// An import that was ended on the way leaves staged files behind; settle() deals with
// those of its database when the database opens again: a file whose media name a row of
// the database holds is given that name (the import had committed), any other is removed.
// Staged files of other databases (other learners share the media folder) stay for theirs.
class ZRImportedMediaFiles
{
public:
    // The staged name of a media file an import into the database copies.
    static QString stagedName(const QSqlDatabase& database, const QString& mediaName);
    // The media name of a staged name, empty for any other name.
    static QString mediaNameOf(const QString& stagedName);

    // Gives the staged files (full paths) their media names, replacing a file of that
    // name; true when every one is in place (a failure is logged and the rest go on).
    static bool commit(const QStringList& stagedPaths);
    // Removes the staged files.
    static void discard(const QStringList& stagedPaths);
    // Settles the staged files of the database in the media folder, as above; answers how
    // many were given their media names and how many removed.
    static void settle(const QSqlDatabase& database, const QString& mediaFolder,
                       int* committed = nullptr, int* removed = nullptr);
};
