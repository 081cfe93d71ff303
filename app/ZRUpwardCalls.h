#pragma once

#include <memory>

class ZRExchangeDialogRunner;
class ZRExplanationDialogUpgradeNotice;
class ZRLearningDefaultOptionsWriter;

// The implementations that lower folders call upwards through their small interfaces
// (the README's "Calls that go upwards"), installed for the run: the constructor installs
// every one of them, the destructor uninstalls each before its object goes, so no
// interface is left pointing at a deleted object.
//
// Installed here: the upgrade notice, the default options writer, the font media source,
// the one-time notices' store and dialog, the card HTML converter with the housekeeping's
// progress dialog, the registration id source, the cloud client's message dialog, the
// login window's proxy dialog, the synchronisation's legal check and its reminder's question,
// the lessons page's
// import and export dialogs. The entity store is
// installed by the database itself; the installation values and the media copy rules keep
// their defaults.
class ZRUpwardCalls
{
public:
    ZRUpwardCalls();
    ~ZRUpwardCalls();

    ZRUpwardCalls(const ZRUpwardCalls&) = delete;
    ZRUpwardCalls& operator=(const ZRUpwardCalls&) = delete;

    ZRExplanationDialogUpgradeNotice* upgradeNotice() const { return m_pUpgradeNotice.get(); }
    ZRLearningDefaultOptionsWriter* defaultOptionsWriter() const
    {
        return m_pDefaultOptionsWriter.get();
    }

private:
    std::unique_ptr<ZRExplanationDialogUpgradeNotice> m_pUpgradeNotice;
    std::unique_ptr<ZRLearningDefaultOptionsWriter> m_pDefaultOptionsWriter;
    std::unique_ptr<ZRExchangeDialogRunner> m_pExchangeRunner;
};
