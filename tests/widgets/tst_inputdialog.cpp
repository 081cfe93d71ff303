#include "ZRErrorObj.h"
#include "ZRErrorService.h"
#include "ZRInputDialog.h"
#include "ZRInputDialogErrorDialog.h"
#include "ZRModalResponder.h"
#include "ZRTextTable.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// How a test ends a dialog: a button by name, or a key to the focused widget.
struct Ending
{
    QString button;
    int key = 0;
};

void end(QWidget* dialog, const Ending& ending)
{
    if (!ending.button.isEmpty()) {
        dialog->findChild<QAbstractButton*>(ending.button)->click();
        return;
    }
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, Qt::Key(ending.key));
}

Ending byButton(const QString& name)
{
    return Ending{name, 0};
}

Ending byKey(int key)
{
    return Ending{QString(), key};
}

QString labelText(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLabel*>(QLatin1String(name))->text();
}

bool isShownIn(QWidget* dialog, const char* name)
{
    return dialog->findChild<QWidget*>(QLatin1String(name))->isVisibleTo(dialog);
}

// Records the addresses handed to the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void record(const QUrl& url) { urls << url; }
};
} // namespace
Q_DECLARE_METATYPE(Ending)

class TestInputDialog : public QObject
{
    Q_OBJECT
private slots:
    void errorServiceShowsItsMessagesHere();
    void buildErrorText_data();
    void buildErrorText();
    void questionYesNoCancelAnswers_data();
    void questionYesNoCancelAnswers();
    void questionDefaultButton_data();
    void questionDefaultButton();
    void getTextEndings_data();
    void getTextEndings();
    void getTextKeepsAtMost254Characters();
    void hiddenTextTakesPrintableKeysOnly_data();
    void hiddenTextTakesPrintableKeysOnly();
    void getHiddenTextAppendsTypedText();
    void typingIntoAQuestionLeavesTheAnswer();
    void showErrorWithoutError();
    void showErrorWithDetailsAndTicket();
    void ticketIsEscapedAndCopiedOnce();
    void messageLinksLeaveOnlyForWebAndMail();
    void copyableTextCopiesTheWholeValue();
    void questionWithWidgetsAddsThemInOrder();
    void yesSignalsBeforeAccepting();
    void viewChangeClosesWithCancel();
    void nonModalErrorDeletesItselfOnClose();
    void dialogBuiltByItsSettersShowsNoTicketRow();
};

void TestInputDialog::buildErrorText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("ticket");
    QTest::addColumn<QString>("userMessage");
    QTest::addColumn<QString>("expected");

    QTest::newRow("default error") << "T" << 0 << ""
                                   << ""
                                   << ""
                                   << "T";
    QTest::newRow("default error with a user message") << "T" << 0 << ""
                                                       << ""
                                                       << "U"
                                                       << "T";
    QTest::newRow("user message wins over code and message") << "T" << 500 << "QUOTA_EXCEEDED"
                                                             << "4711"
                                                             << "U"
                                                             << "T<br /><br /><small>U</small>";
    QTest::newRow("code and message") << "T" << 404 << "ENTITY_DOES_NOT_EXIST"
                                      << ""
                                      << ""
                                      << "T<br /><br /><small>404 - ENTITY_DOES_NOT_EXIST</small>";
    QTest::newRow("code 0 adds nothing") << "T" << 0 << "ACCESS_DENIED"
                                         << ""
                                         << ""
                                         << "T";
    QTest::newRow("empty message adds nothing") << "T" << 401 << ""
                                                << ""
                                                << ""
                                                << "T";
    QTest::newRow("ticket alone adds nothing") << "T" << 0 << ""
                                               << "4711"
                                               << ""
                                               << "T";
    QTest::newRow("markers in the caller's text stay") << "a %1 b" << 500 << "X"
                                                       << ""
                                                       << "U"
                                                       << "a %1 b<br /><br /><small>U</small>";
    QTest::newRow("markers in the user message stay") << "T %2" << 500 << "X"
                                                      << ""
                                                      << "%1 U"
                                                      << "T %2<br /><br /><small>%1 U</small>";
    QTest::newRow("user message is escaped")
        << "<b>T</b>" << 500 << "X"
        << ""
        << "<a href=\"file:///x\">go</a> & co"
        << "<b>T</b><br /><br /><small>&lt;a href=&quot;file:///x&quot;&gt;go&lt;/a&gt; &amp; "
           "co</small>";
    QTest::newRow("message key is escaped")
        << "T" << 400 << "<img src=x>"
        << ""
        << ""
        << "T<br /><br /><small>400 - &lt;img src=x&gt;</small>";
}

void TestInputDialog::buildErrorText()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, ticket);
    QFETCH(QString, userMessage);
    QFETCH(QString, expected);

    ZRErrorObj error(code, message, ticket, QString());
    error.setUserMessage(userMessage);
    QCOMPARE(ZRInputDialog::buildErrorText(text, error), expected);
}

void TestInputDialog::questionYesNoCancelAnswers_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << byButton("yes") << 0x4000;
    QTest::newRow("no") << byButton("no") << 0x10000;
    QTest::newRow("cancel") << byButton("cancel") << 0x400000;
    QTest::newRow("close") << byButton("close") << 0x400000;
    QTest::newRow("escape") << byKey(Qt::Key_Escape) << 0x400000;
    QTest::newRow("return presses yes") << byKey(Qt::Key_Return) << 0x4000;
}

void TestInputDialog::questionYesNoCancelAnswers()
{
    QFETCH(Ending, ending);
    QFETCH(int, answer);
    QString yesText;
    bool noShown = false;
    bool cancelShown = false;
    bool inputShown = true;
    bool ticketShown = true;
    ZRModalResponder responder([&](QWidget* dialog) {
        yesText = dialog->findChild<QAbstractButton*>(QStringLiteral("yes"))->text();
        noShown = isShownIn(dialog, "no");
        cancelShown = isShownIn(dialog, "cancel");
        inputShown = isShownIn(dialog, "text");
        ticketShown = isShownIn(dialog, "widget");
        end(dialog, ending);
    });
    const int result = ZRInputDialog::questionYesNoCancel(
        nullptr, QStringLiteral("Speichern?"), QStringLiteral("Die Karte wurde geändert."),
        QStringLiteral("Speichern"), QStringLiteral("Verwerfen"), QStringLiteral("Zurück"));
    QVERIFY(responder.answered());
    QVERIFY(!responder.leftOpen());
    QCOMPARE(result, answer);
    QCOMPARE(yesText, QStringLiteral("Speichern"));
    QVERIFY(noShown && cancelShown);
    QVERIFY(!inputShown && !ticketShown);
}

void TestInputDialog::questionDefaultButton_data()
{
    QTest::addColumn<bool>("defaultYes");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<bool>("result");
    QTest::newRow("default no, return") << false << byKey(Qt::Key_Return) << false;
    QTest::newRow("default no, enter") << false << byKey(Qt::Key_Enter) << false;
    QTest::newRow("default yes, return") << true << byKey(Qt::Key_Return) << true;
    QTest::newRow("default yes, escape") << true << byKey(Qt::Key_Escape) << false;
    QTest::newRow("default no, yes button") << false << byButton("yes") << true;
    QTest::newRow("close") << true << byButton("close") << false;
}

void TestInputDialog::questionDefaultButton()
{
    QFETCH(bool, defaultYes);
    QFETCH(Ending, ending);
    QFETCH(bool, result);
    bool cancelShown = true;
    ZRModalResponder responder([&](QWidget* dialog) {
        cancelShown = isShownIn(dialog, "cancel");
        end(dialog, ending);
    });
    QCOMPARE(ZRInputDialog::question(nullptr, QStringLiteral("Frage"), QStringLiteral("Löschen?"),
                                     QStringLiteral("Ja"), QStringLiteral("Nein"), defaultYes),
             result);
    QVERIFY(responder.answered());
    QVERIFY(!cancelShown);
}

void TestInputDialog::getTextEndings_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("ok");
    QTest::newRow("cancel") << byButton("cancel") << QString() << false;
    QTest::newRow("close") << byButton("close") << QString() << false;
    QTest::newRow("escape") << byKey(Qt::Key_Escape) << QString() << false;
    QTest::newRow("yes") << byButton("yes") << "Neuer Titel" << true;
    QTest::newRow("return") << byKey(Qt::Key_Return) << "Neuer Titel" << true;
}

void TestInputDialog::getTextEndings()
{
    QFETCH(Ending, ending);
    QFETCH(QString, result);
    QFETCH(bool, ok);
    QString yesText;
    QString cancelText;
    bool noShown = true;
    ZRModalResponder responder([&](QWidget* dialog) {
        auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("text"));
        QCOMPARE(line->selectedText(), QStringLiteral("Alter Titel"));
        QCOMPARE(line->contextMenuPolicy(), Qt::DefaultContextMenu);
        line->setText(QStringLiteral("Neuer Titel"));
        yesText = dialog->findChild<QAbstractButton*>(QStringLiteral("yes"))->text();
        cancelText = dialog->findChild<QAbstractButton*>(QStringLiteral("cancel"))->text();
        noShown = isShownIn(dialog, "no");
        end(dialog, ending);
    });
    bool accepted = !ok;
    const QString text =
        ZRInputDialog::getText(nullptr, QStringLiteral("Titel"), QStringLiteral("Neuer Name:"),
                               QStringLiteral("Alter Titel"), &accepted);
    QVERIFY(responder.answered());
    QCOMPARE(text, result);
    QCOMPARE(text.isNull(), !ok);
    QCOMPARE(accepted, ok);
    QCOMPARE(yesText, ZRTextTable::text(16234));
    QCOMPARE(cancelText, ZRTextTable::text(18745));
    QVERIFY(!noShown);
}

void TestInputDialog::getTextKeepsAtMost254Characters()
{
    ZRModalResponder responder([](QWidget* dialog) {
        auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("text"));
        line->selectAll();
        QTest::keyClicks(line, QString(300, QLatin1Char('x')));
        end(dialog, byButton("yes"));
    });
    const QString text = ZRInputDialog::getText(nullptr, QStringLiteral("Titel"), QString());
    QCOMPARE(text, QString(254, QLatin1Char('x')));
}

void TestInputDialog::hiddenTextTakesPrintableKeysOnly_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letter") << int(Qt::Key_A) << "a"
                            << "xa";
    QTest::newRow("space") << int(Qt::Key_Space) << " "
                           << "x ";
    QTest::newRow("umlaut") << int(Qt::Key_Adiaeresis) << "ä"
                            << "xä";
    QTest::newRow("return") << int(Qt::Key_Return) << "\r"
                            << "x";
    QTest::newRow("enter") << int(Qt::Key_Enter) << "\r"
                           << "x";
    QTest::newRow("escape") << int(Qt::Key_Escape) << "\x1b"
                            << "x";
    QTest::newRow("tab") << int(Qt::Key_Tab) << "\t"
                         << "x";
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << "\b"
                               << "x";
}

void TestInputDialog::hiddenTextTakesPrintableKeysOnly()
{
    QFETCH(int, key);
    QFETCH(QString, keyText);
    QFETCH(QString, expected);
    ZRInputDialog dialog;
    dialog.setInputHidden(true);
    dialog.setInputText(QStringLiteral("x"));
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, keyText);
    QApplication::sendEvent(&dialog, &event);
    QCOMPARE(dialog.inputText(), expected);
}

void TestInputDialog::getHiddenTextAppendsTypedText()
{
    bool onlyYesShown = false;
    ZRModalResponder responder([&](QWidget* dialog) {
        onlyYesShown = isShownIn(dialog, "yes") && !isShownIn(dialog, "no") &&
                       !isShownIn(dialog, "cancel") && !isShownIn(dialog, "text");
        QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(target, Qt::Key_A);
        QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClick(target, Qt::Key_B);
        QTest::keyClick(target, Qt::Key_Return);
    });
    QCOMPARE(ZRInputDialog::getHiddenText(nullptr, QStringLiteral("Code"),
                                          QStringLiteral("Bitte Karte lesen"), QStringLiteral("x")),
             QStringLiteral("xab"));
    QVERIFY(responder.answered());
    QVERIFY(!responder.leftOpen());
    QVERIFY(onlyYesShown);
}

void TestInputDialog::typingIntoAQuestionLeavesTheAnswer()
{
    ZRModalResponder responder([](QWidget* dialog) {
        QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClicks(target, QStringLiteral("jn"));
        end(dialog, byButton("no"));
    });
    QCOMPARE(ZRInputDialog::questionYesNoCancel(nullptr, QStringLiteral("F"), QStringLiteral("?"),
                                                QStringLiteral("Ja"), QStringLiteral("Nein"),
                                                QStringLiteral("Abbrechen")),
             0x10000);
}

void TestInputDialog::showErrorWithoutError()
{
    QString message;
    bool ticketShown = true;
    bool onlyYes = false;
    QString yesText;
    ZRModalResponder responder([&](QWidget* dialog) {
        message = labelText(dialog, "label");
        ticketShown = isShownIn(dialog, "widget");
        onlyYes = !isShownIn(dialog, "no") && !isShownIn(dialog, "cancel") &&
                  !isShownIn(dialog, "text") && !isShownIn(dialog, "pushButtonCopyTextToClipboard");
        yesText = dialog->findChild<QAbstractButton*>(QStringLiteral("yes"))->text();
        end(dialog, byButton("yes"));
    });
    ZRInputDialog::showError(nullptr, QStringLiteral("Fehler"), QStringLiteral("Es ging nicht."),
                             QStringLiteral("Schließen"));
    QVERIFY(responder.answered());
    QCOMPARE(message, QStringLiteral("Es ging nicht."));
    QVERIFY(!ticketShown);
    QVERIFY(onlyYes);
    QCOMPARE(yesText, QStringLiteral("Schließen"));
}

void TestInputDialog::showErrorWithDetailsAndTicket()
{
    ZRErrorObj error(500, QStringLiteral("QUOTA_EXCEEDED"), QStringLiteral("4711-A"), QString());
    error.setUserMessage(QStringLiteral("Ihr Speicher ist voll."));
    QString message;
    QString ticket;
    QString caption;
    bool ticketShown = false;
    Qt::TextFormat format = Qt::PlainText;
    ZRModalResponder responder([&](QWidget* dialog) {
        message = labelText(dialog, "label");
        ticket = labelText(dialog, "labelTicket");
        caption = labelText(dialog, "labelTicketInfoText");
        ticketShown = isShownIn(dialog, "widget");
        format = dialog->findChild<QLabel*>(QStringLiteral("label"))->textFormat();
        end(dialog, byKey(Qt::Key_Return));
    });
    ZRInputDialog::showError(nullptr, QStringLiteral("Fehler"),
                             QStringLiteral("Hochladen fehlgeschlagen."), QStringLiteral("OK"),
                             error);
    QCOMPARE(message, QStringLiteral("Hochladen fehlgeschlagen.<br /><br /><small>Ihr Speicher ist "
                                     "voll.</small>"));
    QVERIFY(format == Qt::AutoText || format == Qt::RichText);
    QVERIFY(ticketShown);
    QCOMPARE(ticket, QStringLiteral("<small><a href=\"4711-A\" style=\"color: white;\">4711-A</a>"
                                    "</small>"));
    QCOMPARE(caption,
             QStringLiteral("<small>") + ZRTextTable::text(11020) + QStringLiteral("</small>"));
    QVERIFY(!ZRTextTable::text(11020).isEmpty());
}

void TestInputDialog::ticketIsEscapedAndCopiedOnce()
{
    const QString ticket = QStringLiteral("T<1>&\"x\"");
    ZRInputDialog dialog;
    dialog.setTicketNumber(ticket);
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("labelTicket"));
    QCOMPARE(label->text(),
             QStringLiteral("<small><a href=\"T&lt;1&gt;&amp;&quot;x&quot;\" style=\"color: "
                            "white;\">T&lt;1&gt;&amp;&quot;x&quot;</a></small>"));
    QVERIFY(!label->openExternalLinks());
    QVERIFY(label->textInteractionFlags() & Qt::LinksAccessibleByMouse);

    QApplication::clipboard()->setText(QStringLiteral("old"));
    dialog.on_labelTicket_linkActivated(ticket);
    QCOMPARE(QApplication::clipboard()->text(QClipboard::Clipboard), ticket);
    QCOMPARE(label->selectedText(), ticket);
    QCOMPARE(label->textInteractionFlags(),
             Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    dialog.setTicketNumber(QString());
    QVERIFY(!dialog.findChild<QWidget*>(QStringLiteral("widget"))->isVisibleTo(&dialog));
}

void TestInputDialog::messageLinksLeaveOnlyForWebAndMail()
{
    UrlRecorder recorder;
    for (const char* scheme : {"http", "https", "mailto", "file", "smb", "mindorra"}) {
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "record");
    }
    ZRInputDialog dialog;
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("label"));
    QVERIFY(!label->openExternalLinks());
    const QStringList links{QStringLiteral("https://example.org/hilfe"),
                            QStringLiteral("file:///etc/passwd"),
                            QStringLiteral("smb://host/x"),
                            QStringLiteral("mailto:support@example.org"),
                            QStringLiteral("mindorra://run"),
                            QStringLiteral("http://example.org/")};
    for (const QString& link : links) {
        emit label->linkActivated(link);
    }
    QCOMPARE(recorder.urls, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/hilfe")),
                                         QUrl(QStringLiteral("mailto:support@example.org")),
                                         QUrl(QStringLiteral("http://example.org/"))}));
    for (const char* scheme : {"http", "https", "mailto", "file", "smb", "mindorra"}) {
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
}

void TestInputDialog::copyableTextCopiesTheWholeValue()
{
    const QString link = QStringLiteral("https://example.org/share/abc");
    QString note;
    bool readOnly = false;
    bool copyShown = false;
    int minimumWidth = 0;
    ZRModalResponder responder([&](QWidget* dialog) {
        auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("text"));
        readOnly = line->isReadOnly();
        minimumWidth = line->minimumWidth();
        line->setSelection(0, 3);
        auto* copy =
            dialog->findChild<QAbstractButton*>(QStringLiteral("pushButtonCopyTextToClipboard"));
        copyShown = copy->isVisibleTo(dialog);
        QCOMPARE(copy->size(), QSize(26, 26));
        copy->click();
        QVERIFY(!line->hasSelectedText());
        note = labelText(dialog, "labelCopied");
        end(dialog, byButton("yes"));
    });
    QApplication::clipboard()->setText(QStringLiteral("old"));
    ZRInputDialog::showCopyableText(nullptr, QStringLiteral("Teilen"), QStringLiteral("Link:"),
                                    link, true);
    QVERIFY(responder.answered());
    QVERIFY(readOnly && copyShown);
    QCOMPARE(minimumWidth, 500);
    QCOMPARE(QApplication::clipboard()->text(), link);
    QCOMPARE(note, QStringLiteral("<span style=\"font-size:11px;font-style:italic\">") +
                       ZRTextTable::text(24967) + QStringLiteral("</span>"));

    bool hidden = false;
    ZRModalResponder second([&](QWidget* dialog) {
        hidden = !isShownIn(dialog, "pushButtonCopyTextToClipboard");
        end(dialog, byButton("close"));
    });
    ZRInputDialog::showCopyableText(nullptr, QStringLiteral("Teilen"), QStringLiteral("Link:"),
                                    link, false);
    QVERIFY(hidden);
}

void TestInputDialog::questionWithWidgetsAddsThemInOrder()
{
    auto* first = new QCheckBox(QStringLiteral("Eins"));
    auto* second = new QCheckBox(QStringLiteral("Zwei"));
    QList<QWidget*> order;
    ZRModalResponder responder([&](QWidget* dialog) {
        auto* container = dialog->findChild<QWidget*>(QStringLiteral("additionalWidgetContainer"));
        QLayout* layout = container->layout();
        for (int i = 0; i < layout->count(); ++i) {
            order << layout->itemAt(i)->widget();
        }
        QCOMPARE(first->parentWidget(), container);
        first->setChecked(true);
        end(dialog, byButton("yes"));
    });
    QVERIFY(ZRInputDialog::questionWithWidgets(nullptr, QStringLiteral("Export"),
                                               QStringLiteral("Was soll mit?"), {first, second}));
    QCOMPARE(order, (QList<QWidget*>{first, second}));

    ZRModalResponder closing([](QWidget* dialog) { end(dialog, byButton("cancel")); });
    QVERIFY(!ZRInputDialog::questionWithWidgets(nullptr, QStringLiteral("Export"),
                                                QStringLiteral("Was soll mit?"), {}));
}

void TestInputDialog::yesSignalsBeforeAccepting()
{
    ZRInputDialog dialog;
    dialog.show();
    bool visibleAtSignal = false;
    connect(&dialog, &ZRInputDialog::signalYesButtonClick,
            [&]() { visibleAtSignal = dialog.isVisible(); });
    dialog.yesButtonClicked();
    QVERIFY(visibleAtSignal);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.answer(), 0x4000);
}

void TestInputDialog::viewChangeClosesWithCancel()
{
    ZRInputDialog dialog;
    ZRModalResponder responder(
        [&](QWidget* modal) { static_cast<ZRInputDialog*>(modal)->slotViewChanged(); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.answer(), 0x400000);
}

void TestInputDialog::nonModalErrorDeletesItselfOnClose()
{
    QPointer<ZRInputDialog> dialog = ZRInputDialog::create(nullptr);
    QSignalSpy yes(dialog.data(), &ZRInputDialog::signalYesButtonClick);
    ZRErrorObj error(404, QStringLiteral("ENTITY_DOES_NOT_EXIST"), QStringLiteral("T-1"),
                     QString());
    ZRInputDialog::showErrorNonModal(QStringLiteral("Fehler"), QStringLiteral("Lernen"), dialog,
                                     QStringLiteral("OK"), error);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(dialog->windowFlags() & (Qt::Tool | Qt::FramelessWindowHint),
             Qt::Tool | Qt::FramelessWindowHint);
    QCOMPARE(labelText(dialog, "label"),
             QStringLiteral("Lernen<br /><br /><small>404 - ENTITY_DOES_NOT_EXIST</small>"));
    QVERIFY(isShownIn(dialog, "widget"));
    dialog->findChild<QAbstractButton*>(QStringLiteral("yes"))->click();
    QCOMPARE(yes.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
}

// A question put together by its setters (as the learning page's notices are) has no
// ticket: the row with the form's English sample text stays hidden.
void TestInputDialog::dialogBuiltByItsSettersShowsNoTicketRow()
{
    const std::unique_ptr<ZRInputDialog> dialog(ZRInputDialog::create(nullptr));
    dialog->setTitle(QStringLiteral("Lektion löschen?"));
    dialog->setText(QStringLiteral("Soll die Lektion gelöscht werden?"));
    dialog->setInputHidden(true);
    dialog->setYesButtonText(ZRTextTable::text(2696));
    dialog->setNoButtonText(ZRTextTable::text(24188));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY(!isShownIn(dialog.get(), "widget"));
    QVERIFY(!isShownIn(dialog.get(), "labelTicket"));

    dialog->setTicketNumber(QStringLiteral("MND-7"));
    QVERIFY(isShownIn(dialog.get(), "labelTicket"));
    QVERIFY2(labelText(dialog.get(), "labelTicket").contains(QStringLiteral(">MND-7<")),
             qPrintable(labelText(dialog.get(), "labelTicket")));
}

// An error that a receiver marks handled without telling the user reaches the user
// in this dialog, from the cloud client's error service below the widgets.
void TestInputDialog::errorServiceShowsItsMessagesHere()
{
    ZRInputDialogErrorDialog::install();
    QString title;
    QString message;
    QString button;
    bool ticketShown = true;
    ZRModalResponder responder([&](QWidget* dialog) {
        title = labelText(dialog, "title");
        message = labelText(dialog, "label");
        button = dialog->findChild<QAbstractButton*>(QStringLiteral("yes"))->text();
        ticketShown = isShownIn(dialog, "widget");
        end(dialog, byButton("yes"));
    });
    QObject receiver;
    connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, &receiver,
            [](ErrorObject* error) {
                ZRErrorService::instance()->isServerError(ZRErrorService::BadCredentials);
                error->setHandledBy(QStringLiteral("TestInputDialog"),
                                    QStringLiteral("errorServiceShowsItsMessagesHere"), false);
            });
    ZRErrorService::instance()->handleError(new ZRErrorObj(
        401, QStringLiteral("BAD_CREDENTIALS"), QStringLiteral("T-20260101-000001"), QString()));
    QVERIFY(responder.answered());
    QCOMPARE(title, ZRTextTable::text(32630));
    QCOMPARE(message, QStringLiteral("Benutzername oder Passwort ist falsch!"));
    QCOMPARE(button, ZRTextTable::text(16234));
    QVERIFY(!ticketShown);
}

QTEST_MAIN(TestInputDialog)
#include "tst_inputdialog.moc"
