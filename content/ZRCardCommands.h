#pragma once

#include "ZRCommandResult.h"
#include "ZRLearningMethod.h"

#include <QList>

class ZRFileCard;
class ZRFilecardUserdataNote;
class ZRLesson;

// What the lessons page changes on cards. Each method is one share of work on the user
// database under one transaction guard: it lands whole and answers done(), or nothing of
// it reaches the database, the objects it was handed are as they were before the call,
// and the answer carries the message the page shows. The lists the page keeps (a
// lesson's cards) change only after the work landed, so a failure never leaves a list
// that disagrees with the database. Every command that landed announces it once through
// ZRContentChanges.
class ZRCardCommands
{
public:
    // Puts the cards into the box (1 to 6) of the learning method. A card that has no
    // record of the method is left out. A card going to box 1 of the random method is
    // switched off there; a card never learned counts as learned now.
    static ZRCommandResult moveCardsToBox(const QList<ZRFileCard*>& cards, ZRLearningMethod method,
                                          int box);

    // Puts every stored card of the lesson, and of its sub-lessons at any depth when
    // withSublessons, into the box of the learning method, and switches off the cards
    // going to box 1 of the random method. Works on the stored cards only: the page
    // reloads what it shows once this landed.
    static ZRCommandResult moveLessonCardsToBox(const ZRLesson& lesson, bool withSublessons,
                                                ZRLearningMethod method, int box);

    // Moves the cards, all of the source lesson, behind the cards of the target lesson
    // (the first of the list last); the cards left in the source keep their places.
    // Once it landed the cards have left the source's list and the target counts them;
    // the target loads its cards anew when next shown.
    static ZRCommandResult moveCardsToLesson(const QList<ZRFileCard*>& cards, ZRLesson& source,
                                             ZRLesson& target);

    // Stores a copy of each source card (texts, options, gaps, user data and media) in
    // the lesson, in the order given, at the position of the lesson's card list, and
    // renumbers the lesson's cards. Once it landed the copies are in the lesson's list
    // and in `pasted`; when it fails no copy is stored or kept and the list is as it was.
    static ZRCommandResult pasteCards(const QList<ZRFileCard*>& sources, ZRLesson& lesson,
                                      int position, QList<ZRFileCard*>& pasted);

    // Stores the new card (never stored: id 0) with its user data at its place in
    // `order`, the lesson's cards as the table lists them with the new card among them;
    // the cards whose place had to change for it are stored too. When it fails the card
    // is new again and every card keeps its place. The lists are the caller's to change.
    static ZRCommandResult addCard(ZRFileCard& card, const QList<ZRFileCard*>& order, int lessonId);

    // Deletes the cards, with their user data and notes (marked deleted for the next
    // synchronisation). The cards stay in the lists for the caller to take out once
    // this landed.
    static ZRCommandResult deleteCards(const QList<ZRFileCard*>& cards);

    // Gives the cards, in the order of the list, places that keep that order, and
    // stores (stamps changed) only those whose place had to change. When it fails the
    // cards keep the places and changed flags they had.
    static ZRCommandResult storeCardOrder(const QList<ZRFileCard*>& order, int lessonId);

    // Marks the card a favourite or not and stores its user data; when that fails the
    // mark is as it was.
    static ZRCommandResult setFavourite(ZRFileCard& card, bool favourite);

    // Stores the card with what the editor changed of it (texts, type, options, gaps,
    // media). When it fails the card keeps the edits in memory, for the editor to show
    // and store again.
    static ZRCommandResult storeEditedCard(ZRFileCard& card);

    // Deletes a medium the editor took out of a card's fields.
    static ZRCommandResult deleteMedia(int mediaId);

    // Gives the card a new, empty note and stores it, with the card's user data first
    // when that was never stored. Once it landed `note` is the card's new note; when it
    // fails the card has no new note and `note` is null.
    static ZRCommandResult addNote(ZRFileCard& card, ZRFilecardUserdataNote*& note);

    // Gives the note the text and stores it; when that fails the note keeps its text.
    static ZRCommandResult storeNoteText(ZRFilecardUserdataNote& note, const QString& text);
};
