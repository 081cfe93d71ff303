#pragma once

#include <QList>
#include <QString>

class ZRFileCard;

// The program's own card clipboard: the local ids of the cards copied in the card
// table, in copy order, until they are pasted. A paste loads the cards from storage
// again, so it copies their stored state at paste time. The ids belong to the database
// of the user who copied them: when another user is signed in, the clipboard forgets
// them before it answers anything. One instance for the run; GUI thread only.
class ZRFileCardClipboard
{
public:
    static ZRFileCardClipboard* instance();
    static void deleteInstance();

    explicit ZRFileCardClipboard(int unused = 0);

    bool isEmpty();
    void clear();
    void addFileCard(const ZRFileCard* card);
    void removeFileCard(const ZRFileCard* card);
    QList<int> fileCardIds();
    // Video (2) and streaming video (6) are not copied with a card.
    static bool isNonCopyableMediaType(int type);
    // Appends a new card without parent per held id that still loads, in order; ids
    // whose card is gone are dropped from the clipboard. The caller owns the cards.
    void loadFilecards(QList<ZRFileCard*>& out);

private:
    // Forgets the ids when they were copied for another user than the signed-in one.
    void forgetIdsOfAnotherUser();
    static QString signedInUser();

    QList<int> m_fileCardIds;
    QString m_owner;
};
