#pragma once

// What the program shows while a media import copies a file into the media folder: the
// main window dims (its overlay relay, widgets/ZRShopDialogHandler, installed at start-up
// by app/ZRUpwardCalls). The copies lie in this folder (ZRMediaTransfer), the window
// above it; tests may install their own. While none is installed an import shows nothing.
//
// importBegins and importEnds come from the copy's worker thread, once each per import
// copy: importBegins before the copy touches a file, importEnds after its last signal.
class ZRMediaImportIndicator
{
public:
    virtual ~ZRMediaImportIndicator();

    virtual void importBegins() = 0;
    virtual void importEnds() = 0;

    // The installed one, or null.
    static ZRMediaImportIndicator* installed();
    // Installs one (not owned); null removes the installed one. Not while a copy runs.
    static void install(ZRMediaImportIndicator* indicator);
};
