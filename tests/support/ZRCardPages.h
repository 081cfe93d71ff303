#pragma once

#include <QString>

// Card texts as the card editor stores them: a whole rich-text page with its style
// header (about 460 bytes for a line of text), not a bare paragraph.
// Header-only.
namespace ZRCardPages {

inline QString editorPage(const QString& line)
{
    return QStringLiteral(
               "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
               "\"http://www.w3.org/TR/REC-html40/strict.dtd\"><html><head><meta "
               "name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">p, li { white-space: "
               "pre-wrap; }</style></head><body style=\" font-family:'Arial'; font-size:12pt; "
               "font-weight:400; font-style:normal;\"><p style=\" margin-top:0px; "
               "margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; "
               "text-indent:0px;\">%1</p></body></html>")
        .arg(line.toHtmlEscaped());
}

} // namespace ZRCardPages
