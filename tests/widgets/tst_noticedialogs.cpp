#include "ZRExplanationDialog.h"
#include "ZRModalResponder.h"
#include "ZRReauthenticationDialog.h"
#include "ZRShareDialog.h"
#include "ZRTextTable.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {
bool isShownIn(QWidget* dialog, const char* name)
{
    auto* widget = dialog->findChild<QWidget*>(QLatin1String(name));
    return widget && widget->isVisibleTo(dialog);
}

QString titleOf(QWidget* dialog)
{
    return dialog->findChild<QLabel*>(QStringLiteral("title"))->text();
}
} // namespace

class TestNoticeDialogs : public QObject
{
    Q_OBJECT
private slots:
    void explanationShowsTextBoxAndButtons();
    void explanationTextOnlyIsANoticeWithoutButtons();
    void showNoticeAnswersTheBox_data();
    void showNoticeAnswersTheBox();
    void waitingNoticeBlocksTheApplication();
    void shareDialogHasNoCloseButton();
    void reauthenticationWithKnownAddress();
    void reauthenticationWithoutAddress();
    void lockedAddressLooksLocked();
    void noticesWithoutButtonsEndBelowTheirText();
    void reauthenticationEndings_data();
    void reauthenticationEndings();
};

void TestNoticeDialogs::explanationShowsTextBoxAndButtons()
{
    ZRExplanationDialog dialog;
    dialog.setExplanationText(QStringLiteral("Karten lassen sich ziehen."));
    QCOMPARE(dialog.windowTitle(), ZRTextTable::text(15132));
    QCOMPARE(titleOf(&dialog), ZRTextTable::text(15132));
    QVERIFY(!ZRTextTable::text(15132).isEmpty());
    auto* explanation = dialog.findChild<QLabel*>(QStringLiteral("labelExplanation"));
    QCOMPARE(explanation->text(), QStringLiteral("Karten lassen sich ziehen."));
    QVERIFY(explanation->wordWrap());
    auto* caption = dialog.findChild<QLabel*>(QStringLiteral("labelCheckBoxCaption"));
    QCOMPARE(caption->text(), ZRTextTable::text(14894));
    QVERIFY(!caption->text().isEmpty());

    QVERIFY(isShownIn(&dialog, "checkBox") && isShownIn(&dialog, "labelCheckBoxCaption"));
    QVERIFY(isShownIn(&dialog, "ok") && isShownIn(&dialog, "close"));
    QVERIFY(!isShownIn(&dialog, "cancel"));
    QVERIFY(!dialog.isCheckBoxChecked());
    dialog.findChild<QCheckBox*>(QStringLiteral("checkBox"))->click();
    QVERIFY(dialog.isCheckBoxChecked());
}

void TestNoticeDialogs::explanationTextOnlyIsANoticeWithoutButtons()
{
    ZRExplanationDialog dialog;
    dialog.setExplanationText(QStringLiteral("Die Datenbank wird aktualisiert."));
    dialog.showTextOnly();
    dialog.show();
    for (const char* name : {"checkBox", "labelCheckBoxCaption", "ok", "cancel", "close"}) {
        QVERIFY2(!isShownIn(&dialog, name), name);
    }
    QVERIFY(isShownIn(&dialog, "labelExplanation") && isShownIn(&dialog, "title"));
    // The user cannot end it; its owner does.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    dialog.hide();
    QVERIFY(!dialog.isVisible());
}

void TestNoticeDialogs::showNoticeAnswersTheBox_data()
{
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("button");
    QTest::newRow("ticked, ok") << true << "ok";
    QTest::newRow("ticked, closed") << true << "close";
    QTest::newRow("not ticked, ok") << false << "ok";
}

void TestNoticeDialogs::showNoticeAnswersTheBox()
{
    QFETCH(bool, tick);
    QFETCH(QString, button);
    QString text;
    ZRModalResponder responder([&](QWidget* dialog) {
        text = dialog->findChild<QLabel*>(QStringLiteral("labelExplanation"))->text();
        if (tick) {
            dialog->findChild<QCheckBox*>(QStringLiteral("checkBox"))->click();
        }
        dialog->findChild<QAbstractButton*>(button)->click();
    });
    QCOMPARE(ZRExplanationDialog::showNotice(nullptr, QStringLiteral("Neu: Lernziele")), tick);
    QVERIFY(responder.answered());
    QCOMPARE(text, QStringLiteral("Neu: Lernziele"));
}

void TestNoticeDialogs::waitingNoticeBlocksTheApplication()
{
    std::unique_ptr<ZRExplanationDialog> notice(
        ZRExplanationDialog::openWaitingNotice(nullptr, QStringLiteral("Bitte warten …")));
    QVERIFY(notice->isVisible());
    QVERIFY(notice->isTextOnly());
    QCOMPARE(notice->windowModality(), Qt::ApplicationModal);
    QCOMPARE(QApplication::activeModalWidget(), notice.get());
    QVERIFY(!isShownIn(notice.get(), "ok"));
}

void TestNoticeDialogs::shareDialogHasNoCloseButton()
{
    ZRShareDialog dialog;
    dialog.setText(QStringLiteral("Die Lektion wird geteilt."));
    QCOMPARE(titleOf(&dialog), ZRTextTable::text(13659));
    QVERIFY(!ZRTextTable::text(13659).isEmpty());
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("labelMessage"))->text(),
             QStringLiteral("Die Lektion wird geteilt."));
    QVERIFY(!isShownIn(&dialog, "close"));
    QVERIFY(isShownIn(&dialog, "ok") && isShownIn(&dialog, "cancel"));
    dialog.setButtonsVisible(false);
    QVERIFY(!isShownIn(&dialog, "ok") && !isShownIn(&dialog, "cancel"));
    QVERIFY(isShownIn(&dialog, "title") && isShownIn(&dialog, "labelMessage"));
}

void TestNoticeDialogs::reauthenticationWithKnownAddress()
{
    ZRReauthenticationDialog dialog(nullptr, QStringLiteral("anna@example.org"),
                                    QStringLiteral("geheim"));
    QCOMPARE(dialog.windowTitle(), ZRTextTable::text(7523));
    // The form's size at least; its texts may need more.
    QCOMPARE(dialog.contentPlaceholder()->minimumSize(), QSize(400, 200));
    QVERIFY(dialog.contentPlaceholder()->sizeHint().height() >= 200);
    auto* email = dialog.findChild<QLineEdit*>(QStringLiteral("lineEditEmail"));
    auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("lineEditPassword"));
    QCOMPARE(email->text(), QStringLiteral("anna@example.org"));
    QVERIFY(!email->isEnabled());
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.focusWidget(), password);
    QCOMPARE(password->selectedText(), QStringLiteral("geheim"));
    QTest::keyClicks(password, QStringLiteral("neu"));
    QCOMPARE(dialog.password(), QStringLiteral("neu"));
    QCOMPARE(dialog.email(), QStringLiteral("anna@example.org"));

    for (const auto& [name, id] : {std::pair<const char*, int>{"labelReMail", 25696},
                                   {"labelRePass", 10122},
                                   {"label_3", 4891}}) {
        const QString text = dialog.findChild<QLabel*>(QLatin1String(name))->text();
        QCOMPARE(text, ZRTextTable::text(id));
        QVERIFY2(!text.isEmpty() && !text.startsWith(QLatin1String("I18N")), name);
    }
    dialog.setMessageText(QStringLiteral("m"));
    dialog.setEmailLabelText(QStringLiteral("e"));
    dialog.setPasswordLabelText(QStringLiteral("p"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_3"))->text(), QStringLiteral("m"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("labelReMail"))->text(), QStringLiteral("e"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("labelRePass"))->text(), QStringLiteral("p"));
}

void TestNoticeDialogs::reauthenticationWithoutAddress()
{
    ZRReauthenticationDialog dialog(nullptr, QString(), QString());
    auto* email = dialog.findChild<QLineEdit*>(QStringLiteral("lineEditEmail"));
    QVERIFY(email->isEnabled());
    QVERIFY(email->text().isEmpty());
    QTest::keyClicks(email, QStringLiteral("ben@example.org"));
    QCOMPARE(dialog.email(), QStringLiteral("ben@example.org"));
}

// The locked address line must not look like the editable password line below it.
void TestNoticeDialogs::lockedAddressLooksLocked()
{
    ZRReauthenticationDialog locked(nullptr, QStringLiteral("anna@example.org"), QString());
    ZRReauthenticationDialog open(nullptr, QString(), QString());
    locked.show();
    open.show();
    QVERIFY(QTest::qWaitForWindowExposed(&locked));
    QVERIFY(QTest::qWaitForWindowExposed(&open));
    const auto backgroundOf = [](QDialog& dialog, const char* name) {
        auto* line = dialog.findChild<QLineEdit*>(QLatin1String(name));
        const QImage image = line->grab().toImage();
        // Inside the border, left of any text.
        return image.pixelColor(image.width() - 8, image.height() / 2);
    };
    const QColor lockedEmail = backgroundOf(locked, "lineEditEmail");
    const QColor openEmail = backgroundOf(open, "lineEditEmail");
    const QColor password = backgroundOf(locked, "lineEditPassword");
    QCOMPARE(openEmail, password);
    QVERIFY2(qAbs(lockedEmail.lightness() - password.lightness()) >= 30,
             qPrintable(QStringLiteral("%1 against %2").arg(lockedEmail.name(), password.name())));
}

namespace {
// Room between the bottom of the dialog's message label and the dialog's bottom edge.
int roomBelow(QDialog& dialog, const char* labelName)
{
    dialog.show();
    dialog.adjustSize();
    auto* label = dialog.findChild<QLabel*>(QLatin1String(labelName));
    return dialog.height() - label->mapTo(&dialog, QPoint(0, label->height())).y();
}
} // namespace

// Hidden buttons and a hidden check box row leave no empty band under the text.
void TestNoticeDialogs::noticesWithoutButtonsEndBelowTheirText()
{
    const QString text = QStringLiteral("Ihre Datenbank wird auf den neuesten Stand gebracht.");
    ZRExplanationDialog notice;
    notice.setExplanationText(text);
    notice.showTextOnly();
    QVERIFY2(roomBelow(notice, "labelExplanation") <= 25,
             qPrintable(QString::number(roomBelow(notice, "labelExplanation"))));

    ZRShareDialog share;
    share.setText(text);
    const int withButtons = roomBelow(share, "labelMessage");
    share.setButtonsVisible(false);
    const int withoutButtons = roomBelow(share, "labelMessage");
    QVERIFY2(withoutButtons <= 25, qPrintable(QString::number(withoutButtons)));
    // With the buttons back, the row has its margins again.
    share.setButtonsVisible(true);
    QCOMPARE(roomBelow(share, "labelMessage"), withButtons);
    auto* row = share.findChild<QLayout*>(QStringLiteral("horizontalLayout_2"));
    QCOMPARE(row->contentsMargins(), QMargins(10, 10, 10, 10));
}

void TestNoticeDialogs::reauthenticationEndings_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("ok") << "ok" << int(QDialog::Accepted);
    QTest::newRow("cancel") << "cancel" << int(QDialog::Rejected);
    QTest::newRow("close") << "close" << int(QDialog::Rejected);
}

void TestNoticeDialogs::reauthenticationEndings()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    ZRReauthenticationDialog dialog(nullptr, QString(), QString());
    ZRModalResponder responder([&](QWidget* modal) {
        modal->findChild<QLineEdit*>(QStringLiteral("lineEditEmail"))
            ->setText(QStringLiteral("c@example.org"));
        modal->findChild<QLineEdit*>(QStringLiteral("lineEditPassword"))
            ->setText(QStringLiteral("pw"));
        modal->findChild<QAbstractButton*>(button)->click();
    });
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(dialog.email(), QStringLiteral("c@example.org"));
    QCOMPARE(dialog.password(), QStringLiteral("pw"));
}

QTEST_MAIN(TestNoticeDialogs)
#include "tst_noticedialogs.moc"
