// Shows the card table, the lesson tree and the drop progress dialog as the lessons
// page shows them, so that screenshots.sh can photograph the X screen. Usage:
//   zrcardtableshots NAME READY_FILE [WINDOW_PNG]
// NAME is one of:
//   cardtable     the card table at width 1000 with every card type, favourites, a
//                 learned card and the question column sorted;
//   lessontree    the lesson tree with sub-lessons, media lessons, a selected row and
//                 the favourite filter of its header switched on;
//   dropprogress  the progress dialog of a dropped audio file, half done.
// READY_FILE is created once the window has been painted; the script then takes the
// picture and ends the program. WINDOW_PNG, when given, receives the window alone.

#include "ZRCategory.h"
#include "ZRCurrentSelection.h"
#include "ZRDialog.h"
#include "ZRFileCard.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRFilecardUserdata.h"
#include "ZRLearningOptions.h"
#include "ZRLesson.h"
#include "ZRLessonShots.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRScreenshotShot.h"
#include "ZRSilentNotice.h"
#include "ZRTableViewFilecards.h"
#include "ZRTestDatabase.h"
#include "ZRTreeViewCategoryLesson.h"
#include "ZRTreeviewHeaderView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {

using ZRLessonShots::addLesson;
using ZRLessonShots::nextId;

ZRFileCard* card(ZRLesson* owner, int type, const QString& question, const QString& answer,
                 bool favourite)
{
    auto* created = new ZRFileCard(owner);
    created->setId(nextId());
    created->setTypeValue(type);
    created->setQuestionHtml(question);
    created->setAnswerHtml(answer);
    created->userdata().setIs_favourite(favourite);
    owner->appendFileCard(created);
    return created;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    ZRScreenshotShot::Arguments arguments;
    if (!arguments.read(argc, argv, "zrcardtableshots NAME READY_FILE [WINDOW_PNG]")) {
        return 2;
    }
    const QString& name = arguments.name;
    ZRSilentNotice notice;
    // The options (box intervals) and the card loads read a real database.
    ZRTestDatabase database;
    if (!database.open()) {
        std::fprintf(stderr, "cannot open a database\n");
        return 1;
    }

    QWidget window;
    ZRLessonShots::paintWhite(&window);
    auto* layout = new QHBoxLayout(&window);

    ZRCategory category;
    category.setId(nextId());
    category.setTitle(QStringLiteral("Biologie"));
    ZRCurrentSelection::instance()->setCurrentCategory(&category);

    if (name == QLatin1String("cardtable")) {
        storeBoxDays(1, 3, 7, 14, 30, 60);
        ZRLesson* cells = addLesson(category, nullptr, QStringLiteral("Die Zelle"), 0);
        card(cells, FILECARD_TEXT, QStringLiteral("Was ist ein Mitochondrium?"),
             QStringLiteral("Das Kraftwerk der Zelle"), true);
        ZRFileCard* choice =
            card(cells, FILECARD_MULTIPLECHOICE, QStringLiteral("Welche Organelle enthält DNA?"),
                 QString(), false);
        auto* option = new ZRMultipleChoiceOption(choice);
        option->setAnswer(QStringLiteral("Der Zellkern"));
        choice->addMultipleChoiceOption(option);
        card(cells, FILECARD_CLOZE, QStringLiteral("Die Zellmembran besteht aus ..."),
             QStringLiteral("Die Zellmembran besteht aus einer Lipiddoppelschicht."), false);
        ZRFileCard* vocabulary = card(cells, FILECARD_VOCABULARY, QStringLiteral("cell wall"),
                                      QStringLiteral("die Zellwand"), true);
        ZRFilecardLearningMethod* learned = nullptr;
        if (!vocabulary->findLearningMethodRecord(ZRLearningMethod::longTime(), learned)) {
            ZRFilecardLearningMethod added;
            added.setLearningMethod(ZRLearningMethod::longTime());
            vocabulary->learningMethods() << added;
            vocabulary->findLearningMethodRecord(ZRLearningMethod::longTime(), learned);
        }
        learned->setCurrentBox(2);
        learned->setLastLearnedDateTime(QDateTime(QDate(2026, 12, 20), QTime(18, 30), Qt::UTC));
        card(cells, FILECARD_TEXT, QString(), QString(), false);

        auto* table = new ZRTableViewFilecards(&window);
        table->setModel(table->fileCardsModel());
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->setAlternatingRowColors(true);
        table->setIconSize(QSize(24, 24));
        table->showLesson(cells);
        table->setColumnHidden(ZRFileCardsTableModel::ColumnType, false);
        table->setRememberedSize(QSize(1000, 300));
        table->adjustColumnWidths();
        table->sortFileCards(ZRFileCardsTableModel::ColumnQuestion, Qt::AscendingOrder);
        table->selectWholeRow(1);
        layout->addWidget(table);
        window.resize(1100, 260);
    } else if (name == QLatin1String("lessontree")) {
        ZRLesson* cell = addLesson(category, nullptr, QStringLiteral("Die Zelle"), 42);
        addLesson(category, cell, QStringLiteral("Zellkern"), 12);
        addLesson(category, cell, QStringLiteral("Vortrag Zellteilung.mp3"), 0, 3);
        ZRLesson* plants = addLesson(category, nullptr, QStringLiteral("Pflanzen"), 17);
        addLesson(category, plants, QStringLiteral("Fotosynthese.mp4"), 0, 6);
        addLesson(category, plants, QStringLiteral("Blattformen"), 8);
        addLesson(category, nullptr, QStringLiteral("Lehrbuch.epub"), 0, 7);
        addLesson(category, nullptr, QStringLiteral("Arbeitsblatt.pdf"), 0, 8);
        auto* tree = new ZRTreeViewCategoryLesson(&window);
        tree->slotCategoryChanged(&category);
        tree->expandAll();
        QModelIndex selected;
        tree->categoryLessonModel()->indexOfLessonInTree(selected, plants);
        tree->setCurrentIndex(selected);
        tree->headerView()->favouriteButton()->click();
        layout->addWidget(tree);
        window.resize(360, 380);
    } else if (name == QLatin1String("dropprogress")) {
        auto* tree = new ZRTreeViewCategoryLesson(&window);
        layout->addWidget(tree);
        window.resize(360, 200);
        window.move(40, 40);
        window.show();
        tree->importProgressBar()->setMaximum(100);
        tree->importProgressBar()->setValue(45);
        tree->importProgressDialog()->move(70, 90);
        tree->importProgressDialog()->show();
        ZRScreenshotShot::markWindowReady(tree->importProgressDialog(), arguments.readyFile,
                                          arguments.extra, 700);
        return application.exec();
    } else {
        std::fprintf(stderr, "unknown picture %s\n", qPrintable(name));
        return 2;
    }
    ZRLessonShots::showAndMarkReady(&window, arguments);
    return application.exec();
}
