#include "ZRCsvImportOperation.h"

#include "ZRCategory.h"
#include "ZRCsvFileImporter.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRException.h"
#include "ZRFaultContent.h"
#include "ZRFaultEnvironment.h"
#include "ZRFaultSnapshot.h"
#include "ZRLesson.h"

#include <QDir>
#include <QFile>
#include <QFont>

#include <memory>

namespace {

const QString kCategory = QStringLiteral("Languages");
const QString kImported = QStringLiteral("imported");

// The file lies in the sandbox, so every point reads its own copy.
QString filePath()
{
    return QDir(qEnvironmentVariable("ZR_FAULT_SANDBOX")).filePath(QStringLiteral("cards.csv"));
}

// Every fifth record a multiple-choice card with one right and two wrong options, each
// with its explanation; the others text cards with a crib.
QByteArray fileContent()
{
    QByteArray content;
    for (int i = 0; i < ZRCsvImportOperation::kRecords; ++i) {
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

ZRFaultSnapshot snapshot()
{
    return ZRFaultSnapshot::of(ZRFaultEnvironment::connection(),
                               {QStringLiteral("sqlite_sequence")}, {});
}

} // namespace

QStringList ZRCsvImportOperation::steps() const
{
    return {kImported};
}

bool ZRCsvImportOperation::prepare(ZRFaultEnvironment& env)
{
    if (!createLearnerDatabase(env)) {
        return false;
    }
    // A lesson of the learner's that no import may touch.
    const int categoryId = ZRFaultContent::category(kCategory);
    std::unique_ptr<ZRLesson> kept(
        ZRFaultContent::lessonWithCards(QStringLiteral("Kept"), 40, QStringLiteral("kept")));
    const bool stored = categoryId > 0 && ZRFaultContent::storeTree(*kept, categoryId);
    env.close();
    QFile file(filePath());
    return stored && file.open(QIODevice::WriteOnly) && file.write(fileContent()) > 0;
}

bool ZRCsvImportOperation::import(int round)
{
    const int categoryId = ZRFaultContent::category(kCategory);
    if (categoryId <= 0) {
        return false;
    }
    ZRCategory category;
    category.setId(categoryId);
    category.setTitle(kCategory);
    QFile file(filePath());
    ZRCsvFileImporter importer(&file);
    importer.setDelimiter(QLatin1Char(';'));
    importer.setEncoding(QStringLiteral("UTF-8"));
    importer.setWithExplanations(true);
    importer.setFont(QFont(QStringLiteral("Arial"), 12));
    try {
        return importer.importLesson(&category, QStringLiteral("Import %1").arg(round));
    } catch (const ZRException&) {
        return false;
    }
}

bool ZRCsvImportOperation::run(ZRFaultEnvironment& env, int round)
{
    if (!openLearnerDatabase(env)) {
        return false;
    }
    const bool imported = import(round);
    if (imported) {
        env.acknowledge(kImported);
    }
    env.close();
    return imported;
}

void ZRCsvImportOperation::check(ZRFaultEnvironment& env, int round,
                                 const QStringList& acknowledged)
{
    using Finding = ZRFaultEnvironment::Finding;
    // The database before and after an undisturbed import, on a copy as the round found it.
    if (!env.openReferenceCopy()) {
        return;
    }
    const ZRFaultSnapshot before = snapshot();
    const bool referenceDone = import(round);
    const ZRFaultSnapshot after = snapshot();
    env.close();
    if (!referenceDone || !before.isValid() || !after.isValid()) {
        env.fail(Finding::Other, QStringLiteral("the undisturbed import on a copy failed"));
        return;
    }

    ZRFaultSnapshot observed;
    if (!env.observeAsProgram(snapshot, &observed)) {
        return;
    }
    env.keepState(QStringLiteral("%1-observed").arg(round), observed.toReadableLines());
    env.keepState(QStringLiteral("%1-after").arg(round), after.toReadableLines());
    if (observed == after) {
        return;
    }
    if (observed != before) {
        const QString toBefore = observed.differenceFrom(before);
        const QString toAfter = observed.differenceFrom(after);
        env.fail(Finding::Half,
                 QStringLiteral("the database holds part of the import; nearest: %1")
                     .arg(toBefore.size() <= toAfter.size()
                              ? QStringLiteral("before it, differing by ") + toBefore
                              : QStringLiteral("after it, differing by ") + toAfter));
    } else if (acknowledged.contains(kImported)) {
        env.fail(Finding::Lost,
                 QStringLiteral("the import was acknowledged, but the lesson is not there"));
    }
}
