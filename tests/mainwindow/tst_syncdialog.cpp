#include "ZRErrorObj.h"
#include "ZRInputDialog.h"
#include "ZRServiceTypes.h"
#include "ZRSettingsService.h"
#include "ZRSyncDialog.h"
#include "ZRSyncTexts.h"
#include "ZRTextTable.h"

#include <QLabel>
#include <QMovie>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

// The sync dialog: closing it confirms the end or asks to stop the synchronisation under
// way, it confirms only once the confirmation is enabled,
// keeps at most one animation, and names the kinds and the finished picture as the
// learner's language says. With MINDORRA_SCREENSHOTS set it photographs a run and its end.
class TestSyncDialog : public QObject
{
    Q_OBJECT
private slots:
    void closingAsksTheMainWindow_data();
    void closingAsksTheMainWindow();
    void confirmsOnlyWhenEnabled_data();
    void confirmsOnlyWhenEnabled();
    void oneAnimationAtATime();
    void detailLines_data();
    void detailLines();
    void finishedPictureFollowsTheLanguage();
    void interruptionNamesTheAreaUnderWay_data();
    void interruptionNamesTheAreaUnderWay();
    void successIsSpelledOut();
    void theEndOffersAButton_data();
    void theEndOffersAButton();
    void screenshots();

private:
    static QLabel* label(ZRSyncDialog& dialog, const char* name)
    {
        return dialog.findChild<QLabel*>(QString::fromLatin1(name));
    }
};

void TestSyncDialog::closingAsksTheMainWindow_data()
{
    QTest::addColumn<bool>("ended");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("closed while running") << false << false;
    QTest::newRow("escape while running") << false << true;
    QTest::newRow("closed at the end") << true << false;
    QTest::newRow("escape at the end") << true << true;
}

void TestSyncDialog::closingAsksTheMainWindow()
{
    QFETCH(bool, ended);
    QFETCH(bool, byEscape);
    ZRSyncDialog dialog;
    dialog.show();
    dialog.disableConfirmButton();
    if (ended) {
        dialog.enableConfirmButton();
    }
    QSignalSpy confirmed(&dialog, &ZRSyncDialog::signalDialogConfirmed);
    QSignalSpy cancel(&dialog, &ZRSyncDialog::signalCancelRequested);
    if (byEscape) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
    } else {
        QVERIFY(!dialog.close());
    }
    // The dialog stays until the main window takes it down: at the end confirmed, while
    // the synchronisation runs with the request to stop it.
    QVERIFY(dialog.isVisible());
    QCOMPARE(confirmed.count(), ended ? 1 : 0);
    QCOMPARE(cancel.count(), ended ? 0 : 1);
}

void TestSyncDialog::confirmsOnlyWhenEnabled_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("input");
    QTest::newRow("click while running") << false << 0;
    QTest::newRow("return while running") << false << 1;
    QTest::newRow("click at the end") << true << 0;
    QTest::newRow("return at the end") << true << 1;
    QTest::newRow("enter at the end") << true << 2;
    QTest::newRow("right click at the end") << true << 3;
}

void TestSyncDialog::confirmsOnlyWhenEnabled()
{
    QFETCH(bool, enabled);
    QFETCH(int, input);
    ZRSyncDialog dialog;
    dialog.show();
    dialog.disableConfirmButton();
    dialog.setDownloadMode();
    if (enabled) {
        dialog.enableConfirmButton();
        dialog.setSuccessState();
    }
    QSignalSpy confirmed(&dialog, &ZRSyncDialog::signalDialogConfirmed);
    switch (input) {
    case 0:
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(20, 20));
        break;
    case 1:
        QTest::keyClick(&dialog, Qt::Key_Return);
        break;
    case 2:
        QTest::keyClick(&dialog, Qt::Key_Enter);
        break;
    default:
        QTest::mouseClick(&dialog, Qt::RightButton, {}, QPoint(20, 20));
        break;
    }
    const bool confirms = enabled && input != 3;
    QCOMPARE(confirmed.count(), confirms ? 1 : 0);
    if (confirms) {
        QVERIFY(!dialog.animation());
    }
}

void TestSyncDialog::oneAnimationAtATime()
{
    ZRSyncDialog dialog;
    dialog.setDownloadMode();
    QVERIFY(dialog.animation());
    QPointer<QMovie> first = dialog.animation();
    QVERIFY(first->isValid());
    QCOMPARE(first->state(), QMovie::Running);
    dialog.slotSwitchToUploadMode();
    dialog.slotSwitchToUploadMode();
    QVERIFY(!first);
    QCOMPARE(dialog.findChildren<QMovie*>().size() + (dialog.animation() ? 1 : 0), 1);
    QVERIFY(dialog.animation()->isValid());
    QCOMPARE(label(dialog, "labelUploadDownload")->text(), ZRTextTable::text(28772));
    dialog.setSuccessState();
    QVERIFY(!dialog.animation());
}

void TestSyncDialog::detailLines_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("cards") << int(ZRObjectTypeFilecard) << ZRTextTable::text(24770);
    QTest::newRow("user data as cards")
        << int(ZRObjectTypeFilecardUserdata) << ZRTextTable::text(24770);
    QTest::newRow("notes as cards")
        << int(ZRObjectTypeFilecardUserdataNote) << ZRTextTable::text(24770);
    QTest::newRow("answer statistics") << int(ZRObjectTypeAnswerStatistics) << QString();
    QTest::newRow("none") << int(ZRObjectTypeNone) << ZRTextTable::text(12876);
}

void TestSyncDialog::detailLines()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    ZRSyncDialog dialog;
    dialog.setDownloadMode();
    dialog.slotObjectTypeProcessed(ZRObjectType(kind));
    QCOMPARE(label(dialog, "labelObjectType")->text(),
             ZRTextTable::text(8011) + QLatin1Char(' ') + name);
    QCOMPARE(label(dialog, "labelProcessDetail")->text(), ZRTextTable::text(13838));
    dialog.slotObjectCountChanged(ZRObjectType(kind), 49);
    QCOMPARE(label(dialog, "labelProcessDetail")->text(),
             QStringLiteral("%1 %2: 49").arg(ZRTextTable::text(15995), name));
    dialog.slotProvingFCIntegrity();
    QCOMPARE(label(dialog, "labelProcessDetail")->text(), ZRTextTable::text(24268));
}

void TestSyncDialog::finishedPictureFollowsTheLanguage()
{
    // One picture per language of the program.
    for (const char* language : {"DE", "EN", "PT"}) {
        const QPixmap picture(QStringLiteral(":images/sync_finished_") +
                              QString::fromLatin1(language));
        QCOMPARE(picture.size(), QSize(700, 236));
    }
    QCOMPARE(ZRSyncDialog::finishedPictureName(),
             QStringLiteral(":images/sync_finished_") + ZRSettingsService::getLanguage());
    ZRSyncDialog dialog;
    dialog.setInterruptedState();
    QVERIFY(!label(dialog, "animationLabel")->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(label(dialog, "animationLabel")->cursor().shape(), Qt::PointingHandCursor);
}

void TestSyncDialog::interruptionNamesTheAreaUnderWay_data()
{
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<bool>("restarted");
    QTest::addColumn<QString>("area");
    QTest::newRow("before any kind") << QList<int>() << false << QString();
    QTest::newRow("at the cards") << QList<int>{ZRObjectTypeCategory, ZRObjectTypeLesson,
                                                ZRObjectTypeFilecard}
                                  << false << QStringLiteral("Karteikarten");
    QTest::newRow("at the user data")
        << QList<int>{ZRObjectTypeFilecard, ZRObjectTypeFilecardUserdata} << false
        << QStringLiteral("Benutzerdaten der Karten");
    QTest::newRow("a new synchronisation begun")
        << QList<int>{ZRObjectTypeFilecard} << true << QString();
}

// The message of a stopped synchronisation names the kind that was under way, and never
// an empty area ("Bereich: ").
void TestSyncDialog::interruptionNamesTheAreaUnderWay()
{
    QFETCH(QList<int>, kinds);
    QFETCH(bool, restarted);
    QFETCH(QString, area);
    ZRSyncDialog dialog;
    dialog.setDownloadMode();
    for (int kind : kinds) {
        dialog.slotObjectTypeProcessed(static_cast<ZRObjectType>(kind));
    }
    if (restarted) {
        dialog.setDownloadMode();
    }
    dialog.setInterruptedState();
    const QString text = label(dialog, "processLabel")->text();
    QVERIFY2(text.contains(ZRSyncTexts::productName()), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Bereich: )")), qPrintable(text));
    if (area.isEmpty()) {
        QVERIFY2(!text.contains(QStringLiteral("Bereich")), qPrintable(text));
    } else {
        QVERIFY2(text.contains(QStringLiteral("(Bereich: %1)").arg(area)), qPrintable(text));
    }
}

void TestSyncDialog::successIsSpelledOut()
{
    ZRSyncDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.disableConfirmButton();
    dialog.setDownloadMode();
    dialog.slotObjectTypeProcessed(ZRObjectTypeFilecard);
    dialog.enableConfirmButton();
    dialog.setSuccessState();
    // The learner reads the end message of the text table in a label that is shown
    // and wide enough for it, not only in the hidden store of the phase word.
    const QString message = ZRTextTable::text(28533);
    QVERIFY(!message.isEmpty());
    QLabel* shown = nullptr;
    for (QLabel* candidate : dialog.findChildren<QLabel*>()) {
        if (candidate->isVisible() && candidate->text() == message) {
            shown = candidate;
        }
    }
    QVERIFY2(shown, qPrintable(message));
    QVERIFY(shown->width() >= shown->fontMetrics().horizontalAdvance(message));
    QVERIFY(dialog.rect().contains(
        shown->geometry().translated(shown->parentWidget()->mapTo(&dialog, QPoint(0, 0)))));
    QCOMPARE(label(dialog, "processLabel")->text(), message);
}

void TestSyncDialog::theEndOffersAButton_data()
{
    QTest::addColumn<bool>("success");
    QTest::newRow("success") << true;
    QTest::newRow("interrupted") << false;
}

// At the end the learner sees how to go on: the confirmation is a button with its text in
// full inside the dialog; while the synchronisation runs there is none.
void TestSyncDialog::theEndOffersAButton()
{
    QFETCH(bool, success);
    ZRSyncDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.disableConfirmButton();
    dialog.setDownloadMode();
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("confirmButton"));
    QVERIFY(button);
    QVERIFY(!button->isVisible());

    dialog.enableConfirmButton();
    if (success) {
        dialog.setSuccessState();
    } else {
        dialog.setInterruptedState();
    }
    QVERIFY(button->isVisible());
    QCOMPARE(button->text(), ZRTextTable::text(16234));
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    QVERIFY(contents.width() >= button->fontMetrics().horizontalAdvance(button->text()));
    QVERIFY(dialog.rect().contains(QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size())));

    QSignalSpy confirmed(&dialog, &ZRSyncDialog::signalDialogConfirmed);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(confirmed.count(), 1);
    QVERIFY(!dialog.animation());
}

void TestSyncDialog::screenshots()
{
    const QString folder = qEnvironmentVariable("MINDORRA_SCREENSHOTS");
    if (folder.isEmpty()) {
        QSKIP("MINDORRA_SCREENSHOTS names no folder");
    }
    ZRSyncDialog dialog;
    dialog.show();
    dialog.disableConfirmButton();
    dialog.setDownloadMode();
    dialog.slotObjectTypeProcessed(ZRObjectTypeFilecard);
    dialog.slotObjectCountChanged(ZRObjectTypeFilecard, 49);
    QTest::qWait(300);
    QVERIFY(dialog.grab().save(folder + QStringLiteral("/syncdialog-download.png")));
    dialog.slotSwitchToUploadMode();
    dialog.slotObjectTypeProcessed(ZRObjectTypeMedia);
    dialog.slotObjectCountChanged(ZRObjectTypeMedia, 3);
    QTest::qWait(300);
    QVERIFY(dialog.grab().save(folder + QStringLiteral("/syncdialog-upload.png")));
    dialog.enableConfirmButton();
    dialog.setSuccessState();
    QTest::qWait(100);
    QVERIFY(dialog.grab().save(folder + QStringLiteral("/syncdialog-finished.png")));

    // The messages of a synchronisation that failed or was stopped, as the main window
    // shows them.
    ZRErrorObj broken(QNetworkReply::RemoteHostClosedError, QStringLiteral("RemoteHostClosed"),
                      ZRErrorObj::SourceNetwork, QString());
    broken.setRequest(ZRFunctionDownloadFilecards, 1);
    ZRErrorObj reported(500, QStringLiteral("DEFAULT_MASKED_ERROR_MESSAGE"),
                        QStringLiteral("T-4711-0815"), QString());
    reported.setRequest(ZRFunctionCreateFilecards, 2);
    ZRErrorObj unreadable(400, QStringLiteral("ENCRYPTION_FAILED"), QString(), QString());
    unreadable.setRequest(ZRFunctionDownloadMedia, 3);
    const QList<QPair<QString, QString>> messages{
        {QStringLiteral("connection"), ZRSyncTexts::failureMessage(broken)},
        {QStringLiteral("server"), ZRSyncTexts::failureMessage(reported)},
        {QStringLiteral("unreadable"), ZRSyncTexts::failureMessage(unreadable)},
        {QStringLiteral("local"),
         ZRSyncTexts::localFailureMessage(ZRSyncTexts::kindStepName(ZRObjectTypeFilecard, true))},
        {QStringLiteral("cancelled"), ZRSyncTexts::cancelledMessage()},
    };
    for (const auto& message : messages) {
        QPointer<ZRInputDialog> box = ZRInputDialog::create(nullptr);
        ZRInputDialog::showErrorNonModal(ZRTextTable::text(31705), message.second, box,
                                         ZRTextTable::text(16234), ZRErrorObj());
        box->move(0, 0);
        QTest::qWait(150);
        QVERIFY(
            box->grab().save(folder + QStringLiteral("/syncmessage-%1.png").arg(message.first)));
        box->close();
    }
}

QTEST_MAIN(TestSyncDialog)
#include "tst_syncdialog.moc"
