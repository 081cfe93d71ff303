#include "ZRDatabase.h"
#include "ZRLanguageSelectionDialog.h"
#include "ZRLawProtectionDialog.h"
#include "ZRLegalsChangedDialog.h"
#include "ZRModalResponder.h"
#include "ZRSettingsService.h"
#include "ZRTestDatabase.h"
#include "ZRTextTable.h"
#include "ZRWebEngineTestMain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

QString text(qint64 id)
{
    return ZRTextTable::text(id);
}

template <typename T>
T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (found == nullptr) {
        qWarning("no child %s", name);
    }
    return found;
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void clickButton(QDialogButtonBox* box, QDialogButtonBox::StandardButton which)
{
    click(box->button(which));
}

// What a message box said before the test closed it.
struct Shown
{
    QString title;
    QString message;
};

} // namespace

// The legals-changed dialog and the language selection dialog on their real widgets:
// the confirmation rule, the document links and the texts in the chosen language.
class TestLoginDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void okNeedsBothBoxes_data();
    void okNeedsBothBoxes();
    void cancelRefusesWhateverTheBoxesSay_data();
    void cancelRefusesWhateverTheBoxesSay();
    void linksOpenTheirDocuments_data();
    void linksOpenTheirDocuments();
    void linkLabelsOpenNoAddressThemselves();

    void languageDialogSpeaksTheChosenLanguage_data();
    void languageDialogSpeaksTheChosenLanguage();
    void languageDialogButtons();

private:
    ZRTestDatabase m_database;
};

void TestLoginDialogs::initTestCase()
{
    ZRSettingsService::setLanguage(QStringLiteral("DE"));
    QVERIFY(m_database.open());
    // German documents (language id 1) of two kinds; the withdrawal policy has none.
    QVERIFY(m_database.database()->storeLegalDocument(1, 1, QStringLiteral("<h1>AGB</h1>")));
    QVERIFY(
        m_database.database()->storeLegalDocument(1, 3, QStringLiteral("<h1>Datenschutz</h1>")));
    QVERIFY(m_database.database()->storeLegalDocument(2, 2, QStringLiteral("<h1>Withdrawal</h1>")));
}

void TestLoginDialogs::cleanupTestCase()
{
    m_database.close();
}

void TestLoginDialogs::okNeedsBothBoxes_data()
{
    QTest::addColumn<bool>("terms");
    QTest::addColumn<bool>("privacy");
    QTest::newRow("neither") << false << false;
    QTest::newRow("terms only") << true << false;
    QTest::newRow("privacy only") << false << true;
    QTest::newRow("both") << true << true;
}

void TestLoginDialogs::okNeedsBothBoxes()
{
    QFETCH(bool, terms);
    QFETCH(bool, privacy);
    const bool both = terms && privacy;

    QList<Shown> messages;
    bool stayedOpen = false;
    bool confirmedInside = false;
    ZRModalResponder responder([&](QWidget* shown) {
        auto* dialog = qobject_cast<ZRLegalsChangedDialog*>(shown);
        QVERIFY(dialog != nullptr);
        if (terms) {
            click(child<QCheckBox>(dialog, "checkBoxGTC"));
        }
        if (privacy) {
            click(child<QCheckBox>(dialog, "checkBoxPrivacyPolicy"));
        }
        confirmedInside = dialog->areBothConfirmed();
        // The error message is modal on top: answer it from its own loop. (A responder
        // keeps looking for a while, so it is made only where a message is due.)
        std::unique_ptr<ZRModalResponder> message;
        if (!both) {
            message = std::make_unique<ZRModalResponder>([&](QWidget* box) {
                messages.append(
                    {child<QLabel>(box, "title")->text(), child<QLabel>(box, "label")->text()});
                click(child<QAbstractButton>(box, "yes"));
            });
        }
        clickButton(child<QDialogButtonBox>(dialog, "buttonBox"), QDialogButtonBox::Ok);
        stayedOpen = dialog->isVisible();
        if (stayedOpen) {
            // Once more, so the dialog can also be left properly after the message.
            clickButton(child<QDialogButtonBox>(dialog, "buttonBox"), QDialogButtonBox::Cancel);
        }
    });
    const bool confirmed = ZRLegalsChangedDialog::askForConfirmation();

    QVERIFY(responder.answered());
    QVERIFY(!responder.leftOpen());
    QCOMPARE(confirmedInside, both);
    QCOMPARE(confirmed, both);
    QCOMPARE(stayedOpen, !both);
    if (both) {
        QCOMPARE(messages.size(), 0);
    } else {
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().title, text(12342));
        QVERIFY2(messages.first().message.contains(text(5590)),
                 qPrintable(messages.first().message));
    }
}

void TestLoginDialogs::cancelRefusesWhateverTheBoxesSay_data()
{
    QTest::addColumn<bool>("tickBoth");
    QTest::addColumn<bool>("escape");
    QTest::newRow("cancel, both ticked") << true << false;
    QTest::newRow("cancel, none ticked") << false << false;
    QTest::newRow("escape, both ticked") << true << true;
}

void TestLoginDialogs::cancelRefusesWhateverTheBoxesSay()
{
    QFETCH(bool, tickBoth);
    QFETCH(bool, escape);
    ZRLegalsChangedDialog dialog;
    ZRModalResponder responder([&](QWidget* shown) {
        if (tickBoth) {
            click(child<QCheckBox>(shown, "checkBoxGTC"));
            click(child<QCheckBox>(shown, "checkBoxPrivacyPolicy"));
        }
        if (escape) {
            QTest::keyClick(shown, Qt::Key_Escape);
        } else {
            clickButton(child<QDialogButtonBox>(shown, "buttonBox"), QDialogButtonBox::Cancel);
        }
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(!responder.leftOpen());
    QCOMPARE(dialog.areBothConfirmed(), tickBoth);
    // The withdrawal policy has no box.
    QCOMPARE(dialog.findChildren<QCheckBox*>().size(), 2);
    dialog.clearConfirmations();
    QVERIFY(!dialog.areBothConfirmed());
}

void TestLoginDialogs::linksOpenTheirDocuments_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<qint64>("title");
    QTest::addColumn<QString>("document");
    QTest::newRow("privacy policy") << "labelPrivacyPolicy" << 19778LL << "<h1>Datenschutz</h1>";
    QTest::newRow("terms") << "labelGTC" << 9127LL << "<h1>AGB</h1>";
    // Stored only in English: the German dialog shows an empty document.
    QTest::newRow("withdrawal policy") << "labelWithdrawalPolicy" << 5116LL << "";
}

void TestLoginDialogs::linksOpenTheirDocuments()
{
    QFETCH(QString, label);
    QFETCH(qint64, title);
    QFETCH(QString, document);

    ZRLegalsChangedDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* link = dialog.findChild<QLabel*>(label);
    QVERIFY(link != nullptr);
    QString shownTitle;
    QString shownDocument;
    bool isDocumentDialog = false;
    ZRModalResponder responder([&](QWidget* shown) {
        auto* documentDialog = qobject_cast<ZRLawProtectionDialog*>(shown);
        isDocumentDialog = documentDialog != nullptr;
        if (documentDialog != nullptr) {
            shownTitle = child<QLabel>(documentDialog, "lableTitle")->text();
            shownDocument = documentDialog->htmlContent();
        }
        shown->close();
    });
    // The link by keyboard: with the label focused, Tab selects its link and Return
    // follows it.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    link->setFocus();
    QTRY_VERIFY(link->hasFocus());
    QTest::keyClick(link, Qt::Key_Tab);
    QTest::keyClick(link, Qt::Key_Return);

    QTRY_VERIFY(responder.answered());
    QVERIFY(isDocumentDialog);
    QCOMPARE(shownTitle, text(title));
    QCOMPARE(shownDocument, document);
    // The legals dialog stays as it was.
    QVERIFY(dialog.isVisible());
}

void TestLoginDialogs::linkLabelsOpenNoAddressThemselves()
{
    ZRLegalsChangedDialog dialog;
    for (const char* name : {"labelGTC", "labelPrivacyPolicy", "labelWithdrawalPolicy"}) {
        QLabel* label = child<QLabel>(&dialog, name);
        QVERIFY(!label->openExternalLinks());
        QVERIFY(label->text().contains(QLatin1String("Request\">")));
    }
    QCOMPARE(child<QLabel>(&dialog, "labelTitle")->text(), text(19633));
    QCOMPARE(child<QLabel>(&dialog, "labelInformation")->text(),
             text(28859).arg(QStringLiteral("Mindorra")));
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(dialog.minimumSize(), QSize(400, 370));
    QCOMPARE(dialog.maximumSize(), QSize(500, 388));
}

void TestLoginDialogs::languageDialogSpeaksTheChosenLanguage_data()
{
    QTest::addColumn<int>("downPresses");
    QTest::addColumn<QString>("code");
    QTest::newRow("DE") << 0 << "DE";
    QTest::newRow("EN") << 1 << "EN";
    QTest::newRow("PT") << 2 << "PT";
}

void TestLoginDialogs::languageDialogSpeaksTheChosenLanguage()
{
    QFETCH(int, downPresses);
    QFETCH(QString, code);

    ZRLanguageSelectionDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* combo = child<QComboBox>(&dialog, "comboBox");
    // The program language (German) comes first to hand.
    QCOMPARE(dialog.selectedLanguage(), QStringLiteral("DE"));
    combo->setFocus();
    for (int i = 0; i < downPresses; ++i) {
        QTest::keyClick(combo, Qt::Key_Down);
    }
    QCOMPARE(dialog.selectedLanguage(), code);
    const auto in = [&code](qint64 id) { return ZRTextTable::textForLanguage(id, code); };
    QCOMPARE(child<QLabel>(&dialog, "labelWelcome")->text(),
             in(11601).arg(QStringLiteral("Mindorra")));
    QCOMPARE(child<QPushButton>(&dialog, "pushButtonAccept")->text(), in(4061));
    QCOMPARE(child<QPushButton>(&dialog, "pushButtonReject")->text(), in(7044));
    QCOMPARE(child<QGroupBox>(&dialog, "groupBoxChoser")->title(), in(15129));
    QCOMPARE(dialog.windowTitle(), in(15129));
    QVERIFY(!in(11601).isEmpty());
    // The program language itself is left alone.
    QCOMPARE(ZRSettingsService::getLanguage(), QStringLiteral("DE"));
}

void TestLoginDialogs::languageDialogButtons()
{
    for (const char* button : {"pushButtonAccept", "pushButtonReject"}) {
        ZRLanguageSelectionDialog dialog;
        ZRModalResponder responder(
            [&](QWidget* shown) { click(child<QPushButton>(shown, button)); });
        const int result = dialog.exec();
        QCOMPARE(result, QByteArray(button) == "pushButtonAccept" ? int(QDialog::Accepted)
                                                                  : int(QDialog::Rejected));
        QVERIFY(!responder.leftOpen());
    }
    QCOMPARE(ZRLanguageSelectionDialog().size(), QSize(400, 300));
}

ZR_WEBENGINE_TEST_MAIN(TestLoginDialogs)
#include "tst_logindialogs.moc"
