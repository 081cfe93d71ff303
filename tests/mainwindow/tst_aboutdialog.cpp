#include "ZRAboutDialog.h"
#include "ZRBuildStamp.h"
#include "ZRDesktopUrlRecorder.h"
#include "ZRSettingsService.h"
#include "ZRTextTable.h"
#include "ZRWebEngineTestMain.h"
#include "ZRWebPageAnswers.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtTest>

using ZRWebPageAnswers::evaluate;

namespace {

// The first heading of the built-in licence of a language.
QString licenceHeading(const QString& language)
{
    QFile file(QStringLiteral(":textresources/license_") + language);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("<h2>(.*?)</h2>"))
                                              .match(QString::fromUtf8(file.readAll()));
    return match.captured(1);
}

QWebEngineView* licenceView(ZRAboutDialog& dialog)
{
    return dialog.findChild<QWebEngineView*>(QStringLiteral("licenseEdit"));
}

QString shownHeading(ZRAboutDialog& dialog)
{
    return evaluate(licenceView(dialog)->page(),
                    QStringLiteral("(function(){var h=document.querySelector('h2');"
                                   "return h?h.textContent:'';})()"))
        .toString();
}

QString labelText(ZRAboutDialog& dialog, const char* name)
{
    return dialog.findChild<QLabel*>(QLatin1String(name))->text();
}

} // namespace

class tst_AboutDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void labelsTellNameVersionAndBuild();
    void closeButtonAndEscapeEndIt_data();
    void closeButtonAndEscapeEndIt();
    void licenceOfTheProgramLanguage();
    void licenceViewHasNoContextMenu();
    void linksLeaveAndTheLicenceStays();
    void logoFitsItsPlace();
};

void tst_AboutDialog::init()
{
    ZRSettingsService::setLanguage(QStringLiteral("DE"));
}

void tst_AboutDialog::labelsTellNameVersionAndBuild()
{
    ZRAboutDialog dialog;
    QCOMPARE(dialog.windowTitle(), ZRTextTable::text(3095).arg(QStringLiteral("Mindorra")));
    QCOMPARE(labelText(dialog, "title"), dialog.windowTitle());
    QVERIFY(dialog.windowTitle().contains(QLatin1String("Mindorra")));
    QCOMPARE(labelText(dialog, "labelProgramName"),
             ZRTextTable::text(17347).arg(QStringLiteral("Mindorra")));
    QCOMPARE(labelText(dialog, "labelProgramVersion"),
             ZRTextTable::text(5112) + QStringLiteral(": 2.9.2.4482"));

    const QString build = labelText(dialog, "labelBuildNumber");
    // The build stamp speaks German too: the day in its short German form.
    QVERIFY(ZRBuildStamp::day().isValid());
    QCOMPARE(
        build,
        ZRTextTable::text(30316) + QStringLiteral(": 4482  ") +
            ZRTextTable::text(32660).arg(
                QLocale(QLocale::German).toString(ZRBuildStamp::day(), QStringLiteral("dd.MM.yy")),
                ZRBuildStamp::time()));
    QVERIFY2(QRegularExpression(QStringLiteral(": 4482  Release-Build vom [0-3][0-9]\\.[01][0-9]\\."
                                               "[0-9]{2} um [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$"))
                 .match(build)
                 .hasMatch(),
             qPrintable(build));

    // No OK or Cancel; the form's placeholders are all replaced.
    QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("ok"))->isHidden());
    QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->isHidden());
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        QVERIFY2(!label->text().startsWith(QLatin1String("I18N")), qPrintable(label->text()));
    }
    QCOMPARE(dialog.contentPlaceholder()->objectName(), QStringLiteral("contentPlaceholder"));
}

void tst_AboutDialog::closeButtonAndEscapeEndIt_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("close button") << false;
    QTest::newRow("escape") << true;
}

void tst_AboutDialog::closeButtonAndEscapeEndIt()
{
    QFETCH(bool, escape);
    ZRAboutDialog dialog;
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (escape) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
    } else {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("close")), Qt::LeftButton);
    }
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_AboutDialog::licenceOfTheProgramLanguage()
{
    // This edition speaks German whatever language was chosen.
    ZRSettingsService::setLanguage(QStringLiteral("EN"));
    const QString heading = licenceHeading(ZRSettingsService::getLanguage());
    QVERIFY(!heading.isEmpty());
    QVERIFY(heading != licenceHeading(QStringLiteral("EN")));
    ZRAboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_COMPARE_WITH_TIMEOUT(shownHeading(dialog), heading, 15000);
    // The licence has room to be read.
    QVERIFY(licenceView(dialog)->height() >= 320);
    QVERIFY(licenceView(dialog)->width() >= 640);

    // retranslateUi sets every text again, the licence too.
    QWebEngineView* view = licenceView(dialog);
    view->setHtml(QStringLiteral("<h2>Anderes</h2>"));
    QTRY_COMPARE_WITH_TIMEOUT(shownHeading(dialog), QStringLiteral("Anderes"), 15000);
    dialog.findChild<QLabel*>(QStringLiteral("labelProgramVersion"))->clear();
    dialog.retranslateUi();
    QTRY_COMPARE_WITH_TIMEOUT(shownHeading(dialog), heading, 15000);
    QCOMPARE(labelText(dialog, "labelProgramVersion"),
             ZRTextTable::text(5112) + QStringLiteral(": 2.9.2.4482"));
}

void tst_AboutDialog::licenceViewHasNoContextMenu()
{
    ZRAboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWebEngineView* view = licenceView(dialog);
    QCOMPARE(view->contextMenuPolicy(), Qt::NoContextMenu);
    QTRY_VERIFY_WITH_TIMEOUT(!shownHeading(dialog).isEmpty(), 15000);
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, QPoint(40, 20));
    QTest::qWait(300);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        QVERIFY(!(qobject_cast<QMenu*>(widget) && widget->isVisible()));
    }
}

void tst_AboutDialog::linksLeaveAndTheLicenceStays()
{
    ZRDesktopUrlRecorder catcher(QStringList{QStringLiteral("http"), QStringLiteral("https"),
                                             QStringLiteral("mailto"), QStringLiteral("file")});
    ZRAboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWebEngineView* view = licenceView(dialog);
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    view->setHtml(QStringLiteral("<h2>Lizenz</h2><p><a id=\"web\" href=\"https://www.halvoren."
                                 "example/lizenz\">Im Netz</a> <a id=\"mail\" href=\"mailto:"
                                 "lizenz@halvoren.example\">Post</a> <a id=\"file\" href=\"file:"
                                 "///etc/passwd\">Datei</a></p><script>document.querySelector('h2')"
                                 ".textContent='ran';</script>"));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 15000);
    // The view runs no scripts of the page.
    QTRY_COMPARE(shownHeading(dialog), QStringLiteral("Lizenz"));
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    for (const char* link : {"web", "mail", "file"}) {
        const QVariantList centre =
            evaluate(view->page(), QStringLiteral("(function(){var r=document.getElementById('%1')"
                                                  ".getBoundingClientRect();"
                                                  "return [r.left+r.width/2,r.top+r.height/2];})()")
                                       .arg(QLatin1String(link)))
                .toList();
        QCOMPARE(centre.size(), 2);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                          QPoint(qRound(centre.at(0).toDouble()), qRound(centre.at(1).toDouble())));
        QTest::qWait(200);
    }
    QTRY_COMPARE_WITH_TIMEOUT(
        catcher.urls,
        (QList<QUrl>{QUrl(QStringLiteral("https://www.halvoren.example/lizenz")),
                     QUrl(QStringLiteral("mailto:lizenz@halvoren.example"))}),
        10000);
    QTest::qWait(300);
    QCOMPARE(catcher.urls.size(), 2);
    QCOMPARE(shownHeading(dialog), QStringLiteral("Lizenz"));
}

void tst_AboutDialog::logoFitsItsPlace()
{
    ZRAboutDialog dialog;
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    const QPixmap logo =
        dialog.findChild<QLabel*>(QStringLiteral("logo"))->pixmap(Qt::ReturnByValue);
    QVERIFY(!logo.isNull());
    QCOMPARE(logo.devicePixelRatio(), ratio);
    QVERIFY(logo.width() <= qRound(181 * ratio));
    QVERIFY(logo.height() <= qRound(116 * ratio));
    // Scaled to fit, keeping the picture's proportions: one side fills its room.
    QVERIFY(logo.width() == qRound(181 * ratio) || logo.height() == qRound(116 * ratio));
    QVERIFY(logo.width() / ratio <= 181.0 && logo.height() / ratio <= 116.0);
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) {
        QCOMPARE(ratio, 2.0);
        QCOMPARE(logo.size(), QSize(362, 232));
    } else {
        QCOMPARE(logo.size(), QSize(181, 116));
    }
}

ZR_WEBENGINE_TEST_MAIN(tst_AboutDialog)
#include "tst_aboutdialog.moc"
