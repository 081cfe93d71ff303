#pragma once

#include "ZRUpgradeNotice.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <memory>

class ZRDatabase;
class ZRLesson;

// The user database of the storage tests: a new enciphered file in a temporary folder,
// opened, created and brought up to date through the facade's own opening path, as the
// login does for a new user, on the connection every DAO uses.
class ZRTestDatabase
{
public:
    // Well-formed key material for files whose key does not matter to the test.
    static const QString kKeyMaterial;

    ZRTestDatabase();
    ~ZRTestDatabase();

    // Opens a new file (each call a file of its own); false, with a warning, when the
    // opening fails or the file is not enciphered.
    bool open(const QString& keyMaterial = kKeyMaterial);
    void close();
    const QString& filePath() const { return m_filePath; }

    // The facade, which the opening installed as the entity store.
    static ZRDatabase* database();
    static QString connectionName();
    static QSqlDatabase connection();

    // Empties every content and progress table and selects no lesson.
    static bool clearContent();
    // Fixture rows written directly, past the DAOs.
    static bool addLesson(int id, int categoryId, qlonglong exam, qlonglong cloudId = 0);
    static bool addCard(int id, int lessonId, qlonglong cloudId);
    static bool setLastLearned(int cardId, int method, const QDateTime& time);
    // The long-time intervals of boxes 1 to 6 stored through the facade (by default
    // those of a new database); false when a store failed.
    static bool storeBoxDays(const std::array<int, 6>& days = {1, 3, 10, 30, 50, 80});
    // Makes a lesson with that id the selected one; -1 selects none.
    void selectLesson(int id);

    // The first 16 bytes of a file: "SQLite format 3" for a plain one.
    static QByteArray fileHeader(const QString& path);
    // Runs the sqlcipher shell on a file; its standard output, or a text beginning with
    // "ERROR" when it failed.
    static QString shell(const QString& path, const QString& script);

private:
    QTemporaryDir m_dir;
    int m_fileNumber = 0;
    QString m_filePath;
    std::unique_ptr<ZRLesson> m_pSelectedLesson;
};

// An upgrade notice that records what it was asked to show.
class ZRRecordingUpgradeNotice : public ZRUpgradeNotice
{
public:
    void show(const QString& text) override
    {
        ++shown;
        lastText = text;
        open = true;
    }
    void close() override
    {
        ++closed;
        open = false;
    }
    int shown = 0;
    int closed = 0;
    bool open = false;
    QString lastText;
};
