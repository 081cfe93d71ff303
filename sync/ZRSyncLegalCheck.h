#pragma once

// The legal check a synchronisation makes before it starts: whether the learner has
// confirmed the latest legal documents, asking for the confirmation when they changed.
// The login folder, above this one, implements it (ZRLegalsSyncCheck) and installs it at
// start-up; tests install their own. Until one is installed every check answers false
// (logged), so no synchronisation starts past documents nobody has shown.
class ZRSyncLegalCheck
{
public:
    virtual ~ZRSyncLegalCheck();
    // True when the synchronisation may start. May show a modal dialog.
    virtual bool checkLegalDocuments() = 0;

    // The installed check, or the refusing one.
    static ZRSyncLegalCheck* instance();
    // Installs a check (not owned); nullptr returns to the refusing one.
    static void install(ZRSyncLegalCheck* check);
};
