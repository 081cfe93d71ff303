#include "ZRPopupResponder.h"
#include "ZRTextTable.h"
#include "ZRTranslucentMenu.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A menu of a fixed size, as a menu of known entries would have.
class FixedSizeMenu : public QMenu
{
public:
    QSize hint{100, 60};
    QSize sizeHint() const override { return hint; }
};

// Counts the context-menu events that reach the line edit itself.
class CountingLineEdit : public QLineEdit
{
public:
    int ownMenus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        ++ownMenus;
        event->accept();
    }
};

// A right click as the window system delivers it: press and release on the
// widget's window, which makes Qt send the context-menu event.
void rightClick(QWidget* widget)
{
    QWindow* window = widget->window()->windowHandle();
    const QPoint pos = widget->mapTo(widget->window(), widget->rect().center());
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, pos);
    QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, pos);
}

QString text(qint64 id)
{
    return ZRTextTable::text(id);
}

// The pixels of the rectangle that the region leaves out.
QList<QPoint> missingPixels(const QRegion& region, const QSize& size)
{
    QList<QPoint> missing;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (!region.contains(QPoint(x, y))) {
                missing << QPoint(x, y);
            }
        }
    }
    return missing;
}

} // namespace

class TestTranslucentMenu : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void roundedRegionRoundsTheChosenCorners_data();
    void roundedRegionRoundsTheChosenCorners();
    void menuMaskFollowsTheSizeHintAtEachShowing();
    void installOnChildrenCoversMenusBelowTheRoot();
    void lineEditMenuCarriesTheProgramTexts_data();
    void lineEditMenuCarriesTheProgramTexts();
    void otherPoliciesAreLeftToTheWidget_data();
    void otherPoliciesAreLeftToTheWidget();
    void userNameComboBoxShowsNoMenu();
    void textFieldMenuIsRenamedByRole();

private:
    std::unique_ptr<QWidget> m_root;
};

void TestTranslucentMenu::init()
{
    m_root = std::make_unique<QWidget>();
    m_root->resize(300, 200);
}

void TestTranslucentMenu::roundedRegionRoundsTheChosenCorners_data()
{
    QTest::addColumn<bool>("topLeft");
    QTest::addColumn<bool>("topRight");
    QTest::addColumn<bool>("bottomLeft");
    QTest::addColumn<bool>("bottomRight");
    QTest::newRow("none") << false << false << false << false;
    QTest::newRow("all") << true << true << true << true;
    QTest::newRow("bottom right") << false << false << false << true;
    QTest::newRow("top left and bottom left") << true << false << true << false;
}

void TestTranslucentMenu::roundedRegionRoundsTheChosenCorners()
{
    QFETCH(bool, topLeft);
    QFETCH(bool, topRight);
    QFETCH(bool, bottomLeft);
    QFETCH(bool, bottomRight);
    const QSize size(100, 60);
    const QRegion region =
        ZRTranslucentMenu::roundedRegion(size, 6, topLeft, topRight, bottomLeft, bottomRight);
    QCOMPARE(region.boundingRect(), QRect(QPoint(0, 0), size));

    // Each corner: its outermost pixel, the pixel 5 px inwards on the diagonal (on
    // the quarter ellipse's inner side) and the 6 x 6 square it is cut from.
    struct Corner
    {
        bool rounded;
        QPoint outer;
        QPoint inner;
        QRect square;
    };
    const Corner corners[] = {{topLeft, QPoint(0, 0), QPoint(5, 5), QRect(0, 0, 6, 6)},
                              {topRight, QPoint(99, 0), QPoint(94, 5), QRect(94, 0, 6, 6)},
                              {bottomLeft, QPoint(0, 59), QPoint(5, 54), QRect(0, 54, 6, 6)},
                              {bottomRight, QPoint(99, 59), QPoint(94, 54), QRect(94, 54, 6, 6)}};
    const QList<QPoint> missing = missingPixels(region, size);
    for (const Corner& corner : corners) {
        QCOMPARE(region.contains(corner.outer), !corner.rounded);
        QVERIFY(region.contains(corner.inner));
        int cut = 0;
        for (const QPoint& point : missing) {
            cut += corner.square.contains(point);
        }
        // A quarter ellipse of radius 6 leaves out a few pixels, never most of the square.
        QVERIFY2(corner.rounded ? cut >= 4 && cut <= 12 : cut == 0,
                 qPrintable(QString::number(cut)));
    }
    // Nothing outside the rounded corners is left out.
    for (const QPoint& point : missing) {
        bool inRoundedCorner = false;
        for (const Corner& corner : corners) {
            inRoundedCorner = inRoundedCorner || (corner.rounded && corner.square.contains(point));
        }
        QVERIFY(inRoundedCorner);
    }
}

void TestTranslucentMenu::menuMaskFollowsTheSizeHintAtEachShowing()
{
    FixedSizeMenu menu;
    menu.setWindowFlags(menu.windowFlags() | Qt::WindowStaysOnTopHint);
    ZRTranslucentMenu::makeTranslucent(&menu);
    ZRTranslucentMenu::makeTranslucent(&menu);
    QVERIFY(menu.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(menu.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(menu.windowFlags() & Qt::Popup);
    QVERIFY(menu.testAttribute(Qt::WA_TranslucentBackground));

    emit menu.aboutToShow();
    const QList<QPoint> missing = missingPixels(menu.mask(), QSize(100, 60));
    QVERIFY(!missing.isEmpty());
    for (const QPoint& point : missing) {
        QVERIFY2(point.x() >= 94 && point.y() >= 54,
                 qPrintable(QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y())));
    }
    QVERIFY(missing.contains(QPoint(99, 59)));
    QVERIFY(menu.mask().contains(QPoint(94, 54)));
    QCOMPARE(menu.mask().boundingRect(), QRect(0, 0, 100, 60));

    // A menu whose entries changed gets a mask of its new size.
    menu.hint = QSize(140, 30);
    emit menu.aboutToShow();
    QCOMPARE(menu.mask().boundingRect(), QRect(0, 0, 140, 30));
    QVERIFY(!menu.mask().contains(QPoint(139, 29)));
    QVERIFY(menu.mask().contains(QPoint(139, 0)));
}

void TestTranslucentMenu::installOnChildrenCoversMenusBelowTheRoot()
{
    auto* holder = new QWidget(m_root.get());
    auto* menu = new QMenu(holder);
    menu->setObjectName(QStringLiteral("anyName"));
    auto* rootMenu = new QMenu(m_root.get());
    ZRTranslucentMenu::installOnChildren(m_root.get());
    auto* later = new QMenu(holder);
    for (QMenu* covered : {menu, rootMenu}) {
        QVERIFY(covered->testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(covered->windowFlags() & Qt::FramelessWindowHint);
    }
    QVERIFY(!later->testAttribute(Qt::WA_TranslucentBackground));
}

void TestTranslucentMenu::lineEditMenuCarriesTheProgramTexts_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("editable") << false << QStringList{text(25882), text(1710), QString(),
                                                      text(12616), text(3310), text(2891),
                                                      text(12597), QString(),  text(7595)};
    QTest::newRow("read-only") << true << QStringList{text(3310), QString(), text(7595)};
}

void TestTranslucentMenu::lineEditMenuCarriesTheProgramTexts()
{
    QFETCH(bool, readOnly);
    QFETCH(QStringList, texts);
    QVERIFY(!text(25882).isEmpty());
    auto* layout = new QVBoxLayout(m_root.get());
    auto* lineEdit = new CountingLineEdit;
    lineEdit->setText(QStringLiteral("Haus"));
    lineEdit->setReadOnly(readOnly);
    layout->addWidget(lineEdit);
    ZRTranslucentMenu::installOnChildren(m_root.get());
    m_root->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_root.get()));

    bool translucent = false;
    bool masked = false;
    ZRPopupResponder responder([&](QMenu* menu) {
        translucent = menu->testAttribute(Qt::WA_TranslucentBackground) &&
                      (menu->windowFlags() & Qt::FramelessWindowHint);
        masked = !menu->mask().isEmpty();
    });
    rightClick(lineEdit);
    QVERIFY(responder.shown());
    QCOMPARE(responder.texts(), texts);
    QVERIFY(translucent);
    QVERIFY(masked);
    // The filter consumed the request: the line edit's own menu never came.
    QCOMPARE(lineEdit->ownMenus, 0);
    // The menu lived only while it was shown.
    QTRY_VERIFY(!responder.menu());
}

void TestTranslucentMenu::otherPoliciesAreLeftToTheWidget_data()
{
    QTest::addColumn<bool>("inComboBox");
    QTest::newRow("line edit with a custom menu") << false;
    QTest::newRow("line edit of a combo box with a custom menu") << true;
}

void TestTranslucentMenu::otherPoliciesAreLeftToTheWidget()
{
    QFETCH(bool, inComboBox);
    auto* layout = new QVBoxLayout(m_root.get());
    QLineEdit* lineEdit = nullptr;
    QWidget* policyHolder = nullptr;
    if (inComboBox) {
        auto* comboBox = new QComboBox;
        comboBox->setEditable(true);
        layout->addWidget(comboBox);
        lineEdit = comboBox->lineEdit();
        policyHolder = comboBox;
    } else {
        lineEdit = new QLineEdit;
        layout->addWidget(lineEdit);
        policyHolder = lineEdit;
    }
    policyHolder->setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy requests(policyHolder, &QWidget::customContextMenuRequested);
    ZRTranslucentMenu::installOnChildren(m_root.get());
    m_root->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_root.get()));

    ZRPopupResponder responder;
    QContextMenuEvent event(QContextMenuEvent::Mouse, lineEdit->rect().center(),
                            lineEdit->mapToGlobal(lineEdit->rect().center()));
    QApplication::sendEvent(lineEdit, &event);
    QCoreApplication::processEvents();
    // Whatever the widget shows, it is not the program's menu.
    QVERIFY(!responder.texts().contains(text(25882)));
    if (!inComboBox) {
        QCOMPARE(requests.count(), 1);
        QVERIFY(!responder.shown());
    }
}

void TestTranslucentMenu::userNameComboBoxShowsNoMenu()
{
    auto* layout = new QVBoxLayout(m_root.get());
    auto* userNames = new QComboBox;
    userNames->setObjectName(QStringLiteral("comboBoxUserName"));
    auto* other = new QComboBox;
    layout->addWidget(userNames);
    layout->addWidget(other);
    for (QComboBox* comboBox : {userNames, other}) {
        comboBox->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    QSignalSpy userNameRequests(userNames, &QWidget::customContextMenuRequested);
    QSignalSpy otherRequests(other, &QWidget::customContextMenuRequested);
    ZRTranslucentMenu::installOnChildren(m_root.get());
    m_root->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_root.get()));

    for (QComboBox* comboBox : {userNames, other}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                comboBox->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(comboBox, &event);
    }
    // The user-name choice swallows the request; any other combo box keeps its own.
    QCOMPARE(userNameRequests.count(), 0);
    QCOMPARE(otherRequests.count(), 1);
}

void TestTranslucentMenu::textFieldMenuIsRenamedByRole()
{
    // A rich-text field's menu has entries of its own between the standard ones.
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("Haus"));
    edit.selectAll();
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    ZRTranslucentMenu::translateStandardActions(menu.get());
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    for (qint64 id : {25882, 1710, 12616, 3310, 2891, 12597, 7595}) {
        QVERIFY2(texts.contains(text(id)), qPrintable(QString::number(id)));
    }
    QCOMPARE(texts.indexOf(text(25882)), 0);
    QCOMPARE(texts.last(), text(7595));
}

QTEST_MAIN(TestTranslucentMenu)
#include "tst_translucentmenu.moc"
