#include "ZRInputDialog.h"

#include "ZRExternalLink.h"
#include "ZRStyleSheets.h"
#include "ZRTextTable.h"
#include "ui_ZRInputDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QUrl>

namespace {
constexpr qint64 kTextTicketCaption = 11020;
constexpr qint64 kTextOk = 16234;
constexpr qint64 kTextCancel = 18745;
constexpr qint64 kTextCopied = 24967;

// Text a key adds to the hidden input: printable characters only, so that
// Return, Enter, Escape, Tab and Backspace add nothing.
QString printableText(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        if (c.isPrint()) {
            result.append(c);
        }
    }
    return result;
}
} // namespace

ZRInputDialog::ZRInputDialog(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint), m_pUi(new Ui::ZRInputDialog)
{
    m_pUi->setupUi(this);

    // The message label opens no links itself: web and mail links of our own
    // texts go to the desktop, everything else stays in the program.
    m_pUi->label->setOpenExternalLinks(false);
    connect(m_pUi->label, &QLabel::linkActivated, this, &ZRInputDialog::slotMessageLinkActivated);

    connect(m_pUi->yes, &QPushButton::clicked, this, &ZRInputDialog::yesButtonClicked);
    connect(m_pUi->no, &QPushButton::clicked, this, &ZRInputDialog::noButtonClicked);
    connect(m_pUi->cancel, &QPushButton::clicked, this, &ZRInputDialog::cancelButtonClicked);
    connect(m_pUi->close, &QPushButton::clicked, this, &ZRInputDialog::cancelButtonClicked);

    m_pUi->text->setFocus();
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kDialogStyleSheet)));
    m_pUi->labelTicketInfoText->setText(QStringLiteral("<small>") +
                                        ZRTextTable::text(kTextTicketCaption) +
                                        QStringLiteral("</small>"));
    // The ticket row shows only once a ticket is given, never the form's own text.
    setTicketNumber(QString());
    m_pUi->pushButtonCopyTextToClipboard->hide();
}

ZRInputDialog::~ZRInputDialog() = default;

// ---- static functions

QString ZRInputDialog::getText(QWidget* parent, const QString& title, const QString& text,
                               const QString& value, bool* ok)
{
    ZRInputDialog dialog(parent);
    dialog.prepare(title, text, QString(), false);
    dialog.setInputText(value);
    dialog.setInputContextMenuPolicy(Qt::DefaultContextMenu);
    dialog.setYesButtonText(ZRTextTable::text(kTextOk));
    dialog.setCancelButtonText(ZRTextTable::text(kTextCancel));
    dialog.setNoButtonHidden(true);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok) {
        *ok = accepted;
    }
    return accepted ? dialog.inputText() : QString();
}

QString ZRInputDialog::getHiddenText(QWidget* parent, const QString& title, const QString& text,
                                     const QString& value)
{
    ZRInputDialog dialog(parent);
    dialog.prepare(title, text, QString(), true);
    dialog.setInputText(value);
    dialog.setSingleButton(ZRTextTable::text(kTextOk));
    dialog.exec();
    return dialog.inputText();
}

void ZRInputDialog::showCopyableText(QWidget* parent, const QString& title, const QString& text,
                                     const QString& value, bool withCopyButton)
{
    ZRInputDialog dialog(parent);
    dialog.prepare(title, text, QString(), false);
    dialog.setInputReadOnly(true);
    dialog.setInputText(value);
    dialog.setInputContextMenuPolicy(Qt::DefaultContextMenu);
    dialog.setCopyButtonVisible(withCopyButton);
    dialog.setSingleButton(ZRTextTable::text(kTextOk));
    dialog.exec();
}

bool ZRInputDialog::question(QWidget* parent, const QString& title, const QString& text,
                             const QString& yesText, const QString& noText, bool defaultYes)
{
    ZRInputDialog dialog(parent);
    dialog.prepare(title, text, QString(), true);
    dialog.setYesButtonText(yesText);
    dialog.setNoButtonText(noText);
    dialog.setCancelButtonHidden(true);
    if (!defaultYes) {
        dialog.m_pUi->no->setFocus();
    }
    dialog.exec();
    return dialog.answer() == Yes;
}

bool ZRInputDialog::questionWithWidgets(QWidget* parent, const QString& title, const QString& text,
                                        const QList<QWidget*>& widgets)
{
    ZRInputDialog dialog(parent);
    dialog.prepare(title, text, QString(), true);
    dialog.setYesButtonText(ZRTextTable::text(kTextOk));
    dialog.setCancelButtonText(ZRTextTable::text(kTextCancel));
    dialog.setNoButtonHidden(true);
    for (QWidget* widget : widgets) {
        dialog.addAdditionalWidget(widget);
    }
    dialog.exec();
    return dialog.answer() == Yes;
}

int ZRInputDialog::questionYesNoCancel(QWidget* parent, const QString& title, const QString& text,
                                       const QString& yesText, const QString& noText,
                                       const QString& cancelText)
{
    ZRInputDialog dialog(parent);
    dialog.prepare(title, text, QString(), true);
    dialog.setYesButtonText(yesText);
    dialog.setNoButtonText(noText);
    dialog.setCancelButtonText(cancelText);
    dialog.exec();
    return dialog.answer();
}

void ZRInputDialog::showError(QWidget* parent, const QString& title, const QString& text,
                              const QString& buttonText, const ZRErrorObj& error)
{
    ZRInputDialog dialog(parent);
    dialog.fillError(title, text, buttonText, error);
    dialog.exec();
}

void ZRInputDialog::showErrorNonModal(const QString& title, const QString& text,
                                      ZRInputDialog* dialog, const QString& buttonText,
                                      const ZRErrorObj& error)
{
    if (!dialog) {
        return;
    }
    dialog->fillError(title, text, buttonText, error);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    dialog->show();
    dialog->activateWindow();
    dialog->raise();
}

ZRInputDialog* ZRInputDialog::create(QWidget* parent)
{
    return new ZRInputDialog(parent);
}

QString ZRInputDialog::buildErrorText(const QString& text, const ZRErrorObj& error)
{
    if (error == ZRErrorObj()) {
        return text;
    }
    QString small;
    if (!error.getUserMessage().isEmpty()) {
        small = error.getUserMessage().toHtmlEscaped();
    } else if (error.getCode() > 0 && !error.getMessage().isEmpty()) {
        small = QString::number(error.getCode()) + QStringLiteral(" - ") +
                error.getMessage().toHtmlEscaped();
    } else {
        return text;
    }
    // Both placeholders in one pass: markers in the caller's text stay as they are.
    return QStringLiteral("%1<br /><br /><small>%2</small>").arg(text, small);
}

void ZRInputDialog::fillError(const QString& title, const QString& text, const QString& buttonText,
                              const ZRErrorObj& error)
{
    prepare(title, buildErrorText(text, error), error.getTicket(), true);
    setSingleButton(buttonText);
}

void ZRInputDialog::prepare(const QString& title, const QString& text, const QString& ticket,
                            bool inputHidden)
{
    setTitle(title);
    setText(text);
    setTicketNumber(ticket);
    setInputHidden(inputHidden);
}

void ZRInputDialog::setSingleButton(const QString& yesText)
{
    setYesButtonText(yesText);
    setNoButtonHidden(true);
    setCancelButtonHidden(true);
}

// ---- configuration

void ZRInputDialog::setTitle(const QString& title)
{
    m_pUi->title->setText(title);
    setWindowTitle(title);
}

void ZRInputDialog::setText(const QString& text)
{
    m_pUi->label->setText(text);
}

void ZRInputDialog::setTicketNumber(const QString& ticket)
{
    if (ticket.isEmpty()) {
        m_pUi->widget->hide();
        return;
    }
    const QString escaped = ticket.toHtmlEscaped();
    m_pUi->labelTicket->setText(
        QStringLiteral("<small><a href=\"%1\" style=\"color: white;\">%1</a></small>")
            .arg(escaped));
    m_pUi->widget->show();
}

void ZRInputDialog::setInputText(const QString& text)
{
    m_pUi->text->setText(text);
    m_pUi->text->selectAll();
}

QString ZRInputDialog::inputText() const
{
    return m_pUi->text->text();
}

void ZRInputDialog::setInputHidden(bool hidden)
{
    m_pUi->text->setHidden(hidden);
    // A hidden line keeps no keyboard focus: keys then reach the buttons and the dialog.
    if (hidden && focusWidget() == m_pUi->text) {
        m_pUi->text->clearFocus();
    }
}

void ZRInputDialog::setInputReadOnly(bool readOnly)
{
    m_pUi->text->setReadOnly(readOnly);
    m_pUi->text->setMinimumWidth(500);
}

void ZRInputDialog::setInputContextMenuPolicy(Qt::ContextMenuPolicy policy)
{
    m_pUi->text->setContextMenuPolicy(policy);
}

void ZRInputDialog::setCopyButtonVisible(bool visible)
{
    QPushButton* button = m_pUi->pushButtonCopyTextToClipboard;
    button->setVisible(visible);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setProperty("overrideGlobalButtonStyle", QStringLiteral("true"));
    button->setStyleSheet(QString());
    ZRStyleSheets::repolish(button);
    button->setStyleSheet(QStringLiteral("background:none;border:none"));
    button->setFixedSize(26, 26);
    button->setFlat(true);
    if (visible) {
        connect(button, &QPushButton::clicked, this, &ZRInputDialog::copyButtonClicked);
    }
}

void ZRInputDialog::addAdditionalWidget(QWidget* widget)
{
    m_pUi->verticalLayout_4->addWidget(widget);
}

void ZRInputDialog::setYesButtonText(const QString& text)
{
    m_pUi->yes->setText(text);
}

void ZRInputDialog::setNoButtonText(const QString& text)
{
    m_pUi->no->setText(text);
}

void ZRInputDialog::setCancelButtonText(const QString& text)
{
    m_pUi->cancel->setText(text);
}

void ZRInputDialog::setNoButtonHidden(bool hidden)
{
    m_pUi->no->setHidden(hidden);
}

void ZRInputDialog::setCancelButtonHidden(bool hidden)
{
    m_pUi->cancel->setHidden(hidden);
}

// ---- slots

void ZRInputDialog::slotViewChanged()
{
    accept();
}

void ZRInputDialog::yesButtonClicked()
{
    m_answer = Yes;
    emit signalYesButtonClick();
    accept();
}

void ZRInputDialog::noButtonClicked()
{
    m_answer = No;
    accept();
}

void ZRInputDialog::cancelButtonClicked()
{
    m_answer = Cancel;
    reject();
}

void ZRInputDialog::copyButtonClicked()
{
    m_pUi->text->selectAll();
    // A read-only line still copies its selection.
    m_pUi->text->copy();
    m_pUi->text->deselect();
    m_pUi->labelCopied->setText(
        QStringLiteral("<span style=\"font-size:11px;font-style:italic\">") +
        ZRTextTable::text(kTextCopied) + QStringLiteral("</span>"));
}

void ZRInputDialog::on_labelTicket_linkActivated(QString link)
{
    m_pUi->labelTicket->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                                Qt::TextSelectableByKeyboard);
    m_pUi->labelTicket->setSelection(0, link.length());
    QApplication::clipboard()->setText(link, QClipboard::Clipboard);
}

void ZRInputDialog::slotMessageLinkActivated(const QString& link)
{
    ZRExternalLink::open(QUrl(link));
}

// ---- events

void ZRInputDialog::mousePressEvent(QMouseEvent* event)
{
    m_dragger.mousePress(this, event);
}

void ZRInputDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragger.mouseRelease(event);
}

void ZRInputDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_dragger.mouseMove(this, event);
}

void ZRInputDialog::keyPressEvent(QKeyEvent* event)
{
    if (m_pUi->text->isHidden()) {
        const QString typed = printableText(event->text());
        if (!typed.isEmpty()) {
            m_pUi->text->setText(m_pUi->text->text() + typed);
        }
        m_pUi->text->selectAll();
    }
    QDialog::keyPressEvent(event);
}

void ZRInputDialog::paintEvent(QPaintEvent* /*event*/)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
