#include "ZROverlay.h"
#include "ZRShopDialogHandler.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QSpacerItem>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// The overlay as the main window wires it to the relay.
void connectRelay(ZROverlay* overlay)
{
    ZRShopDialogHandler* relay = ZRShopDialogHandler::instance();
    QObject::connect(
        relay, qOverload<double, ZROverlayType>(&ZRShopDialogHandler::signalShowOverlay), overlay,
        [overlay](double opacity, ZROverlayType type) { overlay->showDimming(opacity, type); });
    QObject::connect(relay,
                     qOverload<QWidget*, ZROverlayType>(&ZRShopDialogHandler::signalShowOverlay),
                     overlay, &ZROverlay::showContent);
    QObject::connect(relay, &ZRShopDialogHandler::signalHideOverlay, overlay,
                     &ZROverlay::hideOverlay);
}

QImage painted(ZROverlay* overlay)
{
    QImage image(overlay->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // As on screen: a widget that fills no background of its own.
    overlay->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

} // namespace

class TestOverlay : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void relayPassesRequestsOn_data();
    void relayPassesRequestsOn();
    void relayPassesContentOn();
    void relayIsOneObject();
    void oneHideEndsAnyNumberOfShows();
    void requestFromAnotherThreadArrivesQueued();
    void spotlightIsHalfTheHeight_data();
    void spotlightIsHalfTheHeight();
    void typesPaintTheirLook_data();
    void typesPaintTheirLook();
    void contentIsCentredBetweenSpacers();
    void clearContentHandsTheWidgetBack();
    void contentWithoutParentStaysTheCreators();
};

void TestOverlay::initTestCase()
{
    // The relay registers the type for queued signals.
    ZRShopDialogHandler::instance();
    QVERIFY(QMetaType::type("ZROverlayType") != QMetaType::UnknownType);
}

void TestOverlay::relayPassesRequestsOn_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<int>("type");
    QTest::newRow("no arguments") << "" << 0.7 << 0;
    QTest::newRow("opacity only") << "opacity" << 0.3 << 0;
    QTest::newRow("opacity and type") << "both" << 0.5 << 1;
}

void TestOverlay::relayPassesRequestsOn()
{
    QFETCH(QString, call);
    QFETCH(double, opacity);
    QFETCH(int, type);
    ZRShopDialogHandler* relay = ZRShopDialogHandler::instance();
    QSignalSpy shows(relay,
                     qOverload<double, ZROverlayType>(&ZRShopDialogHandler::signalShowOverlay));
    // Through the meta-object, as callers that name the slot reach it.
    if (call.isEmpty()) {
        QVERIFY(QMetaObject::invokeMethod(relay, "slotShowOverlay"));
    } else if (call == QLatin1String("opacity")) {
        QVERIFY(QMetaObject::invokeMethod(relay, "slotShowOverlay", Q_ARG(double, opacity)));
    } else {
        QVERIFY(QMetaObject::invokeMethod(relay, "slotShowOverlay", Q_ARG(double, opacity),
                                          Q_ARG(ZROverlayType, ZROverlayType(type))));
    }
    QCOMPARE(shows.count(), 1);
    QCOMPARE(shows.at(0).at(0).toDouble(), opacity);
    QCOMPARE(int(shows.at(0).at(1).value<ZROverlayType>()), type);
}

void TestOverlay::relayPassesContentOn()
{
    ZRShopDialogHandler* relay = ZRShopDialogHandler::instance();
    QSignalSpy shows(relay,
                     qOverload<QWidget*, ZROverlayType>(&ZRShopDialogHandler::signalShowOverlay));
    QSignalSpy hides(relay, &ZRShopDialogHandler::signalHideOverlay);
    QWidget content;
    QVERIFY(QMetaObject::invokeMethod(relay, "slotShowOverlay", Q_ARG(QWidget*, &content)));
    relay->slotShowOverlay(&content, OVERLAY_SPOTLIGHT);
    relay->slotRestoreWindowOpacity();
    QCOMPARE(shows.count(), 2);
    QCOMPARE(shows.at(0).at(0).value<QWidget*>(), &content);
    QCOMPARE(shows.at(0).at(1).value<ZROverlayType>(), OVERLAY_DIMMING);
    QCOMPARE(shows.at(1).at(1).value<ZROverlayType>(), OVERLAY_SPOTLIGHT);
    QCOMPARE(hides.count(), 1);
}

void TestOverlay::relayIsOneObject()
{
    QCOMPARE(ZRShopDialogHandler::instance(), ZRShopDialogHandler::instance());
}

void TestOverlay::oneHideEndsAnyNumberOfShows()
{
    QWidget window;
    window.resize(400, 300);
    auto* overlay = new ZROverlay(&window);
    overlay->resize(window.size());
    overlay->hide();
    connectRelay(overlay);
    window.show();

    ZRShopDialogHandler::instance()->slotShowOverlay();
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->opacity(), 0.7);
    QCOMPARE(overlay->type(), OVERLAY_DIMMING);
    ZRShopDialogHandler::instance()->slotShowOverlay(0.3);
    QCOMPARE(overlay->opacity(), 0.3);
    ZRShopDialogHandler::instance()->slotRestoreWindowOpacity();
    QVERIFY(!overlay->isVisible());
    // Hiding again, with no content, is harmless.
    ZRShopDialogHandler::instance()->slotRestoreWindowOpacity();
    QVERIFY(!overlay->isVisible());
}

void TestOverlay::requestFromAnotherThreadArrivesQueued()
{
    QWidget window;
    auto* overlay = new ZROverlay(&window);
    overlay->hide();
    connectRelay(overlay);
    window.show();

    std::unique_ptr<QThread> worker(
        QThread::create([]() { ZRShopDialogHandler::instance()->slotShowOverlay(0.7); }));
    worker->start();
    QVERIFY(worker->wait(10000));
    // Not carried out on the worker: the GUI thread does it from its event loop.
    QVERIFY(!overlay->isVisible());
    QTRY_VERIFY(overlay->isVisible());
    QCOMPARE(overlay->opacity(), 0.7);
}

void TestOverlay::spotlightIsHalfTheHeight_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("radius");
    QTest::newRow("101 high") << QSize(300, 101) << 50.0;
    QTest::newRow("600 high") << QSize(800, 600) << 300.0;
}

void TestOverlay::spotlightIsHalfTheHeight()
{
    QFETCH(QSize, size);
    QFETCH(qreal, radius);
    const QRect rect(QPoint(0, 0), size);
    const QRadialGradient gradient = ZROverlay::spotlightGradient(rect);
    QCOMPARE(gradient.radius(), radius);
    QCOMPARE(gradient.center(), QPointF(rect.center()));
    QGradientStops expected;
    for (const auto& stop : {qMakePair(0.0, 255), qMakePair(0.6, 255), qMakePair(0.7, 240),
                             qMakePair(0.8, 200), qMakePair(0.9, 180), qMakePair(1.0, 80)}) {
        expected << QGradientStop(stop.first, QColor(255, 255, 255, stop.second));
    }
    QCOMPARE(gradient.stops(), expected);
}

void TestOverlay::typesPaintTheirLook_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<QColor>("centre");
    QTest::addColumn<QColor>("corner");
    QTest::newRow("dimming 0.7") << 0 << 0.7 << QColor(0, 0, 0, 178) << QColor(0, 0, 0, 178);
    QTest::newRow("dimming 0.3") << 0 << 0.3 << QColor(0, 0, 0, 76) << QColor(0, 0, 0, 76);
    QTest::newRow("spotlight") << 1 << 0.7 << QColor(255, 255, 255, 255)
                               << QColor(255, 255, 255, 80);
    QTest::newRow("unknown type") << 5 << 0.7 << QColor(0, 0, 0, 0) << QColor(0, 0, 0, 0);
}

void TestOverlay::typesPaintTheirLook()
{
    QFETCH(int, type);
    QFETCH(double, opacity);
    QFETCH(QColor, centre);
    QFETCH(QColor, corner);
    ZROverlay overlay;
    overlay.resize(300, 200);
    overlay.setType(ZROverlayType(type));
    overlay.setOpacity(opacity);
    overlay.show();
    QVERIFY(!overlay.autoFillBackground());
    QVERIFY(!overlay.testAttribute(Qt::WA_StyledBackground));
    const QImage image = painted(&overlay);
    const auto near = [](QColor actual, QColor expected) {
        return qAbs(actual.alpha() - expected.alpha()) <= 2 &&
               (expected.alpha() == 0 || (qAbs(actual.red() - expected.red()) <= 2 &&
                                          qAbs(actual.green() - expected.green()) <= 2 &&
                                          qAbs(actual.blue() - expected.blue()) <= 2));
    };
    const QColor atCentre = image.pixelColor(150, 100);
    const QColor atCorner = image.pixelColor(0, 0);
    QVERIFY2(near(atCentre, centre), qPrintable(atCentre.name(QColor::HexArgb)));
    QVERIFY2(near(atCorner, corner), qPrintable(atCorner.name(QColor::HexArgb)));
}

void TestOverlay::contentIsCentredBetweenSpacers()
{
    QWidget window;
    window.resize(900, 500);
    auto* overlay = new ZROverlay(&window);
    overlay->resize(window.size());
    QProgressBar bar;
    bar.setFixedSize(200, 24);
    overlay->showContent(&bar, OVERLAY_SPOTLIGHT);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto* layout = overlay->findChild<QHBoxLayout*>();
    QCOMPARE(layout->count(), 3);
    QCOMPARE(layout->itemAt(0)->spacerItem()->sizeHint(), QSize(250, 1));
    QCOMPARE(layout->itemAt(1)->widget(), &bar);
    QCOMPARE(layout->itemAt(2)->spacerItem()->sizeHint(), QSize(250, 1));
    QCOMPARE(bar.parentWidget(), overlay);
    QCOMPARE(overlay->type(), OVERLAY_SPOTLIGHT);
    QTRY_VERIFY(bar.isVisible());
    QVERIFY(qAbs(bar.geometry().center().x() - overlay->rect().center().x()) <= 1);
    QVERIFY(qAbs(bar.geometry().center().y() - overlay->rect().center().y()) <= 1);

    // The owner resizes the overlay with the window; the content stays centred.
    window.resize(1200, 700);
    overlay->resize(window.size());
    QTRY_VERIFY(qAbs(bar.geometry().center().x() - overlay->rect().center().x()) <= 1);
    overlay->hideOverlay();
    QCOMPARE(layout->count(), 0);
}

void TestOverlay::clearContentHandsTheWidgetBack()
{
    auto page = std::make_unique<QWidget>();
    QPointer<QWidget> content = new QProgressBar(page.get());
    auto overlay = std::make_unique<ZROverlay>();
    overlay->setContentWidget(content);
    QCOMPARE(content->parentWidget(), overlay.get());

    // New content takes the former one out first.
    QWidget other;
    overlay->setContentWidget(&other);
    QCOMPARE(content->parentWidget(), page.get());
    QCOMPARE(overlay->contentWidget(), &other);
    overlay->clearContent();
    QCOMPARE(other.parentWidget(), nullptr);

    overlay->setContentWidget(content);
    overlay->clearContent();
    QCOMPARE(content->parentWidget(), page.get());
    QVERIFY(!overlay->contentWidget());
    overlay.reset();
    QVERIFY(content);

    // Content still set when the overlay goes is handed back as well.
    overlay = std::make_unique<ZROverlay>();
    overlay->setContentWidget(content);
    overlay.reset();
    QVERIFY(content);
    QCOMPARE(content->parentWidget(), page.get());
    // Its owner deletes it once.
    page.reset();
    QVERIFY(!content);
}

void TestOverlay::contentWithoutParentStaysTheCreators()
{
    auto content = std::make_unique<QProgressBar>();
    {
        ZROverlay overlay;
        overlay.showContent(content.get());
        QCOMPARE(content->parentWidget(), &overlay);
        overlay.hideOverlay();
        QCOMPARE(content->parentWidget(), nullptr);
        overlay.showContent(content.get());
    }
    // The overlay went with the content set and left it to its creator.
    QCOMPARE(content->parentWidget(), nullptr);
    QVERIFY(!content->isVisible());
}

QTEST_MAIN(TestOverlay)
#include "tst_overlay.moc"
