// Shows the lessons page for tests/lessons/screenshots.sh, inside a window styled as the main
// window styles its pages. Usage:
//   zrlessonspageshots NAME READY_FILE [WINDOW_PNG]
// NAME is one of:
//   lessonspage  a category with lessons and sub-lessons, a learn selection, the card
//                table of the chosen lesson, the chosen card in the card editor;
//   medialesson  an audio lesson chosen: its player in place of table and editor;
//   printdialog  the print options over the page.
// READY_FILE is created once the window has been painted; the script then takes the
// picture and ends the program. WINDOW_PNG, when given, receives the window alone.
#include "ZRCategory.h"
#include "ZRCategoryLessonModel.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCardEditorPane.h"
#include "ZRLearningOptions.h"
#include "ZRLesson.h"
#include "ZRLessonTreeFixture.h"
#include "ZRMedia.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRMyLessonsView.h"
#include "ZRPrintDialog.h"
#include "ZRScreenshotShot.h"
#include "ZRSettingsService.h"
#include "ZRStyleSheets.h"
#include "ZRTableViewFilecards.h"
#include "ZRTreeViewCategoryLesson.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QApplication>
#include <QDebug>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

ZRLesson* lessonWithCards(ZRLessonTreeFixture& fixture, ZRCategory* category, ZRLesson* parent,
                          const QString& title, const QList<QPair<QString, QString>>& texts)
{
    ZRLesson* lesson = fixture.addLesson(category, parent, title);
    int order = 0;
    for (const auto& text : texts) {
        ZRLessonTreeFixture::addCard(lesson, order++, QStringLiteral("<p>%1</p>").arg(text.first),
                                     QStringLiteral("<p>%1</p>").arg(text.second));
    }
    return lesson;
}

} // namespace

int main(int argc, char* argv[])
{
    // The player never reaches a sound device.
    qputenv("PULSE_SERVER", "unix:/nonexistent/mindorra-no-sound");
    qputenv("ALSA_CONFIG_PATH", "/dev/null");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    ZRScreenshotShot::Arguments arguments;
    if (!arguments.read(argc, argv, "zrlessonspageshots NAME READY_FILE [WINDOW_PNG]")) {
        return 2;
    }
    const QString& name = arguments.name;
    ZRSettingsService::setLanguage(QStringLiteral("DE"));

    ZRLessonTreeFixture fixture;
    if (!fixture.open() || !fixture.reset()) {
        std::fprintf(stderr, "the test database could not be opened\n");
        return 1;
    }
    ZRCategory* category = fixture.addCategory(QStringLiteral("Biologie"));
    fixture.addCategory(QStringLiteral("Französisch"));
    ZRLesson* cell = lessonWithCards(
        fixture, category, nullptr, QStringLiteral("Die Zelle"),
        {{QStringLiteral("Was ist ein Mitochondrium?"),
          QStringLiteral("Das Kraftwerk der Zelle: hier entsteht ATP.")},
         {QStringLiteral("Wo liegt die DNA?"), QStringLiteral("Im Zellkern")},
         {QStringLiteral("Was tun Ribosomen?"), QStringLiteral("Sie bauen Proteine.")},
         {QStringLiteral("Welche Zellen haben eine Zellwand?"),
          QStringLiteral("Pflanzenzellen, Pilze und Bakterien")},
         {QStringLiteral("Was ist Osmose?"),
          QStringLiteral("Wanderung von Wasser durch eine halbdurchlässige Membran")}});
    lessonWithCards(fixture, category, cell, QStringLiteral("Zellorganellen"),
                    {{QStringLiteral("Golgi-Apparat"), QStringLiteral("Versand der Zelle")}});
    lessonWithCards(fixture, category, cell, QStringLiteral("Zellteilung"),
                    {{QStringLiteral("Mitose"), QStringLiteral("Teilung des Zellkerns")}});
    ZRLesson* genetics = lessonWithCards(fixture, category, nullptr, QStringLiteral("Genetik"),
                                         {{QStringLiteral("Wer war Gregor Mendel?"),
                                           QStringLiteral("Der Begründer der Vererbungslehre")}});
    ZRLesson* audio =
        fixture.addLesson(category, nullptr, QStringLiteral("Vortrag Ökologie"), 0, 3);
    audio->setMediaName(QStringLiteral("vortrag.ogg"));
    audio->setChanged(true);
    if (!getDatabase()->storeLesson(audio, audio->categoryKey(), audio->parentKey())) {
        qWarning() << "the audio lesson of the pictures was not stored";
    }
    auto* media = new ZRMedia(audio);
    media->setMediaName(QStringLiteral("vortrag.ogg"));
    media->setOriginalName(QStringLiteral("vortrag.ogg"));
    media->setTypeValue(3);
    media->setData(QByteArray("OggS"));
    media->setLessonKey(audio->id());
    media->setChanged(true);
    if (!getDatabase()->storeMedia(media)) {
        qWarning() << "the medium of the pictures was not stored";
    }
    storeCurrentLearnEngine(1);
    fixture.storeSelection(category->id(), 1, {cell->id(), genetics->id()});

    ZRUserController::instance()->getCurrentUser()->setId(1);
    QWidget window;
    window.setObjectName(QStringLiteral("backdrop"));
    window.setStyleSheet(
        ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kMainViewStyleSheet)));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new ZRMyLessonsView(&window, new ZRFileCardEditorPane);
    page->setObjectName(QStringLiteral("myLessonsMainView"));
    layout->addWidget(page);
    window.resize(1000, 620);
    window.move(0, 0);
    window.show();
    ZRCurrentSelection::instance()->setIds(category->id(), -1, -1);
    ZRCurrentSelection::instance()->setReloadNeeded(true);
    page->reloadView();
    page->lessonTree()->expandAll();
    ZRCategoryLessonModel* model = page->lessonTree()->categoryLessonModel();
    const QString chosen = name == QLatin1String("medialesson") ? audio->title() : cell->title();
    const QModelIndexList found = model->match(model->index(0, 0), Qt::EditRole, chosen, 1,
                                               Qt::MatchExactly | Qt::MatchRecursive);
    page->lessonTree()->setCurrentIndex(found.value(0));
    QCoreApplication::processEvents();
    if (name == QLatin1String("lessonspage")) {
        page->cardTable()->selectRow(0);
        page->adjustCardTableColumns();
    }
    QWidget* shown = &window;
    if (name == QLatin1String("printdialog")) {
        shown = new ZRPrintDialog(&window);
        shown->show();
    }
    if (name == QLatin1String("cardnotadded")) {
        // The learner adds a card while the database refuses every new one: the page
        // keeps its rows and says why, at the window's default size.
        window.resize(1119, 800);
        page->cardTable()->selectRow(1);
        page->adjustCardTableColumns();
        if (!ZRLessonTreeFixture::exec(
                QStringLiteral("CREATE TRIGGER refuse_cards BEFORE INSERT ON ZRFileCard BEGIN "
                               "SELECT RAISE(ABORT, 'no new cards'); END"))) {
            qWarning() << "the refusing trigger was not made";
        }
        ZRScreenshotShot::markReadyLater(arguments.readyFile, 1500);
        QTimer::singleShot(300, page, [page]() { page->menuActionAddFileCard(); });
        return application.exec();
    }
    ZRScreenshotShot::markWindowReady(shown, arguments.readyFile, arguments.extra, 1200);
    return application.exec();
}
