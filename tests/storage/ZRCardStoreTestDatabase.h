#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class ZRDatabase;
class ZRLesson;

// A fresh enciphered user database opened through the facade's own opening path,
// for the card store tests, with a few helpers that write fixture rows directly.
class ZRCardStoreTestDatabase
{
public:
    ZRCardStoreTestDatabase();
    ~ZRCardStoreTestDatabase();

    // Creates, keys and brings the schema of a new database file up to date.
    bool open();
    void close();
    QString filePath() const { return m_filePath; }

    ZRDatabase* database() const;
    QSqlDatabase connection() const;

    // Empties every content and progress table.
    bool clearContent();
    bool addLesson(int id, int categoryId, qlonglong exam, qlonglong cloudId = 0);
    bool addCard(int id, int lessonId, qlonglong cloudId);
    void setLastLearned(int cardId, int method, const QDateTime& time);
    // Makes the lesson with that id the selected one; -1 selects none.
    void selectLesson(int id);

    // The text of the program's log file so far.
    QString logText() const;

private:
    bool exec(const QString& statement);

    QTemporaryDir m_dir;
    QString m_filePath;
    std::unique_ptr<ZRLesson> m_pSelectedLesson;
};
