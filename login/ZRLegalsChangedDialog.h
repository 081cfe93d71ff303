#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class ZRLegalsChangedDialog;
}
class QPaintEvent;

// Asks the learner to confirm changed legal documents: a frameless modal dialog with the
// notice, a box for the general account terms and conditions and one for the privacy
// policy, and links to those two documents and to the withdrawal policy (which has no
// box and plays no part in the confirmation).
//
// OK closes the dialog as accepted only when both boxes are ticked; otherwise it tells
// the learner so and stays open. Cancel (and Escape) reject it, whatever the boxes say.
// Callers construct it without parent and count exec() == QDialog::Accepted together
// with areBothConfirmed() as the confirmation (askForConfirmation does both); anything
// else is a refusal.
//
// A link shows its document as stored for the program language
// (ZRLegalDocumentService::loadLegalText; an empty document when none is stored) in a
// modal ZRLawProtectionDialog under its title. The links lead only to these slots: the
// labels open no address themselves.
class ZRLegalsChangedDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ZRLegalsChangedDialog(QWidget* parent = nullptr);
    ~ZRLegalsChangedDialog() override;

    bool areBothConfirmed() const;
    void clearConfirmations();

    // Shows a dialog without parent and answers whether the learner confirmed.
    static bool askForConfirmation();

public slots:
    void slotPrivacyPolicyRequested(QString link);
    void slotGeneralAccountTermsAndConditionsRequested(QString link);
    void slotWithdrawalPolicyRequested(QString link);
    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setTexts();
    static void showDocument(int kind, qint64 titleId);

    std::unique_ptr<Ui::ZRLegalsChangedDialog> m_pUi;
};
