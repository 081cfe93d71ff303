#pragma once

#include "ZRErrorObj.h"
#include "ZRWindowDragger.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

namespace Ui {
class ZRInputDialog;
}

// The program's dialog for messages, error reports, questions and text input:
// a frameless dark panel with a title row, the message, an optional ticket row,
// an optional input line and up to three buttons. Callers use the static
// functions, which configure one dialog, run it and return the answer.
class ZRInputDialog : public QDialog
{
    Q_OBJECT
public:
    // The answer codes, the values of QMessageBox::Yes, No and Cancel.
    enum Answer
    {
        Yes = 0x4000,
        No = 0x10000,
        Cancel = 0x400000
    };

    explicit ZRInputDialog(QWidget* parent = nullptr);
    ~ZRInputDialog() override;

    static QString getText(QWidget* parent, const QString& title, const QString& text,
                           const QString& value = QString(), bool* ok = nullptr);
    static QString getHiddenText(QWidget* parent, const QString& title, const QString& text,
                                 const QString& value = QString());
    static void showCopyableText(QWidget* parent, const QString& title, const QString& text,
                                 const QString& value, bool withCopyButton);
    static bool question(QWidget* parent, const QString& title, const QString& text,
                         const QString& yesText, const QString& noText, bool defaultYes = true);
    static bool questionWithWidgets(QWidget* parent, const QString& title, const QString& text,
                                    const QList<QWidget*>& widgets);
    static int questionYesNoCancel(QWidget* parent, const QString& title, const QString& text,
                                   const QString& yesText, const QString& noText,
                                   const QString& cancelText);
    static void showError(QWidget* parent, const QString& title, const QString& text,
                          const QString& buttonText, const ZRErrorObj& error = ZRErrorObj());
    static void showErrorNonModal(const QString& title, const QString& text, ZRInputDialog* dialog,
                                  const QString& buttonText, const ZRErrorObj& error);
    static ZRInputDialog* create(QWidget* parent);

    // The message text for the caller's text and an error: the caller's text, and
    // below it the error's user message, or its code and message, in small type.
    // The error's texts are escaped; the caller's text stays rich text.
    static QString buildErrorText(const QString& text, const ZRErrorObj& error);

    void setTitle(const QString& title);
    void setText(const QString& text);
    void setTicketNumber(const QString& ticket);
    void setInputText(const QString& text);
    QString inputText() const;
    void setInputHidden(bool hidden);
    void setInputReadOnly(bool readOnly);
    void setInputContextMenuPolicy(Qt::ContextMenuPolicy policy);
    void setCopyButtonVisible(bool visible);
    void addAdditionalWidget(QWidget* widget);
    void setYesButtonText(const QString& text);
    void setNoButtonText(const QString& text);
    void setCancelButtonText(const QString& text);
    void setNoButtonHidden(bool hidden);
    void setCancelButtonHidden(bool hidden);

    // The answer code: Cancel until a button sets it.
    int answer() const { return m_answer; }
    bool isDragging() const { return m_dragger.isDragging(); }

signals:
    void signalYesButtonClick();

public slots:
    void slotViewChanged();
    void yesButtonClicked();
    void noButtonClicked();
    void cancelButtonClicked();
    void copyButtonClicked();
    void on_labelTicket_linkActivated(QString link);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void slotMessageLinkActivated(const QString& link);

private:
    void fillError(const QString& title, const QString& text, const QString& buttonText,
                   const ZRErrorObj& error);
    // The rows every static function sets first: title, message, ticket row, input line.
    void prepare(const QString& title, const QString& text, const QString& ticket,
                 bool inputHidden);
    // Yes alone, with the given text; No and Cancel hidden.
    void setSingleButton(const QString& yesText);

    std::unique_ptr<Ui::ZRInputDialog> m_pUi;
    int m_answer = Cancel;
    ZRWindowDragger m_dragger;
};
