#pragma once

#include <QWebEngineSettings>

#include <initializer_list>
#include <utility>

// The browser attributes of the program's embedded pages (the e-book reader, the sign-on
// page, the answer comparison). Every attribute listed here is set, so that no default of
// the web engine decides it: by default a page runs scripts but opens no window, reaches
// neither remote addresses nor local files from local content and keeps no local storage.
// A page names only what it needs otherwise.
class ZRWebPageAttributes
{
public:
    using Attribute = std::pair<QWebEngineSettings::WebAttribute, bool>;

    // Sets every attribute to the default above, then each of `differences`.
    static void apply(QWebEngineSettings* settings, std::initializer_list<Attribute> differences);

    // A hidden page that only parses HTML (the card text converter, the exchange reader):
    // no script of the page runs or opens a window, no picture, icon, plug-in or error
    // page loads, and local content keeps no storage and reaches neither remote addresses
    // nor local files. The attributes it does not name keep their values.
    static void applyInert(QWebEngineSettings* settings);
};
