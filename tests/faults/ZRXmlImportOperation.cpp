#include "ZRXmlImportOperation.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFaultContent.h"
#include "ZRFaultEnvironment.h"
#include "ZRFaultSnapshot.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRXMLImporter.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

const QString kCategory = QStringLiteral("Languages");
const QString kImported = QStringLiteral("imported");
// The states prepare() keeps: 0 before any import, 1 after one, 2 after two.
const int kStates = 3;

QString sandboxFile(const QString& name)
{
    return QDir(qEnvironmentVariable("ZR_FAULT_SANDBOX")).filePath(name);
}

QString documentPath()
{
    return sandboxFile(QStringLiteral("cards.xml"));
}

QString statePath(int state)
{
    return sandboxFile(QStringLiteral("xml-import-state-%1.txt").arg(state));
}

QString cdata(const QString& html)
{
    return QStringLiteral("<![CDATA[<p>%1</p>]]>").arg(html);
}

// Two text cards, a multiple-choice card and a cloze card in turn.
QByteArray documentContent()
{
    QString cards;
    for (int i = 0; i < ZRXmlImportOperation::kCards; ++i) {
        const QString order = QString::number(i);
        switch (i % 4) {
        case 2:
            cards += QStringLiteral("<Multiplechoicefilecard orderID=\"%1\"><Question>%2</Question>"
                                    "<MCAnswers>")
                         .arg(order, cdata(QStringLiteral("Welche Form passt zu %1?").arg(i)));
            for (int option = 0; option < 3; ++option) {
                cards += QStringLiteral("<MCAnswer correct=\"%1\"><Answer>%2</Answer>"
                                        "<Explanation>%3</Explanation></MCAnswer>")
                             .arg(option == 0 ? QStringLiteral("true") : QStringLiteral("false"),
                                  cdata(QStringLiteral("Form %1.%2").arg(i).arg(option)),
                                  cdata(QStringLiteral("weil %1").arg(option)));
            }
            cards += QStringLiteral("</MCAnswers><Crib>%1</Crib></Multiplechoicefilecard>")
                         .arg(cdata(QStringLiteral("Denk an die Endung")));
            break;
        case 3:
            cards += QStringLiteral("<Clozefilecard orderID=\"%1\" displayType=\"ORDER\" "
                                    "pretendPossibleAnswers=\"false\" casesensitive=\"true\">"
                                    "<Answer>%2</Answer><Crib>%3</Crib><InputAnswers>"
                                    "<InputAnswer answer=\"Haus\" uuid=\"gap-%1-0\" orderID=\"0\"/>"
                                    "<InputAnswer answer=\"alt\" uuid=\"gap-%1-1\" orderID=\"1\"/>"
                                    "</InputAnswers></Clozefilecard>")
                         .arg(order, cdata(QStringLiteral("Das Haus %1 ist alt").arg(i)),
                              cdata(QStringLiteral("zwei L&uuml;cken")));
            break;
        default:
            cards += QStringLiteral("<Textfilecard orderID=\"%1\"><Question>%2</Question>"
                                    "<Answer>%3</Answer><Crib>%4</Crib></Textfilecard>")
                         .arg(order,
                              cdata(QStringLiteral("Frage %1: Gr&uuml;&szlig;e aus <b>%2</b>")
                                        .arg(i)
                                        .arg(i % 97)),
                              cdata(QStringLiteral("Antwort %1").arg(i)),
                              cdata(QStringLiteral("Hinweis %1").arg(i)));
            break;
        }
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZRXML><Lesson "
                          "title=\"Wortschatz\" orderID=\"0\" mediaType=\"false\">%1</Lesson>"
                          "</ZRXML>\n")
        .arg(cards)
        .toUtf8();
}

ZRFaultSnapshot snapshot()
{
    return ZRFaultSnapshot::of(ZRFaultEnvironment::connection(),
                               {QStringLiteral("sqlite_sequence")}, {});
}

bool writeState(int state, const ZRFaultSnapshot& rows)
{
    QFile file(statePath(state));
    return rows.isValid() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(rows.toLines().join(QLatin1Char('\n')).toUtf8()) >= 0;
}

ZRFaultSnapshot readState(int state)
{
    QFile file(statePath(state));
    if (!file.open(QIODevice::ReadOnly)) {
        return ZRFaultSnapshot();
    }
    return ZRFaultSnapshot::fromLines(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')));
}

} // namespace

QStringList ZRXmlImportOperation::steps() const
{
    return {kImported};
}

bool ZRXmlImportOperation::import()
{
    const int categoryId = ZRFaultContent::category(kCategory);
    if (categoryId <= 0) {
        return false;
    }
    QFile file(documentPath());
    ZRXMLImporter importer(&file);
    const bool imported = importer.importInto(1, categoryId);
    if (!imported) {
        ZRLogger::instance()->error(QStringLiteral("the XML import failed: ") + importer.failure());
    }
    return imported;
}

bool ZRXmlImportOperation::prepare(ZRFaultEnvironment& env)
{
    if (!createLearnerDatabase(env)) {
        return false;
    }
    // A lesson of the learner's that no import may touch.
    const int categoryId = ZRFaultContent::category(kCategory);
    std::unique_ptr<ZRLesson> kept(
        ZRFaultContent::lessonWithCards(QStringLiteral("Kept"), 40, QStringLiteral("kept")));
    bool prepared = categoryId > 0 && ZRFaultContent::storeTree(*kept, categoryId);
    env.close();
    QFile document(documentPath());
    prepared =
        prepared && document.open(QIODevice::WriteOnly) && document.write(documentContent()) > 0;
    document.close();

    // The states, on a copy of the database as it is now.
    const QString copy = sandboxFile(QStringLiteral("reference.zdb"));
    QFile::remove(copy);
    if (!prepared || !QFile::copy(env.databasePath(), copy) ||
        !env.openFile(copy, env.keyMaterial())) {
        return false;
    }
    for (int state = 0; prepared && state < kStates; ++state) {
        prepared = (state == 0 || import()) && writeState(state, snapshot());
    }
    env.close();
    QFile::remove(copy);
    return prepared;
}

bool ZRXmlImportOperation::run(ZRFaultEnvironment& env, int round)
{
    Q_UNUSED(round)
    if (!openLearnerDatabase(env)) {
        return false;
    }
    const bool imported = import();
    if (imported) {
        env.acknowledge(kImported);
    }
    env.close();
    return imported;
}

void ZRXmlImportOperation::check(ZRFaultEnvironment& env, int round,
                                 const QStringList& acknowledged)
{
    using Finding = ZRFaultEnvironment::Finding;
    QList<ZRFaultSnapshot> states;
    for (int state = 0; state < kStates; ++state) {
        states.append(readState(state));
        if (!states.last().isValid()) {
            env.fail(Finding::Other,
                     QStringLiteral("the prepared state %1 does not read").arg(state));
            return;
        }
    }
    // The state the round found, and the one an undisturbed import makes of it.
    if (!env.openReferenceCopy()) {
        return;
    }
    const ZRFaultSnapshot found = snapshot();
    env.close();
    const int before = states.indexOf(found);
    if (before < 0 || before + 1 >= kStates) {
        env.fail(Finding::Other,
                 QStringLiteral("round %1 found no state of the prepared ones; nearest: %2")
                     .arg(round)
                     .arg(found.differenceFrom(states.at(qBound(0, round - 1, kStates - 1)))));
        return;
    }
    const ZRFaultSnapshot& after = states.at(before + 1);

    ZRFaultSnapshot observed;
    if (!env.observeAsProgram(snapshot, &observed)) {
        return;
    }
    env.keepState(QStringLiteral("%1-observed").arg(round), observed.toReadableLines());
    env.keepState(QStringLiteral("%1-after").arg(round), after.toReadableLines());
    if (observed == after) {
        return;
    }
    if (observed != found) {
        const QString toBefore = observed.differenceFrom(found);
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
