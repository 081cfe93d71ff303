// A second start of the program: another instance holds the single-instance guard before
// this executable's application object is made, so start-up meets a running program.
#include "SingleApplication.h"
#include "ZRInputDialog.h"
#include "ZRLoginMainView.h"
#include "ZRMainView.h"
#include "ZRModalResponder.h"
#include "ZRShownMessages.h"
#include "ZRSingleInstanceGuard.h"
#include "ZRStartupTestSupport.h"
#include "ZRTextTable.h"

#include <QtTest>

#include <memory>

using namespace ZRStartupTest;

class tst_StartupSecondStart : public QObject
{
    Q_OBJECT
private slots:
    void secondStartIsRefusedBeforeAnyWindow();
    void missingInstallerComesFirst();
};

void tst_StartupSecondStart::secondStartIsRefusedBeforeAnyWindow()
{
    ProgramFolder folder;
    ZRShownMessages shown;
    bool windowsWhileShown = false;
    ZRModalResponder answer([&windowsWhileShown](QWidget* dialog) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            windowsWhileShown = windowsWhileShown || qobject_cast<ZRLoginMainView*>(window) ||
                                qobject_cast<ZRMainView*>(window);
        }
        if (auto* yes = dialog->findChild<QPushButton*>(QStringLiteral("yes"))) {
            yes->click();
        }
    });

    const Run run = runStartup({}, folder.path());

    QCOMPARE(run.exitCode, 1);
    QVERIFY(!run.windowsBuilt);
    QVERIFY(answer.answered());
    QVERIFY(!windowsWhileShown);
    QCOMPARE(shown.messages.size(), 1);
    QCOMPARE(shown.messages.at(0).title, ZRTextTable::text(26302));
    QCOMPARE(shown.messages.at(0).text, ZRTextTable::text(26303).arg(QStringLiteral("Mindorra")));
    QCOMPARE(shown.messages.at(0).button, ZRTextTable::text(16234));
}

void tst_StartupSecondStart::missingInstallerComesFirst()
{
    ProgramFolder folder(false);
    ZRShownMessages shown;
    shown.autoAnswer = QStringLiteral("yes");

    const Run run = runStartup({}, folder.path());

    QCOMPARE(run.exitCode, 1);
    QCOMPARE(shown.messages.size(), 1);
    QCOMPARE(shown.messages.at(0).title, ZRTextTable::text(26300));
}

int main(int argc, char** argv)
{
    // The instance that runs already.
    ZRSingleInstanceGuard first(QStringLiteral(ZR_PRODUCT_NAME));
    if (first.role() != ZRSingleInstanceGuard::FirstInstance) {
        return 2;
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SingleApplication application(argc, argv, QStringLiteral(ZR_PRODUCT_NAME));
    if (!application.isRunning()) {
        return 3;
    }
    tst_StartupSecondStart test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup_secondstart.moc"
