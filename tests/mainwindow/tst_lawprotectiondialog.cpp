#include "ZRDesktopUrlRecorder.h"
#include "ZRFileDialogHandler.h"
#include "ZRInputDialog.h"
#include "ZRLawProtectionDialog.h"
#include "ZRModalResponder.h"
#include "ZRSettingsService.h"
#include "ZRTestSupport.h"
#include "ZRTextTable.h"
#include "ZRWebEngineTestMain.h"
#include "ZRWebPageAnswers.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtTest>

using ZRWebPageAnswers::evaluate;

namespace {

const char kDocument[] =
    "<html><head><title>Kopf</title><style>p{color:#333}</style></head><body>"
    "<h1>Allgemeine Geschäftsbedingungen</h1>"
    "<p>§ 1 Geltungsbereich: Für <b>alle</b> Verträge gilt diese Fassung.</p>"
    "<p>§ 2 Widerruf &amp; Rückgabe</p>"
    "<p id=\"links\"><a id=\"web\" href=\"https://www.halvoren.example/agb\">Im Netz</a> "
    "<a id=\"mail\" href=\"mailto:recht@halvoren.example\">Post</a> "
    "<a id=\"file\" href=\"file:///etc/passwd\">Datei</a> "
    "<a id=\"share\" href=\"smb://server/freigabe\">Freigabe</a> "
    "<a id=\"blank\" target=\"_blank\" href=\"https://www.halvoren.example/neu\">Neu</a></p>"
    "<script>document.body.setAttribute('data-ran','1');</script>"
    "<img src=\"nicht-da.png\" onerror=\"document.body.setAttribute('data-ran','2')\">"
    "</body></html>";

// The text the saved file must hold: what the document shows, without markup.
const char kDocumentText[] = "Allgemeine Geschäftsbedingungen\n"
                             "§ 1 Geltungsbereich: Für alle Verträge gilt diese Fassung.\n"
                             "§ 2 Widerruf & Rückgabe\n"
                             "Im Netz Post Datei Freigabe Neu";

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_LawProtectionDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formAndTexts();
    void savingWritesThePlainText();
    void suggestedNameHasNoPathCharacters_data();
    void suggestedNameHasNoPathCharacters();
    void cancelledSaveWritesNothing();
    void printingWithoutPrinterShowsTheMessage();
    void linksLeaveAndTheDocumentStays_data();
    void linksLeaveAndTheDocumentStays();
    void documentScriptsDoNotRun();
    void okAcceptsAndCloseRejects();
    void dragsOnlyWithTheLeftButton();

private:
    // A shown dialog with the document loaded.
    void openDocument(ZRLawProtectionDialog& dialog, const QString& title);
    QWebEngineView* view(ZRLawProtectionDialog& dialog);
    QPushButton* button(ZRLawProtectionDialog& dialog, const char* name);
};

void tst_LawProtectionDialog::initTestCase()
{
    ZRSettingsService::setLanguage(QStringLiteral("DE"));
}

void tst_LawProtectionDialog::init()
{
    ZRFileDialogHandler::clearNextFileNames();
}

void tst_LawProtectionDialog::cleanup()
{
    QCOMPARE(ZRFileDialogHandler::pendingFileNames(), 0);
}

QWebEngineView* tst_LawProtectionDialog::view(ZRLawProtectionDialog& dialog)
{
    return dialog.findChild<QWebEngineView*>(QStringLiteral("contentBrowser"));
}

QPushButton* tst_LawProtectionDialog::button(ZRLawProtectionDialog& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

void tst_LawProtectionDialog::openDocument(ZRLawProtectionDialog& dialog, const QString& title)
{
    QSignalSpy loaded(view(dialog), &QWebEngineView::loadFinished);
    dialog.setTitle(title);
    dialog.setHtmlContent(QString::fromUtf8(kDocument));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 15000);
    QTRY_COMPARE(evaluate(view(dialog)->page(), QStringLiteral("document.querySelectorAll('a')"
                                                               ".length"))
                     .toInt(),
                 5);
}

void tst_LawProtectionDialog::formAndTexts()
{
    ZRLawProtectionDialog dialog;
    QCOMPARE(dialog.size(), QSize(700, 600));
    QCOMPARE(dialog.minimumSize(), QSize(400, 600));
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(button(dialog, "pushButtonSave")->text(), ZRTextTable::text(11500));
    QCOMPARE(button(dialog, "pushButtonPrint")->text(), ZRTextTable::text(5454));
    QCOMPARE(button(dialog, "pushButtonOK")->text(), QStringLiteral("OK"));
    QVERIFY(button(dialog, "pushButtonOK")->isDefault());
    QCOMPARE(view(dialog)->contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(!dialog.styleSheet().isEmpty());
    QVERIFY(!button(dialog, "pushButtonClose")->icon().isNull());

    dialog.setTitle(QStringLiteral("Datenschutz"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lableTitle"))->text(),
             QStringLiteral("Datenschutz"));
    dialog.setHtmlContent(QStringLiteral("<p>Text</p>"));
    dialog.clearContent();
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lableTitle"))->text(), QString());
    QCOMPARE(dialog.htmlContent(), QStringLiteral("<p>Text</p>"));
}

void tst_LawProtectionDialog::savingWritesThePlainText()
{
    const QString path = QDir::homePath() + QStringLiteral("/Gespeichert/AGB.txt");
    // An older, longer file of that name.
    QVERIFY(ZRTestSupport::writeFile(path, QByteArray(20000, 'x') + "\nalter Rest\n"));
    ZRLawProtectionDialog dialog;
    openDocument(dialog, QStringLiteral("Allgemeine Geschäftsbedingungen"));

    ZRFileDialogHandler::setNextFileName(path);
    QTest::mouseClick(button(dialog, "pushButtonSave"), Qt::LeftButton);

    const QByteArray saved = readAll(path);
    QVERIFY(!saved.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(QString::fromUtf8(saved), QString::fromUtf8(kDocumentText));
    QVERIFY(!saved.contains('<'));

    const ZRFileDialogRequest request = ZRFileDialogHandler::lastRequest();
    QCOMPARE(request.kind, ZRFileDialogRequest::Save);
    QCOMPARE(request.key, int(ZRFileDialogHandler::LegalDocuments));
    QCOMPARE(request.caption,
             ZRTextTable::text(11500) + QStringLiteral(" Allgemeine Geschäftsbedingungen"));
    QCOMPARE(request.dir,
             QDir::currentPath() + QStringLiteral("/Allgemeine Geschäftsbedingungen.txt"));
    QCOMPARE(request.filter, ZRTextTable::text(29765));
    QVERIFY(!request.filter.isEmpty());
}

void tst_LawProtectionDialog::suggestedNameHasNoPathCharacters_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << QStringLiteral("Datenschutzerklärung")
                           << QStringLiteral("Datenschutzerklärung.txt");
    QTest::newRow("slash") << QStringLiteral("Widerruf/Rückgabe")
                           << QStringLiteral("WiderrufRückgabe.txt");
    QTest::newRow("backslash") << QStringLiteral("C:\\AGB") << QStringLiteral("C:AGB.txt");
    QTest::newRow("climbing up") << QStringLiteral("../../etc/passwd")
                                 << QStringLiteral("etcpasswd.txt");
    QTest::newRow("dots inside") << QStringLiteral("Hinweise..alt")
                                 << QStringLiteral("Hinweise.alt.txt");
    QTest::newRow("control characters")
        << QStringLiteral("AGB\n2024\t\x01") << QStringLiteral("AGB2024.txt");
}

void tst_LawProtectionDialog::suggestedNameHasNoPathCharacters()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    ZRLawProtectionDialog dialog;
    dialog.setTitle(title);
    dialog.setHtmlContent(QStringLiteral("<p>Text</p>"));
    ZRFileDialogHandler::setNextFileName(QString());
    QTest::mouseClick(button(dialog, "pushButtonSave"), Qt::LeftButton);
    QCOMPARE(ZRFileDialogHandler::lastRequest().dir, QDir::currentPath() + QLatin1Char('/') + name);
}

void tst_LawProtectionDialog::cancelledSaveWritesNothing()
{
    ZRLawProtectionDialog dialog;
    dialog.setTitle(QStringLiteral("AGB"));
    dialog.setHtmlContent(QStringLiteral("<p>Text</p>"));
    const QStringList before = QDir::current().entryList(QDir::Files);
    ZRFileDialogHandler::setNextFileName(QString());
    QTest::mouseClick(button(dialog, "pushButtonSave"), Qt::LeftButton);
    QCOMPARE(QDir::current().entryList(QDir::Files), before);
}

void tst_LawProtectionDialog::printingWithoutPrinterShowsTheMessage()
{
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        QSKIP("a printer is installed on this machine");
    }
    ZRLawProtectionDialog dialog;
    dialog.setTitle(QStringLiteral("AGB"));
    dialog.setHtmlContent(QStringLiteral("<p>Text</p>"));
    dialog.show();

    QString title;
    QString text;
    QString buttonText;
    bool isMessage = false;
    ZRModalResponder responder([&](QWidget* shown) {
        isMessage = qobject_cast<ZRInputDialog*>(shown) != nullptr;
        title = shown->findChild<QLabel*>(QStringLiteral("title"))->text();
        text = shown->findChild<QLabel*>(QStringLiteral("label"))->text();
        QAbstractButton* yes = shown->findChild<QAbstractButton*>(QStringLiteral("yes"));
        buttonText = yes->text();
        QTest::mouseClick(yes, Qt::LeftButton);
    });
    QTest::mouseClick(button(dialog, "pushButtonPrint"), Qt::LeftButton);
    QVERIFY(responder.answered());
    QVERIFY(!responder.leftOpen());
    QVERIFY(isMessage);
    QCOMPARE(title, ZRTextTable::text(23494));
    QCOMPARE(text, ZRTextTable::text(5097));
    QCOMPARE(buttonText, ZRTextTable::text(16234));
    QVERIFY(dialog.findChildren<QPrintDialog*>().isEmpty());
    QVERIFY(dialog.isVisible());
}

void tst_LawProtectionDialog::linksLeaveAndTheDocumentStays_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");

    QTest::newRow("web") << QStringLiteral("web")
                         << QStringLiteral("https://www.halvoren.example/agb");
    QTest::newRow("mail") << QStringLiteral("mail")
                          << QStringLiteral("mailto:recht@halvoren.example");
    QTest::newRow("new window") << QStringLiteral("blank")
                                << QStringLiteral("https://www.halvoren.example/neu");
    QTest::newRow("local file") << QStringLiteral("file") << QString();
    QTest::newRow("other scheme") << QStringLiteral("share") << QString();
}

void tst_LawProtectionDialog::linksLeaveAndTheDocumentStays()
{
    QFETCH(QString, link);
    QFETCH(QString, opened);
    ZRDesktopUrlRecorder catcher(QStringList{QStringLiteral("http"), QStringLiteral("https"),
                                             QStringLiteral("mailto"), QStringLiteral("file"),
                                             QStringLiteral("smb")});
    ZRLawProtectionDialog dialog;
    openDocument(dialog, QStringLiteral("AGB"));
    QWebEnginePage* page = view(dialog)->page();
    const QUrl shown = page->url();

    const QVariantList centre =
        evaluate(page, QStringLiteral("(function(){var r=document.getElementById('%1')"
                                      ".getBoundingClientRect();"
                                      "return [r.left+r.width/2,r.top+r.height/2];})()")
                           .arg(link))
            .toList();
    QCOMPARE(centre.size(), 2);
    QWidget* target = view(dialog)->focusProxy() ? view(dialog)->focusProxy() : view(dialog);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                      QPoint(qRound(centre.at(0).toDouble()), qRound(centre.at(1).toDouble())));

    if (opened.isEmpty()) {
        QTest::qWait(500);
        QCOMPARE(catcher.urls, QList<QUrl>());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(catcher.urls, QList<QUrl>{QUrl(opened)}, 10000);
    }
    QCOMPARE(page->url(), shown);
    QCOMPARE(evaluate(page, QStringLiteral("document.querySelector('h1').textContent")).toString(),
             QStringLiteral("Allgemeine Geschäftsbedingungen"));
}

void tst_LawProtectionDialog::documentScriptsDoNotRun()
{
    ZRLawProtectionDialog dialog;
    openDocument(dialog, QStringLiteral("AGB"));
    QTest::qWait(300);
    QCOMPARE(evaluate(view(dialog)->page(),
                      QStringLiteral("String(document.body.getAttribute('data-ran'))"))
                 .toString(),
             QStringLiteral("null"));
}

void tst_LawProtectionDialog::okAcceptsAndCloseRejects()
{
    for (const char* name : {"pushButtonOK", "pushButtonClose"}) {
        ZRLawProtectionDialog dialog;
        dialog.setHtmlContent(QStringLiteral("<p>Text</p>"));
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(button(dialog, name), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), qstrcmp(name, "pushButtonOK") == 0 ? int(QDialog::Accepted)
                                                                     : int(QDialog::Rejected));
    }
}

void tst_LawProtectionDialog::dragsOnlyWithTheLeftButton()
{
    ZRLawProtectionDialog dialog;
    dialog.move(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLabel* title = dialog.findChild<QLabel*>(QStringLiteral("lableTitle"));
    auto drag = [&](Qt::MouseButton button) {
        const QPoint start = title->mapToGlobal(QPoint(5, 5));
        QMouseEvent press(QEvent::MouseButtonPress, title->mapFromGlobal(start), start, button,
                          button, Qt::NoModifier);
        QApplication::sendEvent(title, &press);
        QMouseEvent move(QEvent::MouseMove, title->mapFromGlobal(start + QPoint(40, 30)),
                         start + QPoint(40, 30), Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(title, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, title->mapFromGlobal(start), start, button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(title, &release);
    };
    const QPoint before = dialog.pos();
    drag(Qt::RightButton);
    QCOMPARE(dialog.pos(), before);
    drag(Qt::LeftButton);
    QCOMPARE(dialog.pos(), before + QPoint(40, 30));
}

ZR_WEBENGINE_TEST_MAIN(tst_LawProtectionDialog)
#include "tst_lawprotectiondialog.moc"
