// Shows the main window for tests/mainwindow/screenshots.sh:
//   zrmainviewshots NAME READY_FILE
// NAME is one of: mainview-home, mainview-learn, mainview-lessons,
// mainview-statistics, mainview-options (the window on that page after a sign-in, at
// the form's size), the same names with "-large" appended (at 80 % of a 1920 x 1080
// screen), mainview-logomenu, mainview-methodmenu and mainview-lessonmenu (the lessons
// page with that menu open). The learner has two categories with lessons and cards.
// READY_FILE is created once the window shows what it should.
#include "Ui_ZRMainView.h"
#include "ZRCategory.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRLearningOptions.h"
#include "ZRLesson.h"
#include "ZRLessonTreeFixture.h"
#include "ZRLogoPushButton.h"
#include "ZRMainToolBar.h"
#include "ZRMainView.h"
#include "ZRScreenshotShot.h"
#include "ZRSettingsService.h"
#include "ZRTestDatabase.h"
#include "ZRTestUsers.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

void addCards(ZRLesson* lesson, const QStringList& questions, const QStringList& answers)
{
    for (int i = 0; i < questions.size(); ++i) {
        ZRLessonTreeFixture::addCard(lesson, i, QStringLiteral("<p>%1</p>").arg(questions.at(i)),
                                     QStringLiteral("<p>%1</p>").arg(answers.value(i)));
    }
}

ZRLesson* addLesson(ZRCategory* category, ZRLesson* parent, const QString& title)
{
    ZRLesson* lesson = parent ? parent->createSublesson(title) : category->createLesson(title);
    lesson->setCategoryKey(category->id());
    if (!getDatabase()->storeLesson(lesson, lesson->categoryKey(), lesson->parentKey())) {
        qWarning() << "a lesson of the pictures was not stored";
    }
    return lesson;
}

// Two categories of the learner, the first with a lesson tree and cards; returns the
// lesson the lessons page opens on.
ZRLesson* buildContent(ZRUser& owner)
{
    ZRCategory* languages = owner.createCategory(QStringLiteral("Sprachen"), 1);
    ZRCategory* biology = owner.createCategory(QStringLiteral("Biologie"), 1);
    if (!getDatabase()->storeCategory(languages, 1) || !getDatabase()->storeCategory(biology, 1)) {
        qWarning() << "the categories of the pictures were not stored";
    }
    ZRLesson* french = addLesson(languages, nullptr, QStringLiteral("Französisch"));
    ZRLesson* verbs = addLesson(languages, french, QStringLiteral("Verben"));
    addCards(verbs, {"être", "avoir", "aller", "faire"}, {"sein", "haben", "gehen", "machen"});
    ZRLesson* spanish = addLesson(languages, nullptr, QStringLiteral("Spanisch"));
    addCards(spanish, {"la casa", "el perro", "el libro"}, {"das Haus", "der Hund", "das Buch"});
    ZRLesson* cell = addLesson(biology, nullptr, QStringLiteral("Zelle"));
    addCards(cell, {"Was ist ein Ribosom?"}, {"Der Ort der Proteinsynthese."});
    return verbs;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("LC_ALL", "de_DE.UTF-8");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ZRScreenshotShot::Arguments arguments;
    if (!arguments.read(argc, argv, "zrmainviewshots NAME READY_FILE")) {
        return 2;
    }
    QString name = arguments.name;
    const QString& readyFile = arguments.readyFile;
    const bool large = name.endsWith(QLatin1String("-large"));
    if (large) {
        name.chop(6);
    }
    ZRSettingsService::setLanguage(QStringLiteral("DE"));

    const QString user = QStringLiteral("anna.berger@example.org");
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(user, QString());
    ZRTestDatabase database;
    if (!database.open() || !ZRTestDatabase::clearContent()) {
        std::fprintf(stderr, "the test database could not be opened\n");
        return 1;
    }
    ZRUser* learner = ZRUserController::instance()->getCurrentUser();
    learner->setUsername(user);
    learner->setId(1);
    learner->setFirstAndLastName(QStringLiteral("anna"), QStringLiteral("Berger"));
    ZRUser owner;
    ZRLesson* shown = buildContent(owner);
    storeCurrentLearnEngine(1);
    ZRCurrentSelection::instance()->setIds(int(shown->categoryKey()), shown->id(), -1);
    ZRCurrentSelection::instance()->setReloadNeeded(true);

    ZRMainView window;
    window.show();
    if (large) {
        // 80 % of a 1920 x 1080 screen, placed as a first start places it.
        window.setGeometry(192, 108, 1536, 864);
    } else {
        window.move(0, 0);
    }
    ZRMainToolBar* bar = window.mainToolBar();
    Ui_ZRMainView* ui = window.ui();
    if (name == QLatin1String("mainview-learn")) {
        bar->m_pLearnAction->trigger();
    } else if (name == QLatin1String("mainview-lessons") ||
               name == QLatin1String("mainview-methodmenu") ||
               name == QLatin1String("mainview-lessonmenu")) {
        bar->m_pEditAction->trigger();
    } else if (name == QLatin1String("mainview-statistics")) {
        bar->m_pStatisticsAction->trigger();
    } else if (name == QLatin1String("mainview-options")) {
        bar->m_pOptionsAction->trigger();
    }
    QTimer::singleShot(800, [&window, bar, ui, name]() {
        if (name == QLatin1String("mainview-logomenu")) {
            window.logoMenu()->popup(
                bar->m_pLogoButton->mapToGlobal(QPoint(0, bar->m_pLogoButton->height())));
        } else if (name == QLatin1String("mainview-methodmenu")) {
            ui->pushButtonLearnMode->showMenu();
        } else if (name == QLatin1String("mainview-lessonmenu")) {
            ui->pushButtonLesson->showMenu();
        }
    });
    ZRScreenshotShot::markReadyLater(readyFile, 2000);
    return app.exec();
}
