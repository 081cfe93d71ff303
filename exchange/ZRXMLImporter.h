#pragma once

#include <QString>

class QFile;

// One local import of an XML exchange document, whole or not at all: the document is
// read (ZRXMLReader) and its objects and media are stored in one transaction of the user
// database (ZRDatabase::storeBusinessLogicListRecursive: categories for the user, lessons
// into the category, under lessonID when it is not 0). When reading loses content, the
// document holds no object, or the store fails, nothing is stored and the media files
// the reading copied into the media folder are removed again; failure() names the
// cause. The objects read are deleted afterwards in every case.
//
// GUI thread only (the reading runs nested event loops).
class ZRXMLImporter
{
public:
    explicit ZRXMLImporter(QFile* file);

    // The number of card texts the reader hands to its page at once.
    void setBatchSize(int texts) { m_batchSize = texts; }

    bool importInto(int userID, int categoryID, int lessonID = 0);
    QString failure() const { return m_failure; }
    // How many top-level objects (categories, lessons, cards) the last import stored.
    int storedObjects() const { return m_storedObjects; }
    // How many media it stored.
    int storedMedia() const { return m_storedMedia; }

private:
    QFile* m_pFile;
    QString m_failure;
    int m_batchSize = 200;
    int m_storedObjects = 0;
    int m_storedMedia = 0;
};
