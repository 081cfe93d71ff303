#include "ZRLogger.h"
#include "ZRTestLog.h"
#include "ZRTestSupport.h"
#include "ZRTextTable.h"
#include "ZRXMLFile.h"
#include "ZRXslSheets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using ZRTestSupport::writeFile;

namespace {

const QByteArray Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A small document as the writer writes it.
const QByteArray ValidBody =
    "<ZRXML>\n"
    "    <Lesson title=\"L\" orderID=\"0\" mediaType=\"false\" xmlUniqueMediaName=\"\" "
    "originalMediaName=\"\">\n"
    "        <Textfilecard orderID=\"0\">\n"
    "            <Question><![CDATA[<html><body>Q</body></html>]]></Question>\n"
    "            <Answer><![CDATA[<html><body>A</body></html>]]></Answer>\n"
    "            <Crib><![CDATA[]]></Crib>\n"
    "        </Textfilecard>\n"
    "        <Clozefilecard orderID=\"1\" displayType=\"ORDER\" pretendPossibleAnswers=\"false\" "
    "casesensitive=\"true\">\n"
    "            <Answer><![CDATA[x]]></Answer>\n"
    "            <Crib><![CDATA[]]></Crib>\n"
    "            <InputAnswers>\n"
    "                <InputAnswer answer=\"a &lt; b\" uuid=\"u1\" orderID=\"0\"/>\n"
    "            </InputAnswers>\n"
    "        </Clozefilecard>\n"
    "    </Lesson>\n"
    "</ZRXML>\n";

const QByteArray& IdentitySheet = ZRXslSheets::identitySheet;

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class tst_XmlFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void validatesOurDocumentsAgainstEachDtd();
    void rejectsInvalidDocumentsWithAReport();
    void reportIsTakenOnce();
    void refusesHostileDocuments_data();
    void refusesHostileDocuments();
    void identityStylesheetKeepsTheDocument();
    void refusesHostileStylesheets_data();
    void refusesHostileStylesheets();
    void resultFileNames_data();
    void resultFileNames();
    void errorTextHoldsTheFields();

private:
    QTemporaryDir m_outside; // a folder no document or stylesheet may touch
};

void tst_XmlFile::initTestCase()
{
    QVERIFY(m_outside.isValid());
    QVERIFY(writeFile(m_outside.filePath(QStringLiteral("secret.txt")), "SECRET-CONTENT"));
    for (const QString& dtd : ZRXMLFile::dtdPaths())
        QVERIFY2(QFileInfo::exists(dtd), qPrintable(dtd));
}

void tst_XmlFile::validatesOurDocumentsAgainstEachDtd()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cards.xml"));
    // The current document type, and the one of files written before it named no DTD.
    for (const QByteArray& doctype : {QByteArray("<!DOCTYPE ZRXML>\n"),
                                      QByteArray("<!DOCTYPE ZRXML SYSTEM \"ZRXML.dtd\">\n")}) {
        QVERIFY(writeFile(path, Declaration + doctype + ValidBody));
        for (const QString& dtd : ZRXMLFile::dtdPaths()) {
            ZRXMLFile file(path);
            QVERIFY2(file.validateAgainstDtd(QString(), dtd),
                     qPrintable(dtd + QLatin1Char('\n') + file.takeLastError()));
            QCOMPARE(file.takeLastError(), QString());
        }
    }
}

void tst_XmlFile::rejectsInvalidDocumentsWithAReport()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cards.xml"));
    // A text card without its Answer: invalid against the strict DTD only.
    QByteArray body = ValidBody;
    body.replace("            <Answer><![CDATA[<html><body>A</body></html>]]></Answer>\n", "");
    QVERIFY(writeFile(path, Declaration + body));
    const QStringList dtds = ZRXMLFile::dtdPaths();
    {
        ZRXMLFile file(path);
        QVERIFY(!file.validateAgainstDtd(QString(), dtds.at(0)));
        QVERIFY(file.validateAgainstDtd(QString(), dtds.at(1)));
        // The failure's record stays for this object's report.
        QVERIFY(file.takeLastError().contains(QStringLiteral("Textfilecard")));
    }
    // A new object starts without a recorded error.
    {
        ZRXMLFile file(path);
        QCOMPARE(file.takeLastError(), QString());
    }
    // Not well-formed: no DTD accepts it.
    QVERIFY(writeFile(path, Declaration + "<ZRXML><Lesson title=\"x\"></ZRXML>"));
    for (const QString& dtd : dtds) {
        ZRXMLFile file(path);
        QVERIFY(!file.validateAgainstDtd(QString(), dtd));
        QVERIFY(!file.takeLastError().isEmpty());
    }
    // A missing DTD file.
    ZRXMLFile file(path);
    QVERIFY(!file.validateAgainstDtd(QString(), folder.filePath(QStringLiteral("none.dtd"))));
}

void tst_XmlFile::reportIsTakenOnce()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("broken.xml"));
    QVERIFY(writeFile(path, "<ZRXML"));
    ZRXMLFile file(path);
    QVERIFY(!file.validateAgainstDtd(QString(), ZRXMLFile::dtdPaths().at(0)));
    QVERIFY(!file.takeLastError().isEmpty());
    QCOMPARE(file.takeLastError(), QString());
}

void tst_XmlFile::refusesHostileDocuments_data()
{
    QTest::addColumn<QByteArray>("doctype");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("external entity, local file")
        << QByteArray("<!DOCTYPE ZRXML [<!ENTITY x SYSTEM \"file://%SECRET%\">]>\n")
        << QByteArray("&x;");
    QTest::newRow("external entity, server address")
        << QByteArray("<!DOCTYPE ZRXML [<!ENTITY x SYSTEM \"http://127.0.0.1:%PORT%/x\">]>\n")
        << QByteArray("&x;");
    QTest::newRow("parameter entity, server address")
        << QByteArray("<!DOCTYPE ZRXML [<!ENTITY % p SYSTEM \"http://127.0.0.1:%PORT%/p\"> "
                      "%p;]>\n")
        << QByteArray();
    QTest::newRow("nested entities")
        << QByteArray("<!DOCTYPE ZRXML [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                      "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
                      "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d "
                      "\"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>\n")
        << QByteArray("&d;");
    QTest::newRow("internal subset")
        << QByteArray("<!DOCTYPE ZRXML [<!ELEMENT ZRXML ANY>]>\n") << QByteArray();
    QTest::newRow("document type naming a local DTD")
        << QByteArray("<!DOCTYPE ZRXML SYSTEM \"file://%SECRET%\">\n") << QByteArray();
    QTest::newRow("document type naming a server DTD")
        << QByteArray("<!DOCTYPE ZRXML PUBLIC \"-//x//y\" \"http://127.0.0.1:%PORT%/x.dtd\">\n")
        << QByteArray();
}

void tst_XmlFile::refusesHostileDocuments()
{
    QFETCH(QByteArray, doctype);
    QFETCH(QByteArray, content);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QByteArray secret = m_outside.filePath(QStringLiteral("secret.txt")).toUtf8();
    doctype.replace("%SECRET%", secret).replace("%PORT%", QByteArray::number(server.serverPort()));
    QByteArray body = ValidBody;
    body.replace("<Crib><![CDATA[]]></Crib>", "<Crib>" + content + "</Crib>");

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cards.xml"));
    QVERIFY(writeFile(path, Declaration + doctype + body));
    const qint64 logStart = ZRTestLog::size();
    const QStringList outsideBefore = folderEntries(m_outside.path());
    for (const QString& dtd : ZRXMLFile::dtdPaths()) {
        ZRXMLFile file(path);
        QVERIFY(!file.validateAgainstDtd(QString(), dtd));
        const QString report = file.takeLastError();
        QVERIFY(!report.isEmpty());
        QVERIFY(!report.contains(QStringLiteral("SECRET-CONTENT")));
    }
    // A stylesheet run over the document refuses it as well and writes nothing.
    const QString sheet = folder.filePath(QStringLiteral("identity.xsl"));
    QVERIFY(writeFile(sheet, IdentitySheet));
    {
        ZRXMLFile file(path);
        file.applyStylesheet(sheet);
        QCOMPARE(file.fileName(), path);
        QVERIFY(!file.takeLastError().isEmpty());
    }
    QVERIFY(!QFileInfo::exists(ZRXMLFile::resultFileName(path)));
    QCoreApplication::processEvents();
    QVERIFY(!server.hasPendingConnections());
    QVERIFY(!server.waitForNewConnection(0));
    QCOMPARE(folderEntries(m_outside.path()), outsideBefore);
    QVERIFY(!ZRTestLog::since(logStart).contains(QStringLiteral("SECRET-CONTENT")));
}

void tst_XmlFile::identityStylesheetKeepsTheDocument()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cards.en.xml"));
    const QString sheet = folder.filePath(QStringLiteral("identity.xsl"));
    QVERIFY(writeFile(path, Declaration + "<!DOCTYPE ZRXML>\n" + ValidBody));
    QVERIFY(writeFile(sheet, IdentitySheet));
    ZRXMLFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    file.applyStylesheet(sheet);
    QCOMPARE(file.takeLastError(), QString());
    QCOMPARE(file.fileName(), folder.filePath(QStringLiteral("cards_result.en.xml")));
    QVERIFY(file.isOpen());
    const QByteArray result = file.readAll();
    QVERIFY(result.contains("<![CDATA[<html><body>Q</body></html>]]>"));
    QVERIFY(result.contains("answer=\"a &lt; b\""));
    QVERIFY(file.validateAgainstDtd(QString(), ZRXMLFile::dtdPaths().at(0)));
}

void tst_XmlFile::refusesHostileStylesheets_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QString>("written"); // a file the stylesheet must not create

    const QByteArray head =
        "<?xml version=\"1.0\"?>\n<xsl:stylesheet version=\"1.0\" "
        "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
        "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">\n";
    QTest::newRow("exsl:document writes outside")
        << head + "<xsl:template match=\"/\"><exsl:document href=\"%OUTSIDE%/written.txt\">"
                  "x</exsl:document><ZRXML/></xsl:template></xsl:stylesheet>"
        << QStringLiteral("written.txt");
    QTest::newRow("exsl:document writes beside")
        << head + "<xsl:template match=\"/\"><exsl:document href=\"beside.txt\">"
                  "x</exsl:document><ZRXML/></xsl:template></xsl:stylesheet>"
        << QString();
    QTest::newRow("document() reads outside")
        << head + "<xsl:template match=\"/\"><ZRXML><xsl:value-of "
                  "select=\"document('file://%OUTSIDE%/secret.xml')\"/></ZRXML>"
                  "</xsl:template></xsl:stylesheet>"
        << QString();
    QTest::newRow("document() reads the server")
        << head + "<xsl:template match=\"/\"><ZRXML><xsl:value-of "
                  "select=\"document('http://127.0.0.1:%PORT%/x.xml')\"/></ZRXML>"
                  "</xsl:template></xsl:stylesheet>"
        << QString();
    QTest::newRow("xsl:import from outside")
        << QByteArray("<?xml version=\"1.0\"?>\n<xsl:stylesheet version=\"1.0\" "
                      "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:import "
                      "href=\"file://%OUTSIDE%/other.xsl\"/></xsl:stylesheet>")
        << QString();
    QTest::newRow("stylesheet with an entity naming a file")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE s [<!ENTITY x SYSTEM "
                      "\"file://%OUTSIDE%/secret.txt\">]><xsl:stylesheet version=\"1.0\" "
                      "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:template "
                      "match=\"/\"><ZRXML>&x;</ZRXML></xsl:template></xsl:stylesheet>")
        << QString();
}

void tst_XmlFile::refusesHostileStylesheets()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QString, written);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QVERIFY(writeFile(m_outside.filePath(QStringLiteral("secret.xml")), "<s>SECRET-CONTENT</s>"));
    QVERIFY(writeFile(m_outside.filePath(QStringLiteral("other.xsl")), IdentitySheet));
    sheet.replace("%OUTSIDE%", m_outside.path().toUtf8())
        .replace("%PORT%", QByteArray::number(server.serverPort()));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cards.xml"));
    const QString sheetPath = folder.filePath(QStringLiteral("hostile.xsl"));
    QVERIFY(writeFile(path, Declaration + "<!DOCTYPE ZRXML>\n" + ValidBody));
    QVERIFY(writeFile(sheetPath, sheet));
    const QStringList outsideBefore = folderEntries(m_outside.path());
    const qint64 logStart = ZRTestLog::size();
    {
        ZRXMLFile file(path);
        file.applyStylesheet(sheetPath);
        QVERIFY(!file.takeLastError().isEmpty());
        QCOMPARE(file.fileName(), path);
    }
    QCOMPARE(folderEntries(folder.path()),
             QStringList({QStringLiteral("cards.xml"), QStringLiteral("hostile.xsl")}));
    QCOMPARE(folderEntries(m_outside.path()), outsideBefore);
    if (!written.isEmpty())
        QVERIFY(!QFileInfo::exists(m_outside.filePath(written)));
    QVERIFY(!server.waitForNewConnection(0));
    QVERIFY(!ZRTestLog::since(logStart).contains(QStringLiteral("SECRET-CONTENT")));
}

void tst_XmlFile::resultFileNames_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("result");
    QTest::newRow("two suffixes") << "/d/cards.en.xml"
                                  << "/d/cards_result.en.xml";
    QTest::newRow("one suffix") << "/d/cards.xml.xml"
                                << "/d/cards_result.xml.xml";
    QTest::newRow("no suffix") << "/d/cards"
                               << "/d/cards_result.";
}

void tst_XmlFile::resultFileNames()
{
    QFETCH(QString, input);
    QFETCH(QString, result);
    QCOMPARE(ZRXMLFile::resultFileName(input), result);
}

void tst_XmlFile::errorTextHoldsTheFields()
{
    QCOMPARE(ZRXMLFile::errorToText(nullptr), QString());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("broken.xml"));
    QVERIFY(writeFile(path, "<ZRXML>\n<Lesson>\n</ZRXML>\n"));
    ZRXMLFile file(path);
    QVERIFY(!file.validateAgainstDtd(QString(), ZRXMLFile::dtdPaths().at(0)));
    const QString report = file.takeLastError();
    // The end of the data (line 4) is where the unclosed Lesson is found.
    QVERIFY2(report.contains(ZRTextTable::text(2365).arg(4)), qPrintable(report));
    QVERIFY(report.contains(ZRTextTable::text(8139).arg(path)));
    QVERIFY(report.contains(ZRTextTable::text(21917).arg(QStringLiteral("ZRXML"))));
    QVERIFY(report.contains(ZRTextTable::text(31112).arg(QStringLiteral("Premature end"))));
}

QTEST_GUILESS_MAIN(tst_XmlFile)
#include "tst_xmlfile.moc"
