#include "ZRLatexFormulaDialog.h"
#include "ZRLatexSvgRenderer.h"
#include "ZRModalResponder.h"
#include "ZRTestUsers.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRUserService.h"
#include "ZRWebEngineTestMain.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
const QString kUser = QStringLiteral("lia@example.org");
const QString kOtherUser = QStringLiteral("noa@example.org");

void signIn(const QString& name)
{
    ZRUserController::instance()->getCurrentUser()->setUsername(name);
}

// Types the formula into the dialog's line and presses the button.
ZRModalResponder typeAndPress(const QString& formula, QDialogButtonBox::StandardButton button)
{
    return ZRModalResponder([formula, button](QWidget* widget) {
        auto dialog = qobject_cast<ZRLatexFormulaDialog*>(widget);
        QVERIFY(dialog);
        dialog->formulaLine()->clear();
        QTest::keyClicks(dialog->formulaLine(), formula);
        QTest::mouseClick(dialog->buttons()->button(button), Qt::LeftButton);
    });
}
} // namespace

class tst_FormulaDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rendersTheConfirmedFormula_data();
    void rendersTheConfirmedFormula();
    void cancelledDialogAnswersZero();
    void previewFollowsTheLine();
    void unrenderableFormulaKeepsTheDialogOpen();
    void keepsItsGeometryPerLearner();

private:
    ZRLatexSvgRenderer* m_pRenderer = nullptr;
};

void tst_FormulaDialog::initTestCase()
{
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kUser, QStringLiteral("3c2b1a09-8f7e-4d6c-9b5a-4f3e2d1c0b9a"));
    ZRTestUsers::addUser(kOtherUser, QStringLiteral("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"));
    signIn(kUser);
    m_pRenderer = new ZRLatexSvgRenderer(this);
    // MathJax starts once for the whole executable.
    QTRY_VERIFY_WITH_TIMEOUT(m_pRenderer->isReady(), 30000);
}

void tst_FormulaDialog::rendersTheConfirmedFormula_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("formula");
    QTest::newRow("fraction") << "\\frac{a}{b}"
                              << "\\frac{a}{b}";
    QTest::newRow("trimmed") << "  x^2 + y_1  "
                             << "x^2 + y_1";
}

void tst_FormulaDialog::rendersTheConfirmedFormula()
{
    QFETCH(QString, typed);
    QFETCH(QString, formula);
    ZRLatexFormulaDialog dialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint);
    dialog.setRenderer(m_pRenderer);
    dialog.setPreviewDelay(60000); // OK itself must render the final text
    dialog.initDialog();
    dialog.setLatexFormula(QString());
    auto responder = typeAndPress(typed, QDialogButtonBox::Ok);
    QCOMPARE(dialog.exec(), 1);
    QVERIFY(responder.answered());
    QCOMPARE(dialog.latexFormula(), formula);
    QCOMPARE(dialog.renderedFormula(), formula);
    const QByteArray svg = dialog.svgData();
    QVERIFY2(svg.startsWith("<svg"), svg.left(80).constData());
    QVERIFY(svg.contains("</svg>"));
}

void tst_FormulaDialog::cancelledDialogAnswersZero()
{
    ZRLatexFormulaDialog dialog;
    dialog.setRenderer(m_pRenderer);
    dialog.initDialog();
    dialog.setLatexFormula(QStringLiteral("a+b"));
    auto responder = typeAndPress(QStringLiteral("c+d"), QDialogButtonBox::Cancel);
    QCOMPARE(dialog.exec(), 0);
    QVERIFY(responder.answered());
}

void tst_FormulaDialog::previewFollowsTheLine()
{
    ZRLatexFormulaDialog dialog;
    dialog.setRenderer(m_pRenderer);
    dialog.setPreviewDelay(10);
    dialog.initDialog();
    QSignalSpy rendered(&dialog, &ZRLatexFormulaDialog::renderingFinished);
    dialog.setLatexFormula(QStringLiteral("\\sqrt{2}"));
    QCOMPARE(dialog.formulaLine()->text(), QStringLiteral("\\sqrt{2}"));
    QTRY_COMPARE_WITH_TIMEOUT(rendered.count(), 1, 20000);
    QCOMPARE(dialog.renderedFormula(), QStringLiteral("\\sqrt{2}"));
    QVERIFY(!dialog.preview()->pixmap(Qt::ReturnByValue).isNull());
    const QByteArray first = dialog.svgData();

    dialog.formulaLine()->end(false);
    QTest::keyClicks(dialog.formulaLine(), QStringLiteral("+1"));
    QTRY_COMPARE_WITH_TIMEOUT(rendered.count(), 2, 20000);
    QCOMPARE(dialog.renderedFormula(), QStringLiteral("\\sqrt{2}+1"));
    QVERIFY(dialog.svgData() != first);

    // An empty line shows nothing and confirms at once.
    dialog.formulaLine()->clear();
    QTRY_VERIFY(dialog.preview()->pixmap(Qt::ReturnByValue).isNull());
}

void tst_FormulaDialog::unrenderableFormulaKeepsTheDialogOpen()
{
    // A renderer whose MathJax never gets time to start answers empty bytes.
    ZRLatexSvgRenderer broken;
    broken.setStartTimeLimit(1);
    broken.setHtml(QStringLiteral("<p>no MathJax here</p>"));
    ZRLatexFormulaDialog dialog;
    dialog.setRenderer(&broken);
    dialog.setRenderTimeLimit(20000);
    dialog.initDialog();
    dialog.setLatexFormula(QString());
    bool openAfterOk = false;
    QString status;
    ZRModalResponder responder([&](QWidget*) {
        QTest::keyClicks(dialog.formulaLine(), QStringLiteral("a^2"));
        QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        openAfterOk = dialog.isVisible();
        status = dialog.statusLabel()->text();
        dialog.reject();
    });
    QCOMPARE(dialog.exec(), 0);
    QVERIFY(openAfterOk);
    QCOMPARE(status, QStringLiteral("Die Formel konnte nicht dargestellt werden."));
    QVERIFY(dialog.svgData().isEmpty());
}

void tst_FormulaDialog::keepsItsGeometryPerLearner()
{
    QByteArray stored;
    {
        ZRLatexFormulaDialog dialog;
        dialog.setRenderer(m_pRenderer);
        dialog.initDialog();
        dialog.setGeometry(120, 140, 530, 260);
        dialog.storeGeometry();
        stored = ZRUserService::loadFormulaDialogGeometry();
        QVERIFY(!stored.isEmpty());
    }
    ZRLatexFormulaDialog reopened;
    reopened.setRenderer(m_pRenderer);
    reopened.initDialog();
    QCOMPARE(reopened.size(), QSize(530, 260));

    // Another learner has a geometry of their own; without a learner nothing is kept.
    signIn(kOtherUser);
    QVERIFY(ZRUserService::loadFormulaDialogGeometry().isEmpty());
    signIn(QString());
    reopened.storeGeometry();
    signIn(kUser);
    QCOMPARE(ZRUserService::loadFormulaDialogGeometry(), stored);
}

ZR_WEBENGINE_TEST_MAIN(tst_FormulaDialog)
#include "tst_formuladialog.moc"
