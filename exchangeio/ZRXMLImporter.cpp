#include "ZRXMLImporter.h"

#include "ZRBusinessLogicObject.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRMedia.h"
#include "ZRXMLReader.h"

#include <QFile>

ZRXMLImporter::ZRXMLImporter(QFile* file) : m_pFile(file) {}

bool ZRXMLImporter::importInto(int userID, int categoryID, int lessonID)
{
    m_failure.clear();
    m_failedMedium.clear();
    m_storedObjects = 0;
    m_storedMedia = 0;
    ZRXMLReader reader(m_pFile);
    reader.setBatchSize(m_batchSize);
    if (m_progress) {
        QObject::connect(&reader, &ZRXMLReader::signalProgress, m_progress);
    }
    QList<ZRBusinessLogicObject*> objects = reader.readAll();
    int media = 0;
    for (const ZRBusinessLogicObject* object : qAsConst(objects)) {
        media += qobject_cast<const ZRMedia*>(object) != nullptr ? 1 : 0;
    }
    if (reader.failed()) {
        m_failure = reader.failure();
    } else if (objects.size() == media) {
        m_failure = QStringLiteral("the document holds nothing to import");
    } else if (getDatabase() == nullptr || !getDatabase()->storeBusinessLogicListRecursive(
                                               objects, userID, categoryID, lessonID)) {
        m_failure = QStringLiteral("the import could not be stored");
    } else {
        m_storedObjects = objects.size() - media;
        m_storedMedia = media;
        // A file that keeps its staged name now is put in place by the next opening.
        reader.commitCopiedFiles();
    }
    m_failedMedium = reader.failedMedium();
    if (!m_failure.isEmpty()) {
        reader.removeCopiedFiles();
    }
    qDeleteAll(objects);
    return m_failure.isEmpty();
}
