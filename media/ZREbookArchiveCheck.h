#pragma once

#include <QByteArray>
#include <QString>

// What an EPUB book (a zip archive) holds once inflated, checked before the reader's page
// gets it: the page inflates every entry it opens in its own process, and a small file can
// inflate to gigabytes. The archive's central directory is read as a zip reader reads it,
// and every entry is inflated for real (nothing is kept), so sizes the archive claims do
// not count, only what comes out. An entry must stay within the entry limit and all
// entries together within the total limit; the check stops at the first entry that does
// not. An archive whose directory or entries cannot be read (or that uses a method other
// than stored or deflated) is damaged.
class ZREbookArchiveCheck
{
public:
    // The limits the reader uses: 64 MiB for one entry, 256 MiB for the whole book.
    static constexpr qint64 kEntryLimit = 64 * 1024 * 1024;
    static constexpr qint64 kTotalLimit = 256 * 1024 * 1024;

    enum class Outcome
    {
        Fine,
        EntryTooLarge,
        TotalTooLarge,
        Damaged
    };
    struct Result
    {
        Outcome outcome = Outcome::Damaged;
        // The entry that broke a limit or could not be read.
        QString entry;
        // The inflated bytes of the whole book (as far as the check went).
        qint64 total = 0;
    };

    static Result check(const QByteArray& book, qint64 entryLimit = kEntryLimit,
                        qint64 totalLimit = kTotalLimit);
};
