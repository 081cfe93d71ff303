#pragma once

#include "ZRWindowDragger.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class ZRLawProtectionDialog;
}
class ZRLawProtectionDialogWebEnginePage;

// Shows one legal document (HTML) under a title in a frameless white window that
// is moved by dragging its background with the left button. The user saves the
// document as a plain-text file, prints it, or closes the dialog with OK
// (accepted) or the close button (rejected).
//
// Use: construct without parent, setTitle, setHtmlContent, exec(), destroy. Links
// in the document open in the desktop's browser (web and mail addresses only) and
// the document stays. The view runs no scripts of the document and loads no local
// files; relative addresses do not resolve (the base address is empty).
//
// Saving asks for a file name (ZRFileDialogHandler, folder key LegalDocuments),
// suggesting the title followed by ".txt" in the current folder, with the
// characters that would make the title a path ("/", "\", "..", control
// characters, leading dots) left out, and writes the document's plain text in UTF-8 without a
// byte-order mark, replacing what the file held once the whole text is written.
// Printing without an installed printer shows a message instead of the print
// dialog. Neither reports a cancelled dialog or a file that cannot be written.
class ZRLawProtectionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ZRLawProtectionDialog(QWidget* parent = nullptr);
    ~ZRLawProtectionDialog() override;

    void setTitle(const QString& title);
    // Keeps the HTML for saving and printing and shows it.
    void setHtmlContent(const QString& html);
    // Empties the title and the view; the kept HTML stays.
    void clearContent();

    QString htmlContent() const { return m_htmlContent; }
    // The file name the save dialog suggests for a title: the title without path
    // characters, followed by ".txt"; "Widerruf/AGB" gives "WiderrufAGB.txt".
    static QString suggestedFileName(const QString& title);

public slots:
    void slotSaveCurrentFile();
    void printCurrentFile();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::ZRLawProtectionDialog> m_pUi;
    QString m_htmlContent;
    ZRWindowDragger m_dragger;
    // The view's page, without parent; declared last, so it is deleted first, while
    // the form's view still exists.
    std::unique_ptr<ZRLawProtectionDialogWebEnginePage> m_pPage;
};
