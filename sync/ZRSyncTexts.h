#pragma once

#include <QString>

class ZRErrorObj;

// The learner's texts of a synchronisation that its parts share: the names of the object
// kinds and of the steps, and what a failed synchronisation tells the learner. A failure
// message says the truth: the server was not reachable, the connection broke, the server
// reported an error or answered what cannot be read, did not answer in time, or this
// computer could not read or store the data; and it names the step.
class ZRSyncTexts
{
public:
    // The product name the messages name.
    static QString productName();
    // The name of a ZRObjectType in the learner's language; empty only for no kind.
    static QString kindName(int kind);
    // The step a request of the operation belongs to ("download cards", "create lessons",
    // "report deleted objects"); "synchronisation" for any other.
    static QString stepName(int function);
    // The step of a kind in the download or the upload phase.
    static QString kindStepName(int kind, bool upload);
    // The failure of a request: the error the network or the server gave it.
    static QString failureMessage(const ZRErrorObj& error);
    // The server did not answer a request in time, or began to and did not finish.
    static QString timeoutMessage(int function, bool answerBegun, int minutes);
    // This computer could not read or store what a step needs.
    static QString localFailureMessage(const QString& step);
    // The learner stopped the synchronisation.
    static QString cancelledMessage();
    // The failure message of a phase whose current kind is the one given: the text
    // 6959 for ZRObjectTypeNone (no answer had come yet), else interruptedMessage().
    static QString kindMessage(int kind);
    // A synchronisation that stopped while the kind given was under way: the text 11641
    // with the kind's name and the product name; for a kind without a name (none had
    // begun yet) the text 32319, which names no area, never an empty one.
    static QString interruptedMessage(int kind);
    // The message of a synchronisation stopped by the account's used-up data volume.
    static QString quotaExceededMessage();
    // The message of a synchronisation stopped by the account's used-up number of cards.
    static QString filecardsExceededMessage();
};
