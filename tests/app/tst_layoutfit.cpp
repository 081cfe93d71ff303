#include "ZRLayoutFit.h"
#include "ZRLayoutScenes.h"
#include "ZRMainView.h"
#include "ZRWebEngineTestMain.h"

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

ZR_WEBENGINE_TEST_MAIN(tst_LayoutFit)
#include "tst_layoutfit.moc"
