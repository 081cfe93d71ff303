#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

struct _xmlError;

// The exchange file as the local XML import checks it: an optional XSL transformation
// (the object then names the result file), validation against one of our DTD files,
// and libxml2's last error turned into a text for the user. The only user of libxml2
// and libxslt; every message of both libraries goes to the log at level ERROR.
//
// Outside files are hostile: documents are parsed without network access, without
// entity substitution and without loading external DTD subsets; the libraries' entity
// loader hands out only the DTD files given to setAllowedDtds() and the documents this
// object parses itself. A document with an internal DTD subset, or a document type that
// names an external DTD other than ours, is refused. Stylesheets run without the right
// to write files, create folders or reach the network, and read only inside the
// document's and the stylesheet's folders.
//
// GUI thread only; one object at a time. The libraries' global clean-up runs once at
// exit, and every construction starts without a recorded error.
class ZRXMLFile : public QFile
{
    Q_OBJECT
public:
    explicit ZRXMLFile(const QString& fileName);
    ZRXMLFile(const QString& fileName, const QString& stylesheet);
    ~ZRXMLFile() override;

    // Our DTD files beside the program, in the order the import tries them.
    static QStringList dtdPaths();
    // The DTD files validateAgainstDtd may load (absolute paths); dtdPaths() until set.
    static void setAllowedDtds(const QStringList& paths);
    static QStringList allowedDtds();

    // Transforms the document; on success the object names the result file
    // (folder/baseName + "_result." + completeSuffix) and is reopened as it was.
    // On failure nothing is written and the error stays for takeLastError.
    void applyStylesheet(const QString& stylesheet);
    // True only when the document is valid against the DTD at dtdPath.
    bool validateAgainstDtd(const QString& externalId, const QString& dtdPath);
    // The report of the last error, empty when there is none; the record is reset.
    QString takeLastError();
    static QString errorToText(const _xmlError* error);

    // The result name of a transformation of fileName.
    static QString resultFileName(const QString& fileName);
    // Whether the file begins with a byte-order mark of one encoding and declares another
    // (marked and declared name them then). Such a document is refused: libxml2 reads it
    // by its mark, the import's reader by its declaration.
    static bool encodingMismatch(const QString& path, QString* marked, QString* declared);

private:
    void* parseDocument(const QString& path);
    void refuse(const QString& path, const QString& reason);

    // A refusal of ours (not a library record), reported before the library's record.
    QString m_refusal;
};
