#include "ZRLayoutFit.h"
#include "ZRLayoutScenes.h"
#include "ZRMainView.h"
#include "ZRWebEngineTestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Every page and dialog at its default size, with the cards of each type, the long-time
// options, a vocabulary card with sound and a crib: each text fits its widget, nothing is
// cut off by its parents, and no scroll bar shows where the layout means none; also with
// the desktop's text at 125 %.
class tst_LayoutFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pages_data();
    void pages();
    void dialogs_data();
    void dialogs();
    void faultsAreFound_data();
    void faultsAreFound();

private:
    std::unique_ptr<ZRLayoutScenes> m_pScenes;
};

void tst_LayoutFit::initTestCase()
{
    m_pScenes = std::make_unique<ZRLayoutScenes>();
    QVERIFY(m_pScenes->open());
}

void tst_LayoutFit::cleanupTestCase()
{
    m_pScenes.reset();
}

void tst_LayoutFit::pages_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<int>("percent");
    for (int percent : {100, 125}) {
        for (const QString& scene : ZRLayoutScenes::pageScenes()) {
            QTest::newRow(qPrintable(QStringLiteral("%1 at %2 %").arg(scene).arg(percent)))
                << scene << percent;
        }
    }
}

void tst_LayoutFit::pages()
{
    QFETCH(QString, scene);
    QFETCH(int, percent);
    ZRLayoutScenes::setFontScale(percent);
    QVERIFY(m_pScenes->showPage(scene));
    const QStringList faults = ZRLayoutScenes::rules().check(m_pScenes->mainWindow());
    for (const QString& fault : faults) {
        qInfo("%s", qPrintable(fault));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults").arg(faults.size())));
}

void tst_LayoutFit::dialogs_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<int>("percent");
    for (int percent : {100, 125}) {
        for (const QString& scene : ZRLayoutScenes::dialogScenes()) {
            QTest::newRow(qPrintable(QStringLiteral("%1 at %2 %").arg(scene).arg(percent)))
                << scene << percent;
        }
    }
}

void tst_LayoutFit::dialogs()
{
    QFETCH(QString, scene);
    QFETCH(int, percent);
    ZRLayoutScenes::setFontScale(percent);
    const std::unique_ptr<QWidget> dialog = m_pScenes->showDialog(scene);
    QVERIFY(dialog);
    const QStringList faults = ZRLayoutScenes::rules().check(dialog.get());
    for (const QString& fault : faults) {
        qInfo("%s", qPrintable(fault));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults").arg(faults.size())));
}

void tst_LayoutFit::faultsAreFound_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("fault");

    const QSize roomy(360, 40);
    const QSize narrow(60, 40);
    QTest::newRow("label with room") << "label" << roomy << QString();
    QTest::newRow("label too narrow") << "label" << narrow << "needs";
    QTest::newRow("label too low") << "label" << QSize(360, 6) << "needs";
    QTest::newRow("two lines in one line's height") << "wrapped" << QSize(120, 16) << "needs";
    QTest::newRow("two lines with room") << "wrapped" << QSize(120, 80) << QString();
    QTest::newRow("button with room") << "button" << roomy << QString();
    QTest::newRow("button too narrow") << "button" << narrow << "needs";
    QTest::newRow("check box too narrow") << "checkbox" << narrow << "needs";
    QTest::newRow("combo box item too long") << "combo" << QSize(90, 30) << "item";
    QTest::newRow("combo box with room") << "combo" << roomy << QString();
    QTest::newRow("line edit too narrow") << "edit" << narrow << "needs";
    QTest::newRow("label cut off by the window") << "outside" << roomy << "can be seen";
    QTest::newRow("icon button cut off by the window")
        << "icon-outside" << QSize(40, 40) << "can be seen";
    QTest::newRow("icon button inside") << "icon" << QSize(40, 40) << QString();
    QTest::newRow("elision by name") << "elided" << narrow << QString();
    QTest::newRow("scroll bar") << "scroll" << QSize(100, 100) << "scroll bar";
    QTest::newRow("scroll bar by name") << "scroll-allowed" << QSize(100, 100) << QString();
    QTest::newRow("placeholder title") << "title" << roomy << "window title";
}

// The checker itself: it names the fault it is shown and passes what fits.
void tst_LayoutFit::faultsAreFound()
{
    QFETCH(QString, widget);
    QFETCH(QSize, size);
    QFETCH(QString, fault);
    ZRLayoutScenes::setFontScale(100);
    const QString text = QStringLiteral("Karteikarten des Tages");
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.setWindowTitle(widget == QLatin1String("title") ? QStringLiteral("Form")
                                                           : QStringLiteral("Lernen"));
    window.resize(400, 300);
    QWidget* part = nullptr;
    if (widget == QLatin1String("label") || widget == QLatin1String("title") ||
        widget == QLatin1String("outside") || widget == QLatin1String("elided")) {
        part = new QLabel(text, &window);
    } else if (widget == QLatin1String("wrapped")) {
        auto* label = new QLabel(QStringLiteral("Anzahl der Karteikarten, die an einem Tag zu "
                                                "lernen sind:"),
                                 &window);
        label->setWordWrap(true);
        part = label;
    } else if (widget == QLatin1String("button")) {
        part = new QPushButton(text, &window);
    } else if (widget == QLatin1String("checkbox")) {
        part = new QCheckBox(text, &window);
    } else if (widget == QLatin1String("combo")) {
        auto* box = new QComboBox(&window);
        box->addItems({QStringLiteral("Deutsch"), QStringLiteral("Português (Brasil)")});
        part = box;
    } else if (widget == QLatin1String("edit")) {
        part = new QLineEdit(text, &window);
    } else if (widget.startsWith(QLatin1String("icon"))) {
        // A row's delete button: an icon without text.
        auto* button = new QToolButton(&window);
        button->setIcon(window.style()->standardIcon(QStyle::SP_TrashIcon));
        part = button;
    } else {
        auto* area = new QScrollArea(&window);
        auto* inside = new QWidget();
        inside->setFixedSize(600, 600);
        area->setWidget(inside);
        part = area;
    }
    part->setObjectName(widget == QLatin1String("elided") ? QStringLiteral("elidedLabel")
                                                          : QStringLiteral("part"));
    part->resize(size);
    if (widget == QLatin1String("outside")) {
        part->move(300, 10);
    } else if (widget == QLatin1String("icon-outside")) {
        part->move(380, 10);
    } else {
        part->move(10, 10);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ZRLayoutFit rules;
    rules.allowElision(QStringLiteral("elidedLabel"));
    if (widget == QLatin1String("scroll-allowed")) {
        rules.allowHorizontalScrollBar(QStringLiteral("part"));
        rules.allowVerticalScrollBar(QStringLiteral("part"));
    }
    const QStringList faults = rules.check(&window);
    if (fault.isEmpty()) {
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    } else {
        QVERIFY2(faults.size() >= 1, qPrintable(widget));
        QVERIFY2(faults.first().contains(fault), qPrintable(faults.join(QLatin1Char('\n'))));
    }
}

ZR_WEBENGINE_TEST_MAIN(tst_LayoutFit)
#include "tst_layoutfit.moc"
