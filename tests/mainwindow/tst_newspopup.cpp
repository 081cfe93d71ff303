#include "ZRDesktopUrlRecorder.h"
#include "ZRHomeStyleSheets.h"
#include "ZRHomeViewColumn.h"
#include "ZRHomeviewContentWidget.h"
#include "ZRNewsPopup.h"
#include "ZRNewsPopupWebEnginePage.h"
#include "ZROverlayType.h"
#include "ZRShopDialogHandler.h"
#include "ZRStyleSheets.h"
#include "ZRWebEngineTestMain.h"
#include "ZRWebPageAnswers.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

constexpr int kShowMs = 200;
constexpr int kHideMs = 150;
constexpr int kWait = 10000;

QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    return ZRWebPageAnswers::evaluate(page, script, kWait);
}

QString plainText(QWebEnginePage* page)
{
    auto answer = std::make_shared<std::pair<bool, QString>>(false, QString());
    page->toPlainText([answer](const QString& result) { *answer = {true, result}; });
    return QTest::qWaitFor([answer]() { return answer->first; }, kWait)
               ? answer->second
               : QStringLiteral("(no answer)");
}

// Shows HTML in the pop-up and waits until the page has it.
bool showNews(ZRNewsPopup& popup, const QString& html)
{
    QSignalSpy loaded(popup.webView()->page(), &QWebEnginePage::loadFinished);
    popup.setHtmlContent(html);
    return loaded.wait(kWait) && loaded.last().at(0).toBool();
}

// A mouse event with explicit places on the screen, as the window system sends it.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    const QPoint local = widget->mapFromGlobal(global);
    QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The requests of the overlay relay, as the main window receives them.
class OverlayRecorder
{
public:
    OverlayRecorder()
        : shown(ZRShopDialogHandler::instance(),
                QOverload<double, ZROverlayType>::of(&ZRShopDialogHandler::signalShowOverlay))
        , hidden(ZRShopDialogHandler::instance(), &ZRShopDialogHandler::signalHideOverlay)
    {}
    QSignalSpy shown;
    QSignalSpy hidden;
};

// Two columns of news entries, as the home page holds them.
class Columns : public QWidget
{
public:
    Columns()
    {
        setStyleSheet(ZRStyleSheets::read(ZRHomeStyleSheets::kHome));
        left = new ZRHomeViewColumn(QStringLiteral("L"), QStringLiteral("B"), this);
        right = new ZRHomeViewColumn(QStringLiteral("R"), QStringLiteral("B"), this);
        right->move(350, 0);
        for (ZRHomeViewColumn* column : {left, right}) {
            for (int i = 0; i < 2; ++i) {
                auto* item = new ZRHomeviewContentWidget(
                    column, QStringLiteral("%1. Mai, Neue Karten %2").arg(i + 1).arg(i),
                    QStringLiteral("Ab heute gibt es..."));
                item->setPopupTitle(QStringLiteral("0%1.Mai, Neue Karten").arg(i + 1));
                item->setPopupHtml(
                    QStringLiteral("<p>Ab heute gibt es neue Karten %1.</p>").arg(i));
                item->setContentType(News);
                item->setMode(QStringLiteral("news"));
                column->addItem(item);
            }
            column->resize(340, 575);
        }
        resize(700, 600);
    }
    ZRHomeViewColumn* left = nullptr;
    ZRHomeViewColumn* right = nullptr;
};

QRect expectedPopupRect()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QRect rect(QPoint(0, 0), QSize(800, 600));
    rect.moveCenter(available.center());
    // An odd difference leaves the extra pixel on the right and bottom.
    rect.moveLeft(available.left() + (available.width() - 800) / 2);
    rect.moveTop(available.top() + (available.height() - 600) / 2);
    return rect;
}

bool waitUntilOpen(ZRHomeviewContentWidget* item)
{
    return QTest::qWaitFor(
        [&]() { return item->popup() && item->popup()->isVisible() && !item->isBusy(); }, kWait);
}

bool waitUntilClosed(ZRHomeviewContentWidget* item)
{
    return QTest::qWaitFor(
        [&]() { return item->popup() && !item->popup()->isVisible() && !item->isBusy(); }, kWait);
}

} // namespace

// The news pop-up alone (close requests, drag, page, links, scripts) and opened from the
// entries of a column: its place and rise, the dimming, the busy column and the fade-out.
class TestNewsPopup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void closeRequestsOnlyAskTheOwner_data();
    void closeRequestsOnlyAskTheOwner();
    void leftDragMovesByThePointersMovement_data();
    void leftDragMovesByThePointersMovement();
    void formAndHeading();
    void newsStyleAndClearing();
    void newsScriptsDoNotRun();
    void newsDoNotLeaveByThemselves();
    void linksLeaveOnlyForWebAndMail_data();
    void linksLeaveOnlyForWebAndMail();

    void leftReleaseOpensRisingIntoTheScreensMiddle();
    void columnHandlesOnePopupAtATime();
    void closeRequestsFadeOutThenEmpty_data();
    void closeRequestsFadeOutThenEmpty();
    void entryDeletedWhileOpenUndims();
};

void TestNewsPopup::initTestCase()
{
    zrRegisterOverlayType();
    ZRHomeviewContentWidget::setAnimationDurations(kShowMs, kHideMs);
}

void TestNewsPopup::cleanup()
{
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr ||
                !QApplication::activeModalWidget()->isVisible());
}

void TestNewsPopup::closeRequestsOnlyAskTheOwner_data()
{
    QTest::addColumn<QString>("request");
    QTest::newRow("close button") << "button";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("accept") << "accept";
    QTest::newRow("reject") << "reject";
    QTest::newRow("window system") << "close";
}

void TestNewsPopup::closeRequestsOnlyAskTheOwner()
{
    QFETCH(QString, request);
    ZRNewsPopup popup;
    popup.resize(800, 600);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QSignalSpy closed(&popup, &ZRNewsPopup::signalClosed);
    if (request == QLatin1String("button")) {
        QTest::mouseClick(popup.findChild<QPushButton*>(QStringLiteral("close")), Qt::LeftButton);
    } else if (request == QLatin1String("escape")) {
        QTest::keyClick(&popup, Qt::Key_Escape);
    } else if (request == QLatin1String("accept")) {
        popup.accept();
    } else if (request == QLatin1String("reject")) {
        popup.reject();
    } else {
        popup.close();
    }
    QCOMPARE(closed.count(), 1);
    QTest::qWait(50);
    QVERIFY(popup.isVisible());
    QCOMPARE(popup.result(), 0);
}

void TestNewsPopup::leftDragMovesByThePointersMovement_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("moves");
    QTest::newRow("left") << int(Qt::LeftButton) << true;
    QTest::newRow("right") << int(Qt::RightButton) << false;
}

void TestNewsPopup::leftDragMovesByThePointersMovement()
{
    QFETCH(int, button);
    QFETCH(bool, moves);
    const auto pressed = Qt::MouseButton(button);
    ZRNewsPopup popup;
    popup.setGeometry(100, 80, 800, 600);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    const QPoint start = popup.pos();
    // The title row takes no mouse input: the dialog gets the drag.
    QWidget* titleRow = popup.findChild<QWidget*>(QStringLiteral("widgetTitleOfPopup"));
    const QPoint grip = titleRow->mapToGlobal(QPoint(30, 10));
    sendMouse(titleRow, QEvent::MouseButtonPress, grip, pressed, pressed);
    sendMouse(titleRow, QEvent::MouseMove, grip + QPoint(40, 25), Qt::NoButton, pressed);
    sendMouse(titleRow, QEvent::MouseMove, grip + QPoint(75, -12), Qt::NoButton, pressed);
    QCOMPARE(popup.pos(), moves ? start + QPoint(75, -12) : start);
    sendMouse(titleRow, QEvent::MouseButtonRelease, grip + QPoint(75, -12), pressed, Qt::NoButton);
    // After the release the pointer moves alone.
    const QPoint after = popup.pos();
    sendMouse(titleRow, QEvent::MouseMove, grip + QPoint(200, 200), Qt::NoButton, pressed);
    QCOMPARE(popup.pos(), after);
}

void TestNewsPopup::formAndHeading()
{
    ZRNewsPopup popup;
    QVERIFY(popup.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(popup.windowModality(), Qt::ApplicationModal);
    QVERIFY(popup.windowTitle().isEmpty());
    QCOMPARE(popup.webView()->contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(popup.webView()->page(), popup.page());
    QVERIFY(popup.findChild<QSizeGrip*>());
    QVERIFY(!popup.findChild<QPushButton*>(QStringLiteral("close"))->icon().isNull());
    // The news fills the room under the title; the grip sits in the corner.
    popup.setGeometry(50, 50, 800, 600);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QVERIFY2(popup.webView()->height() > 420,
             qPrintable(QString::number(popup.webView()->height())));
    QCOMPARE(popup.webView()->width(), 800 - 2 * 17);
    const QRect grip = popup.findChild<QSizeGrip*>()->geometry();
    QVERIFY(grip.right() >= 800 - 17 - 1 && grip.bottom() >= 600 - 20);
    const QString heading = QStringLiteral("01.Mai, <b>Neu</b> & <i>gut</i>");
    popup.setTitle(heading);
    auto* title = popup.findChild<QLabel*>(QStringLiteral("title"));
    QCOMPARE(title->textFormat(), Qt::PlainText);
    QCOMPARE(popup.title(), heading);
}

void TestNewsPopup::newsStyleAndClearing()
{
    const QString html = QStringLiteral("<h1>Neue Karten</h1><p>Ab heute gibt es mehr.</p>");
    const QString page = ZRNewsPopup::pageText(html);
    const QString sheet = ZRStyleSheets::read(ZRHomeStyleSheets::kNewsPage);
    QVERIFY(sheet.contains(QStringLiteral("font-family:sans-serif")));
    QCOMPARE(page, QStringLiteral("<html><head><style type = \"text/css\" media=\"all\">") + sheet +
                       QStringLiteral("</style></head><body>") + html +
                       QStringLiteral("</body></html>"));

    ZRNewsPopup popup;
    popup.resize(800, 600);
    popup.show();
    popup.setTitle(QStringLiteral("Titel"));
    QVERIFY(showNews(popup, html));
    QWebEnginePage* web = popup.webView()->page();
    QVERIFY(plainText(web).contains(QStringLiteral("Ab heute gibt es mehr.")));
    QCOMPARE(evaluate(web, QStringLiteral("getComputedStyle(document.body).fontFamily")).toString(),
             QStringLiteral("sans-serif"));

    QSignalSpy loaded(web, &QWebEnginePage::loadFinished);
    popup.clearContent();
    QVERIFY(loaded.wait(kWait));
    QVERIFY(plainText(web).trimmed().isEmpty());
    QVERIFY(popup.title().isEmpty());
}

void TestNewsPopup::newsScriptsDoNotRun()
{
    const QString html =
        QStringLiteral("<p id=\"news\">vorher</p><script>document.getElementById('news')"
                       ".textContent = 'nachher'; document.title = 'lief';</script>");
    // A page that runs scripts changes the text: the check below would see a script.
    QWebEnginePage ordinary;
    QSignalSpy ordinaryLoaded(&ordinary, &QWebEnginePage::loadFinished);
    ordinary.setHtml(ZRNewsPopup::pageText(html));
    QVERIFY(ordinaryLoaded.wait(kWait));
    QCOMPARE(plainText(&ordinary).trimmed(), QStringLiteral("nachher"));

    ZRNewsPopup popup;
    popup.resize(800, 600);
    popup.show();
    QVERIFY(showNews(popup, html));
    QCOMPARE(plainText(popup.webView()->page()).trimmed(), QStringLiteral("vorher"));
    QVERIFY(popup.webView()->page()->title() != QStringLiteral("lief"));
}

void TestNewsPopup::newsDoNotLeaveByThemselves()
{
    // A news text that asks to be replaced by another page at once, without a click.
    ZRDesktopUrlRecorder desktop;
    ZRNewsPopup popup;
    popup.resize(800, 600);
    popup.show();
    const QString news = QStringLiteral("Die Neuigkeit bleibt stehen.");
    QVERIFY(showNews(popup, QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; "
                                           "url=https://127.0.0.1:9/anderswo\"><p>%1</p>")
                                .arg(news)));
    QWebEnginePage* web = popup.webView()->page();
    const QUrl shown = web->url();
    QSignalSpy started(web, &QWebEnginePage::loadStarted);
    QTest::qWait(1500);
    QCOMPARE(web->url(), shown);
    QVERIFY(plainText(web).contains(news));
    QCOMPARE(desktop.urls, QList<QUrl>());
    // The pop-up still shows the next news and empties itself.
    QVERIFY(showNews(popup, QStringLiteral("<p>Die zweite.</p>")));
    QVERIFY(plainText(web).contains(QStringLiteral("Die zweite.")));
}

void TestNewsPopup::linksLeaveOnlyForWebAndMail_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://www.halvoren.example/neuigkeiten?id=7" << true;
    QTest::newRow("mail") << "mailto:news@halvoren.example" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("script") << "javascript:document.body.textContent='weg'" << false;
    QTest::newRow("other scheme") << "smb://server/share" << false;
}

void TestNewsPopup::linksLeaveOnlyForWebAndMail()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);
    ZRDesktopUrlRecorder desktop;
    ZRNewsPopup popup;
    popup.resize(800, 600);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    const QString news = QStringLiteral("Die Neuigkeit bleibt stehen.");
    QVERIFY(showNews(popup, QStringLiteral("<p>%1</p><a id=\"link\" href=\"%2\" style=\"display:"
                                           "block;height:200px\">Mehr erfahren</a>")
                                .arg(news, link.toHtmlEscaped())));
    QWebEnginePage* web = popup.webView()->page();
    const QUrl shown = web->url();
    const QVariantList centre =
        evaluate(web, QStringLiteral("(function(){var r=document.getElementById('link')"
                                     ".getBoundingClientRect();"
                                     "return [r.left+r.width/2,r.top+r.height/2];})()"))
            .toList();
    QCOMPARE(centre.size(), 2);
    QWidget* target =
        popup.webView()->focusProxy() ? popup.webView()->focusProxy() : popup.webView();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                      QPoint(qRound(centre.at(0).toDouble()), qRound(centre.at(1).toDouble())));
    if (opened) {
        QTRY_COMPARE_WITH_TIMEOUT(desktop.urls, QList<QUrl>{QUrl(link)}, kWait);
    } else {
        QTest::qWait(500);
        QCOMPARE(desktop.urls, QList<QUrl>());
    }
    QCOMPARE(web->url(), shown);
    QVERIFY(plainText(web).contains(news));

    // The slot for links found elsewhere follows the same rule.
    desktop.urls.clear();
    popup.slotLinkClicked(QUrl(link));
    QCOMPARE(desktop.urls, opened ? QList<QUrl>{QUrl(link)} : QList<QUrl>());
}

void TestNewsPopup::leftReleaseOpensRisingIntoTheScreensMiddle()
{
    OverlayRecorder overlay;
    Columns columns;
    columns.show();
    QVERIFY(QTest::qWaitForWindowExposed(&columns));
    ZRHomeviewContentWidget* item = columns.left->items().at(1);
    QSignalSpy busy(item, &ZRHomeviewContentWidget::signalBusy);
    // The pointer's press and release on the title.
    auto* title = item->findChild<QLabel*>(QStringLiteral("titleLabel"));
    QTest::mouseClick(title, Qt::LeftButton);
    QCOMPARE(busy.count(), 1);
    ZRNewsPopup* popup = item->popup();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QVERIFY(item->isPopupVisible());
    QVERIFY(columns.left->hasVisiblePopup());
    QVERIFY(!columns.right->hasVisiblePopup());
    QCOMPARE(popup->title(), QStringLiteral("02.Mai, Neue Karten"));
    const QRect target = expectedPopupRect();
    QCOMPARE(popup->geometry(), target.translated(0, 250));
    QCOMPARE(overlay.shown.count(), 0);

    // It rises 250 pixels, never sideways, and stands still at the end.
    QList<QRect> places;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, [&]() { places.append(popup->geometry()); });
    sampler.start(10);
    QVERIFY(waitUntilOpen(item));
    sampler.stop();
    QCOMPARE(popup->geometry(), target);
    QCOMPARE(popup->size(), QSize(800, 600));
    QVERIFY(places.size() >= 3);
    for (int i = 1; i < places.size(); ++i) {
        QCOMPARE(places.at(i).x(), target.x());
        QVERIFY(places.at(i).y() <= places.at(i - 1).y());
    }
    QVERIFY(places.first().y() > target.y());
    QCOMPARE(popup->windowOpacity(), 1.0);
    QTRY_VERIFY(plainText(popup->webView()->page()).contains(QStringLiteral("neue Karten 1")));

    // Open: the main window is dimmed at 0.3 once.
    QCOMPARE(overlay.shown.count(), 1);
    QCOMPARE(overlay.shown.first().at(0).toDouble(), 0.3);
    QCOMPARE(overlay.shown.first().at(1).value<ZROverlayType>(), OVERLAY_DIMMING);
    QCOMPARE(overlay.hidden.count(), 0);
    QTest::keyClick(popup, Qt::Key_Escape);
    QVERIFY(waitUntilClosed(item));
    QCOMPARE(overlay.hidden.count(), 1);
}

void TestNewsPopup::columnHandlesOnePopupAtATime()
{
    Columns columns;
    columns.show();
    QVERIFY(QTest::qWaitForWindowExposed(&columns));
    ZRHomeviewContentWidget* first = columns.left->items().at(0);
    ZRHomeviewContentWidget* second = columns.left->items().at(1);
    ZRHomeviewContentWidget* other = columns.right->items().at(0);
    auto tryOpen = [](ZRHomeviewContentWidget* item) {
        QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        return item->popup() && item->popup()->isVisible();
    };

    QVERIFY(tryOpen(first));
    QVERIFY(second->isBusy());
    QVERIFY(!other->isBusy());
    QVERIFY(!tryOpen(second)); // opening
    // Closing while it slides in has no effect.
    QTest::keyClick(first->popup(), Qt::Key_Escape);
    QVERIFY(waitUntilOpen(first));
    QVERIFY(second->isBusy());
    QVERIFY(!tryOpen(second)); // open

    // The other column is not blocked.
    QVERIFY(tryOpen(other));
    QVERIFY(waitUntilOpen(other));
    QTest::keyClick(other->popup(), Qt::Key_Escape);
    QVERIFY(waitUntilClosed(other));

    QTest::keyClick(first->popup(), Qt::Key_Escape);
    QVERIFY(first->isBusy());
    QVERIFY(!tryOpen(second)); // closing
    QVERIFY(waitUntilClosed(first));
    QVERIFY(!second->isBusy());
    QVERIFY(second->popup() == nullptr);

    // Afterwards each entry opens again.
    QVERIFY(tryOpen(second));
    QVERIFY(waitUntilOpen(second));
    QTest::keyClick(second->popup(), Qt::Key_Escape);
    QVERIFY(waitUntilClosed(second));
}

void TestNewsPopup::closeRequestsFadeOutThenEmpty_data()
{
    QTest::addColumn<bool>("closeButton");
    QTest::newRow("Escape") << false;
    QTest::newRow("close button") << true;
}

void TestNewsPopup::closeRequestsFadeOutThenEmpty()
{
    QFETCH(bool, closeButton);
    OverlayRecorder overlay;
    Columns columns;
    columns.show();
    QVERIFY(QTest::qWaitForWindowExposed(&columns));
    ZRHomeviewContentWidget* item = columns.left->items().at(0);
    QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(waitUntilOpen(item));
    ZRNewsPopup* popup = item->popup();
    QTRY_VERIFY(plainText(popup->webView()->page()).contains(QStringLiteral("neue Karten 0")));
    QSignalSpy closed(popup, &ZRNewsPopup::signalClosed);
    QSignalSpy idle(item, &ZRHomeviewContentWidget::signalIdle);
    if (closeButton) {
        QTest::mouseClick(popup->findChild<QPushButton*>(QStringLiteral("close")), Qt::LeftButton);
    } else {
        QTest::keyClick(popup, Qt::Key_Escape);
    }
    QCOMPARE(closed.count(), 1);
    // It stays while it fades out, and a second request changes nothing.
    QVERIFY(popup->isVisible());
    QVERIFY(item->isBusy());
    QTest::keyClick(popup, Qt::Key_Escape);
    QTest::qWait(kHideMs / 3);
    QVERIFY(popup->isVisible());
    QVERIFY(popup->windowOpacity() < 1.0);
    QCOMPARE(overlay.hidden.count(), 0);

    QVERIFY(waitUntilClosed(item));
    QCOMPARE(idle.count(), 1);
    QCOMPARE(overlay.hidden.count(), 1);
    QVERIFY(!columns.left->hasVisiblePopup());
    for (ZRHomeviewContentWidget* entry : columns.left->items()) {
        QVERIFY(!entry->isBusy());
    }
    QVERIFY(popup->title().isEmpty());
    QTRY_VERIFY(plainText(popup->webView()->page()).trimmed().isEmpty());
}

void TestNewsPopup::entryDeletedWhileOpenUndims()
{
    OverlayRecorder overlay;
    Columns columns;
    columns.show();
    QVERIFY(QTest::qWaitForWindowExposed(&columns));
    QPointer<ZRHomeviewContentWidget> item = columns.left->items().at(0);
    QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(waitUntilOpen(item));
    QCOMPARE(overlay.shown.count(), 1);
    columns.left->clearItems();
    QVERIFY(item.isNull());
    QCOMPARE(overlay.hidden.count(), 1);
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    // An entry deleted while it slides in or before it opened leaves nothing to undim.
    ZRHomeviewContentWidget* next = columns.right->items().at(0);
    QTest::mouseClick(next, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    columns.right->clearItems();
    QTest::qWait(kShowMs + 50);
    QCOMPARE(overlay.shown.count(), 1);
    QCOMPARE(overlay.hidden.count(), 1);
}

ZR_WEBENGINE_TEST_MAIN(TestNewsPopup)
#include "tst_newspopup.moc"
