// Shows the main window for tests/mainwindow/screenshots.sh:
//   zrbehaviourshots NAME READY_FILE
// NAME is one of: behaviour-sync (a synchronisation with the local cloud test server,
// finished and waiting for the learner's confirmation over the dimmed window),
// behaviour-search (the lessons page with the search bar and the cards found),
// behaviour-learnrow (the learn page's control row with the path caption, the timer and
// the notes button). READY_FILE is created once the window shows what it should.
#include "../../sync/ZRSyncTestFixture.h"
#include "Ui_ZRMainView.h"
#include "ZRMainToolBar.h"
#include "ZRMainView.h"
#include "ZRResizingStackedWidget.h"
#include "ZRScreenshotShot.h"
#include "ZRSearchBox.h"
#include "ZRSettingsService.h"
#include "ZRSilentErrorDialog.h"
#include "ZRStackedWidget.h"
#include "ZRSyncLegalCheck.h"
#include "ZRSyncService.h"
#include "ZRTestUsers.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

class AcceptingLegalCheck : public ZRSyncLegalCheck
{
public:
    bool checkLegalDocuments() override { return true; }
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("LC_ALL", "de_DE.UTF-8");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ZRScreenshotShot::Arguments arguments;
    if (!arguments.read(argc, argv, "zrbehaviourshots NAME READY_FILE")) {
        return 2;
    }
    const QString& name = arguments.name;
    const QString& readyFile = arguments.readyFile;
    ZRSettingsService::setLanguage(QStringLiteral("DE"));
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(ZRSyncTestFixture::kUser, ZRSyncTestFixture::kRegistration);

    ZRCloudTestServer* server = nullptr;
    ZRSyncTestFixture::MapRegistrationIdSource registrations;
    ZRSilentErrorDialog errorDialog;
    ZRTestDatabase database;
    AcceptingLegalCheck legalCheck;
    if (!ZRSyncTestFixture::setUpOnce(server, registrations, errorDialog, database) ||
        !ZRSyncTestFixture::setUpEach(server, registrations)) {
        std::fprintf(stderr, "the test server or database could not be set up\n");
        return 1;
    }
    ZRSyncLegalCheck::install(&legalCheck);
    ZRUser* learner = ZRUserController::instance()->getCurrentUser();
    learner->setFirstAndLastName(QStringLiteral("Ann"), QStringLiteral("Weber"));

    ZRMainView window;
    window.show();
    window.move(0, 0);
    Ui_ZRMainView* ui = window.ui();
    if (name == QLatin1String("behaviour-sync")) {
        QObject::connect(ZRSyncService::instance(), &ZRSyncService::signalSyncSuccessful, &app,
                         [readyFile]() { ZRScreenshotShot::markReadyLater(readyFile, 1500); });
        QTimer::singleShot(1500, &window, [&window]() { window.slotStartSync(); });
    } else if (name == QLatin1String("behaviour-search")) {
        ZRTestSql::exec(QStringLiteral("INSERT INTO ZRCategory (id, title, fk_user) VALUES "
                                       "(1, 'Spanisch', %1)")
                            .arg(learner->id()));
        ZRTestDatabase::addLesson(1, 1, 0);
        ZRTestDatabase::addLesson(2, 1, 0);
        ZRTestSql::exec(QStringLiteral(
            "INSERT INTO ZRFileCard (id, fk_lesson_filecard, plain_question, plain_answer, "
            "question, answer) VALUES "
            "(1, 1, 'das Haus', 'la casa', '<p>das Haus</p>', '<p>la casa</p>'), "
            "(2, 2, 'das Haus am See', 'la casa junto al lago', '<p>das Haus am See</p>', "
            "'<p>la casa junto al lago</p>'), "
            "(3, 1, 'der Baum', 'el árbol', '<p>der Baum</p>', '<p>el árbol</p>')"));
        QTimer::singleShot(1000, &window, [&window, ui]() {
            window.mainToolBar()->m_pEditAction->trigger();
            ui->pushButtonSearchAllLessons->setChecked(true);
            ui->lineEditSearch->setSearchDelay(10);
            ui->lineEditSearch->setText(QStringLiteral("Haus"));
        });
        ZRScreenshotShot::markReadyLater(readyFile, 3000);
    } else if (name == QLatin1String("behaviour-learnrow")) {
        QTimer::singleShot(1000, &window, [&window, ui]() {
            ui->stackedWidget->setCurrentIndex(ZRMainView::LearnPage);
            ui->stackedWidgetSubMenu->setCurrentIndex(ZRMainView::LearnPage);
            window.mainToolBar()->m_pLearnAction->setChecked(true);
            window.slotLearnViewFileCardPath(QStringLiteral("Spanisch"), QStringLiteral("Verben"));
            window.slotTimerLableIsVisible(true);
            window.slotTimerLableSetTime(QTime(0, 12, 5));
            window.slotShowNotesButton(true);
        });
        ZRScreenshotShot::markReadyLater(readyFile, 2500);
    } else {
        std::fprintf(stderr, "unknown view %s\n", qPrintable(name));
        return 2;
    }
    return app.exec();
}
