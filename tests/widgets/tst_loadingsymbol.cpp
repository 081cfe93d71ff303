#include "ZRLoadingDialog.h"
#include "ZRLoadingSymbol.h"

#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QtTest>

#include <memory>

class TestLoadingSymbol : public QObject
{
    Q_OBJECT
private slots:
    void animationIsOurs();
    void symbolStartsStopped();
    void framesPlayScaledToTheLabel();
    void dialogRunsItsSymbolBeforeItIsShown();
    void deletingTheSymbolDeletesItsAnimation();
};

void TestLoadingSymbol::animationIsOurs()
{
    QMovie movie(QString::fromLatin1(ZRLoadingSymbol::kAnimation));
    QVERIFY(movie.isValid());
    QCOMPARE(movie.format(), QByteArray("gif"));
    QVERIFY(movie.frameCount() > 1);
    QVERIFY(movie.jumpToFrame(0));
    const QImage first = movie.currentImage();
    QVERIFY(movie.jumpToFrame(1));
    // The picture turns from frame to frame and has a clear ground.
    QVERIFY(first != movie.currentImage());
    QCOMPARE(qAlpha(first.pixel(0, 0)), 0);
}

void TestLoadingSymbol::symbolStartsStopped()
{
    ZRLoadingSymbol symbol;
    QCOMPARE(symbol.objectName(), QStringLiteral("ZRLoadingSymbol"));
    QCOMPARE(symbol.size(), QSize(400, 300));
    QCOMPARE(symbol.windowTitle(), QStringLiteral("Form"));
    QVERIFY(!symbol.isRunning());
    QCOMPARE(symbol.label()->movie(), symbol.movie());
    QVERIFY(symbol.label()->hasScaledContents());
    QVERIFY(symbol.label()->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!symbol.label()->isWindow());
    symbol.start();
    QVERIFY(symbol.isRunning());
    symbol.stop();
    QVERIFY(!symbol.isRunning());
}

void TestLoadingSymbol::framesPlayScaledToTheLabel()
{
    ZRLoadingSymbol symbol;
    symbol.resize(200, 160);
    symbol.show();
    QVERIFY(QTest::qWaitForWindowExposed(&symbol));
    QSignalSpy frames(symbol.movie(), &QMovie::frameChanged);
    symbol.start();
    QTRY_VERIFY(frames.count() >= 3);
    QLabel* label = symbol.label();
    QVERIFY(label->width() > 64);
    const QImage shown = label->grab().toImage();
    int drawn = 0;
    for (int y = 0; y < shown.height(); y += 2) {
        for (int x = 0; x < shown.width(); x += 2) {
            const QColor colour = shown.pixelColor(x, y);
            drawn += colour.blue() > colour.red() + 40;
        }
    }
    // The blue bars fill the label, not a 64 px corner of it.
    QVERIFY2(drawn > shown.width() * shown.height() / 4 / 20, qPrintable(QString::number(drawn)));
}

void TestLoadingSymbol::dialogRunsItsSymbolBeforeItIsShown()
{
    ZRLoadingDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("ZRLoadingDialog"));
    // The task bar names it after the program, not the form's placeholder.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Mindorra"));
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.loadingSymbol()->isRunning());
    QCOMPARE(dialog.loadingSymbol()->objectName(), QStringLiteral("widget"));
}

void TestLoadingSymbol::deletingTheSymbolDeletesItsAnimation()
{
    auto symbol = std::make_unique<ZRLoadingSymbol>();
    QPointer<QMovie> movie = symbol->movie();
    symbol->start();
    symbol.reset();
    QVERIFY(!movie);
}

QTEST_MAIN(TestLoadingSymbol)
#include "tst_loadingsymbol.moc"
