#pragma once

#include <QString>

// The plain text of a card text, read straight from the pages this program writes: the
// card editor's rich-text page (style header, one paragraph per line), the CSV importer's
// page (every character other than a letter or digit a character reference, line breaks
// as <br/>) and the editor form a downloaded text is converted into. For those it gives
// exactly what QTextDocumentFragment::fromHtml(html).toPlainText() gives, without building
// a document: a download stores the plain texts of every card beside its texts.
//
// The grammar it reads (anything else is declined, and the caller asks Qt):
//   page      := [doctype] [<html>] [head] [<body attrs>] block* [</body>] [</html>]
//   head      := <head> (<meta attrs> | <title></title> | style)* </head>
//   style     := <style attrs> "p, li { white-space: pre-wrap; }" </style>
//   block     := <p attrs> inline* </p>
//   inline    := text | <br> | <br/> | <br /> | <X attrs> inline* </X>
//                with X one of span, b, i, u, s, em, strong, sub, sup, font, a
// Comments are skipped. Whitespace between the tags outside a paragraph is dropped.
// Paragraphs are joined by line feeds, a line break is a line feed, a no-break space a
// blank. A paragraph keeps its blanks when the head holds the pre-wrap rule above;
// without it a text with a blank at its ends or two blanks in a row is declined. Texts
// may hold the references &amp; &lt; &gt; &quot; &nbsp; and numeric ones other than
// controls, the C1 range, the separators Qt turns into line feeds and U+FFFC; any other
// reference, a tab, a carriage return or a line feed inside a paragraph, an empty
// paragraph (unless it is the editor's empty line: -qt-paragraph-type:empty holding one
// <br />), an attribute naming white-space or display, nested or unknown elements, and
// text outside a paragraph are declined.
class ZRCardPlainText
{
public:
    // True, with the plain text in plain, when html is a page of the grammar above;
    // false (plain undefined) when the caller must derive it through Qt.
    static bool read(const QString& html, QString& plain);
};
