#include "ZRXmlImportOperation.h"

#include "ZRFaultEnvironment.h"
#include "ZRLogger.h"
#include "ZRXMLImporter.h"

#include <QFile>

namespace {

// Read by every point, written by none.
QString documentPath()
{
    return ZRFaultEnvironment::preparedPath(QStringLiteral("cards.xml"));
}

QString cdata(const QString& html)
{
    return QStringLiteral("<![CDATA[<p>%1</p>]]>").arg(html);
}

// Two text cards, a multiple-choice card and a cloze card in turn.
QByteArray documentContent()
{
    QString cards;
    for (int i = 0; i < ZRImportOperation::kCards; ++i) {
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

} // namespace

bool ZRXmlImportOperation::writeInput()
{
    QFile document(documentPath());
    return document.open(QIODevice::WriteOnly) && document.write(documentContent()) > 0;
}

bool ZRXmlImportOperation::importInto(int categoryId)
{
    QFile file(documentPath());
    ZRXMLImporter importer(&file);
    const bool imported = importer.importInto(1, categoryId);
    if (!imported) {
        ZRLogger::instance()->error(QStringLiteral("the XML import failed: ") + importer.failure());
    }
    return imported;
}
