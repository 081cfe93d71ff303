#pragma once

#include <QString>

// Card texts as the card editor writes them: the editor's whole document with its style
// header around the body's paragraphs (about 460 bytes for a short text).
namespace ZREditorDocument {

inline QString around(const QString& body)
{
    return QStringLiteral(
               "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
               "\"http://www.w3.org/TR/REC-html40/strict.dtd\">\n<html><head><meta "
               "name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\np, li { white-space: "
               "pre-wrap; }\n</style></head><body style=\" font-family:'Arial'; font-size:12pt; "
               "font-weight:400; font-style:normal;\">\n%1</body></html>")
        .arg(body);
}

} // namespace ZREditorDocument
