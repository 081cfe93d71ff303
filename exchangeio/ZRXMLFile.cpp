#include "ZRXMLFile.h"

#include "ZRLogger.h"
#include "ZRTextTable.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCodec>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace {

constexpr int ParseOptions = XML_PARSE_NONET;
constexpr qint64 RefusedText = 20601;
constexpr qint64 InternalSubsetText = 20603;
constexpr qint64 ForeignDtdText = 20604;
constexpr qint64 OutsideResourceText = 20605;
constexpr qint64 ResultNotWrittenText = 20610;
constexpr qint64 EncodingMismatchText = 28732;
constexpr qint64 DtdNameTexts[] = {14231, 15435, 10790};
constexpr qint64 ReportTexts[] = {24819, 18395, 16186, 8139, 2365, 19943,
                                  21917, 29515, 6652,  4749, 31112};

// What the entity loader hands out: our DTDs, and the files this object parses itself
// (and, while a stylesheet runs, files inside the read folders).
struct LoaderState
{
    QStringList dtds;
    QStringList documents;
    QStringList readFolders;
    QStringList refused; // the resources refused since the last report
    xmlExternalEntityLoader defaultLoader = nullptr;
};

LoaderState& loaderState()
{
    static LoaderState state;
    return state;
}

QString localPath(const char* url)
{
    if (!url)
        return {};
    const QString text = QString::fromUtf8(url);
    const QUrl parsed(text);
    if (parsed.isValid() && parsed.scheme().size() > 1) {
        if (parsed.scheme() != QLatin1String("file"))
            return {};
        return QFileInfo(parsed.toLocalFile()).absoluteFilePath();
    }
    return QFileInfo(text).absoluteFilePath();
}

bool isInside(const QString& path, const QString& folder)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !canonical.isEmpty() && !root.isEmpty() && canonical.startsWith(root + QLatin1Char('/'));
}

bool isAllowedRead(const QString& path)
{
    const LoaderState& state = loaderState();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    for (const QString& allowed : state.dtds + state.documents)
        if (QFileInfo(allowed).canonicalFilePath() == canonical)
            return true;
    for (const QString& folder : state.readFolders)
        if (isInside(path, folder))
            return true;
    return false;
}

xmlParserInputPtr guardedLoader(const char* url, const char* id, xmlParserCtxtPtr context)
{
    const QString path = localPath(url);
    if (path.isEmpty() || !isAllowedRead(path)) {
        ZRLogger::instance()->error(
            QStringLiteral("XML: refused to load %1").arg(QString::fromUtf8(url ? url : "")));
        Q_UNUSED(context)
        loaderState().refused.append(QString::fromUtf8(url ? url : ""));
        return nullptr;
    }
    return loaderState().defaultLoader(url, id, context);
}

int forbid(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* target)
{
    ZRLogger::instance()->error(
        QStringLiteral("XSLT: refused access to %1").arg(QString::fromUtf8(target ? target : "")));
    return 0;
}

int checkRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* target)
{
    const QString path = localPath(target);
    if (!path.isEmpty() && isAllowedRead(path))
        return 1;
    return forbid(nullptr, nullptr, target);
}

void logFormatted(const char* format, va_list arguments)
{
    char buffer[2000];
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    ZRLogger::instance()->error(QString::fromUtf8(buffer));
}

void onXmlGenericError(void*, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logFormatted(format, arguments);
    va_end(arguments);
}

void onXsltGenericError(void*, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logFormatted(format, arguments);
    va_end(arguments);
}

void cleanUpLibraries()
{
    xsltCleanupGlobals();
    xmlCleanupParser();
}

void setUpLibraries()
{
    static bool once = false;
    if (!once) {
        once = true;
        xmlInitParser();
        loaderState().defaultLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(guardedLoader);
        if (loaderState().dtds.isEmpty())
            loaderState().dtds = ZRXMLFile::dtdPaths();
        xmlSubstituteEntitiesDefault(0);
        xmlLoadExtDtdDefaultValue = 0;
        xmlPedanticParserDefault(0);
        qAddPostRoutine(cleanUpLibraries);
    }
    xmlSetGenericErrorFunc(nullptr, onXmlGenericError);
    xsltSetGenericErrorFunc(nullptr, onXsltGenericError);
    xmlResetLastError();
    loaderState().refused.clear();
}

struct DocFree
{
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

struct StylesheetFree
{
    void operator()(xsltStylesheetPtr sheet) const { xsltFreeStylesheet(sheet); }
};
struct PrefsFree
{
    void operator()(xsltSecurityPrefsPtr prefs) const { xsltFreeSecurityPrefs(prefs); }
};
struct ContextFree
{
    void operator()(xsltTransformContextPtr context) const { xsltFreeTransformContext(context); }
};

QString field(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

ZRXMLFile::ZRXMLFile(const QString& fileName) : QFile(fileName)
{
    setUpLibraries();
}

ZRXMLFile::ZRXMLFile(const QString& fileName, const QString& stylesheet) : ZRXMLFile(fileName)
{
    applyStylesheet(stylesheet);
}

ZRXMLFile::~ZRXMLFile()
{
    loaderState().documents.clear();
    loaderState().readFolders.clear();
}

void ZRXMLFile::setAllowedDtds(const QStringList& paths)
{
    loaderState().dtds = paths;
}

QStringList ZRXMLFile::dtdPaths()
{
    QStringList paths;
    for (const qint64 id : DtdNameTexts)
        paths.append(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                     ZRTextTable::systemText(id));
    return paths;
}

QStringList ZRXMLFile::allowedDtds()
{
    return loaderState().dtds;
}

QString ZRXMLFile::resultFileName(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.path() + QLatin1Char('/') + info.baseName() + QLatin1String("_result.") +
           info.completeSuffix();
}

void ZRXMLFile::refuse(const QString& path, const QString& reason)
{
    m_refusal = ZRTextTable::text(RefusedText).arg(path, reason);
    ZRLogger::instance()->error(m_refusal);
}

// Parses an outside document (xmlDocPtr, owned by the caller) or refuses it.
void* ZRXMLFile::parseDocument(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString marked;
    QString declared;
    if (encodingMismatch(absolute, &marked, &declared)) {
        // libxml2 follows the byte-order mark, the reader of the import the declaration:
        // the document would pass here and fail there.
        refuse(path, ZRTextTable::text(EncodingMismatchText).arg(marked, declared));
        return nullptr;
    }
    loaderState().documents.append(absolute);
    DocPtr doc(xmlReadFile(absolute.toUtf8().constData(), nullptr, ParseOptions));
    loaderState().documents.removeOne(absolute);
    if (!doc)
        return nullptr;
    const xmlDtdPtr subset = doc->intSubset;
    if (subset && subset->children) {
        refuse(path, ZRTextTable::text(InternalSubsetText));
        return nullptr;
    }
    if (subset && (subset->ExternalID || subset->SystemID)) {
        // Files written before the document type named no DTD carry SYSTEM "ZRXML.dtd";
        // the name is never loaded.
        const QString system = field(reinterpret_cast<const char*>(subset->SystemID));
        if (subset->ExternalID || system != QLatin1String("ZRXML.dtd")) {
            refuse(path, ZRTextTable::text(ForeignDtdText));
            return nullptr;
        }
    }
    return doc.release();
}

void ZRXMLFile::applyStylesheet(const QString& stylesheet)
{
    const QString sheetPath =
        QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(stylesheet).absoluteFilePath()));
    const QString input = QFileInfo(fileName()).absoluteFilePath();
    LoaderState& state = loaderState();
    state.readFolders =
        QStringList{QFileInfo(input).absolutePath(), QFileInfo(sheetPath).absolutePath()};

    std::unique_ptr<xsltSecurityPrefs, PrefsFree> prefs(xsltNewSecurityPrefs());
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_FILE, forbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_CREATE_DIRECTORY, forbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_NETWORK, forbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_READ_NETWORK, forbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_READ_FILE, checkRead);
    xsltSetDefaultSecurityPrefs(prefs.get());

    std::unique_ptr<xsltStylesheet, StylesheetFree> sheet;
    if (DocPtr sheetDoc{static_cast<xmlDocPtr>(parseDocument(sheetPath))}) {
        sheet.reset(xsltParseStylesheetDoc(sheetDoc.get()));
        if (sheet)
            sheetDoc.release(); // the stylesheet owns its document now
    }
    DocPtr doc;
    DocPtr result;
    if (sheet && m_refusal.isEmpty())
        doc.reset(static_cast<xmlDocPtr>(parseDocument(input)));
    if (doc && m_refusal.isEmpty()) {
        std::unique_ptr<xsltTransformContext, ContextFree> context(
            xsltNewTransformContext(sheet.get(), doc.get()));
        if (context) {
            xsltSetCtxtSecurityPrefs(prefs.get(), context.get());
            xsltSetCtxtParseOptions(context.get(), ParseOptions);
            const char* parameters[] = {nullptr};
            result.reset(xsltApplyStylesheetUser(sheet.get(), doc.get(), parameters, nullptr,
                                                 nullptr, context.get()));
            if (context->state != XSLT_STATE_OK)
                result.reset();
        }
    }
    const xmlError* error = xmlGetLastError();
    if (result && !error && m_refusal.isEmpty()) {
        const QString target = resultFileName(input);
        if (xsltSaveResultToFilename(target.toUtf8().constData(), result.get(), sheet.get(), 0) <
            0) {
            m_refusal = ZRTextTable::text(ResultNotWrittenText).arg(target);
        } else {
            const bool wasOpen = isOpen();
            const OpenMode mode = openMode();
            close();
            setFileName(target);
            if (wasOpen && !open(mode))
                qDebug() << "cant reopen file";
        }
    } else if (!result && !error && m_refusal.isEmpty()) {
        m_refusal = ZRTextTable::text(RefusedText).arg(sheetPath, QStringLiteral("XSLT"));
    } else if (error && error->message) {
        qDebug() << error->message;
    }
    xsltSetDefaultSecurityPrefs(nullptr);
    state.readFolders.clear();
}

bool ZRXMLFile::validateAgainstDtd(const QString& externalId, const QString& dtdPath)
{
    std::unique_ptr<xmlValidCtxt, void (*)(xmlValidCtxtPtr)> context(xmlNewValidCtxt(),
                                                                     xmlFreeValidCtxt);
    DocPtr doc(static_cast<xmlDocPtr>(parseDocument(fileName())));
    const QByteArray id = externalId.toUtf8();
    const QByteArray path = QFileInfo(dtdPath).absoluteFilePath().toUtf8();
    std::unique_ptr<xmlDtd, void (*)(xmlDtdPtr)> dtd(
        doc ? xmlParseDTD(externalId.isEmpty() ? nullptr
                                               : reinterpret_cast<const xmlChar*>(id.constData()),
                          reinterpret_cast<const xmlChar*>(path.constData()))
            : nullptr,
        xmlFreeDtd);
    if (!context || !doc || !dtd)
        return false;
    return xmlValidateDtd(context.get(), doc.get(), dtd.get()) == 1;
}

bool ZRXMLFile::encodingMismatch(const QString& path, QString* marked, QString* declared)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = file.read(1024);
    struct Mark
    {
        QByteArray bytes;
        const char* name;
        QStringList fits; // the declarations that name the marked encoding
    };
    const Mark marks[] = {
        {QByteArray("\x00\x00\xFE\xFF", 4), "UTF-32BE", {"UTF-32", "UTF-32BE", "UCS-4"}},
        {QByteArray("\xFF\xFE\x00\x00", 4), "UTF-32LE", {"UTF-32", "UTF-32LE", "UCS-4"}},
        {QByteArray("\xEF\xBB\xBF", 3), "UTF-8", {"UTF-8", "UTF8"}},
        {QByteArray("\xFE\xFF", 2), "UTF-16BE", {"UTF-16", "UTF-16BE", "UCS-2"}},
        {QByteArray("\xFF\xFE", 2), "UTF-16LE", {"UTF-16", "UTF-16LE", "UCS-2"}},
    };
    for (const Mark& mark : marks) {
        if (!head.startsWith(mark.bytes)) {
            continue;
        }
        QTextCodec* codec = QTextCodec::codecForName(mark.name);
        if (codec == nullptr) {
            return false;
        }
        const QString text = codec->toUnicode(head.mid(mark.bytes.size()));
        static const QRegularExpression declaration(
            QStringLiteral("^\\s*<\\?xml[^>]*\\bencoding\\s*=\\s*[\"']([^\"']*)[\"']"));
        const QRegularExpressionMatch match = declaration.match(text);
        if (!match.hasMatch()) {
            return false;
        }
        const QString name = match.captured(1).trimmed();
        if (mark.fits.contains(name, Qt::CaseInsensitive)) {
            return false;
        }
        *marked = QString::fromLatin1(mark.name);
        *declared = name;
        return true;
    }
    return false;
}

QString ZRXMLFile::takeLastError()
{
    QString text = m_refusal;
    m_refusal.clear();
    for (const QString& url : loaderState().refused)
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) +
                ZRTextTable::text(RefusedText).arg(url, ZRTextTable::text(OutsideResourceText));
    loaderState().refused.clear();
    xmlErrorPtr error = xmlGetLastError();
    if (error) {
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + errorToText(error);
        xmlResetError(error);
    }
    return text;
}

QString ZRXMLFile::errorToText(const _xmlError* error)
{
    if (!error)
        return {};
    const QString values[] = {QString::number(error->domain),
                              QString::number(error->code),
                              QString::number(error->level),
                              field(error->file),
                              QString::number(error->line),
                              QString::number(error->int2),
                              field(error->str1),
                              field(error->str2),
                              field(error->str3),
                              QString::number(error->int1),
                              field(error->message)};
    QString text;
    for (int i = 0; i < 11; ++i)
        text += ZRTextTable::text(ReportTexts[i]).arg(values[i]);
    return text;
}
