#include "ZRDialog.h"
#include "ZRInputDialog.h"
#include "ZRModalResponder.h"
#include "ZRTextTable.h"
#include "ZRTranslucentDialog.h"

#include <QAbstractButton>
#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QtTest>

#include <functional>
#include <memory>

using DialogFactory = std::function<QDialog*()>;
Q_DECLARE_METATYPE(DialogFactory)
Q_DECLARE_METATYPE(QMargins)

namespace {
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    const QPoint local = widget->mapFromGlobal(global);
    QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

QMargins marginsOf(QWidget* dialog, const char* layoutName)
{
    auto* layout = dialog->findChild<QLayout*>(QLatin1String(layoutName));
    return layout ? layout->contentsMargins() : QMargins(-99, -99, -99, -99);
}
} // namespace

class TestDialogBases : public QObject
{
    Q_OBJECT
private slots:
    void leftDragMovesTheDialog_data();
    void leftDragMovesTheDialog();
    void translucentContentMargins_data();
    void translucentContentMargins();
    void translucentButtonsEndTheModalLoop_data();
    void translucentButtonsEndTheModalLoop();
    void translucentDialogLook();
    void translucentOkCancelRow();
    void dialogShadowAndLayoutMargins();
    void dialogStyleSheetKeepsItsRuleOrder();
    void iconsHaveTheirSizeAndAreDrawn_data();
    void iconsHaveTheirSizeAndAreDrawn();
};

void TestDialogBases::leftDragMovesTheDialog_data()
{
    QTest::addColumn<DialogFactory>("factory");
    QTest::newRow("ZRDialog") << DialogFactory([]() -> QDialog* { return new ZRDialog; });
    QTest::newRow("ZRTranslucentDialog")
        << DialogFactory([]() -> QDialog* { return new ZRTranslucentDialog; });
    QTest::newRow("ZRInputDialog") << DialogFactory([]() -> QDialog* { return new ZRInputDialog; });
}

void TestDialogBases::leftDragMovesTheDialog()
{
    QFETCH(DialogFactory, factory);
    std::unique_ptr<QDialog> dialog(factory());
    dialog->move(100, 100);
    dialog->show();
    const QPoint start = dialog->frameGeometry().topLeft();
    const QPoint grip = start + QPoint(30, 12);

    // The right button drags nothing.
    sendMouse(dialog.get(), QEvent::MouseButtonPress, grip, Qt::RightButton, Qt::RightButton);
    sendMouse(dialog.get(), QEvent::MouseMove, grip + QPoint(50, 40), Qt::NoButton,
              Qt::RightButton);
    sendMouse(dialog.get(), QEvent::MouseButtonRelease, grip + QPoint(50, 40), Qt::RightButton,
              Qt::NoButton);
    QCOMPARE(dialog->frameGeometry().topLeft(), start);

    // The left button keeps the grabbed point under the cursor.
    sendMouse(dialog.get(), QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    sendMouse(dialog.get(), QEvent::MouseMove, grip + QPoint(50, 40), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(dialog->frameGeometry().topLeft(), start + QPoint(50, 40));
    // A move without the left button held does not drag, even while the flag is set.
    sendMouse(dialog.get(), QEvent::MouseMove, grip + QPoint(90, 90), Qt::NoButton, Qt::NoButton);
    QCOMPARE(dialog->frameGeometry().topLeft(), start + QPoint(50, 40));
    sendMouse(dialog.get(), QEvent::MouseButtonRelease, grip + QPoint(50, 40), Qt::LeftButton,
              Qt::NoButton);

    // After the release the dialog no longer follows.
    sendMouse(dialog.get(), QEvent::MouseMove, grip + QPoint(120, 120), Qt::NoButton,
              Qt::LeftButton);
    QCOMPARE(dialog->frameGeometry().topLeft(), start + QPoint(50, 40));
}

void TestDialogBases::translucentContentMargins_data()
{
    QTest::addColumn<QList<int>>("topLeftRightBottom");
    QTest::addColumn<QMargins>("expected");
    QTest::newRow("equal") << QList<int>{10, 10, 10, 10} << QMargins(10, 10, 10, 10);
    QTest::newRow("top first") << QList<int>{8, 15, 15, 0} << QMargins(15, 8, 15, 0);
}

void TestDialogBases::translucentContentMargins()
{
    QFETCH(QList<int>, topLeftRightBottom);
    QFETCH(QMargins, expected);
    ZRTranslucentDialog dialog;
    dialog.setContentMargins(topLeftRightBottom[0], topLeftRightBottom[1], topLeftRightBottom[2],
                             topLeftRightBottom[3]);
    const QMargins content = marginsOf(&dialog, "verticalLayout_2");
    const QMargins buttons = marginsOf(&dialog, "horizontalLayout_2");
    QCOMPARE(content.left(), expected.left());
    QCOMPARE(content.top(), expected.top());
    QCOMPARE(content.right(), expected.right());
    QCOMPARE(content.bottom(), expected.bottom());
    QCOMPARE(buttons, content);
}

void TestDialogBases::translucentButtonsEndTheModalLoop_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("close") << "close" << int(QDialog::Rejected);
    QTest::newRow("cancel") << "cancel" << int(QDialog::Rejected);
    QTest::newRow("ok") << "ok" << int(QDialog::Accepted);
}

void TestDialogBases::translucentButtonsEndTheModalLoop()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    ZRTranslucentDialog dialog;
    ZRModalResponder responder(
        [button](QWidget* modal) { modal->findChild<QAbstractButton*>(button)->click(); });
    QCOMPARE(dialog.exec(), result);
    QVERIFY(responder.answered());
    QVERIFY(!responder.leftOpen());
}

void TestDialogBases::translucentDialogLook()
{
    ZRTranslucentDialog dialog;
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!dialog.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(dialog.styleSheet().contains(QLatin1String("rgba(0, 0, 0, 83%)")));
    dialog.setWindowTitle(QStringLiteral("Titel"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Titel"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Titel"));
    auto* close = dialog.findChild<QAbstractButton*>(QStringLiteral("close"));
    QCOMPARE(close->property("overrideGlobalButtonStyle").toBool(), true);
    QCOMPARE(close->iconSize(), QSize(20, 20));
    QVERIFY(!close->icon().isNull());
}

void TestDialogBases::translucentOkCancelRow()
{
    ZRTranslucentDialog dialog;
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("ok"));
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cancel"));
    QCOMPARE(ok->text(), ZRTextTable::text(16234));
    QCOMPARE(cancel->text(), ZRTextTable::text(18745));
    QVERIFY(!ok->text().isEmpty() && !cancel->text().isEmpty());
    QVERIFY(!ok->isDefault());
    dialog.setOkButtonDefault();
    QVERIFY(ok->isDefault());
    dialog.setOkCancelVisible(false);
    QVERIFY(!ok->isVisibleTo(&dialog) && !cancel->isVisibleTo(&dialog));
    dialog.setOkCancelVisible(true);
    QVERIFY(ok->isVisibleTo(&dialog) && cancel->isVisibleTo(&dialog));
    dialog.hideCancelButton();
    QVERIFY(ok->isVisibleTo(&dialog) && !cancel->isVisibleTo(&dialog));
}

void TestDialogBases::dialogShadowAndLayoutMargins()
{
    ZRDialog dialog(nullptr, Qt::white, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    auto* container = dialog.findChild<QWidget*>(QStringLiteral("widgetContainer"));
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(container->graphicsEffect());
    QVERIFY(shadow);
    QCOMPARE(shadow->parent(), container);
    QCOMPARE(shadow->blurRadius(), 20.0);
    QCOMPARE(shadow->offset(), QPointF(0, 0));
    QCOMPARE(shadow->color(), QColor(Qt::white));
    QCOMPARE(dialog.centralWidget()->objectName(), QStringLiteral("widgetCentral"));
    QCOMPARE(marginsOf(&dialog, "verticalLayout_2"), QMargins(0, 19, 0, 0));

    // Without a central layout only the two form layouts change.
    dialog.setLayoutMargins(4);
    QCOMPARE(marginsOf(&dialog, "verticalLayout"), QMargins(4, 4, 4, 4));
    QCOMPARE(marginsOf(&dialog, "verticalLayout_2"), QMargins(4, 4, 4, 4));

    auto* central = new QHBoxLayout(dialog.centralWidget());
    central->setContentsMargins(1, 2, 3, 4);
    dialog.setLayoutMargins(7);
    QCOMPARE(central->contentsMargins(), QMargins(7, 7, 7, 7));
    QCOMPARE(marginsOf(&dialog, "verticalLayout"), QMargins(7, 7, 7, 7));
}

void TestDialogBases::dialogStyleSheetKeepsItsRuleOrder()
{
    QFile file(QStringLiteral(":/qss/recources/qss/general/zrinputdialog.qss"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QStringList selectors;
    const QRegularExpression rule(QStringLiteral("([^{}]+)\\{"));
    for (auto it = rule.globalMatch(text); it.hasNext();) {
        selectors << it.next().captured(1).simplified();
    }
    const QStringList expected{
        QStringLiteral(".QWizard > .QWidget > .QWidget"),
        QStringLiteral("QDialog"),
        QStringLiteral("QLabel"),
        QStringLiteral("QCheckBox:enabled"),
        QStringLiteral("QListWidget, QTableWidget"),
        QStringLiteral("QLabel#title"),
        QStringLiteral("QLabel#labelBuildNumber, QLabel#labelProgramVersion, "
                       "QLabel#labelProgramName, QLabel#label"),
        QStringLiteral("QLabel#labelTicket"),
        QStringLiteral("QFrame#line"),
        QStringLiteral("QLineEdit, QTextEdit"),
        QStringLiteral("QPushButton"),
        QStringLiteral("QPushButton:disabled"),
        QStringLiteral("QPushButton#close"),
        QStringLiteral("QRadioButton:enabled")};
    QCOMPARE(selectors, expected);
}

void TestDialogBases::iconsHaveTheirSizeAndAreDrawn_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("close") << ":/images/recources/img/assets/dialog/close.png" << QSize(20, 20);
    QTest::newRow("copy") << ":/images/recources/img/assets/icons/copy.png" << QSize(32, 32);
    QTest::newRow("search clear") << ":/images/recources/img/assets/toolbar/clear.png"
                                  << QSize(32, 32);
    QTest::newRow("search magnifier")
        << ":/images/recources/img/assets/toolbar/lupe.png" << QSize(42, 34);
}

void TestDialogBases::iconsHaveTheirSizeAndAreDrawn()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image(path);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), size);
    int opaque = 0;
    int clear = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            opaque += alpha > 200;
            clear += alpha == 0;
        }
    }
    // A drawn symbol on a clear ground, not a blank or filled square.
    QVERIFY(opaque > image.width());
    QVERIFY(clear > image.width() * image.height() / 4);
}

QTEST_MAIN(TestDialogBases)
#include "tst_dialogbases.moc"
