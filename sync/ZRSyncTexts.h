#pragma once

#include <QString>

// The learner's texts of a synchronisation that both phases share: the name of an object
// kind and the message of a phase that ended while a kind was under way.
class ZRSyncTexts
{
public:
    // The product name the messages name.
    static QString productName();
    // The name of a ZRObjectType in the learner's language; empty for the kinds that
    // have none (card user data, notes, no kind).
    static QString kindName(int kind);
    // The failure message of a phase whose current kind is the one given: the text
    // 6959 for ZRObjectTypeNone (no answer had come yet), else the text 11641 with the
    // kind's name and the product name.
    static QString kindMessage(int kind);
    // The message of a synchronisation stopped by the account's used-up data volume.
    static QString quotaExceededMessage();
    // The message of a synchronisation stopped by the account's used-up number of cards.
    static QString filecardsExceededMessage();
};
