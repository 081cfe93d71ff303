#pragma once

#include <QFont>
#include <QString>

// Turns the plain text of an imported card field into stored card HTML in one font.
//
// The page is the one Qt writes for a plain-text fragment (QTextDocumentFragment), with
// its line breaks removed, the font's family and point size as the body's style and
// without the fragment markers. The text goes into its paragraph escaped: the ASCII
// letters and digits stay, every other character becomes a hexadecimal character
// reference in lower case ("Ä b" gives "&#xc4;&#x20;b"), a character outside the Basic
// Multilingual Plane one reference of its code point (U+1F600 gives "&#x1f600;"), and a
// line feed "<br/>" (a carriage return stays "&#xd;"). An empty text gives an empty
// paragraph. The result holds no markup from the text, whatever it contains.
//
// Needs no window system: a core application object will do.
class ZRCsvCardHtml
{
public:
    explicit ZRCsvCardHtml(const QFont& font);

    QString toHtml(const QString& text) const;
    // The plain text the store keeps for toHtml(text) (ZRFileCard::plainTextOf), found
    // without reading the page: the text itself, unless it holds a character the reading
    // changes (a carriage return, a C1 control, a no-break space, a line or paragraph
    // separator, U+FDD0 or U+FDD1); only such a text's page is read.
    QString plainText(const QString& text) const;
    // The escaped text alone, as it stands in the paragraph.
    static QString escape(const QString& text);

private:
    QString m_head;
    QString m_tail;
};
