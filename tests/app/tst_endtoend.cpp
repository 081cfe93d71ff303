// The program end to end, as a learner uses it: a real start (ZRStartup::run) against the
// local cloud test server, the account seeded there signing in on the sign-on page of the
// single-sign-on window, and then the main window. Each step is photographed when
// ZR_END_TO_END_SHOTS names a folder (tests/app/end-to-end.sh runs this under Xvfb).
//
// Then, as far as the main window holds the pages: a lesson with two cards made on the
// lessons page, learned on the learning page and synchronised, after which the server's
// store holds the lesson and its cards. A page the main window does not hold yet ends the
// test with a skip that names it, once the steps before it passed.
#include "Ui_ZRMainView.h"
#include "ZRCloudTestServer.h"
#include "ZRComboBoxCategoryFilter.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREndToEndSteps.h"
#include "ZRFileCardEditView.h"
#include "ZRInputDialog.h"
#include "ZRLearnView.h"
#include "ZRLoginMainView.h"
#include "ZRLoginWindowTestSupport.h"
#include "ZRMainToolBar.h"
#include "ZRMainView.h"
#include "ZRModalResponder.h"
#include "ZRMyLessonsView.h"
#include "ZRSSOController.h"
#include "ZRSettingsService.h"
#include "ZRStartupTestSupport.h"
#include "ZRSyncDialog.h"
#include "ZRTableViewFilecards.h"
#include "ZRTestUsers.h"
#include "ZRTextEdit.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWebEnginePage>
#include <QtTest>

using namespace ZRStartupTest;
using namespace ZREndToEnd;

namespace {

const QString kAnn = QStringLiteral("ann@example.org");
const QString kAnnsPassword = QStringLiteral("geheim42");
const QString kLessonTitle = QStringLiteral("Spanisch im Urlaub");
const QStringList kQuestions{QStringLiteral("Hola"), QStringLiteral("Gracias")};
const QStringList kAnswers{QStringLiteral("Hallo"), QStringLiteral("Danke")};

// The server's objects of a kind for the account, as its store holds them.
QJsonArray storedObjects(ZRCloudTestServer* server, const QString& kind)
{
    const QJsonObject store = server->control("GET", QStringLiteral("/_control/store")).object();
    QJsonArray found;
    const QJsonValue objects = store.value(QStringLiteral("objects"));
    for (const QJsonValue& object : objects.toArray()) {
        if (object.toObject().value(QStringLiteral("kind")).toString() == kind) {
            found.append(object);
        }
    }
    if (objects.isObject()) {
        for (const QJsonValue& object : objects.toObject().value(kind).toArray()) {
            found.append(object);
        }
    }
    return found;
}

} // namespace

class tst_EndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void signOnThenLearnAndSync();

private:
    ZRCloudTestServer* m_pServer = nullptr;
};

void tst_EndToEnd::initTestCase()
{
    ZRTestUsers::installValues();
    ZRUser::setPasswordIterations(1000);
    m_pServer = ZRCloudTestServer::instance();
    useTestServer(m_pServer);
}

void tst_EndToEnd::signOnThenLearnAndSync()
{
    ProgramFolder folder;
    DialogAcceptor dialogs;
    QString missing;
    bool synced = false;

    const Run run = runStartup({m_pServer->baseUrl()}, folder.path(), [&](ZRStartup& startup) {
        ZRLoginMainView* login = startup.loginWindow();
        ZRMainView* main = startup.mainWindow();

        // The login window as the program opens it: single sign-on only; the sign-on page
        // of the server in the single-sign-on window. Then the main window on Ann's home page.
        signOn(login, main, kAnn, kAnnsPassword, photograph);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(main->currentPage(), int(ZRMainView::HomePage));
        // The first sign-in of the profile synchronises at once.
        QVERIFY(confirmSync(main, QStringLiteral("03-first-sync")));
        photograph(main, QStringLiteral("04-home-page"));

        // The lessons page: a category, a lesson and two cards typed into the card editor.
        auto* lessons = main->findChild<ZRMyLessonsView*>();
        if (lessons == nullptr) {
            missing = QStringLiteral("the lessons page is not part of the main window yet");
            return;
        }
        newLesson(main, lessons, QStringLiteral("Reisen"), kLessonTitle);
        if (QTest::currentTestFailed()) {
            return;
        }
        photograph(main, QStringLiteral("05-new-lesson"));
        auto* editor = lessons->findChild<ZRFileCardEditView*>();
        if (editor == nullptr) {
            missing = QStringLiteral("the lessons page has no card editor yet");
            return;
        }
        for (int card = 0; card < kQuestions.size(); ++card) {
            main->ui()->actionNewFilecard->trigger();
            QTest::qWait(200);
            typeInto(editor->questionEdit(), kQuestions.at(card));
            typeInto(editor->answerEdit(), kAnswers.at(card));
        }
        lessons->commitCardEdits();
        QTRY_COMPARE(lessons->cardTable()->model()->rowCount(), kQuestions.size());
        photograph(main, QStringLiteral("06-lesson-with-cards"));

        // The learning page: the lesson in the learn selection, each card answered right.
        // Without the page in the window the lesson goes to the server unlearnt.
        auto* learn = main->findChild<ZRLearnView*>(QStringLiteral("learnView"));
        if (learn == nullptr) {
            missing = QStringLiteral("the learning page is not part of the main window yet");
        } else {
            QTest::mouseClick(lessons->addToLearnSelectionButton(), Qt::LeftButton);
            // Two cards are too few for the random method: the long-time method learns
            // them.
            main->longTimeAction()->trigger();
            clickToolBarAction(main, main->mainToolBar()->m_pLearnAction);
            QTRY_COMPARE(main->currentPage(), int(ZRMainView::LearnPage));
            QTRY_VERIFY(learn->controller() != nullptr && learn->currentFileCard() != nullptr);
            auto* showAnswer =
                learn->findChild<QPushButton*>(QStringLiteral("pushButtonShowAnswer"));
            auto* right = learn->findChild<QPushButton*>(QStringLiteral("pushButtonTrue"));
            QVERIFY(showAnswer != nullptr && right != nullptr);
            for (int card = 0; card < kQuestions.size(); ++card) {
                QTRY_VERIFY(showAnswer->isVisible());
                if (card == 0) {
                    photograph(main, QStringLiteral("07-learning-page"));
                }
                QTest::mouseClick(showAnswer, Qt::LeftButton);
                QTRY_VERIFY(right->isVisible() && right->isEnabled());
                QTest::mouseClick(right, Qt::LeftButton);
            }
        }

        // The synchronisation from the tool bar; the server then holds the lesson.
        clickToolBarAction(main, main->mainToolBar()->m_pHomeAction);
        clickToolBarAction(main, main->mainToolBar()->m_pSyncAction);
        QVERIFY(confirmSync(main, QStringLiteral("08-sync")));
        photograph(main, QStringLiteral("09-after-sync"));
        synced = true;
    });

    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.windowsBuilt);
    qInfo("dialogs answered: %s", qPrintable(dialogs.seen.join(QStringLiteral("; "))));
    if (QTest::currentTestFailed()) {
        return;
    }
    if (!synced) {
        QVERIFY(!missing.isEmpty());
        QSKIP(qPrintable(QStringLiteral("the steps so far passed; not yet: ") + missing));
    }
    // The lesson on the server, and the two cards under it with their texts.
    qint64 lessonCloudId = 0;
    for (const QJsonValue& lesson : storedObjects(m_pServer, QStringLiteral("lesson"))) {
        const QJsonObject data = lesson.toObject().value(QStringLiteral("data")).toObject();
        if (data.value(QStringLiteral("title")).toString() == kLessonTitle) {
            lessonCloudId =
                lesson.toObject().value(QStringLiteral("cloud_id")).toVariant().toLongLong();
        }
    }
    QVERIFY(lessonCloudId > 0);
    QStringList texts;
    for (const QJsonValue& card : storedObjects(m_pServer, QStringLiteral("filecard"))) {
        const QJsonObject data = card.toObject().value(QStringLiteral("data")).toObject();
        if (data.value(QStringLiteral("lesson_ref")).toVariant().toLongLong() == lessonCloudId) {
            texts << data.value(QStringLiteral("question")).toString() + QStringLiteral(" | ") +
                         data.value(QStringLiteral("answer")).toString();
        }
    }
    QCOMPARE(texts.size(), kQuestions.size());
    for (int card = 0; card < kQuestions.size(); ++card) {
        const QString pair = kQuestions.at(card) + QStringLiteral(".* \\| .*") + kAnswers.at(card);
        QVERIFY2(
            !texts.filter(QRegularExpression(pair, QRegularExpression::DotMatchesEverythingOption))
                 .isEmpty(),
            qPrintable(texts.join(QLatin1Char('\n'))));
    }
    if (!missing.isEmpty()) {
        QSKIP(qPrintable(QStringLiteral("synchronised and stored; not yet: ") + missing));
    }
}

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SingleApplication application(argc, argv, QStringLiteral(ZR_PRODUCT_NAME));
    tst_EndToEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_endtoend.moc"
