#include "ZRModalResponder.h"
#include "ZRPieWidget.h"
#include "ZRPostOnFacebookDialog.h"
#include "ZRTextTable.h"
#include "ui_ZRPostOnFacebookDialog.h"

#include <QChartView>
#include <QImage>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QtTest>

using namespace QtCharts;

Q_DECLARE_METATYPE(ZRPieWidget::Shape)

namespace {

QColor pixelAt(QWidget& widget, int x, int y)
{
    return widget.grab().toImage().pixelColor(x, y);
}

bool isGreen(const QColor& colour)
{
    return colour.green() > colour.red() + 40 && colour.green() > colour.blue() + 40;
}

bool isDark(const QColor& colour)
{
    return colour.red() < 120 && qAbs(colour.red() - colour.green()) < 20 &&
           qAbs(colour.green() - colour.blue()) < 20;
}

} // namespace

// The progress pie of the learning page and the result dialog at the end of a session.
class tst_LearnResult : public QObject
{
    Q_OBJECT

private slots:
    void pieSectors_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<ZRPieWidget::Shape>("shape");
        QTest::addColumn<QList<int>>("sectors");
        using S = ZRPieWidget::Shape;
        QTest::newRow("new session") << 10 << 0 << S::DarkDisc << QList<int>();
        QTest::newRow("no cards") << 0 << 3 << S::DarkDisc << QList<int>();
        QTest::newRow("negative count") << -4 << 2 << S::DarkDisc << QList<int>();
        QTest::newRow("3 cards, 1 answered")
            << 3 << 1 << S::TwoSectors << QList<int>{1440, -1920, -480, -3840};
        QTest::newRow("7 cards, 2 answered")
            << 7 << 2 << S::TwoSectors << QList<int>{1440, -1645, -205, -4114};
        QTest::newRow("10 cards, 9 answered")
            << 10 << 9 << S::TwoSectors << QList<int>{1440, -5184, -3744, -576};
        QTest::newRow("2 cards, 1 answered")
            << 2 << 1 << S::TwoSectors << QList<int>{1440, -2880, -1440, -2880};
        QTest::newRow("1 card, answered") << 1 << 1 << S::GreenDisc << QList<int>();
        QTest::newRow("1 card, clicked thrice") << 1 << 3 << S::GreenDisc << QList<int>();
    }

    void pieSectors()
    {
        QFETCH(int, cards);
        QFETCH(int, clicks);
        QFETCH(ZRPieWidget::Shape, shape);
        QFETCH(QList<int>, sectors);
        ZRPieWidget pie;
        pie.setNumberOfFileCards(cards);
        for (int i = 0; i < clicks; ++i) {
            pie.slotFileCardLearned();
        }
        QVERIFY(pie.learnedFileCards() <= qMax(0.0f, pie.numberOfFileCards()));
        ZRPieWidget::Sectors drawn;
        QCOMPARE(pie.shape(&drawn), shape);
        if (!sectors.isEmpty()) {
            QCOMPARE(QList<int>({drawn.answeredStart, drawn.answeredSpan, drawn.remainingStart,
                                 drawn.remainingSpan}),
                     sectors);
        }
    }

    // What the learner sees: the answered share green from twelve o'clock clockwise,
    // the rest dark, a white outline; a new whole starts dark again.
    void piePaintsItsShare()
    {
        ZRPieWidget pie;
        pie.resize(65, 65);
        pie.setNumberOfFileCards(4);
        QVERIFY(isDark(pixelAt(pie, 45, 20)));
        pie.slotFileCardLearned();
        // Upper right quarter green, the other three dark.
        QVERIFY(isGreen(pixelAt(pie, 45, 20)));
        QVERIFY(isDark(pixelAt(pie, 20, 20)));
        QVERIFY(isDark(pixelAt(pie, 45, 45)));
        // The outline between the sectors at twelve o'clock and around the disc.
        const QColor outline = pixelAt(pie, 32, 8);
        QVERIFY2(outline.lightness() > 200, qPrintable(outline.name()));
        QVERIFY(pixelAt(pie, 1, 32).lightness() > 150);
        pie.setNumberOfFileCards(4);
        QVERIFY(isDark(pixelAt(pie, 45, 20)));
    }

    void resultChart_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<bool>("rightExploded");
        QTest::newRow("10 right, 0 wrong") << 10 << 0 << true;
        QTest::newRow("5 right, 5 wrong") << 5 << 5 << true;
        QTest::newRow("3 right, 9 wrong") << 3 << 9 << false;
    }

    void resultChart()
    {
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(bool, rightExploded);
        ZRPostOnFacebookDialog dialog;
        dialog.setStatistics(right, wrong);
        dialog.setPostButtonEnabled(true);

        QPieSeries* series = dialog.series();
        QVERIFY(series);
        QCOMPARE(series->holeSize(), 0.1);
        QCOMPARE(series->count(), 2);
        QPieSlice* rightSlice = series->slices().at(0);
        QPieSlice* wrongSlice = series->slices().at(1);
        QCOMPARE(rightSlice->label(), ZRTextTable::text(20938) + QStringLiteral(": %1").arg(right));
        QCOMPARE(wrongSlice->label(), ZRTextTable::text(23359) + QStringLiteral(": %1").arg(wrong));
        QCOMPARE(rightSlice->value(), qreal(right));
        QCOMPARE(wrongSlice->value(), qreal(wrong));
        QVERIFY(rightSlice->isLabelVisible() && wrongSlice->isLabelVisible());
        QCOMPARE(rightSlice->color(), QColor(135, 185, 32));
        QCOMPARE(wrongSlice->color(), QColor(207, 39, 31));
        QCOMPARE(rightSlice->borderColor(), QColor(Qt::gray));
        QCOMPARE(rightSlice->isExploded(), rightExploded);
        QCOMPARE(wrongSlice->isExploded(), !rightExploded);
        QCOMPARE(rightSlice->explodeDistanceFactor(), 0.15);
        QCOMPARE(wrongSlice->explodeDistanceFactor(), 0.075);

        QChartView* view = dialog.chartView();
        QCOMPARE(view->size(), QSize(600, 400));
        QCOMPARE(view->chart()->title(), ZRTextTable::text(2518));
        QCOMPARE(view->chart()->titleFont().pixelSize(), 16);
        QCOMPARE(view->chart()->legend()->font().family(), QStringLiteral("Arial"));
        QCOMPARE(view->chart()->legend()->font().pointSize(), 12);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.width() >= 600 && dialog.height() >= 400);
    }

    // The post button never shows; the proceed button and Escape both end the dialog
    // with the choice to proceed.
    void resultDialogEndsWithProceed_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("proceed button") << false;
        QTest::newRow("Escape") << true;
    }

    void resultDialogEndsWithProceed()
    {
        QFETCH(bool, escape);
        ZRPostOnFacebookDialog dialog;
        Ui::ZRPostOnFacebookDialog* form = dialog.form();
        // The window is named in the program's language, not by a form's placeholder.
        QCOMPARE(dialog.windowTitle(), ZRTextTable::text(2518));
        QCOMPARE(form->pushButtonProceedNormal->text(), ZRTextTable::text(16677));
        const QStringList invitations = {ZRTextTable::text(10488), ZRTextTable::text(14802),
                                         ZRTextTable::text(11805)};
        QVERIFY(invitations.contains(form->pushButtonPostOnFacebook->text()));
        dialog.setStatistics(7, 4);
        dialog.setPostButtonEnabled(true);
        QVERIFY(form->pushButtonPostOnFacebook->isEnabled());

        bool postVisible = true;
        ZRModalResponder responder([&](QWidget* modal) {
            postVisible = form->pushButtonPostOnFacebook->isVisible();
            if (escape) {
                QTest::keyClick(modal, Qt::Key_Escape);
            } else {
                QTest::mouseClick(form->pushButtonProceedNormal, Qt::LeftButton);
            }
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(responder.answered());
        QVERIFY(!responder.leftOpen());
        QVERIFY(!postVisible);
        QVERIFY(form->pushButtonProceedNormal->isVisibleTo(&dialog));
        QCOMPARE(dialog.userChoice(), int(ZRPostOnFacebookDialog::Proceed));
    }
};

QTEST_MAIN(tst_LearnResult)
#include "tst_learnresult.moc"
