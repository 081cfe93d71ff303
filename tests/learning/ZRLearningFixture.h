#pragma once

#include "ZRLearningOptions.h"
#include "ZRTestDatabase.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The user database of the learning tests: a new enciphered file with the default
// learning options, and cards written directly with their learning-method rows of the
// three methods and this computer's statistics row.
class ZRLearningFixture
{
public:
    // Opens the database; false when that failed.
    bool open();
    void close();
    // Empties every content and progress table and puts the default options back.
    bool reset();

    // This computer's hardware id, as the engines read it.
    static QString hardwareId();

    static bool addLesson(int id, qlonglong exam = 0);
    // A card of that type (FilecardType) with its three learning-method rows in the box,
    // last learned at that time (the epoch: never), and, unless told otherwise, this
    // computer's statistics row.
    static bool addCard(int id, int lessonId, int box = 1, const QDateTime& lastLearned = epoch(),
                        bool activated = false, bool withStatistics = true, int type = 0,
                        int orderId = 0);
    static bool addInputItem(int cardId, const QString& answer, const QString& uuid);
    static bool addOption(int cardId, const QString& answer);
    static bool setOption(const QString& key, const QString& value);
    static bool removeOption(const QString& key);

    // The stored box, activation flag and answer counts of a card.
    static int storedBox(int cardId, int method);
    static bool storedActivated(int cardId, int method);
    static int rightAnswers(int cardId);
    static int wrongAnswers(int cardId);

    // Makes every following statement on the table fail ("INSERT", "UPDATE").
    static bool failOn(const QString& table, const QString& operation);
    static bool stopFailing(const QString& table, const QString& operation);

    static QDateTime epoch() { return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC); }
    // A local time of the process's zone.
    static QDateTime local(const QString& isoText);

private:
    ZRTestDatabase m_database;
    ZRLearningDefaultOptionsWriter m_writer;
};
