#include "ZRPopupResponder.h"
#include "ZRSearchBox.h"
#include "ZRTextTable.h"

#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// Short enough for a quick test, long enough that a loaded machine still types a
// few keys well inside one pause.
const int kDelay = 500;
} // namespace

class TestSearchBox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void searchesOnceAfterThePause_data();
    void searchesOnceAfterThePause();
    void returnSearchesAtOnceAndNotAgain();
    void clearButtonEmptiesAndSearchesForNothing();
    void scopeChangeSearchesAtOnce();
    void picturesAndPlaces();
    void contextMenuIsTranslucentAndTranslated();

private:
    std::unique_ptr<ZRSearchBox> m_box;
};

void TestSearchBox::init()
{
    m_box = std::make_unique<ZRSearchBox>();
    QCOMPARE(m_box->searchDelay(), 2000);
    m_box->setSearchDelay(kDelay);
    m_box->resize(240, 30);
    m_box->show();
    QVERIFY(QTest::qWaitForWindowActive(m_box.get()));
}

void TestSearchBox::cleanup()
{
    m_box.reset();
}

void TestSearchBox::searchesOnceAfterThePause_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("typed") << true;
    QTest::newRow("set by the program") << false;
}

void TestSearchBox::searchesOnceAfterThePause()
{
    QFETCH(bool, typed);
    QSignalSpy searches(m_box.get(), &ZRSearchBox::signalSearchForFileCardsWith);
    if (typed) {
        // Keys closer together than the pause.
        for (const char key : {'a', 'b', 'c'}) {
            QTest::keyClick(m_box.get(), key);
            QTest::qWait(kDelay / 5);
        }
    } else {
        m_box->setText(QStringLiteral("abc"));
    }
    QVERIFY(m_box->isSearchPending());
    QCOMPARE(searches.count(), 0);
    QTRY_COMPARE(searches.count(), 1);
    QCOMPARE(searches.at(0).at(0).toString(), QStringLiteral("abc"));
    QVERIFY(!m_box->isSearchPending());
    QTest::qWait(kDelay * 2);
    QCOMPARE(searches.count(), 1);
}

void TestSearchBox::returnSearchesAtOnceAndNotAgain()
{
    QSignalSpy searches(m_box.get(), &ZRSearchBox::signalSearchForFileCardsWith);
    QSignalSpy returns(m_box.get(), &QLineEdit::returnPressed);
    QTest::keyClicks(m_box.get(), QStringLiteral("abc"));
    QTest::keyClick(m_box.get(), Qt::Key_Return);
    QCOMPARE(searches.count(), 1);
    QCOMPARE(searches.at(0).at(0).toString(), QStringLiteral("abc"));
    // The line edit still sees its Return.
    QCOMPARE(returns.count(), 1);
    QTest::qWait(kDelay * 2);
    QCOMPARE(searches.count(), 1);
}

void TestSearchBox::clearButtonEmptiesAndSearchesForNothing()
{
    QToolButton* clear = m_box->clearButton();
    QVERIFY(clear->isHidden());
    m_box->setText(QStringLiteral("Haus"));
    QVERIFY(!clear->isHidden());
    QSignalSpy searches(m_box.get(), &ZRSearchBox::signalSearchForFileCardsWith);
    QTRY_COMPARE(searches.count(), 1);

    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(m_box->text(), QString());
    QVERIFY(clear->isHidden());
    QCOMPARE(searches.count(), 1);
    QTRY_COMPARE(searches.count(), 2);
    QCOMPARE(searches.at(1).at(0).toString(), QString());
}

void TestSearchBox::scopeChangeSearchesAtOnce()
{
    QSignalSpy searches(m_box.get(), &ZRSearchBox::signalSearchForFileCardsWith);
    m_box->setText(QStringLiteral("Haus"));
    m_box->slotTimedOut();
    QCOMPARE(searches.count(), 1);
    QVERIFY(!m_box->isSearchPending());
    // With nothing typed since, a scope change searches again.
    m_box->slotTimedOut();
    QCOMPARE(searches.count(), 2);
    QCOMPARE(searches.at(1).at(0).toString(), QStringLiteral("Haus"));
}

void TestSearchBox::picturesAndPlaces()
{
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    QLabel* magnifier = m_box->magnifier();
    QCOMPARE(magnifier->size(), QSize(21, 17));
    const QPixmap picture = magnifier->pixmap(Qt::ReturnByValue);
    QVERIFY(!picture.isNull());
    // The picture fills the label at the screen's resolution.
    QCOMPARE(picture.size(), QSize(qRound(21 * ratio), qRound(17 * ratio)));
    QCOMPARE(picture.devicePixelRatio(), ratio);
    QVERIFY(!m_box->clearButton()->icon().isNull());

    m_box->resize(300, 40);
    QCoreApplication::processEvents();
    const int frame = m_box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const QSize button = m_box->clearButton()->sizeHint();
    QCOMPARE(m_box->clearButton()->pos(),
             QPoint(299 - frame - button.width(), (40 - button.height()) / 2));
    QCOMPARE(magnifier->pos(), QPoint(0, 20 - 17 / 2));
    QVERIFY(m_box->minimumHeight() >= button.height() + 2 * frame + 2);
}

void TestSearchBox::contextMenuIsTranslucentAndTranslated()
{
    m_box->setText(QStringLiteral("Haus"));
    bool translucent = false;
    ZRPopupResponder responder(
        [&](QMenu* menu) { translucent = menu->testAttribute(Qt::WA_TranslucentBackground); });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(30, 10),
                            m_box->mapToGlobal(QPoint(30, 10)));
    QApplication::sendEvent(m_box.get(), &event);
    QVERIFY(responder.shown());
    QVERIFY(translucent);
    QCOMPARE(responder.texts().value(0), ZRTextTable::text(25882));
    QCOMPARE(responder.texts().value(8), ZRTextTable::text(7595));
}

QTEST_MAIN(TestSearchBox)
#include "tst_searchbox.moc"
