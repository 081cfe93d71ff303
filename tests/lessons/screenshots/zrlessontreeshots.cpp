// Shows the lesson trees as the lessons page shows them, so that screenshots.sh can
// photograph the X screen. Usage:
//   zrlessontreeshots NAME READY_FILE [WINDOW_PNG]
// NAME is one of:
//   trees      a lesson tree (counts, media icons, a selected row) beside the
//              learn-selection tree with its header;
//   favourites the same with the learn selection's favourite filter switched on;
//   languages  the language choice with its flags, opened.
// READY_FILE is created once the window has been painted; the script then takes the
// picture and ends the program. WINDOW_PNG, when given, receives the window alone.

#include "ZRCategory.h"
#include "ZRCategoryLessonModel.h"
#include "ZRLearnSelectionModel.h"
#include "ZRLesson.h"
#include "ZRLessonShots.h"
#include "ZRProgramLanguagesModel.h"
#include "ZRScreenshotShot.h"
#include "ZRSilentNotice.h"
#include "ZRTreeItemDelegate.h"
#include "ZRTreeViewLearnSelection.h"
#include "ZRTreeviewHeaderView.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    ZRScreenshotShot::Arguments arguments;
    if (!arguments.read(argc, argv, "zrlessontreeshots NAME READY_FILE [WINDOW_PNG]")) {
        return 2;
    }
    const QString& name = arguments.name;
    ZRSilentNotice notice;

    QWidget window;
    ZRLessonShots::paintWhite(&window);
    auto* layout = new QHBoxLayout(&window);

    if (name == QLatin1String("languages")) {
        auto* languages = new QComboBox(&window);
        languages->setModel(new ZRProgramLanguagesModel(languages));
        languages->setIconSize(QSize(24, 16));
        languages->setMinimumWidth(220);
        layout->addWidget(languages, 0, Qt::AlignTop);
        window.resize(360, 200);
        ZRLessonShots::showAndMarkReady(&window, arguments);
        QTimer::singleShot(200, languages, &QComboBox::showPopup);
        return application.exec();
    }
    if (name != QLatin1String("trees") && name != QLatin1String("favourites")) {
        std::fprintf(stderr, "unknown picture %s\n", qPrintable(name));
        return 2;
    }

    ZRCategory category;
    category.setTitle(QStringLiteral("Biologie"));
    ZRLesson* cell = ZRLessonShots::addLesson(category, nullptr, QStringLiteral("Die Zelle"), 42);
    ZRLessonShots::addLesson(category, cell, QStringLiteral("Zellkern|Aufbau"), 12);
    ZRLessonShots::addLesson(category, cell, QStringLiteral("Mitochondrien"), 0);
    ZRLessonShots::addLesson(category, cell, QStringLiteral("Vortrag Zellteilung"), 0, 3);
    ZRLesson* plants = ZRLessonShots::addLesson(category, nullptr, QStringLiteral("Pflanzen"), 17);
    ZRLessonShots::addLesson(category, plants, QStringLiteral("Fotosynthese (Video)"), 0, 2);
    ZRLessonShots::addLesson(category, plants, QStringLiteral("Blattformen"), 8);
    ZRLessonShots::addLesson(category, nullptr, QStringLiteral("Lehrbuch Kapitel 3"), 0, 7);
    ZRLessonShots::addLesson(category, nullptr, QStringLiteral("Arbeitsblatt"), 0, 8);
    ZRLesson* genetics = ZRLessonShots::addLesson(category, nullptr, QStringLiteral("Genetik"), 5);

    ZRCategoryLessonModel lessons;
    lessons.setLessons(&category, false);
    auto* lessonTree = new QTreeView(&window);
    auto* lessonHeader = new ZRTreeviewHeaderView(QStringLiteral("Lektionen"), lessonTree);
    lessonTree->setHeader(lessonHeader);
    ZRTreeItemDelegate countingDelegate(true);
    lessonTree->setItemDelegate(&countingDelegate);
    lessonTree->setModel(&lessons);
    lessonTree->expandAll();
    QModelIndex selected;
    lessons.indexOfLessonInTree(selected, plants);
    lessonTree->setCurrentIndex(selected);

    ZRLearnSelectionModel learnSelection;
    learnSelection.setLessonTree(&lessons);
    for (ZRLesson* chosen : {cell, genetics}) {
        learnSelection.insertLessonItem(
            lessons.findItemByIdRecursive(chosen->id(), lessons.rootItem()));
    }
    auto* learnTree = new ZRTreeViewLearnSelection(&window);
    learnTree->setModel(&learnSelection);
    learnTree->expandAll();
    if (name == QLatin1String("favourites")) {
        learnTree->headerView()->favouriteButton()->click();
    }

    layout->addWidget(lessonTree);
    layout->addWidget(learnTree);
    window.resize(640, 380);
    ZRLessonShots::showAndMarkReady(&window, arguments);
    const int result = application.exec();
    lessonTree->setItemDelegate(nullptr);
    return result;
}
