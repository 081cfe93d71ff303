#pragma once

#include <QByteArray>

// Stylesheets the exchange tests hand to the XML transformation.
// Header-only.
namespace ZRXslSheets {

// Copies the document as it is, keeping the card texts' CDATA sections.
inline const QByteArray identitySheet =
    "<?xml version=\"1.0\"?>\n"
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
    "  <xsl:output method=\"xml\" encoding=\"UTF-8\" cdata-section-elements=\"Question Answer "
    "Crib Explanation\"/>\n"
    "  <xsl:template match=\"@*|node()\"><xsl:copy><xsl:apply-templates "
    "select=\"@*|node()\"/></xsl:copy></xsl:template>\n"
    "</xsl:stylesheet>\n";

} // namespace ZRXslSheets
