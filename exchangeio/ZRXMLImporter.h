#pragma once

#include <QString>

#include <functional>

class QFile;

// One local import of an XML exchange document, whole or not at all: the document is
// read (ZRXMLReader) and its objects and media are stored in one transaction of the user
// database (ZRDatabase::storeBusinessLogicListRecursive: categories for the user, lessons
// into the category, under lessonID when it is not 0). When reading loses content (a
// media lesson's medium among it), the document holds no object, or the store fails,
// nothing is stored and the media files the reading copied into the media folder are
// removed again; failure() names the cause. The copied files carry names no row holds
// until the store has committed (ZRImportedMediaFiles). The objects read are deleted
// afterwards in every case.
//
// The progress handler, when set, hears the reader's progress (cards whose texts are read,
// of all cards of the document). GUI thread only (the reading runs nested event loops).
class ZRXMLImporter
{
public:
    explicit ZRXMLImporter(QFile* file);

    // The number of card texts the reader hands to its page at once.
    void setBatchSize(int texts) { m_batchSize = texts; }
    using ProgressHandler = std::function<void(int cardsDone, int cardsTotal)>;
    void setProgressHandler(ProgressHandler handler) { m_progress = std::move(handler); }

    bool importInto(int userID, int categoryID, int lessonID = 0);
    QString failure() const { return m_failure; }
    // The media lesson's medium that failed the import, as the document wrote its name;
    // empty when the import did not fail on one.
    QString failedMedium() const { return m_failedMedium; }
    // How many top-level objects (categories, lessons, cards) the last import stored.
    int storedObjects() const { return m_storedObjects; }
    // How many media it stored.
    int storedMedia() const { return m_storedMedia; }

private:
    QFile* m_pFile;
    QString m_failure;
    QString m_failedMedium;
    ProgressHandler m_progress;
    int m_batchSize = 200;
    int m_storedObjects = 0;
    int m_storedMedia = 0;
};
