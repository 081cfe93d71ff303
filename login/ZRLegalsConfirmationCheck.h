#pragma once

#include <QObject>

#include <functional>

class ZRLegalsNotConfirmedController;

// The legal check the sync service makes before each synchronisation, with a legals step
// of its own: whether the synchronisation may start.
//
// checkLegalDocuments answers:
//  - true when the learner has confirmed the latest legal documents;
//  - true when the step ended offline (unreachable, timed out or in maintenance): the
//    check does not hold up the synchronisation (in maintenance the step has emitted its
//    message, and the synchronisation stops at its own maintenance query);
//  - when the server answered that the documents are not confirmed, the learner is asked
//    (ZRLegalsChangedDialog, or the question a test set): a refusal answers false and
//    changes nothing; a confirmation is sent (confirmLegals(true), whose answer records
//    it later) and answers true without waiting for that answer;
//  - false, without asking, when the maintenance query failed otherwise: the server said
//    nothing about the documents, and the step's handler has told the learner.
//
// The sync layer reaches this class through the interface it declares; the login window
// uses the step and ZRLegalsChangedDialog directly. GUI thread only.
class ZRLegalsConfirmationCheck : public QObject
{
    Q_OBJECT
public:
    explicit ZRLegalsConfirmationCheck(QObject* parent = nullptr);
    ~ZRLegalsConfirmationCheck() override;

    bool checkLegalDocuments();

    // The step, for its signals (maintenance message) and its wait times.
    ZRLegalsNotConfirmedController* step() const { return m_pStep; }
    // The question put to the learner; by default ZRLegalsChangedDialog::askForConfirmation.
    void setQuestion(std::function<bool()> question) { m_question = std::move(question); }

private:
    ZRLegalsNotConfirmedController* m_pStep;
    std::function<bool()> m_question;
};
