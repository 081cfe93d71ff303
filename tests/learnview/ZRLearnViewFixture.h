#pragma once

#include "ZRLearningFixture.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class ZRCategory;
class ZRFileCard;
class ZRLesson;
class ZRUser;

// The user database of the learning page's tests: a new enciphered file with the default
// learning options, and categories, lessons and cards of every type stored through the
// facade as the card editor stores them (editor-form texts, options, gaps, media).
class ZRLearnViewFixture
{
public:
    ZRLearnViewFixture();
    ~ZRLearnViewFixture();

    bool open();
    void close();
    // Empties the content, the answers and the history and puts the default options back.
    bool reset();

    // Removes every lesson with its cards, learn selections and answers; the categories
    // stay.
    static bool clearLessons();

    ZRCategory* addCategory(const QString& title, bool bought = false);
    ZRLesson* addLesson(ZRCategory* category, const QString& title);

    ZRFileCard* addTextCard(ZRLesson* lesson, const QString& question, const QString& answer,
                            const QString& crib = QString());
    // Options as (text, right).
    ZRFileCard* addMultipleChoiceCard(ZRLesson* lesson, const QString& question,
                                      const QList<QPair<QString, bool>>& options);
    // A cloze text whose gaps are written "[answer]"; the gaps' answers become its input
    // items in their order. With chips the answers are offered for dragging.
    ZRFileCard* addClozeCard(ZRLesson* lesson, const QString& text, bool chips,
                             bool caseSensitive = false);
    // The paragraph content of a cloze text whose gaps are written "[answer]" (escaped text
    // and gap images); the gaps' answers become the card's input items in their order.
    static QString addClozeGaps(ZRFileCard* card, const QString& text);
    // A vocabulary card; with pictures it gets a question and an answer picture.
    ZRFileCard* addVocabularyCard(ZRLesson* lesson, const QString& question, const QString& answer,
                                  bool withPictures = false);

    // Ten cards of all four types in one lesson: three text cards, three multiple-choice
    // cards, two cloze cards (with and without chips) and two vocabulary cards.
    ZRLesson* addTenCards(ZRCategory* category);

    // Stores the learn selection of the category and method and answers what the lessons
    // page hands to the learning page: the lesson ids read back from the database.
    bool storeLearnSelection(ZRCategory* category, int method, const QList<int>& lessonIds);
    static QList<int> learnSelection(int categoryId, int method);

    static int answerCount();
    // The answers booked for a card, oldest first: true for right.
    static QList<bool> bookedAnswers(int cardId);
    static int rightAnswers(int cardId) { return bookedAnswers(cardId).count(true); }
    static int wrongAnswers(int cardId) { return bookedAnswers(cardId).count(false); }
    // The expected answer of a cloze card's gap.
    static QString gapAnswer(const ZRFileCard* card, const QString& gapId);
    // A small picture's PNG bytes.
    static QByteArray pictureBytes(const QColor& colour, int width = 60, int height = 40);

    ZRUser* user() const { return m_pUser.get(); }

private:
    ZRFileCard* storeCard(ZRLesson* lesson, ZRFileCard* card);

    ZRLearningFixture m_learning;
    std::unique_ptr<ZRUser> m_pUser;
};
