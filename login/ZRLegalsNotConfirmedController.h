#pragma once

#include "ZRLoginBaseController.h"

#include <QList>
#include <QPointer>

// Whether the signed-in learner has confirmed the latest version of the legal documents.
// The login window runs it after the local sign-in, and the sync service runs an object
// of its own before each synchronisation.
//
// run(): the maintenance query (the base handler answers its errors), then the legal
// query with the version confirmed locally (0 when none is stored), waiting at most the
// legal query time for the answer of that query alone; an error of the legal query does
// not end the wait. True when the answer says the latest version is confirmed; that
// version is then recorded for the current user (its braced uuid). False otherwise:
//  - needsConfirmation() true: the server answered that the learner has not confirmed
//    the latest version and has stored the documents to confirm in the user's database.
//    The caller shows them (ZRLegalsChangedDialog) and passes the learner's decision to
//    confirmLegals;
//  - isOffline() true: the service is unreachable or in maintenance (with the
//    maintenance message); the caller goes on without asking;
//  - neither: the maintenance query failed and its handler has told the learner.
//
// confirmLegals(true) sends the confirmation and answers true when it was sent; its
// answer records the confirmed version later (slotUserSucessfullyOnlineConfirmed), and a
// failed confirmation records nothing. confirmLegals(false) is the refusal: the step's
// and the held account data and the current user are cleared, and it answers false: the
// caller ends the sign-in or the synchronisation.
class ZRLegalsNotConfirmedController : public ZRLoginBaseController
{
    Q_OBJECT
public:
    explicit ZRLegalsNotConfirmedController(QObject* parent = nullptr);

    bool run() override;
    // RUNNING and not offline; no handler of its own and no further signals.
    void connectSignals() override;
    void disconnectSignals() override;
    // The base's reset, and the current user cleared.
    void resetAccount() override;

    bool confirmLegals(bool accepted);
    // The last run got the server's answer that the latest version is not confirmed.
    bool needsConfirmation() const { return m_needsConfirmation; }

public slots:
    void slotUserSucessfullyOnlineConfirmed(int latestLegalVersion);

private:
    static void recordConfirmation(int legalVersion);

    bool m_needsConfirmation = false;
    // The confirmations sent and not answered yet.
    // The confirmations sent and not answered yet.
    QList<QPointer<ZRCloudReply>> m_confirmations;
};
