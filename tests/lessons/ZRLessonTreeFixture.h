#pragma once

#include "ZRTestDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class ZRCategory;
class ZRFileCard;
class ZRLesson;
class ZRUser;

// The content of a signed-in user in a real enciphered database opened through the
// facade: categories and lesson trees built in memory and stored through the facade,
// read back with plain SQL, and failures forced by triggers.
class ZRLessonTreeFixture
{
public:
    ZRLessonTreeFixture();
    ~ZRLessonTreeFixture();

    // Opens a new database file; false with a warning when that fails.
    bool open();
    // Deletes the user's categories, empties the tables, the current selection and
    // the fixture's triggers, for the next test.
    bool reset();

    ZRUser& user() { return *m_pUser; }

    // A stored category of the user.
    ZRCategory* addCategory(const QString& title, bool bought = false, bool exam = false);
    // A stored lesson at the top of the category or below the parent lesson, with a
    // card count (not stored cards) and optionally as a media lesson of the type.
    ZRLesson* addLesson(ZRCategory* category, ZRLesson* parent, const QString& title, int cards = 0,
                        int mediaLessonType = 0);
    // A stored card of the lesson at the order id, appended to the lesson's cards, of the
    // card type and with these multiple-choice options (the one at `rightOption` right);
    // null with a warning when the store failed (the card then stays in the lesson).
    // Needs only the database the facade has open, not an open fixture.
    static ZRFileCard* addCard(ZRLesson* lesson, int orderId, const QString& questionHtml,
                               const QString& answerHtml, int type = 0,
                               const QStringList& options = QStringList(), int rightOption = -1);

    // One text per stored, not deleted lesson of the category, in stored order
    // (parent, then orderID): "title:orderID:parent title" ("-" at the top).
    QStringList storedLessons(int categoryId) const;
    QString storedTitle(int lessonId) const;
    int storedOrderId(int lessonId) const;
    int storedParent(int lessonId) const;
    // The lesson ids linked to the learn selection of the pair; empty without one.
    QList<int> storedSelection(int categoryId, int method) const;
    int learnSelectionCount() const;
    // Stores a learn selection of the pair with these lessons; its id.
    int storeSelection(int categoryId, int method, const QList<int>& lessonIds) const;

    // Lets every write of a lesson whose title is the text fail.
    bool failLessonWritesTitled(const QString& title);
    // Lets the look-up of a pair's learn selection fail while writes still work.
    bool failLearnSelectionLookUp();
    // Lets the loading of a learn selection's lessons fail while writes still work.
    bool failLearnSelectionLessonLoad();

    static bool exec(const QString& statement);
    static int scalar(const QString& statement);

private:
    ZRTestDatabase m_database;
    std::unique_ptr<ZRUser> m_pUser;
    // The table holding the learn-selection rows (renamed while its look-up fails).
    QString m_learnSelectionTable;
    // The schema was changed to force a failure: the next reset opens a new file.
    bool m_schemaChanged = false;
};
