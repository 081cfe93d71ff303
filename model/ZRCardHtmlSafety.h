#pragma once

#include <QString>

// Card HTML that runs nothing in a page. Card texts reach web pages that run scripts
// (the answer view, the pages that convert texts), and they come from outside by many
// ways: the editor and its paste, XML and CSV imports, the cloud. Whatever way a text
// took, the stores of card texts pass it through makeInert first.
//
// What makeInert removes, as a browser's HTML parser reads the text (the parse is that of
// an HTML5 parser, gumbo, foreign SVG and MathML content and misplaced tags included):
// - every script element, of HTML or SVG, with its content;
// - every attribute whose name begins with "on" (the event handlers);
// - every attribute whose value holds a javascript: address: the value as the parser
//   hands it out (character references decoded), without tabs and line breaks, in any
//   case, holds "javascript:";
// - every srcdoc attribute whose document holds any of these;
// - the tags of noscript elements (their content stays): a page that runs scripts reads
//   their content as text, one that does not as markup, so no reading depends on it.
// Everything else stays byte for byte; a text without any of these comes back unchanged.
// A removal can join what was around it into new markup, so the text is read again after
// each round until nothing is left to remove. A text that still gives something to remove
// after many rounds, or that has more than 20,000 tags (the parser's work grows with the
// square of the nesting; no card comes near), loses its markup: every "<" becomes "&lt;".
//
// Most texts are known safe without a parse: a text without "<" holds no markup, and the
// parse runs only for a text that holds "script" or "srcdoc" (in any case, tabs and line
// breaks left out), an "on" name after a blank, "/" or quote followed by "=", or a
// character reference to a letter of "javascript", a tab or a line break. Without one of
// these no reading of the text finds anything to remove.
//
// Any thread; no state.
class ZRCardHtmlSafety
{
public:
    // Removes what could run; true when the text changed.
    static bool makeInert(QString& html);
    // The text as makeInert leaves it.
    static QString inert(const QString& html);
    // Whether makeInert would change the text.
    static bool holdsActiveContent(const QString& html);
    // Whether the text needs a parse at all (the quick test above); false means it is safe.
    static bool mayHoldActiveContent(const QString& html);
};
