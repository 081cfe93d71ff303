#include "ZRCsvImportOperation.h"

#include "ZRCategory.h"
#include "ZRCsvFileImporter.h"
#include "ZRException.h"
#include "ZRFaultEnvironment.h"
#include "ZRLogger.h"

#include <QFile>
#include <QFont>

namespace {

// Read by every point, written by none.
QString filePath()
{
    return ZRFaultEnvironment::preparedPath(QStringLiteral("cards.csv"));
}

// Every fifth record a multiple-choice card with one right and two wrong options, each
// with its explanation; the others text cards with a crib.
QByteArray fileContent()
{
    QByteArray content;
    for (int i = 0; i < ZRImportOperation::kCards; ++i) {
        const QString record =
            i % 5 == 4 ? QStringLiteral("Welche Form passt zu %1?;Denk an die Endung;1;2;"
                                        "Form %1 richtig;so heißt es;Form %1 falsch;zu kurz;"
                                        "Form %1 auch falsch;zu lang")
                             .arg(i)
                       : QStringLiteral("Frage %1: Grüße aus \"%2\";Antwort %1;Hinweis %1")
                             .arg(i)
                             .arg(i % 97);
        content += record.toUtf8() + "\r\n";
    }
    return content;
}

} // namespace

bool ZRCsvImportOperation::writeInput()
{
    QFile file(filePath());
    return file.open(QIODevice::WriteOnly) && file.write(fileContent()) > 0;
}

bool ZRCsvImportOperation::importInto(int categoryId)
{
    ZRCategory category;
    category.setId(categoryId);
    category.setTitle(QStringLiteral("Languages"));
    QFile file(filePath());
    ZRCsvFileImporter importer(&file);
    importer.setDelimiter(QLatin1Char(';'));
    importer.setEncoding(QStringLiteral("UTF-8"));
    importer.setWithExplanations(true);
    importer.setFont(QFont(QStringLiteral("Arial"), 12));
    try {
        return importer.importLesson(&category, QStringLiteral("Import"));
    } catch (const ZRException& e) {
        ZRLogger::instance()->error(QStringLiteral("the CSV import failed: ") +
                                    QString::fromUtf8(e.what()).trimmed());
        return false;
    }
}
