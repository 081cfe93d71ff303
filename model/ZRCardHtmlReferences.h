#pragma once

#include <QString>

// Whether a card text can name a file. Card HTML names a medium only through the
// elements the exchange reads and writes media through: an img, whose src holds a media
// placeholder or a file name, an embed's src and an object's data. A browser's HTML
// parser makes such an element only from a start tag written "<img", "<image" (which it
// reads as img), "<embed" or "<object", in any case: no character reference, comment or
// other markup spells one. Every other element and attribute of card HTML passes the
// exchange as it stands, whatever it names.
//
// mayNameFile is the quick test the exchange asks before it hands a text to its hidden
// page: false means that no reading of the text finds such an element, so the page would
// find nothing to import or rewrite; true means it might (a text that only mentions such a
// tag, in a comment, a script or an attribute value, included).
//
// Any thread; no state.
class ZRCardHtmlReferences
{
public:
    static bool mayNameFile(const QString& html);
};
